// The kind table: one row of operations per record kind, looked up by type tag. The lookup in
// kinds.cpp holds the only switch on a tag; each kind defines its row in its own folder
// (curves/<kind>/<kind>_typed.cpp, typed/complex_typed.cpp, typed/point_typed.cpp), adapting
// the kind's exported functions with `qv::typed::adapt`. A typed operation names the tags it
// accepts (`accept`) and calls through the row. A null column means the kind has no such
// operation; a typed operation never lists a tag whose column is null (a test walks the table).
// Columns default to null, so a row names only the operations its kind has.
#pragma once

#include <kelbra/record.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/series.h>
#include <qvgeom2d/stream.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>

namespace qv::typed {

// The block behind every payload the library allocates: room for the largest record of any
// kind on this platform. Each row asserts that its record fits.
inline constexpr std::size_t kPayloadBytes = std::max(
    {sizeof(GLine2d), sizeof(GLineString2d), sizeof(GRectangle2d), sizeof(GComplexString2d),
     sizeof(GEllipse2d), sizeof(GArc2d), sizeof(GBspCurve2d), sizeof(GPoint2d), sizeof(GFitCurve2d),
     sizeof(GModelCompositeSeries), sizeof(GParCompositeSeries)});

// A fresh payload, zero-filled (every array pointer null), from QVCalloc; null when memory runs
// out.
[[nodiscard]] inline void* new_payload() noexcept {
  return QVCalloc(1, static_cast<int>(kPayloadBytes));
}

struct KindOps {
  unsigned char tag = 0;
  const char* name = nullptr;  // the record's name, as validation messages spell it ("GArc2d")
  std::size_t bytes = 0;       // sizeof the record; never more than kPayloadBytes

  // ---- records and their memory ----
  // Inner arrays for `count` points (104) or `count` poles of `order` (127).
  void (*alloc_sized)(int count, int order, int rational, void* record,
                      int* status) noexcept = nullptr;
  // Inner arrays shaped like the model's; the record is a fresh, zeroed payload.
  void (*alloc_like)(const void* model, void* record, int* status) noexcept = nullptr;
  // Releases the inner arrays and leaves the record itself.
  void (*free_inner)(void* record, int* status) noexcept = nullptr;
  // Copies into a record whose arrays are already sized like the source's.
  void (*copy)(const void* source, void* target, int* status) noexcept = nullptr;
  void (*valid)(const void* record, int* valid, int* status) noexcept = nullptr;
  // Into a target that is either the kind's fresh zeroed record (arrays allocated as needed)
  // or one with arrays sized like the source's; source and target may be the same record.
  void (*transform)(const void* source, const GTransf2d* transf, void* target,
                    int* status) noexcept = nullptr;
  // Into a target sized like the source (or the source itself, where the kind allows).
  void (*reverse)(const void* source, void* target, int* status) noexcept = nullptr;
  // The exact B-spline form as a fresh exchange record.
  void (*to_exchange)(const void* record, TAVbsp_curve** out, int* status) noexcept = nullptr;

