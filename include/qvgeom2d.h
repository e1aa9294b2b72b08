/* qvgeom2d: two-dimensional curve geometry. Umbrella header: includes every family header.

   Threads: every function is safe to call from several threads at once on distinct records (a
   record several threads use at once must only be read). Settings and hooks are process-wide:
   the tolerances, the validation switches, the trace and error hooks, the message and
   debugger-channel sinks, the memory function flag and the allocation diagnostics set-up are
   set before threads start, not while other threads are calling the library. */
#ifndef QVGEOM2D_H
#define QVGEOM2D_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/base.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/fillet.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/library.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/locate.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/relation.h>
#include <qvgeom2d/series.h>
#include <qvgeom2d/status.h>
#include <qvgeom2d/stream.h>
#include <qvgeom2d/text.h>
#include <qvgeom2d/tolerance.h>
#include <qvgeom2d/typed.h>

#endif
