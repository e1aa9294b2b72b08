// Fit curves as text: the printer, the keyword reader, the positional reader and the reader by
// mode. The block holds the points and the fit type; a fitted record (fit type nonzero) adds its
// order, its tolerance (fit type 2 and above), its closed form, the tangents it gives, its
// parameters when it has them and its knots.
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/text.h>

#include "io/stream/wire.h"
#include "io/text/rows.h"
#include "io/text/text_io.h"

using qv::Hooks;
using qv::text::In;
using qv::text::kMaxOrder;
using qv::text::kMaxPoints;
using qv::text::Out;

namespace {

enum Mode { kPositional = 0, kExchange = 1, kKeyword = 2 };

// The most knots a fit curve of any order can give to a printer: those of a curve fitted to the
// most points, with both tangents, of the highest order.
constexpr int64_t kMaxFitKnots = int64_t{kMaxPoints} + 2 * int64_t{kMaxOrder} + 2;

// The record without arrays: the three pointers null, their counts 0 (nothing released).
void clear_arrays(GFitCurve2d* f) noexcept {
  f->pars = f->pKnots = nullptr;
  f->pPoints = nullptr;
  f->numPoints = 0;
  f->numKnots = 0;
}

// Releases the three arrays and clears them.
void drop_arrays(GFitCurve2d* f) noexcept {
  for (void* block :
       {static_cast<void*>(f->pars), static_cast<void*>(f->pKnots), static_cast<void*>(f->pPoints)})
    if (block) QVFree(block);
  clear_arrays(f);
}

// A knot count read after the order: not negative, no more than a fit of the points has.
bool knot_count(In& in, const GFitCurve2d& f, int32_t* knots) noexcept {
  return in.field(knots) &&
         (qv::io::fit_knots_plausible(f.numPoints, f.order, *knots) || in.fail());
}

}  // namespace

QV_EXPORT int QVPrint_GFitCurve2d(FILE* file, const GFitCurve2d* fit, int, int* status) noexcept {
  qv::Frame frame("QVPrtGFC2d", status, Hooks::error_only);
  if (!frame.nonnull(file, fit)) return 0;
  const GFitCurve2d& f = *fit;
  const bool fitted = f.fitType != QV_FIT_POINTS;
  if (!frame.require(f.numPoints <= kMaxPoints && (f.numPoints == 0 || f.pPoints) &&
                     (!fitted || (f.numKnots >= 0 && f.numKnots <= kMaxFitKnots &&
                                  (f.numKnots == 0 || f.pKnots)))))
    return 0;
  Out out(frame, file);
  if (!out.line("GFitCurve2d{") || !out.integer("numPoints", f.numPoints) ||
      !out.points("pPoints", f.pPoints, f.numPoints) || !out.integer("fitType", f.fitType))
    return 0;
  if (fitted) {
    out.integer("order", f.order) &&
        (f.fitType == QV_FIT_THROUGH || out.reals("fitTol", &f.fitTol, 1)) &&
        out.integer("closedForm", f.closedForm) && out.integer("inpStTan", f.inpStTan) &&
        (!f.inpStTan || out.xy("startTan", f.startTan)) && out.integer("inpEndTan", f.inpEndTan) &&
        (!f.inpEndTan || out.xy("endTan", f.endTan)) &&
        (!f.pars || out.reals("pars", f.pars, f.numPoints)) &&
        out.integer("numKnots", f.numKnots) &&
        (f.numKnots == 0 || out.reals("pKnots", f.pKnots, static_cast<uint32_t>(f.numKnots)));
  }
  out.ok() && out.line("}GFitCurve2d");
  return frame.ok();
}

