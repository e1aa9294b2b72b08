// The rows of the kind table for the model (150) and parametric (151) composite series.
#include <qvgeom2d/series.h>

#include "typed/kinds.h"
#include "typed/series_internal.h"

namespace qv::typed {

namespace {
static_assert(sizeof(GModelCompositeSeries) <= kPayloadBytes);
static_assert(sizeof(GParCompositeSeries) <= kPayloadBytes);

// The typed validation of a model series reports with message code 0.
void model_valid(const void* record, int* valid, int* status) noexcept {
  QVGModelCompositeSeriesValid_2(0, static_cast<const GModelCompositeSeries*>(record), valid,
                                 status);
}

// Storage like the model's: its segment count, its largest degree + 1 and widest row.
void par_alloc_like(const void* model, void* record, int* status) noexcept {
  const auto& m = *static_cast<const GParCompositeSeries*>(model);
  Frame frame(status);
  if (!series::require_usable(frame, m)) return;
  int rows = 0, width = 0;
  series::storage_sizes(m, &rows, &width);
  QVGParCompositeSeriesAlloc(m.nSegment, rows, width, static_cast<GParCompositeSeries*>(record),
                             frame.status());
}

}  // namespace

extern const KindOps kModelSeriesOps = {
    .tag = QV_TAG_MODEL_SERIES,
    .name = "GModelCompositeSeries",
    .bytes = sizeof(GModelCompositeSeries),
    .free_inner = adapt<GModelCompositeSeries, &QVGModelCompositeSeriesFree>,
    .copy = adapt<GModelCompositeSeries, &QVModelCompositeSeriesCopy>,
    .valid = model_valid,
    .end_points = adapt<GModelCompositeSeries, &QVGetGModelCompositeSeriesEndPts>,
};

extern const KindOps kParSeriesOps = {
    .tag = QV_TAG_PAR_SERIES,
    .name = "GParCompositeSeries",
    .bytes = sizeof(GParCompositeSeries),
    .alloc_like = par_alloc_like,
    .free_inner = adapt<GParCompositeSeries, &QVGParCompositeSeriesFree>,
    .copy = adapt<GParCompositeSeries, &QVParCompositeSeriesCopy>,
    .end_points = adapt<GParCompositeSeries, &QVGetGParCompositeSeriesEndPts>,
    .range_box = adapt<GParCompositeSeries, &QVGParCompositeSeriesRangeBox>,
};

}  // namespace qv::typed
