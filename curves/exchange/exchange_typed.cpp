// Typed curves and complex strings into the exchange record.
#include <kelbra/conic.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/exchange.h>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "typed/kinds.h"

namespace qv::exchange {

namespace {

constexpr std::size_t kLocalRecords = 100;

// The list of member records: a fixed local area of 100 entries, QVAlloc beyond (one pointer
// an entry). Every entry starts null; the destructor frees the records still listed, a failed
// free turning a success into status 1.
class RecordList {
 public:
  RecordList(Frame& frame, long long count) noexcept
      : frame_(frame), list_(count, zeroed), count_(list_.ok() ? count : 0) {}
  ~RecordList() {
    for (long long i = 0; i < count_; ++i) release(i);
  }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  [[nodiscard]] bool ok() const noexcept { return list_.ok(); }
  [[nodiscard]] TAVbsp_curve** at(long long i) noexcept { return list_.data() + i; }
  [[nodiscard]] const TAVbsp_curve* const* records() noexcept { return list_.data(); }
  // Frees entry i now; false when the spline library refused.
  bool release(long long i) noexcept {
    TAVbsp_curve*& entry = list_.data()[i];
    if (!entry) return true;
    int rc = KB_OK;
    KbCurveFree(entry, &rc);
    entry = nullptr;
    if (rc != KB_OK && frame_.ok()) frame_.fail(QV_E_FAILED);
    return rc == KB_OK;
  }

 private:
  Frame& frame_;
  Scratch<TAVbsp_curve*, kLocalRecords> list_;  // every entry starts null
  long long count_;
};

// Complex strings nest through their members, and a chain that holds itself (directly or
// further down) would recurse without end. The complex-string conversions under way on this
// thread are counted; one nested deeper than kMaxNesting is refused.
constexpr int kMaxNesting = 32;
thread_local int t_nesting = 0;

class Nesting {
 public:
  Nesting() noexcept { ++t_nesting; }
  ~Nesting() { --t_nesting; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  [[nodiscard]] bool ok() const noexcept { return t_nesting <= kMaxNesting; }
};

bool prepare_knots(Frame& frame, TAVbsp_curve* rec) noexcept {
  int rc = KB_OK;
  KbKnotsPrepare(&rc, rec->order, rec->num_poles, rec->knots);
  return frame.spline(rc);
}

}  // namespace

}  // namespace qv::exchange

QV_EXPORT void QVGComplexString2dToTAVbsp_curve(const GComplexString2d* complexString,
                                                TAVbsp_curve** record, int* status) noexcept {
  qv::Frame frame("QVGCS2dIcv", status);
  if (!frame.nonnull(complexString, record)) return;
  *record = nullptr;
  const long long c = complexString->numCurves;
  if (!frame.require(c >= 1 && c <= INT32_MAX && complexString->pCurves)) return;
  const qv::exchange::Nesting nesting;
  if (!frame.require(nesting.ok())) return;
  const GTypedCurve2d* members = complexString->pCurves;
  if (c == 1) {  // a single member is never tested for degeneracy
    QVGTypedCurve2dToTAVbsp_curve(&members[0], record, frame.status());
    if (!frame.ok()) return;
    qv::exchange::prepare_knots(frame, *record);
    return;
  }
  qv::exchange::RecordList list(frame, c);
  if (!frame.allocated(list.records())) return;
  long long m = 0;
  for (long long i = 0; i < c; ++i) {
    QVGTypedCurve2dToTAVbsp_curve(&members[i], list.at(m), frame.status());
    if (!frame.ok()) return;
    int rc = KB_OK, degenerate = 0;
    KbCurveIsDegenerate(&rc, *list.at(m), &degenerate);
    if (!frame.spline(rc)) return;
    if (degenerate != 0) {
      if (!list.release(m)) return;  // the next member reuses the entry
      continue;
    }
    if (!qv::exchange::prepare_knots(frame, *list.at(m))) return;
    ++m;
  }
  int rc = KB_OK;
  if (m >= 2) {
    KbCurveJoinList(&rc, static_cast<int>(m), list.records(), record);
    if (!frame.spline(rc)) return;
  } else if (m == 1) {
    KbCurveCopy(&rc, *list.at(0), record);
    if (!frame.spline(rc)) return;
  } else {  // every member degenerate: the result is the first member
    QVGTypedCurve2dToTAVbsp_curve(&members[0], record, frame.status());
    if (!frame.ok()) return;
    qv::exchange::prepare_knots(frame, *record);
  }
}

QV_EXPORT void QVGTypedCurve2dToTAVbsp_curve(const GTypedCurve2d* typedCurve, TAVbsp_curve** record,
                                             int* status) noexcept {
  qv::Frame frame("QVGTC2dIcv", status);
  if (!frame.nonnull(typedCurve, record)) return;
  *record = nullptr;
  if (!frame.nonnull(typedCurve->pCurve)) return;  // an empty typed curve
  const qv::typed::KindOps* k = qv::typed::accept(
      typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                         QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE});
  if (!frame.require(k != nullptr)) return;  // fit curves, series, points and unknown tags
  k->to_exchange(typedCurve->pCurve, record, frame.status());
}
