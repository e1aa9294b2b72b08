#!/bin/sh
# Installs the two peer libraries of the distance benchmark from Debian's packages: Open
# CASCADE (Geom2dAPI_ProjectPointOnCurve, Extrema_ExtPC2d, Extrema_ExtCC2d,
# Geom2dAPI_ExtremaCurveCurve) and SISL (s1953, s1955, s1957).
set -e
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
$SUDO apt-get update
$SUDO apt-get install -y libocct-foundation-dev libocct-modeling-data-dev \
  libocct-modeling-algorithms-dev libsisl-dev
