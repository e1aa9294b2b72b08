#!/bin/sh
# Installs the peers of the B-spline editing benchmark from Debian's packages: Open CASCADE
# (knot insertion, degree elevation, interpolation, approximation, the span-caching evaluator)
# and SciPy (interpolation through points).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libocct-foundation-dev libocct-modeling-data-dev \
  libocct-modeling-algorithms-dev python3-scipy