QV_EXPORT void QVRead_GFitCurve2d(FILE* file, GFitCurve2d* fit, int* status) noexcept {
  qv::Frame frame("QVRdGFC2d", status, Hooks::error_only);
  if (!frame.nonnull(file, fit)) return;
  GFitCurve2d& f = *fit;
  clear_arrays(&f);
  In in(frame, file);
  uint32_t n = 0;
  if (in.open("GFitCurve2d{", "}GFitCurve2d") && in.find("numPoints") && in.count(kMaxPoints, &n) &&
      in.find("pPoints") && in.points(&f.pPoints, n)) {
    f.numPoints = n;
    if (in.find("fitType") && in.field(&f.fitType) && f.fitType != QV_FIT_POINTS) {
      const bool head =
          in.find("order") && in.field(&f.order) &&
          (f.fitType == QV_FIT_THROUGH || (in.find("fitTol") && in.real(&f.fitTol))) &&
          in.find("closedForm") && in.field(&f.closedForm) && in.find("inpStTan") &&
          in.field(&f.inpStTan) && (!f.inpStTan || (in.find("startTan") && in.xy(&f.startTan))) &&
          in.find("inpEndTan") && in.field(&f.inpEndTan) &&
          (!f.inpEndTan || (in.find("endTan") && in.xy(&f.endTan)));
      // The parameters are there when their keyword comes before the knot count.
      const int next = head ? in.find_any({"pars", "numKnots"}) : -1;
      int32_t knots = 0;
      if (next >= 0 && (next == 1 || (in.reals(&f.pars, n) && in.find("numKnots"))) &&
          knot_count(in, f, &knots) && knots > 0 && in.find("pKnots") &&
          in.reals(&f.pKnots, static_cast<uint32_t>(knots)))
        f.numKnots = knots;
    }
    if (frame.ok()) in.close();
  }
  if (!frame.ok()) drop_arrays(&f);
}

QV_EXPORT void QVReadFitCurve2d(FILE* file, GFitCurve2d* fit, int* status) noexcept {
  qv::Frame frame("QVRdFC2d", status, Hooks::error_only);
  if (!frame.nonnull(file, fit)) return;
  GFitCurve2d& f = *fit;
  clear_arrays(&f);
  In in(frame, file);
  uint32_t n = 0;
  if (in.count(kMaxPoints, &n) && in.points(&f.pPoints, n)) {
    f.numPoints = n;
    int has_pars = 0, has_knots = 0;
    int32_t knots = 0;
    in.field(&f.fitType) &&
        (f.fitType == QV_FIT_POINTS ||
         (in.field(&f.order) && (f.fitType != QV_FIT_WITHIN || in.real(&f.fitTol)) &&
          in.field(&f.closedForm) && in.field(&f.inpStTan) && (!f.inpStTan || in.xy(&f.startTan)) &&
          in.field(&f.inpEndTan) && (!f.inpEndTan || in.xy(&f.endTan)) && in.field(&has_pars) &&
          (!has_pars || in.reals(&f.pars, n)) && in.field(&has_knots) &&
          (!has_knots ||
           (knot_count(in, f, &knots) && in.reals(&f.pKnots, static_cast<uint32_t>(knots))))));
    if (f.pKnots) f.numKnots = knots;
  }
  if (!frame.ok()) drop_arrays(&f);  // this reader keeps nothing of a record it could not read
}

QV_EXPORT void QVReadFitCurveOpt2d(FILE* file, int mode, GFitCurve2d* fit, int* status) noexcept {
  qv::Frame frame("QVRdFCOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, fit)) return;
  if (mode == kExchange) return frame.fail(QV_E_INVALID_ARG);  // a fit curve has no such form
  if (mode != kPositional && mode != kKeyword) return frame.fail(QV_E_BAD_TYPE);
  *fit = GFitCurve2d{};
  if (mode == kKeyword)
    QVRead_GFitCurve2d(file, fit, frame.status());
  else
    QVReadFitCurve2d(file, fit, frame.status());
}

void qv::text::read_fit_text(FILE* file, int mode, void* record, int* status) noexcept {
  auto* fit = static_cast<GFitCurve2d*>(record);
  if (mode == kKeyword) return QVRead_GFitCurve2d(file, fit, status);
  if (mode == kPositional) return QVReadFitCurve2d(file, fit, status);
  qv::Frame frame(status);
  frame.fail(mode == kExchange ? QV_E_INVALID_ARG : QV_E_BAD_TYPE);
}
