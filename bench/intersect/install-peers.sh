#!/bin/sh
# Installs the two peer libraries of the intersection benchmark from Debian's packages: Open
# CASCADE (Geom2dAPI_InterCurveCurve) and SISL (s1857).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libocct-foundation-dev libocct-modeling-data-dev \
  libocct-modeling-algorithms-dev libsisl-dev
