/* kelbra: the spline library of the qvgeom2d family. Memory with allocation diagnostics, the
   trace and error hooks, the settings record, the exchange B-spline record TAVbsp_curve and the
   B-spline algorithms on it. One header per family below include/kelbra/. */
#ifndef KELBRA_H
#define KELBRA_H

#include <kelbra/base.h>
#include <kelbra/classify.h>
#include <kelbra/conic.h>
#include <kelbra/continuity.h>
#include <kelbra/distance.h>
#include <kelbra/edit.h>
#include <kelbra/eval.h>
#include <kelbra/extract.h>
#include <kelbra/fit.h>
#include <kelbra/geom.h>
#include <kelbra/hooks.h>
#include <kelbra/intersect.h>
#include <kelbra/memory.h>
#include <kelbra/record.h>
#include <kelbra/series.h>
#include <kelbra/settings.h>
#include <kelbra/shapes.h>
#include <kelbra/sort.h>
#include <kelbra/text.h>
#include <kelbra/vector3.h>

#endif
