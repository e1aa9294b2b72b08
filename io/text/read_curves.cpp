// Keyword readers of the elementary curves, B-splines and points.
#include <qvgeom2d/text.h>

#include "frame/scratch.h"
#include "io/stream/wire.h"
#include "io/text/text_io.h"

using qv::Hooks;
using qv::text::In;

namespace {

// Releases and nulls a line string's points; the count follows.
void drop_points(GLineString2d* ls) noexcept {
  if (ls->pPoints) QVFree(ls->pPoints);
  ls->pPoints = nullptr;
  // The count is zeroed with the pointer because a nonzero count beside a null pPoints is a record
  // the printer refuses.
  ls->numPoints = 0;
}

// Releases and nulls a B-spline's associated curve and arrays; the counts follow.
void drop_spline(GBspCurve2d* b) noexcept {
  // The release gets a status of its own, so it cannot overwrite the error that led here and that
  // the caller is about to see.
  int ignored = QV_OK;
  if (b->pCurve) QVGTypedCurveFreeAll2d(b->pCurve, &ignored);
  for (void* block : {static_cast<void*>(b->pKnots), static_cast<void*>(b->pWeights),
                      static_cast<void*>(b->pPoles)})
    if (block) QVFree(block);
  b->pCurve = nullptr;
  b->pKnots = b->pWeights = nullptr;
  b->pPoles = nullptr;
  b->numPoles = b->numKnots = 0;
}

}  // namespace

// Values go straight into the caller's record as they are read, so a failure halfway leaves the
// earlier fields already replaced. The closer is named at open, and close relies on it.
QV_EXPORT void QVRead_GLine2d(FILE* file, GLine2d* line, int* status) noexcept {
  qv::Frame frame("QVRdGLn2d", status, Hooks::error_only);
  if (!frame.nonnull(file, line)) return;
  In in(frame, file);
  GLine2d& l = *line;
  in.open("GLine2d{", "}GLine2d") && in.find("rootPoint") && in.xy(&l.rootPoint) &&
      in.find("direction") && in.xy(&l.direction) && in.find("start") && in.real(&l.start) &&
      in.find("end") && in.real(&l.end) && in.close();
}

QV_EXPORT void QVRead_GEllipse2d(FILE* file, GEllipse2d* ellipse, int* status) noexcept {
  qv::Frame frame("QVRdGEl2d", status, Hooks::error_only);
  if (!frame.nonnull(file, ellipse)) return;
  In in(frame, file);
  GEllipse2d& e = *ellipse;
  in.open("GEllipse2d{", "}GEllipse2d") && in.find("center") && in.xy(&e.center) &&
      in.find("majorAxis") && in.xy(&e.majorAxis) && in.find("minorMajorRatio") &&
      in.real(&e.minorMajorRatio) && in.find("orientation") && in.field(&e.orientation) &&
      in.close();
}

QV_EXPORT void QVRead_GArc2d(FILE* file, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVRdGAr2d", status, Hooks::error_only);
  if (!frame.nonnull(file, arc)) return;
  In in(frame, file);
  if (!in.open("GArc2d{", "}GArc2d")) return;
  // The ellipse is a full block of its own, read from the same file position. It therefore has to
  // come after the arc's opener and before the search for startAngle, and it consumes its own
  // closer.
  QVRead_GEllipse2d(file, &arc->ellipse, frame.status());
  in.find("startAngle") && in.real(&arc->startAngle) && in.find("endAngle") &&
      in.real(&arc->endAngle) && in.close();
}

QV_EXPORT void QVRead_GRectangle2d(FILE* file, GRectangle2d* rectangle, int* status) noexcept {
  qv::Frame frame("QVRdGRc2d", status, Hooks::error_only);
  if (!frame.nonnull(file, rectangle)) return;
  In in(frame, file);
  GRectangle2d& r = *rectangle;
  in.open("GRectangle2d{", "}GRectangle2d") && in.find("anchorPoint") && in.xy(&r.anchorPoint) &&
      in.find("widthVector") && in.xy(&r.widthVector) && in.find("heightWidthRatio") &&
      in.real(&r.heightWidthRatio) && in.close();
}

