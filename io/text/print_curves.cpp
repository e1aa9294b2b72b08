// Printers of the elementary curves, B-splines and points.
#include <qvgeom2d/text.h>

#include "io/text/text_io.h"

using qv::Hooks;
using qv::text::kMaxOrder;
using qv::text::kMaxPoints;
using qv::text::Out;

// Writes the record as a keyword block whose keywords stand in the order QVRead_GLine2d looks for
// them, so a change of name or order here has to be made there too. The && chain stops at the
// first item that fails. Its own value is dropped, and the return value comes from the frame:
// nonzero for a block written whole, 0 otherwise.
QV_EXPORT int QVPrint_GLine2d(FILE* file, const GLine2d* line, int withExchange,
                              int* status) noexcept {
  qv::Frame frame("QVPrtGLn2d", status, Hooks::error_only);
  if (!frame.nonnull(file, line)) return 0;
  Out out(frame, file);
  const GLine2d& l = *line;
  out.line("GLine2d{") && out.xy("rootPoint", l.rootPoint) && out.xy("direction", l.direction) &&
      out.reals("start", &l.start, 1) && out.reals("end", &l.end, 1) &&
      qv::text::exchange_block(frame, file, QV_TAG_LINE, line, withExchange) &&
      out.line("}GLine2d");
  return frame.ok();
}

// The ratio and the orientation follow the two vectors, as QVRead_GEllipse2d expects. The arc
// printer calls this one for its inner block, so a new keyword here also appears inside a GArc2d
// block.
QV_EXPORT int QVPrint_GEllipse2d(FILE* file, const GEllipse2d* ellipse, int withExchange,
                                 int* status) noexcept {
  qv::Frame frame("QVPrtGEl2d", status, Hooks::error_only);
  if (!frame.nonnull(file, ellipse)) return 0;
  Out out(frame, file);
  const GEllipse2d& e = *ellipse;
  out.line("GEllipse2d{") && out.xy("center", e.center) && out.xy("majorAxis", e.majorAxis) &&
      out.reals("minorMajorRatio", &e.minorMajorRatio, 1) &&
      out.integer("orientation", e.orientation) &&
      qv::text::exchange_block(frame, file, QV_TAG_ELLIPSE, ellipse, withExchange) &&
      out.line("}GEllipse2d");
  return frame.ok();
}

QV_EXPORT int QVPrint_GArc2d(FILE* file, const GArc2d* arc, int withExchange,
                             int* status) noexcept {
  qv::Frame frame("QVPrtGAr2d", status, Hooks::error_only);
  if (!frame.nonnull(file, arc)) return 0;
  Out out(frame, file);
  // The ellipse goes out as a complete nested block with its own opener and closer. It is asked
  // for no exchange block (the 0), because the arc prints one for the whole curve further down.
  // Its errors land in this frame's status, which decides whether the angles follow.
  if (out.line("GArc2d{")) QVPrint_GEllipse2d(file, &arc->ellipse, 0, frame.status());
  out.ok() && out.reals("startAngle", &arc->startAngle, 1) &&
      out.reals("endAngle", &arc->endAngle, 1) &&
      qv::text::exchange_block(frame, file, QV_TAG_ARC, arc, withExchange) && out.line("}GArc2d");
  return frame.ok();
}

QV_EXPORT int QVPrint_GRectangle2d(FILE* file, const GRectangle2d* rectangle, int withExchange,
                                   int* status) noexcept {
  qv::Frame frame("QVPrtGRc2d", status, Hooks::error_only);
  if (!frame.nonnull(file, rectangle)) return 0;
  Out out(frame, file);
  const GRectangle2d& r = *rectangle;
  out.line("GRectangle2d{") && out.xy("anchorPoint", r.anchorPoint) &&
      out.xy("widthVector", r.widthVector) &&
      out.reals("heightWidthRatio", &r.heightWidthRatio, 1) &&
      qv::text::exchange_block(frame, file, QV_TAG_RECTANGLE, rectangle, withExchange) &&
      out.line("}GRectangle2d");
  return frame.ok();
}

