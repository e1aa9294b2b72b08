#!/bin/sh
# Installs the peer libraries of the offset benchmark from Debian's packages: GEOS (C API,
# libgeos-dev) and Clipper (libpolyclipping-dev).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libgeos-dev libpolyclipping-dev