  // ---- evaluation and parameterization ----
  void (*range)(const void* record, double* start, double* end, int* status) noexcept = nullptr;
  void (*parameter_from_position)(const void* record, const GPosition2d* position,
                                  double* parameter, int* status) noexcept = nullptr;
  void (*position_from_parameter)(const void* record, double parameter, GPosition2d* position,
                                  int* status) noexcept = nullptr;
  // Position, first and second derivatives with respect to the kind's parameter.
  void (*evaluate)(const void* record, double parameter, GPosition2d* position,
                   GVector2d derivatives[2], int* status) noexcept = nullptr;
  // The unit tangent (the stored direction, for a line); status 14 when it vanishes.
  void (*tangent)(const void* record, double parameter, GVector2d* tangent,
                  int* status) noexcept = nullptr;
  // Nonzero when the normal is the tangent turned counter-clockwise; null: always.
  int (*normal_counter_clockwise)(const void* record) noexcept = nullptr;
  void (*length)(const void* record, double* length, int* status) noexcept = nullptr;
  void (*approx_length)(const void* record, double* length, int* status) noexcept = nullptr;
  // The parameter at a ratio along the curve; `start` and `end` are the caller's range, which
  // kinds parameterized by their own ratio ignore.
  void (*parameter_from_ratio)(const void* record, double start, double end, double ratio,
                               double* parameter, int* status) noexcept = nullptr;
  // Null: the ratio within the range, snapped to the ends by the knot tolerance.
  void (*ratio_from_parameter)(const void* record, double parameter, double* ratio,
                               int* status) noexcept = nullptr;
  void (*knot_tolerance)(const void* record, double* tolerance, int* status) noexcept = nullptr;
  void (*is_closed)(const void* record, int* closed, int* status) noexcept = nullptr;
  // Null: the parameter against [range[0] - tolerance, range[1] + tolerance].
  void (*parameter_in_range)(const void* record, double parameter, double tolerance,
                             const double range[2], int* inRange, int* status) noexcept = nullptr;
  void (*end_points)(const void* record, GPosition2d* start, GPosition2d* end,
                     int* status) noexcept = nullptr;
  void (*range_box)(const void* record, GBox2d* box, int* status) noexcept = nullptr;
  // The point at `distance` along the curve from the point `from`, in the curve's sense
  // (direction 1) or against it (-1); `beyond` set when it lies off the bounded curve.
  void (*find_point_along)(const void* record, GPosition2d from, int direction, double distance,
                           GPosition2d* point, double* parameter, int* beyond,
                           int* status) noexcept = nullptr;
  // The distance along the curve between two of its points (on a closed curve, the path
  // through `through` when `useThrough` is nonzero).
  void (*distance_between)(const void* record, GPosition2d first, GPosition2d second,
                           int useThrough, GPosition2d through, double* distance,
                           int* status) noexcept = nullptr;
  // Seam crossing of closed kinds with an angular parameter; null: the common rule.
  void (*cross_seam)(const void* record, double start, double end, int* crosses,
                     double* midParameter, int* status) noexcept = nullptr;
  // The nearest point of the bounded curve to a point, with its parameter. `nearest` and
  // `parameter` both null: the distance alone (a kind may take a cheaper path).
  void (*project_point)(const void* record, const GPosition2d* point, double* distance,
                        GPosition2d* nearest, double* parameter, int* status) noexcept = nullptr;
  // The point halfway along the curve by length, with its parameter; null: the common rule
  // (half the length along from the start point).
  void (*mid_point)(const void* record, GPosition2d* point, double* parameter,
                    int* status) noexcept = nullptr;
  // The unbounded curve the bounded one lies on (an arc's ellipse, a line without ends),
  // written into `scratch` (kPayloadBytes); returns its tag. Null: the curve itself.
  unsigned char (*unbounded)(const void* record, void* scratch) noexcept = nullptr;
  // The points that classify a chain's scope: a line's ends, a line string's points, a
  // B-spline's poles, written to `out` when it is not null; returns their count, or -1 for a
  // kind that always spans an area (rectangles, ellipses, arcs). Null: no scope rule.
  long long (*scope_points)(const void* record, GPosition2d* out) noexcept = nullptr;
  // Degenerate: collapses to a point within the tolerances (then `point`). May store a scope
  // it had to compute, as the record's classification.
  void (*degenerate)(void* record, int* degenerate, GPosition2d* point,
                     int* status) noexcept = nullptr;

  // ---- binary stream ----
  // The record in its stream layout (after the type tag).
  void (*write)(IStream* stream, const void* record, int* status) noexcept = nullptr;
  // Fills a fresh, zeroed payload from the stream; on failure what it allocated stays attached.
  void (*read)(IStream* stream, void* record, int* status) noexcept = nullptr;