QV_EXPORT int QVPrint_GLineString2d(FILE* file, const GLineString2d* lineString, int withExchange,
                                    int* status) noexcept {
  qv::Frame frame("QVPrtGLS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, lineString)) return 0;
  const GLineString2d& ls = *lineString;
  // Checked before the opener is written, so a refused record leaves no half block in the file.
  // The count is signed in this record, hence the test for a negative value ahead of the cast. An
  // empty string may have a null pPoints.
  if (!frame.require(ls.numPoints >= 0 && static_cast<uint32_t>(ls.numPoints) <= kMaxPoints &&
                     (ls.numPoints == 0 || ls.pPoints)))
    return 0;
  Out out(frame, file);
  out.line("GLineString2d{") && out.integer("numPoints", ls.numPoints) &&
      out.points("pPoints", ls.pPoints, static_cast<uint32_t>(ls.numPoints)) &&
      out.integer("form", ls.form) && out.integer("scope", ls.scope) &&
      qv::text::exchange_block(frame, file, QV_TAG_LINE_STRING, lineString, withExchange) &&
      out.line("}GLineString2d");
  return frame.ok();
}

QV_EXPORT int QVPrint_GBspCurve2d(FILE* file, const GBspCurve2d* curve, int withExchange,
                                  int* status) noexcept {
  qv::Frame frame("QVPrtGCv2d", status, Hooks::error_only);
  if (!frame.nonnull(file, curve)) return 0;
  const GBspCurve2d& b = *curve;
  // Weights are required only for a rational curve with poles. The counts are bounded here but not
  // compared with each other: 4 poles, order 4 and 7 knots would print, while the keyword reader
  // refuses them because it wants 4 + 4 = 8.
  if (!frame.require(b.numPoles <= kMaxPoints && b.numKnots <= kMaxPoints + kMaxOrder &&
                     (b.numPoles == 0 || (b.pPoles && (!b.rational || b.pWeights))) &&
                     (b.numKnots == 0 || b.pKnots)))
    return 0;
  Out out(frame, file);
  // The three counts and the rational flag come ahead of the arrays because the reader sizes its
  // arrays from them and uses the flag to decide whether to look for pWeights. The closing
  // curve_flag, 1 or 0, tells it whether a typed curve block comes next.
  out.line("GBspCurve2d{") && out.integer("order", b.order) &&
      out.integer("numPoles", b.numPoles) && out.integer("numKnots", b.numKnots) &&
      out.integer("rational", b.rational) && out.points("pPoles", b.pPoles, b.numPoles) &&
      (!b.rational || out.reals("pWeights", b.pWeights, b.numPoles)) &&
      out.reals("pKnots", b.pKnots, b.numKnots) && out.reals("length", &b.length, 1) &&
      out.integer("form", b.form) && out.integer("scope", b.scope) &&
      out.integer("properties", b.properties) && out.integer("curve_flag", b.pCurve ? 1 : 0);
  // The associated curve must follow curve_flag directly and precede the closer, which is where
  // the reader takes it from. This call can come back here when that curve is itself a B-spline;
  // the typed curve printer limits the depth.
  if (out.ok() && b.pCurve) QVPrint_GTypedCurve2d(file, b.pCurve, withExchange, frame.status());
  out.ok() && qv::text::exchange_block(frame, file, QV_TAG_BSPLINE, curve, withExchange) &&
      out.line("}GBspCurve2d");
  return frame.ok();
}

// The exchange argument is unnamed and has no effect: a point has the same signature as the other
// printers but no exchange block.
QV_EXPORT int QVPrint_GPoint2d(FILE* file, const GPoint2d* point, int, int* status) noexcept {
  qv::Frame frame("QVPrtGPt2d", status, Hooks::error_only);
  if (!frame.nonnull(file, point)) return 0;
  Out out(frame, file);
  out.line("GPoint2d{") && out.xy("position", point->position) && out.line("}GPoint2d");
  return frame.ok();
}
