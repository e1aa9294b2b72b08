#!/bin/sh
# Installs the peer libraries of the region benchmark from Debian's packages: Boost.Geometry
# (header-only, in libboost-dev) and GEOS (C API, libgeos-dev), and Google Benchmark.
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libboost-dev libgeos-dev libbenchmark-dev