  // ---- text layout ----
  // The record's block, with its exchange block when `withExchange` is nonzero; nonzero when
  // the block was written whole.
  int (*print)(FILE* file, const void* record, int withExchange, int* status) noexcept = nullptr;
  // Fills a fresh, zeroed payload from text in `mode` (0 positional, 1 the spline library's
  // exchange text, 2 keyword form); on failure what stays attached is the kind's free_inner's.
  void (*read_text)(FILE* file, int mode, void* record, int* status) noexcept = nullptr;
  // ---- editing ----
  // A column that makes a curve writes it into `result`, a typed curve without a payload
  // (pCurve null): it attaches a fresh payload with the tag of what it made (which may differ
  // from the source's) before anything else goes into it. On failure what it attached stays
  // for the caller's release. The typed operation has checked the parameters against the
  // range and the tolerances before a column sees them.
  //
  // The curve continued by `distance` (beyond the distance tolerance) at its start (atStart
  // nonzero) or end; `mode` is the B-spline extension mode (0, 1 straight, 2 circular, 3
  // polynomial). An arc becomes its whole ellipse.
  void (*extend_by_distance)(const void* record, double distance, int mode, int atStart,
                             GTypedCurve2d* result, int* status) noexcept = nullptr;
  // The curve continued without bound at both ends (a line by 1000 times its length each way,
  // an arc its ellipse). Null: each end by a distance.
  void (*extend_unbounded)(const void* record, GTypedCurve2d* result,
                           int* status) noexcept = nullptr;
  // The end at the start (atStart nonzero) or end brought to `point`, which lies farther than
  // the distance tolerance from both ends of an open curve.
  void (*extend_to_point)(const void* record, int mode, int atStart, const GPosition2d* point,
                          GTypedCurve2d* result, int* status) noexcept = nullptr;
  // As extend_to_point, for a point on the curve's own continuation: status 4 when the
  // continuation does not pass within the distance tolerance of it. Null: the rule of the
  // exchange record (continued by the spline library, cut at the point's projection).
  void (*extend_on_element)(const void* record, int atStart, const GPosition2d* point,
                            GTypedCurve2d* result, int* status) noexcept = nullptr;
  // In place: the start (atEnd 0) or the end becomes `point`.
  void (*move_end_point)(void* record, GPosition2d point, int atEnd,
                         int* status) noexcept = nullptr;
  // A parameter brought into the kind's period (angles of ellipses and arcs into [0, 2 pi],
  // values within the knot tolerance outside it kept). Null: the parameter as it is.
  double (*reduce_parameter)(const void* record, double parameter) noexcept = nullptr;
  // The seam conventions applied to the two ends of a part (ellipses and arcs: an angle within
  // k of the seam moved to the side the orientation wants). Null: the ends stay.
  void (*snap_part)(const void* record, double k, double* start, double* end) noexcept = nullptr;
  // The part from start to end that holds `mid` (on a closed curve, the side `mid` chooses).
  // Null: the common rule (the part between the two parameters, or on a closed curve the two
  // pieces on either side of the seam joined by the pieces' `join`).
  void (*part)(const void* record, double start, double mid, double end, GTypedCurve2d* result,
               int* status) noexcept = nullptr;
  // Two pieces of this kind joined end to start: `first` (ending at the seam of the closed
  // curve they came from) then `second`.
  void (*join)(const void* first, const void* second, GTypedCurve2d* result,
               int* status) noexcept = nullptr;
  // The middle parameter of what stays of a closed curve when `deleted` (the part from start
  // to end) goes. Null: the common rule by the parameters.
  void (*remaining_middle)(const void* record, const GTypedCurve2d* deleted, double start,
                           double end, double* middle, int* status) noexcept = nullptr;
  // The curve cut at a parameter strictly inside its range: `first` up to it, `second` from it.
  void (*split)(const void* record, double parameter, GTypedCurve2d* first, GTypedCurve2d* second,
                int* status) noexcept = nullptr;
  // The part between two parameters of the range (more than the knot tolerance apart).
  void (*split_between)(const void* record, double from, double to, GTypedCurve2d* result,
                        int* status) noexcept = nullptr;
  // The same closed curve starting at `parameter`.
  void (*shuffle)(const void* record, double parameter, GTypedCurve2d* result,
                  int* status) noexcept = nullptr;
  // The exact B-spline form into a cleared record, with fresh arrays.
  void (*to_bspline)(const void* record, GBspCurve2d* curve, int* status) noexcept = nullptr;
  // ---- analysis ----
  // The offset at `distance` (its magnitude) on the side of `side` into `result`, a typed
  // curve without a payload: the column attaches a fresh payload of the kind it makes. `mode`
  // is the typed offset's mode. On failure what it attached stays for the caller's release.
  void (*offset)(const void* record, const GPosition2d* side, double distance, int mode,
                 GTypedCurve2d* result, int* status) noexcept = nullptr;
  // An edited result brought to its normal form in place (a B-spline's knots mapped onto
  // [0, 1], a chain's members each in theirs). Null: nothing to do.
  void (*normalize_edited)(void* record, int* status) noexcept = nullptr;
  // ---- regions ----
  // The sense of a closed curve: 1 counter-clockwise, 0 clockwise.
  void (*orientation)(const void* record, int* orientation, int* status) noexcept = nullptr;
  // The points that give a chain member's share of the chain's sense, written to `out`; returns
  // their count. With `out` null, the room they need. Null: a member adds none.
  long long (*sense_points)(const void* record, GPosition2d* out, int* status) noexcept = nullptr;
  // 1 when the point lies inside the closed curve or within the distance tolerance of it.
  void (*contains)(const void* record, GPosition2d point, int* inside,
                   int* status) noexcept = nullptr;
  // Adds `count` region integrals of the curve as a piece of a boundary, about `origin`, to
  // `sums` (analysis/region/moments.h: area, x, y, then y^2, x^2, x y); `tolerance` is the
  // quadrature's.
  void (*lamina)(const void* record, const GPosition2d* origin, double tolerance, int count,
                 double* sums, int* status) noexcept = nullptr;

