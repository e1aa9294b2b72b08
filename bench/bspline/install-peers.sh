#!/bin/sh
# Installs the two peer libraries of the B-spline benchmark from Debian's packages: Open
# CASCADE (2-D B-spline curves, arc length) and SISL (curve evaluation and length).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libocct-foundation-dev libocct-modeling-data-dev \
  libocct-modeling-algorithms-dev libsisl-dev