QV_EXPORT void QVRead_GLineString2d(FILE* file, GLineString2d* lineString, int* status) noexcept {
  qv::Frame frame("QVRdGLS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, lineString)) return;
  GLineString2d& ls = *lineString;
  // Cleared before anything can fail, since drop_points would otherwise free whatever pointer the
  // caller's record held. The old array is not released, so a record that still owns points must
  // be freed before it is passed in.
  ls.pPoints = nullptr;
  ls.numPoints = 0;
  In in(frame, file);
  uint32_t n = 0;
  if (in.open("GLineString2d{", "}GLineString2d") && in.find("numPoints") &&
      in.count(qv::text::kMaxPoints, &n) && in.find("pPoints")) {
    // The count is set before the points arrive. If they or a later field fail, drop_points puts
    // it back to 0 together with the pointer.
    ls.numPoints = static_cast<int32_t>(n);
    in.points(&ls.pPoints, n) && in.find("form") && in.field(&ls.form) && in.find("scope") &&
        in.field(&ls.scope) && in.close();
  }
  if (!frame.ok()) drop_points(&ls);
}

// Reads one B-spline block for a caller that supplies the frame. With opener_read the caller has
// already consumed the opening line, and only the closer is registered. The record's old pointers
// are overwritten, not released, and a failure after the opener leaves it without arrays or
// associated curve.
void qv::text::read_bspline_block(Frame& frame, FILE* file, GBspCurve2d* curve,
                                  bool opener_read) noexcept {
  GBspCurve2d& b = *curve;
  b.pPoles = nullptr;
  b.pWeights = b.pKnots = nullptr;
  b.pCurve = nullptr;
  b.numPoles = b.numKnots = 0;
  In in(frame, file);
  if (opener_read)
    in.entered("}GBspCurve2d");
  else if (!in.open("GBspCurve2d{", "}GBspCurve2d"))
    return;
  uint32_t poles = 0, knots = 0;
  int flag = 0;
  // The counts are checked against the order before any array is allocated from them. With 4 poles
  // and order 4, 8 knots pass and 7 fail. With no poles the order is not compared, and up to 255
  // knots are accepted.
  const bool head = in.find("order") && in.field(&b.order) && in.find("numPoles") &&
                    in.count(qv::text::kMaxPoints, &poles) && in.find("numKnots") &&
                    in.count(qv::text::kMaxPoints + qv::text::kMaxOrder, &knots) &&
                    (qv::io::counts_agree(poles, knots, b.order) || in.fail()) &&
                    in.find("rational") && in.field(&b.rational);
  if (head) {
    // The counts enter the record only once they agree, so until then it stays empty, with null
    // arrays and zero counts.
    b.numPoles = poles;
    b.numKnots = knots;
    in.find("pPoles") && in.points(&b.pPoles, poles) &&
        (!b.rational || (in.find("pWeights") && in.reals(&b.pWeights, poles))) &&
        in.find("pKnots") && in.reals(&b.pKnots, knots) && in.find("length") &&
        in.real(&b.length) && in.find("form") && in.field(&b.form) && in.find("scope") &&
        in.field(&b.scope) && in.find("properties") && in.field(&b.properties) &&
        in.find("curve_flag") && in.field(&flag);
  }
  // The flag starts at 0 and is read last, so a chain that broke earlier does not start on a
  // nested curve.
  if (frame.ok() && flag != 0) {
    // The block is zeroed and attached before it is filled. If the nested read fails, drop_spline
    // reaches it through pCurve and finds no stray pointers in it.
    b.pCurve = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
    if (frame.allocated(b.pCurve)) QVRead_GTypedCurve2d(file, b.pCurve, frame.status());
  }
  // The closer stands after the associated curve, so it can be looked for only now. If it fails,
  // the whole spline is dropped, even though its arrays were read in full.
  if (frame.ok()) in.close();
  if (!frame.ok()) drop_spline(&b);
}

QV_EXPORT void QVRead_GBspCurve2d(FILE* file, GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVRdGCv2d", status, Hooks::error_only);
  if (!frame.nonnull(file, curve)) return;
  qv::text::read_bspline_block(frame, file, curve, false);
}

// A point owns no memory, so a failed read has nothing to release.
QV_EXPORT void QVRead_GPoint2d(FILE* file, GPoint2d* point, int* status) noexcept {
  qv::Frame frame("QVRdGPt2d", status, Hooks::error_only);
  if (!frame.nonnull(file, point)) return;
  In in(frame, file);
  in.open("GPoint2d{", "}GPoint2d") && in.find("position") && in.xy(&point->position) && in.close();
}