  // ---- intersections ----
  // The bounded line against the curve: isolated points, then each overlap's start and end,
  // with their parameters on the line and on the curve, in arrays from QVAlloc (none when
  // nothing is found), as QVLineXGTypedCurve2d hands them out.
  void (*intersect_line)(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                         GPosition2d** points, double** parsLine, double** parsCurve,
                         int* status) noexcept = nullptr;
  // The most points a bounded line meets the curve in, overlap ends counted: 2 for a line,
  // rectangle, ellipse or arc, the point count of a line string, the pole count of a B-spline,
  // the sum over a chain's members; -1 when the curve has no such bound (a chain member of a
  // kind without one).
  long long (*line_crossings)(const void* record) noexcept = nullptr;

  // ---- relations ----
  // 1 when two records of this kind are equal field by field within `tolerance` (the same
  // parameterization, so the same sense); 0 otherwise. A chain member of a kind without the
  // column, or a nested chain, gives status 5.
  int (*equal)(const void* a, const void* b, double tolerance, int* status) noexcept = nullptr;
  // The number of positions, evenly spaced in parameter over the range, that follow the curve
  // closely enough to decide whether it lies on another one: 5 for a line, 2n - 1 for a
  // polyline of n points, more for curved kinds.
  long long (*relation_samples)(const void* record) noexcept = nullptr;
  // The point nearest to `near` where the curve's tangent is parallel to `direction` (a
  // nonzero vector), with `found` 1; `found` 0 when the tangent never has that direction. An
  // arc answers on its whole ellipse (found 2 when the point lies off the arc).
  void (*point_given_tangent)(const void* record, const GPosition2d* near,
                              const GVector2d* direction, int* found, GPosition2d* point,
                              int* status) noexcept = nullptr;
};

// The tags an operation takes, as a set fixed at compile time: membership is one bit test.
class TagSet {
 public:
  consteval TagSet(std::initializer_list<unsigned char> tags) {
    for (const unsigned char t : tags) bits_[t >> 6] |= std::uint64_t{1} << (t & 63);
  }
  [[nodiscard]] constexpr bool has(unsigned char tag) const noexcept {
    return ((bits_[tag >> 6] >> (tag & 63)) & 1) != 0;
  }

 private:
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

// The row of a tag, or null for a tag no kind has.
[[nodiscard]] const KindOps* find(unsigned char tag) noexcept;
// The row of a tag when the tag is one of `tags`, else null.
[[nodiscard]] inline const KindOps* accept(unsigned char tag, const TagSet& tags) noexcept {
  return tags.has(tag) ? find(tag) : nullptr;
}
// Every row, in tag order (for tests that walk the table).
[[nodiscard]] std::span<const KindOps* const> rows() noexcept;

// ---- adapting a kind's exported functions into columns ----
// A parameter of the kind's record type becomes `const void*` / `void*`; every other parameter
// is passed through unchanged, so `adapt<GArc2d, &QVArcCopy2d>` fits the `copy` column.
template <class Record, class T>
struct Erased {
  using type = T;
};
template <class Record>
struct Erased<Record, const Record*> {
  using type = const void*;
};
template <class Record>
struct Erased<Record, Record*> {
  using type = void*;
};

template <class Record, auto F>
struct Adapt;
template <class Record, class R, class... A, R (*F)(A...) noexcept>
struct Adapt<Record, F> {
  static R call(typename Erased<Record, A>::type... a) noexcept { return F(static_cast<A>(a)...); }
};
template <class Record, auto F>
inline constexpr auto adapt = &Adapt<Record, F>::call;

}  // namespace qv::typed
