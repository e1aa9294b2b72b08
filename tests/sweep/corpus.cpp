// The corpus of the sweep: a valid value of every parameter kind, and the broken forms of it
// (contents NaN, arrays null, a negative count, an empty slot). Every object is fresh for each
// call and comes from the library's allocator, so a function may release, grow or adopt it as
// its contract allows; nothing is released (the child process ends with _exit).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "tests/sweep/harness.h"

namespace sweep {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;
constexpr int kCurveSegments = 3;  // segments a curve of the series arrays has (the cubic's)

[[noreturn]] void out_of_memory() noexcept {
  std::fprintf(stderr, "sweep: the corpus could not be allocated\n");
  std::_Exit(3);
}

template <class T>
T* fresh(int count) noexcept {
  void* block = QVCalloc(count, static_cast<int>(sizeof(T)));
  if (!block) out_of_memory();
  return static_cast<T*>(block);
}

template <class T>
T* one(const T& value) noexcept {
  T* p = fresh<T>(1);
  *p = value;
  return p;
}

void fill_nan(double* d, int count) noexcept {
  for (int i = 0; i < count; ++i) d[i] = kNaN;
}

bool named(const Param& p, const char* text) noexcept {
  return std::strstr(p.name, text) != nullptr;
}

bool is(const Param& p, const char* name) noexcept { return std::strcmp(p.name, name) == 0; }

// Points on the circle of radius 10 about the origin (the corpus circle) and unit directions,
// distinct for each parameter position k; computed once, before the first child starts.
constexpr int kPositions = 32;  // parameter positions with their own points
GPosition2d* circle_table = nullptr;
GUnitVector2d* direction_table = nullptr;

GPosition2d circle_point(int k, int i) noexcept {
  return circle_table[(k % kPositions) * kCapacity + i % kCapacity];
}

GUnitVector2d direction(int k, int i) noexcept {
  return direction_table[(k % kPositions) * kCapacity + i % kCapacity];
}

void build_tables() noexcept {
  circle_table =
      static_cast<GPosition2d*>(std::calloc(kPositions * kCapacity, sizeof(GPosition2d)));
  direction_table =
      static_cast<GUnitVector2d*>(std::calloc(kPositions * kCapacity, sizeof(GUnitVector2d)));
  if (!circle_table || !direction_table) out_of_memory();
  for (int k = 0; k < kPositions; ++k) {
    for (int i = 0; i < kCapacity; ++i) {
      const double a = 0.3 + 1.1 * k + 0.41 * i;
      circle_table[k * kCapacity + i] = {10.0 * std::cos(a), 10.0 * std::sin(a)};
      const double t = 0.2 + 1.3 * k + 0.41 * i;
      direction_table[k * kCapacity + i] = {std::cos(t), std::sin(t)};
    }
  }
}

// How many times kCapacity elements an array holds: the `out` of a function evaluating nDer
// derivatives at each of `count` parameters takes nDer + 1 entries a parameter, so it gets room
// for the moderate count at the base nDer.
int room(const Param& p) noexcept {
  const Function& f = kFunctions[p.function];
  // Series arrays of several curves: the segments of `count` curves of three segments each.
  if (is(p, "degree") || is(p, "irat") || is(p, "ibase") || is(p, "curveSeries") || is(p, "knots"))
    for (int i = 0; i < f.num_params; ++i)
      if (is(f.params[i], "curveSegments") && f.params[i].kind == Kind::Ints) return 3;
  // Rows of values, numSums of them, each as long as a count.
  if (is(p, "values"))
    for (int i = 0; i < f.num_params; ++i)
      if (is(f.params[i], "numSums")) return static_cast<int>(f.params[i].base_int);
  if (!is(p, "out")) return 1;
  bool counted = false;
  long long derivatives = -1;
  for (int i = 0; i < f.num_params; ++i) {
    const Param& q = f.params[i];
    if (q.role != Role::Count) continue;
    if (is(q, "nDer") || is(q, "nDeriv"))
      derivatives = q.base_int;
    else
      counted = true;
  }
  return counted && derivatives >= 0 ? static_cast<int>(derivatives) + 1 : 1;
}

// A parameter named as a centre or origin starts at the origin.
GPosition2d* positions(const Param& p, int k) noexcept {
  const int n = room(p) * kCapacity;
  GPosition2d* a = fresh<GPosition2d>(n);
  for (int i = 0; i < n; i += kCapacity)
    std::memcpy(a + i, circle_table + (k % kPositions) * kCapacity,
                sizeof(GPosition2d) * kCapacity);
  if (named(p, "center") || named(p, "centre") || named(p, "origin")) a[0] = {0.0, 0.0};
  return a;
}

GVector2d* vectors(int k) noexcept {
  GVector2d* a = fresh<GVector2d>(kCapacity);
  for (int i = 0; i < kCapacity; ++i) {
    const GUnitVector2d u = direction(k, i);
    a[i] = {5.0 * u.x, 5.0 * u.y};
  }
  return a;
}

GUnitVector2d* unit_vectors(int k) noexcept {
  GUnitVector2d* a = fresh<GUnitVector2d>(kCapacity);
  std::memcpy(a, direction_table + (k % kPositions) * kCapacity, sizeof(GUnitVector2d) * kCapacity);
  return a;
}

// The corpus cubic: six poles over the clamped knots 0 0 0 0 1 2 3 3 3 3.
constexpr GPosition2d kCubicPoles[6] = {{0, 0}, {2, 3}, {4, -1}, {6, 4}, {8, 0}, {10, 2}};
constexpr double kCubicWeights[6] = {1.0, 0.8, 1.2, 1.0, 0.9, 1.0};

// Knot i of the corpus cubic, continued by unit steps past its end (a knot array of any length).
double knot(int i) noexcept {
  if (i < 4) return 0.0;
  if (i < 6) return i - 3.0;
  if (i < 10) return 3.0;
  return 3.0 + (i - 9);
}

// Doubles by what the parameter holds: knots, weights, conic points, a frame, an axis, series
// values; otherwise points of three coordinates (x, y, 0) on the corpus circle.
enum class Fill {
  Knots,
  Breakpoints,
  SegmentEnds,
  SeriesRange,
  Weights,
  Ten,
  Zero,
  Frame,
  AxisZ,
  AxisX,
  Series,
  Pars,
  Range,
  Matrix,
  Points
};

// A 4x4 matrix (16 doubles in row order, applied to row vectors) of a transformation.
bool is_matrix(const Param& p) noexcept {
  return p.kind == Kind::Doubles && (is(p, "matrix") || is(p, "m"));
}

bool series_function(const Param& p) noexcept;
bool series_array_form(const Param& p) noexcept;

Fill fill_of(const Param& p) noexcept {
  if (is_matrix(p)) return Fill::Matrix;
  // Series arrays: the breakpoints 0, 1, 2 ... of one series, or each segment's start and end
  // parameter (0 1, 1 2, 2 3 for the cubic's three segments of each curve).
  if (is(p, "knots") && series_function(p))
    return series_array_form(p) ? Fill::SegmentEnds : Fill::Breakpoints;
  if (is(p, "start_end_parameters")) return Fill::SeriesRange;
  if (is(p, "range")) return Fill::Range;  // a parameter range [0, 10] (the corpus line's)
  if (is(p, "pars")) return Fill::Pars;    // fitting parameters over the corpus knots
  if (named(p, "knot") || named(p, "Knot")) return Fill::Knots;
  if (named(p, "weight")) return Fill::Weights;
  if (is(p, "startX") || is(p, "endY")) return Fill::Ten;  // (10, 0) to (0, 10) on the circle
  if (is(p, "startY") || is(p, "endX")) return Fill::Zero;
  if (is(p, "frame")) return Fill::Frame;
  if (std::strncmp(p.name, "normal", 6) == 0 || is(p, "axis")) return Fill::AxisZ;  // normal1
  if (is(p, "xref") || is(p, "x")) return Fill::AxisX;
  if (named(p, "param") || named(p, "values") || is(p, "cx") || is(p, "cy") || named(p, "coeffs") ||
      named(p, "nodes"))
    return Fill::Series;
  return Fill::Points;
}

// The 4x4 matrices of the corpus: X = x m[0] + y m[4] + m[12], Y = x m[1] + y m[5] + m[13],
// W = x m[3] + y m[7] + 1.
constexpr int kNumMatrices = 5;
const char* const kMatrixNames[kNumMatrices] = {"similarity", "mirroring similarity", "affine",
                                                "perspective", "collapsing"};

void matrix(double m[16], int alt) noexcept {
  for (int i = 0; i < 16; ++i) m[i] = 0.0;
  m[10] = m[15] = 1.0;
  m[12] = 3.0, m[13] = -1.0;
  const double c = 2.0 * std::cos(0.5), s = 2.0 * std::sin(0.5);
  switch (alt) {
    case 0:  // rotation by 0.5, scale 2
      m[0] = c, m[1] = s, m[4] = -s, m[5] = c;
      break;
    case 1:  // the same, mirrored in the x axis first
      m[0] = c, m[1] = s, m[4] = s, m[5] = -c;
      break;
    case 2:  // a stretch and a shear: circles become ellipses, rectangles parallelograms
      m[0] = 2.0, m[1] = 0.3, m[4] = 0.5, m[5] = 0.5;
      break;
    case 3:  // a perspective that keeps W in (0.5, 1.5) over the corpus curves
      m[0] = c, m[1] = s, m[4] = -s, m[5] = c, m[3] = 0.01, m[7] = 0.02;
      break;
    default:  // every point to (3, -1)
      break;
  }
}

double* doubles(const Param& p, int k, int alt) noexcept {
  const int n = 3 * kCapacity * room(p);
  double* a = fresh<double>(n);
  const Fill fill = fill_of(p);
  if (fill == Fill::Matrix) {
    matrix(a, alt);
    return a;
  }
  for (int i = 0; i < n; ++i) {
    switch (fill) {
      case Fill::Knots:
        a[i] = knot(i);
        break;
      case Fill::Breakpoints:
        a[i] = i;
        break;
      case Fill::SegmentEnds:
        a[i] = i / 2 % kCurveSegments + i % 2;
        break;
      case Fill::SeriesRange:
        a[i] = i == 0 ? 0.0 : 3.0;
        break;
      case Fill::Weights:
        a[i] = 1.0 + 0.1 * (i % 3);
        break;
      case Fill::Ten:
        a[i] = 10.0;
        break;
      case Fill::Zero:
        a[i] = 0.0;
        break;
      case Fill::Frame:
        a[i] = (i % 9 == 0 || i % 9 == 4 || i % 9 == 8) ? 1.0 : 0.0;
        break;
      case Fill::AxisZ:
        a[i] = i % 3 == 2 ? 1.0 : 0.0;
        break;
      case Fill::AxisX:
        a[i] = i % 3 == 0 ? 1.0 : 0.0;
        break;
      case Fill::Series:
        a[i] = 0.01 * i;
        break;
      case Fill::Pars:  // six points over [0, 3], where the corpus cubic's knots suit them
        a[i] = 0.6 * i;
        break;
      case Fill::Range:
        a[i] = i == 0 ? 0.0 : 10.0;
        break;
      case Fill::Matrix:
        break;
      case Fill::Points: {
        const GPosition2d q = circle_point(k, i / 3 % kCapacity);
        a[i] = i % 3 == 0 ? q.x : (i % 3 == 1 ? q.y : 0.0);
        break;
      }
    }
  }
  return a;
}

// Ints are zeroed (most are outputs), except the shapes of the members of a new complex string:
// five points or poles, order 4, every other B-spline rational.
// Series arrays hold the cubic's segments (degree 3, code 0, basis 1), curves of three segments,
// loops of one curve.
int* ints(const Param& p) noexcept {
  const int n = kCapacity * room(p);
  int* a = fresh<int>(n);
  const bool series = series_function(p);
  for (int i = 0; i < n; ++i) {
    if (is(p, "counts")) a[i] = 5;
    if (is(p, "orders")) a[i] = 4;
    if (is(p, "rationals")) a[i] = i / 6 % 2;
    if (series && is(p, "degree")) a[i] = 3;
    if (series && is(p, "ibase")) a[i] = 1;
    if (series && is(p, "curveSegments")) a[i] = kCurveSegments;
    if (is(p, "loopCurves")) a[i] = 1;
  }
  return a;
}

// Bytes are zeroed, except type tags: the curve kinds in turn.
unsigned char* bytes(const Param& p) noexcept {
  unsigned char* a = fresh<unsigned char>(kCapacity);
  constexpr unsigned char kTags[6] = {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_BSPLINE,
                                      QV_TAG_ARC,  QV_TAG_ELLIPSE,     QV_TAG_RECTANGLE};
  if (is(p, "types"))
    for (int i = 0; i < kCapacity; ++i) a[i] = kTags[i % 6];
  return a;
}

GLine2d line(int k) noexcept {
  const double t = 0.4 + 1.2 * k;
  return {{1.0, 1.0}, {std::cos(t), std::sin(t)}, 0.0, 10.0};
}

GEllipse2d ellipse(int alt) noexcept {
  if (alt == 1) return {{0.0, 0.0}, {80.0, 60.0}, 2e-8, 1};  // valid, and nearly a segment
  return {{0.0, 0.0}, {10.0, 0.0}, 0.5, 1};
}

GArc2d arc(int alt) noexcept {
  if (alt == 1) return {{{0.0, 0.0}, {10.0, 0.0}, 0.5, 1}, 0.5, 2.5};
  if (alt == 2) return {{{0.0, 0.0}, {80.0, 60.0}, 2e-8, 1}, 0.3, 1.3};
  return {{{0.0, 0.0}, {10.0, 0.0}, 1.0, 1}, 0.5, 2.0};
}

// A fence square about the corpus circle (depth 0), with its view data; a frustum adds its eye.
GPtFence pt_fence(Make how) noexcept {
  constexpr double kCorners[4][2] = {{-12, -12}, {12, -12}, {12, 12}, {-12, 12}};
  GPtFence f{4, fresh<double[3]>(kCapacity), {0.0, 0.0, -1.0}, {0.0, 1.0}};
  for (int i = 0; i < 4; ++i) f.pPoints[i][0] = kCorners[i][0], f.pPoints[i][1] = kCorners[i][1];
  if (how == Make::NaN) fill_nan(&f.pPoints[0][0], 3 * kCapacity);
  if (how == Make::InnerNull) f.pPoints = nullptr;
  if (how == Make::CountNegative) f.numPoints = -1;
  return f;
}

GLineString2d* line_string(Make how) noexcept {
  GLineString2d* s = fresh<GLineString2d>(1);
  s->pPoints = fresh<GPosition2d>(kCapacity);
  constexpr GPosition2d kPoints[5] = {{0, 0}, {3, 1}, {5, 4}, {8, 4}, {9, 7}};
  for (int i = 0; i < kCapacity; ++i)
    s->pPoints[i] = i < 5 ? kPoints[i] : GPosition2d{5.0 + i, static_cast<double>(i % 2)};
  s->numPoints = 5;
  s->form = QV_FORM_OPEN;
  s->scope = QV_SCOPE_PLANAR;
  if (how == Make::NaN) fill_nan(&s->pPoints[0].x, 2 * kCapacity);
  if (how == Make::InnerNull) s->pPoints = nullptr;
  if (how == Make::CountNegative) s->numPoints = -1;
  return s;
}

// The corpus B-splines: the cubic (polynomial, then rational), the quarter circle of radius 10
// as one rational quadratic, and a segment of order 2.
struct Spline {
  int order, poles;
  const GPosition2d* pole;
  const double* weight;  // null: polynomial
  const double* knot;
};
constexpr double kCubicKnots[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
constexpr GPosition2d kQuarterPoles[3] = {{10, 0}, {10, 10}, {0, 10}};
constexpr double kQuarterWeights[3] = {1.0, 0.7071067811865476, 1.0};
constexpr double kQuarterKnots[6] = {0, 0, 0, 1, 1, 1};
constexpr GPosition2d kSegmentPoles[2] = {{0, 0}, {10, 0}};
constexpr double kSegmentKnots[4] = {0, 0, 1, 1};
constexpr Spline kSplines[4] = {{4, 6, kCubicPoles, nullptr, kCubicKnots},
                                {4, 6, kCubicPoles, kCubicWeights, kCubicKnots},
                                {3, 3, kQuarterPoles, kQuarterWeights, kQuarterKnots},
                                {2, 2, kSegmentPoles, nullptr, kSegmentKnots}};
constexpr int kNumSplines = 4;
const char* const kSplineNames[kNumSplines] = {"polynomial", "rational", "quarter circle",
                                               "segment"};

// A fresh record of a B-spline with room for kCapacity poles (its last pole and knot repeated).
GBspCurve2d* spline_record(const Spline& d, Make how, unsigned char scope) noexcept {
  const int knots = d.order + d.poles;
  GBspCurve2d* c = fresh<GBspCurve2d>(1);
  c->pPoles = fresh<GPosition2d>(kCapacity);
  c->pKnots = fresh<double>(kCapacity + 64);
  for (int i = 0; i < kCapacity; ++i) c->pPoles[i] = d.pole[i < d.poles ? i : d.poles - 1];
  for (int i = 0; i < kCapacity + 64; ++i) c->pKnots[i] = d.knot[i < knots ? i : knots - 1];
  if (d.weight) {
    c->pWeights = fresh<double>(kCapacity);
    for (int i = 0; i < kCapacity; ++i) c->pWeights[i] = i < d.poles ? d.weight[i] : 1.0;
  }
  c->length = -1.0;
  c->numPoles = static_cast<uint32_t>(d.poles);
  c->numKnots = static_cast<uint32_t>(knots);
  c->rational = d.weight ? 1 : 0;
  c->pCurve = nullptr;
  c->order = static_cast<unsigned char>(d.order);
  c->form = QV_FORM_OPEN;
  c->scope = scope;
  c->properties = 0;
  if (how == Make::NaN) {
    fill_nan(&c->pPoles[0].x, 2 * kCapacity);
    fill_nan(c->pKnots, kCapacity + 64);
    if (c->pWeights) fill_nan(c->pWeights, kCapacity);
    c->length = kNaN;
  }
  if (how == Make::InnerNull) c->pPoles = nullptr, c->pKnots = nullptr, c->pWeights = nullptr;
  if (how == Make::CountNegative) c->numPoles = UINT32_MAX;  // -1 stored in the count
  return c;
}

GBspCurve2d* bspline(Make how, int alt) noexcept {
  return spline_record(kSplines[alt], how, alt == 3 ? QV_SCOPE_LINEAR : QV_SCOPE_PLANAR);
}

// The exchange records made from the corpus B-splines by the library's own conversion, once.
TAVbsp_curve* exchange_template[kNumSplines] = {};

// A fresh record with room for kCapacity poles holding a converted corpus B-spline. A record
// whose num_poles on entry tells its room (`part`, `target`) says so.
TAVbsp_curve* exchange(Make how, int alt, bool room = false) noexcept {
  const TAVbsp_curve& t = *exchange_template[alt];
  TAVbsp_curve* r = nullptr;
  int rc = -1;
  KbCurveAlloc(t.order, kCapacity, t.rational, 0, &r, &rc);
  if (rc != 0 || !r) out_of_memory();
  const int poles = t.num_poles;
  std::memcpy(r->poles, t.poles, sizeof(double) * 3 * static_cast<size_t>(poles));
  std::memcpy(r->knots, t.knots, sizeof(double) * static_cast<size_t>(t.num_knots));
  if (t.rational && t.weights)
    std::memcpy(r->weights, t.weights, sizeof(double) * static_cast<size_t>(poles));
  r->order = t.order;
  r->periodic = t.periodic;
  r->non_uniform = t.non_uniform;
  r->num_poles = room ? kCapacity : t.num_poles;
  r->num_knots = t.num_knots;
  r->rational = t.rational;
  r->planar = t.planar;
  r->closed = t.closed;
  if (how == Make::NaN) {
    fill_nan(r->poles, 3 * kCapacity);
    fill_nan(r->knots, t.order + kCapacity);
    if (r->weights) fill_nan(r->weights, kCapacity);
  }
  if (how == Make::InnerNull) r->poles = nullptr, r->knots = nullptr, r->weights = nullptr;
  if (how == Make::CountNegative) r->num_poles = -1;
  return r;
}

// The Bezier pieces of the exchange records (KbCurveToBezier), once; a function of Bezier lists
// gets fresh copies from the spline library's allocator, the pieces repeated over further
// parameter intervals, each repetition moved to start where the one before it ends (so every
// piece starts where the one before it ends, in parameter and in space), in a list it may
// release (KbBezierListFree).
TAVbsp_curve** bezier_template[kNumSplines] = {};
int bezier_count[kNumSplines] = {};

TAVbsp_curve* copy_piece(const TAVbsp_curve& t, double shift, const double move[3]) noexcept {
  TAVbsp_curve* r = nullptr;
  int rc = -1;
  KbCurveAlloc(t.order, t.num_poles, t.rational, 0, &r, &rc);
  if (rc != 0 || !r) out_of_memory();
  for (int j = 0; j < t.num_poles; ++j) {
    const double w = t.rational && t.weights ? t.weights[j] : 1.0;  // poles stored weighted
    for (int c = 0; c < 3; ++c) r->poles[3 * j + c] = t.poles[3 * j + c] + w * move[c];
  }
  for (int i = 0; i < t.num_knots; ++i) r->knots[i] = t.knots[i] + shift;
  if (t.rational && t.weights)
    std::memcpy(r->weights, t.weights, sizeof(double) * static_cast<size_t>(t.num_poles));
  r->periodic = t.periodic, r->non_uniform = t.non_uniform, r->planar = t.planar;
  r->closed = t.closed;
  return r;
}

TAVbsp_curve** bezier_list(Make how, int alt) noexcept {
  auto** list =
      static_cast<TAVbsp_curve**>(KbCalloc(kCapacity, static_cast<int>(sizeof(TAVbsp_curve*))));
  if (!list) out_of_memory();
  const int n = bezier_count[alt];
  const TAVbsp_curve& last = *bezier_template[alt][n - 1];
  const TAVbsp_curve& first_piece = *bezier_template[alt][0];
  const double span = last.knots[last.num_knots - 1] - first_piece.knots[0];
  auto point = [](const TAVbsp_curve& c, int j, int k) {
    return c.poles[3 * j + k] / (c.rational && c.weights ? c.weights[j] : 1.0);
  };
  double step[3];
  for (int k = 0; k < 3; ++k)
    step[k] = point(last, last.num_poles - 1, k) - point(first_piece, 0, k);
  for (int i = 0; i < kCapacity; ++i) {
    const double move[3] = {step[0] * (i / n), step[1] * (i / n), step[2] * (i / n)};
    list[i] = copy_piece(*bezier_template[alt][i % n], span * (i / n), move);
  }
  TAVbsp_curve& first = *list[0];
  if (how == Make::NaN) {
    fill_nan(first.poles, 3 * first.num_poles);
    fill_nan(first.knots, first.num_knots);
    if (first.weights) fill_nan(first.weights, first.num_poles);
  }
  if (how == Make::InnerNull) first.poles = nullptr, first.knots = nullptr, first.weights = nullptr;
  return list;
}

template <class T>
T* nan_record() noexcept {
  T* r = fresh<T>(1);
  fill_nan(reinterpret_cast<double*>(r), static_cast<int>(sizeof(T) / sizeof(double)));
  return r;
}

// ---- fit curves --------------------------------------------------------------------------------
// The fit curves of the corpus: the points alone (fitType 0); through the points at given
// parameters with a given knot vector; within a tolerance with both end tangents given; closed
// (the last point the first); closed and periodic. Arrays have room for kCapacity entries, so a
// record written into holds what a conversion puts there.
constexpr int kNumFits = 5;
const char* const kFitNames[kNumFits] = {"points", "through, parameters and knots",
                                         "within, tangents", "closed", "periodic"};
constexpr GPosition2d kFitPoints[6] = {{0, 0}, {2, 3}, {4, 1}, {6, 4}, {8, 0}, {10, 2}};
constexpr double kFitPars[6] = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
constexpr double kFitKnots[10] = {0, 0, 0, 0, 0.4, 0.6, 1, 1, 1, 1};

GFitCurve2d fit_record(Make how, int alt) noexcept {
  GFitCurve2d f{};
  f.pPoints = fresh<GPosition2d>(kCapacity);
  f.numPoints = 6;
  for (int i = 0; i < 6; ++i) f.pPoints[i] = kFitPoints[i];
  if (alt >= 3) {  // seven points round the corpus circle, the last the first
    f.numPoints = 7;
    for (int i = 0; i < 7; ++i) {
      const double a = 2.0 * kPi * (i % 6) / 6.0;
      f.pPoints[i] = {10.0 * std::cos(a), 10.0 * std::sin(a)};
    }
  }
  for (int i = static_cast<int>(f.numPoints); i < kCapacity; ++i)
    f.pPoints[i] = {12.0 + i, static_cast<double>(i % 3)};
  f.fitType = alt == 0 ? QV_FIT_POINTS : (alt == 2 ? QV_FIT_WITHIN : QV_FIT_THROUGH);
  f.order = alt == 0 ? 2 : 4;
  f.fitTol = alt == 2 ? 0.01 : 0.0;
  f.closedForm = static_cast<unsigned char>(alt == 3 ? 1 : (alt == 4 ? 2 : 0));
  if (alt == 2) {
    f.inpStTan = f.inpEndTan = 1;
    f.startTan = {2.0, 3.0};
    f.endTan = {2.0, 2.0};
  }
  if (alt == 1) {
    f.pars = fresh<double>(kCapacity);
    f.pKnots = fresh<double>(kCapacity + 64);
    for (int i = 0; i < kCapacity; ++i) f.pars[i] = i < 6 ? kFitPars[i] : 1.0 + 0.2 * (i - 5);
    for (int i = 0; i < kCapacity + 64; ++i) f.pKnots[i] = i < 10 ? kFitKnots[i] : 1.0;
    f.numKnots = 10;
  } else {
    // Room for what a conversion writes (parameters and knots of a cubic), not given.
    f.pars = nullptr;
    f.pKnots = nullptr;
  }
  if (how == Make::NaN) {
    fill_nan(&f.pPoints[0].x, 2 * kCapacity);
    if (f.pars) fill_nan(f.pars, kCapacity);
    if (f.pKnots) fill_nan(f.pKnots, kCapacity + 64);
    f.fitTol = kNaN;
    f.startTan = f.endTan = {kNaN, kNaN};
  }
  if (how == Make::InnerNull) {
    f.pPoints = nullptr, f.pars = nullptr, f.pKnots = nullptr;
    f.numKnots = 10;
  }
  if (how == Make::CountNegative) f.numPoints = UINT32_MAX, f.numKnots = -1;
  return f;
}

// A fit curve record; the one a B-spline is converted into gets parameters and knots arrays to
// write into.
GFitCurve2d* fit_curve(const Param& p, Make how, int alt) noexcept {
  GFitCurve2d* f = one(fit_record(how, alt));
  if (how == Make::Valid && !f->pars &&
      std::strcmp(kFunctions[p.function].name, "QVBspCurveToFitCurve2d") == 0) {
    f->pars = fresh<double>(kCapacity);
    f->pKnots = fresh<double>(kCapacity + 64);
  }
  return f;
}

// ---- composite series --------------------------------------------------------------------------
// Parametric series made by the library's conversion (QVGTypedCurve2dToGParCompositeSeries):
// the corpus cubic (three polynomial segments), the circle of radius 10 (rational, periodic);
// and the cubic's segments re-laid with a third coordinate, codes 2 and 3 in turn (z 0, the
// weight polynomial 1). Model series made by the spline library's conversion of the exchange
// records (KbCurveToBezier, KbBezierToSeries): the cubic in the plane, the rational cubic in
// space. Storage of kSeriesRows rows of kSeriesWidth values a segment holds any segment.
constexpr int kNumParSeries = 3;
const char* const kParSeriesNames[kNumParSeries] = {"cubic", "circle", "third coordinate"};
constexpr int kNumModelSeries = 2;
const char* const kModelSeriesNames[kNumModelSeries] = {"plane, polynomial", "space, rational"};
constexpr int kSeriesRows = 50, kSeriesWidth = 4;

GParCompositeSeries par_template[kNumParSeries] = {};
GModelCompositeSeries model_template[kNumModelSeries] = {};

int row_values(int dimension, int code) noexcept {
  return dimension == 3 ? 3 + code : (code == 0 ? 2 : (code == 3 ? 4 : 3));
}

// The storage sizes of a series: its largest degree + 1 and its widest row.
template <class R>
void series_sizes(const R& s, int dimension, int* rows, int* width) noexcept {
  *rows = 1, *width = dimension;
  for (int i = 0; i < s.nSegment; ++i) {
    *rows = std::max(*rows, s.degree[i] + 1);
    *width = std::max(*width, row_values(dimension, s.irat[i]));
  }
}

template <class R>
void break_series(R* r, int dimension, Make how, int alt) noexcept {
  if (how == Make::NaN) {
    for (int i = 0; i < r->nSegment; ++i)
      fill_nan(r->curveSeries[i], (r->degree[i] + 1) * row_values(dimension, r->irat[i]));
    fill_nan(r->knots, r->nSegment + 1);
    fill_nan(r->start_end_parameters, 2);
  }
  if (how == Make::InnerNull && alt == 0)
    r->degree = r->irat = r->ibase = nullptr, r->curveSeries = nullptr, r->knots = nullptr;
  if (how == Make::InnerNull && alt != 0) r->curveSeries[r->nSegment - 1] = nullptr;
  if (how == Make::CountNegative) r->nSegment = -1;
}

// A fresh record of series alternative `alt` (arrays from the library's allocation), broken as
// asked: NaN coefficients, knots and parameters; its arrays null (the first alternative) or its
// last segment's coefficients null (the others); nSegment -1.
GParCompositeSeries* par_series(Make how, int alt) noexcept {
  const GParCompositeSeries& t = par_template[alt];
  GParCompositeSeries* r = fresh<GParCompositeSeries>(1);
  int rows = 0, width = 0, status = -1;
  series_sizes(t, 2, &rows, &width);
  QVGParCompositeSeriesAlloc(t.nSegment, rows, width, r, &status);
  if (status == QV_OK) QVParCompositeSeriesCopy(&t, r, &status);
  if (status != QV_OK) out_of_memory();
  break_series(r, 2, how, alt);
  return r;
}

GModelCompositeSeries* model_series(Make how, int alt) noexcept {
  const GModelCompositeSeries& t = model_template[alt];
  GModelCompositeSeries* r = fresh<GModelCompositeSeries>(1);
  int rows = 0, width = 0, status = -1;
  series_sizes(t, t.dimension, &rows, &width);
  QVGModelCompositeSeriesAlloc(t.dimension, t.nSegment, rows, width, r, &status);
  if (status == QV_OK) QVModelCompositeSeriesCopy(&t, r, &status);
  if (status != QV_OK) out_of_memory();
  break_series(r, t.dimension, how, alt);
  return r;
}

bool series_breaks(Make how, int alt) noexcept {
  return how == Make::NaN || (how == Make::InnerNull && alt < 2) ||
         (how == Make::CountNegative && alt == 0);
}

// A list of kCapacity series pointers (`count` series, or a loop's records for each of `count`
// loops, one record a loop): the first fresh and broken as asked (null for an empty slot), the
// others one shared valid record.
GParCompositeSeries** par_series_list(Make how, int alt) noexcept {
  GParCompositeSeries** list = fresh<GParCompositeSeries*>(kCapacity);
  GParCompositeSeries* shared = par_series(Make::Valid, alt);
  list[0] = how == Make::SlotNull ? nullptr : par_series(how, alt);
  for (int i = 1; i < kCapacity; ++i) list[i] = shared;
  return list;
}

// Series arrays of the cubic's three segments repeated: segment s is the cubic's segment s % 3
// (degree 3, code 0, basis 1), each segment's coefficients in room for any segment.
double* series_block(Make how) noexcept {
  const GParCompositeSeries& t = par_template[0];
  double* block = fresh<double>(kCurveSegments * kSeriesRows * kSeriesWidth);
  for (int s = 0; s < kCurveSegments; ++s)
    std::memcpy(block + s * kSeriesRows * kSeriesWidth, t.curveSeries[s],
                sizeof(double) * static_cast<size_t>((t.degree[s] + 1) * 2));
  if (how == Make::NaN) fill_nan(block, kCurveSegments * kSeriesRows * kSeriesWidth);
  return block;
}

double** series_pointers(int count, Make how) noexcept {
  double* block = series_block(how);
  double** a = fresh<double*>(count);
  for (int i = 0; i < count; ++i) a[i] = block + (i % kCurveSegments) * kSeriesRows * kSeriesWidth;
  if (how == Make::SlotNull) a[0] = nullptr;
  return a;
}

// Coefficient storage of the spline library (KbSeriesAlloc) holding the cubic's segments, as
// KbSeriesFree releases it.
double** series_storage(Make how) noexcept {
  double** storage = nullptr;
  int rc = -1;
  KbSeriesAlloc(&rc, 2, kCurveSegments, kSeriesRows, kSeriesWidth, &storage);
  if (rc != KB_OK || !storage) out_of_memory();
  const GParCompositeSeries& t = par_template[0];
  for (int s = 0; s < kCurveSegments; ++s) {
    std::memcpy(storage[s], t.curveSeries[s],
                sizeof(double) * static_cast<size_t>((t.degree[s] + 1) * 2));
    if (how == Make::NaN) fill_nan(storage[s], kSeriesRows * kSeriesWidth);
  }
  return storage;
}

// Whether the function takes series arrays (its parameters named as the series fields hold the
// cubic's segments), and whether in the form of several curves (segment pairs as knots).
bool series_function(const Param& p) noexcept {
  const Function& f = kFunctions[p.function];
  for (int i = 0; i < f.num_params; ++i)
    if (f.params[i].kind == Kind::SeriesCoefficients) return true;
  return false;
}

bool series_array_form(const Param& p) noexcept {
  const Function& f = kFunctions[p.function];
  for (int i = 0; i < f.num_params; ++i)
    if (is(f.params[i], "curveSegments") && f.params[i].kind == Kind::Ints) return true;
  return false;
}

// ---- typed curves, complex strings, typed geometry, boundaries --------------------------------
// A payload as the library makes one: a zero-filled block from QVCalloc large enough for a
// record of any kind, so that an operation may reuse it for another kind.
constexpr size_t kPayloadBytes = std::max(
    {sizeof(GLine2d), sizeof(GLineString2d), sizeof(GRectangle2d), sizeof(GComplexString2d),
     sizeof(GEllipse2d), sizeof(GArc2d), sizeof(GBspCurve2d), sizeof(GPoint2d), sizeof(GFitCurve2d),
     sizeof(GModelCompositeSeries), sizeof(GParCompositeSeries)});

template <class T>
void* payload(const T& record) noexcept {
  static_assert(sizeof(T) <= kPayloadBytes);
  void* block = QVCalloc(1, static_cast<int>(kPayloadBytes));
  if (!block) out_of_memory();
  std::memcpy(block, &record, sizeof(T));
  return block;
}

// The record of a line, arc or other record of doubles, NaN where `how` asks.
template <class T>
void* plain_payload(const T& record, Make how) noexcept {
  void* block = payload(record);
  if (how == Make::NaN)
    fill_nan(static_cast<double*>(block), static_cast<int>(sizeof(T) / sizeof(double)));
  return block;
}

GLine2d segment(GPosition2d from, GPosition2d to) noexcept {
  const double dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
  return {from, {dx / len, dy / len}, 0.0, len};
}

// A line string of the given points with room for kCapacity (the last point repeated).
GLineString2d points_record(std::initializer_list<GPosition2d> points, Make how) noexcept {
  GLineString2d s{};
  s.pPoints = fresh<GPosition2d>(kCapacity);
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < kCapacity; ++i) s.pPoints[i] = points.begin()[i < n ? i : n - 1];
  s.numPoints = n;
  s.form = n > 2 && points.begin()[0].x == points.begin()[n - 1].x &&
                   points.begin()[0].y == points.begin()[n - 1].y
               ? QV_FORM_CLOSED
               : QV_FORM_OPEN;
  s.scope = QV_SCOPE_PLANAR;
  if (how == Make::NaN) fill_nan(&s.pPoints[0].x, 2 * kCapacity);
  if (how == Make::InnerNull) s.pPoints = nullptr;
  if (how == Make::CountNegative) s.numPoints = -1;
  return s;
}

// An arc of the circle about `centre` with radius r from angle a0 to a1 (counter-clockwise).
GArc2d circle_arc(GPosition2d centre, double r, double a0, double a1) noexcept {
  return {{centre, {r, 0.0}, 1.0, 1}, a0, a1};
}

// The complex strings of the corpus (alternatives of GComplexString2d): two lines; a chain
// mixing kinds (a line, an arc, a cubic B-spline, a line string); a closed chain (a line
// string, a half circle, a line). Each member starts where the one before it ends.
constexpr int kNumChains = 3;
const char* const kChainNames[kNumChains] = {"two lines", "mixed", "closed"};
constexpr GPosition2d kChainSplinePoles[4] = {{15, 5}, {16, 8}, {14, 12}, {15, 15}};
constexpr double kChainSplineKnots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
constexpr Spline kChainSpline = {4, 4, kChainSplinePoles, nullptr, kChainSplineKnots};

// A member: `inner` (Make::InnerNull) leaves the payload's arrays null; `nan` its doubles NaN.
GTypedCurve2d member_line(GPosition2d a, GPosition2d b, Make how) noexcept {
  return {plain_payload(segment(a, b), how), QV_TAG_LINE};
}
GTypedCurve2d member_arc(const GArc2d& arc, Make how) noexcept {
  return {plain_payload(arc, how), QV_TAG_ARC};
}
GTypedCurve2d member_points(std::initializer_list<GPosition2d> points, Make how) noexcept {
  return {payload(points_record(points, how)), QV_TAG_LINE_STRING};
}
GTypedCurve2d member_spline(const Spline& d, Make how) noexcept {
  return {payload(*spline_record(d, how, QV_SCOPE_PLANAR)), QV_TAG_BSPLINE};
}

// The broken forms: NaN contents (every member's doubles); arrays null (the member array of
// the first chain, a member's payload in the mixed one, a line string's points in the closed
// one); count -1 (stored in the unsigned count).
GComplexString2d chain(Make how, int alt) noexcept {
  const Make m = how == Make::NaN ? how : Make::Valid;
  GComplexString2d s{};
  s.form = QV_FORM_OPEN;
  s.scope = QV_SCOPE_PLANAR;
  switch (alt) {
    case 0:
      s.numCurves = 2;
      s.pCurves = fresh<GTypedCurve2d>(2);
      s.pCurves[0] = member_line({0, 0}, {10, 0}, m);
      s.pCurves[1] = member_line({10, 0}, {10, 5}, m);
      if (how == Make::InnerNull) s.pCurves = nullptr;
      break;
    case 1:
      s.numCurves = 4;
      s.pCurves = fresh<GTypedCurve2d>(4);
      s.pCurves[0] = member_line({0, 0}, {10, 0}, m);
      s.pCurves[1] = member_arc(circle_arc({10, 5}, 5.0, 1.5 * kPi, 0.0), m);
      s.pCurves[2] = member_spline(kChainSpline, m);
      s.pCurves[3] = member_points({{15, 15}, {10, 15}, {8, 12}}, m);
      if (how == Make::InnerNull) s.pCurves[1].pCurve = nullptr;
      break;
    default:
      s.numCurves = 3;
      s.form = QV_FORM_CLOSED;
      s.pCurves = fresh<GTypedCurve2d>(3);
      s.pCurves[0] =
          member_points({{0, 0}, {10, 0}, {10, 5}}, how == Make::InnerNull ? Make::InnerNull : m);
      s.pCurves[1] = member_arc(circle_arc({5, 5}, 5.0, 0.0, kPi), m);
      s.pCurves[2] = member_line({0, 5}, {0, 0}, m);
      break;
  }
  if (how == Make::CountNegative) s.numCurves = UINT32_MAX;
  return s;
}

GComplexString2d* complex_string(Make how, int alt) noexcept { return one(chain(how, alt)); }

// The typed curves of the corpus, one alternative per tag (the B-spline twice: alone, and as
// the quarter circle with its associated arc), the fit curve through points at given parameters
// and knots, the model and parametric series of the cubic (the first series alternatives), and a
// parametric series on a bare (zero-filled) payload.
// Which broken forms each has: NaN doubles, arrays null (the first: its payload null), a
// negative count.
enum TypedCurveAlt : int {
  kLineCurve,
  kLineStringCurve,
  kRectangleCurve,
  kChainCurve,
  kEllipseCurve,
  kArcCurve,
  kSplineCurve,
  kAssociatedSplineCurve,
  kFitCurve,
  kModelSeriesCurve,
  kParSeriesCurve,
  kSeriesCurve,
  kNumTypedCurves
};
struct TypedAlt {
  unsigned char tag;
  const char* name;
  bool nan, inner_null, count_negative;
};
constexpr TypedAlt kTypedCurves[kNumTypedCurves] = {
    {QV_TAG_LINE, "line", true, true, false},
    {QV_TAG_LINE_STRING, "line string", true, true, true},
    {QV_TAG_RECTANGLE, "rectangle", true, false, false},
    {QV_TAG_COMPLEX_STRING, "complex string", true, true, true},
    {QV_TAG_ELLIPSE, "ellipse", true, false, false},
    {QV_TAG_ARC, "arc", true, false, false},
    {QV_TAG_BSPLINE, "B-spline", true, true, true},
    {QV_TAG_BSPLINE, "B-spline with an associated arc", true, true, false},
    {QV_TAG_FIT_CURVE, "fit curve", true, true, true},
    {QV_TAG_MODEL_SERIES, "model series", true, true, true},
    {QV_TAG_PAR_SERIES, "parametric series", true, true, true},
    {QV_TAG_PAR_SERIES, "series on a bare payload", false, false, false},
};

// The payload of typed-curve alternative `alt` (the line distinct per position k).
void* curve_payload(int alt, Make how, int k) noexcept {
  switch (alt) {
    case kLineCurve:
      return plain_payload(line(k), how);
    case kLineStringCurve:
      return payload(points_record({{0, 0}, {3, 1}, {5, 4}, {8, 4}, {9, 7}}, how));
    case kRectangleCurve:
      return plain_payload(GRectangle2d{{1.0, 1.0}, {4.0, 0.0}, 0.5}, how);
    case kChainCurve:
      return payload(chain(how, 1));
    case kEllipseCurve:
      return plain_payload(ellipse(0), how);
    case kArcCurve:
      return plain_payload(arc(0), how);
    case kSplineCurve:
      return payload(*bspline(how, 0));
    case kAssociatedSplineCurve: {
      GBspCurve2d* c = bspline(how, 2);  // the quarter circle of radius 10
      c->pCurve = fresh<GTypedCurve2d>(1);
      *c->pCurve = {plain_payload(circle_arc({0, 0}, 10.0, 0.0, 0.5 * kPi),
                                  how == Make::NaN ? how : Make::Valid),
                    QV_TAG_ARC};
      return payload(*c);
    }
    case kFitCurve:
      return payload(fit_record(how, 1));
    case kModelSeriesCurve:
      return payload(*model_series(how, 0));
    case kParSeriesCurve:
      return payload(*par_series(how, 0));
    default:
      return payload(GPoint2d{});  // zero-filled
  }
}

GTypedCurve2d* typed_curve(Make how, int alt, int k) noexcept {
  GTypedCurve2d* t = fresh<GTypedCurve2d>(1);
  t->type = kTypedCurves[alt].tag;
  t->pCurve = (how == Make::InnerNull && alt == kLineCurve) ? nullptr : curve_payload(alt, how, k);
  return t;
}

// ---- lists of typed curves to link -------------------------------------------------------------
// The curves a linking function groups into chains (`n` of them, the list's first six): the
// sides of a hexagon of radius 10, shuffled, every other one reversed (one closed chain); a
// closed chain of mixed kinds shuffled, its lines and line string reversed (a line string, an
// arc, a line, a line, a line, a B-spline); the first six typed-curve alternatives (several
// chains, some closed by themselves). The records after the sixth repeat the first six, sharing
// their payloads. Broken: the first record's payload NaN or null (hexagon, mixed), the mixed
// chain's line string with count -1.
constexpr int kNumLinkLists = 3;
const char* const kLinkListNames[kNumLinkLists] = {"hexagon sides", "mixed closed chain",
                                                   "several chains"};
constexpr int kLinkCurves = 6;

bool is_link_list(const Param& p) noexcept {
  return p.kind == Kind::TypedCurve && p.elements &&
         std::strstr(kFunctions[p.function].name, "Link") != nullptr;
}

bool link_breaks(Make how, int alt) noexcept {
  return ((how == Make::NaN || how == Make::InnerNull) && alt < 2) ||
         (how == Make::CountNegative && alt == 1);
}

GTypedCurve2d link_member(int alt, int i, Make how, int k) noexcept {
  if (alt == 2) return *typed_curve(how, i, k);
  if (alt == 0) {
    constexpr int kSide[kLinkCurves] = {3, 0, 4, 1, 5, 2};
    const double a0 = kSide[i] * kPi / 3.0, a1 = (kSide[i] + 1) * kPi / 3.0;
    const GPosition2d p = {10.0 * std::cos(a0), 10.0 * std::sin(a0)};
    const GPosition2d q = {10.0 * std::cos(a1), 10.0 * std::sin(a1)};
    GTypedCurve2d c = member_line(i % 2 ? q : p, i % 2 ? p : q, how);
    if (how == Make::InnerNull) c.pCurve = nullptr;
    return c;
  }
  switch (i) {
    case 0:
      return member_points({{8, 12}, {10, 15}, {15, 15}}, how);
    case 1:
      return member_arc(circle_arc({10, 5}, 5.0, 1.5 * kPi, 0.0), how);
    case 2:
      return member_line({3, 12}, {8, 12}, how);
    case 3:
      return member_line({0, 0}, {3, 12}, how);
    case 4:
      return member_line({10, 0}, {0, 0}, how);
    default:
      return member_spline(kChainSpline, how);
  }
}

GTypedCurve2d* link_list(Make how, int alt, int k) noexcept {
  GTypedCurve2d* list = fresh<GTypedCurve2d>(kCapacity);
  for (int i = 0; i < kLinkCurves; ++i)
    list[i] = link_member(alt, i, i == 0 ? how : Make::Valid, k);
  for (int i = kLinkCurves; i < kCapacity; ++i) list[i] = list[i % kLinkCurves];
  return list;
}

// Typed geometry: a point, and curves with and without inner arrays (typed-curve alternatives;
// the point's payload null for arrays null).
constexpr int kNumGeometries = 6;
const char* const kGeometryNames[kNumGeometries] = {"point",          "line",     "line string",
                                                    "complex string", "B-spline", "fit curve"};
constexpr int kGeometryCurve[kNumGeometries] = {-1,          kLineCurve,   kLineStringCurve,
                                                kChainCurve, kSplineCurve, kFitCurve};

GTypedGeometry2d* typed_geometry(Make how, int alt, int k) noexcept {
  GTypedGeometry2d* g = fresh<GTypedGeometry2d>(1);
  if (alt == 0) {
    g->type = QV_TAG_POINT;
    g->pGeometry =
        how == Make::InnerNull ? nullptr : plain_payload(GPoint2d{circle_point(k, 0)}, how);
    return g;
  }
  const int curve = kGeometryCurve[alt];
  g->type = kTypedCurves[curve].tag;
  g->pGeometry = curve_payload(curve, how, k);
  return g;
}

bool geometry_breaks(Make how, int alt) noexcept {
  if (alt == 0) return how == Make::NaN || how == Make::InnerNull;
  const TypedAlt& c = kTypedCurves[kGeometryCurve[alt]];
  // The line's payload is never null here: arrays null stands for the point's.
  return (how == Make::NaN && c.nan) || (how == Make::InnerNull && c.inner_null && alt > 1) ||
         (how == Make::CountNegative && c.count_negative);
}

// Boundaries: the closed chain alone, and with a square hole (one closed line string).
constexpr int kNumBoundaries = 2;
const char* const kBoundariesNames[kNumBoundaries] = {"one loop", "two loops"};

GBoundaries2d* boundaries(Make how, int alt) noexcept {
  const Make m = how == Make::NaN ? how : Make::Valid;
  GBoundaries2d* b = fresh<GBoundaries2d>(1);
  b->numBoundaries = static_cast<uint32_t>(alt + 1);
  b->pBoundaries = fresh<GComplexString2d>(alt + 1);
  b->pBoundaries[0] = chain(m, 2);
  if (alt == 1) {
    GComplexString2d& hole = b->pBoundaries[1];
    hole.numCurves = 1;
    hole.pCurves = fresh<GTypedCurve2d>(1);
    hole.pCurves[0] = member_points({{2, 1}, {2, 3}, {4, 3}, {4, 1}, {2, 1}}, m);
    hole.form = QV_FORM_CLOSED;
    hole.scope = QV_SCOPE_PLANAR;
    if (how == Make::InnerNull) hole.pCurves = nullptr;
  } else if (how == Make::InnerNull) {
    b->pBoundaries = nullptr;
  }
  if (how == Make::CountNegative) b->numBoundaries = UINT32_MAX;
  return b;
}

// ---- the spline library's shapes ---------------------------------------------------------------
// Ellipse and arc records: the circle of radius 10 about the origin (identity frame); an ellipse
// of radii 10 and 5 turned by 0.5 with a homogeneous scale of 2; the same mirrored (the frame's
// sense reversed). The arc runs from 0.5 over 1.5, the mirrored one over -1.5.
constexpr int kNumShapes = 3;
const char* const kShapeNames[kNumShapes] = {"circle", "turned and scaled", "mirrored"};

TAVellipse spline_ellipse(Make how, int alt) noexcept {
  TAVellipse e{};
  e.major_radius = 10.0;
  e.minor_radius = alt == 0 ? 10.0 : 5.0;
  e.matrix[0] = e.matrix[5] = e.matrix[10] = e.matrix[15] = 1.0;
  if (alt > 0) {
    const double c = std::cos(0.5), sn = std::sin(0.5), m = alt == 2 ? -1.0 : 1.0;
    e.center[0] = 3.0, e.center[1] = -1.0;
    e.matrix[0] = c, e.matrix[4] = sn;           // primary axis
    e.matrix[1] = -m * sn, e.matrix[5] = m * c;  // secondary axis
    e.matrix[15] = 2.0;
  }
  if (how == Make::NaN) fill_nan(&e.major_radius, static_cast<int>(sizeof e / sizeof(double)));
  return e;
}

TAVarc spline_arc(Make how, int alt) noexcept {
  TAVarc a{spline_ellipse(how, alt), 0.5, alt == 2 ? -1.5 : 1.5};
  if (how == Make::NaN) a.start_angle = a.sweep_angle = kNaN;
  return a;
}

// Circular arc records: radius 10 about (3 k, 0) for parameter position k (so the arcs of two
// positions cross), from angle 0.3 over 2.0 counter-clockwise; the full circle; the arc run
// clockwise.
const char* const kCircleArcNames[kNumShapes] = {"arc", "full circle", "clockwise arc"};

TAVcirc_arc* circle_arc_record(Make how, int alt, int k) noexcept {
  TAVcirc_arc* a = fresh<TAVcirc_arc>(1);
  const double cx = 3.0 * k, r = 10.0, a0 = 0.3, sweep = 2.0;
  const double a1 = alt == 2 ? a0 - sweep : a0 + sweep;
  a->word1 = a->word2 = 1;
  a->kind = alt == 1 ? 2 : 6;
  a->centre[0] = cx;
  a->normal[2] = alt == 2 ? -1.0 : 1.0;
  a->radius = r;
  if (alt == 1) {
    a->start[0] = cx + r;
    a->startDir[0] = r;
  } else {
    a->start[0] = cx + r * std::cos(a0), a->start[1] = r * std::sin(a0);
    a->end[0] = cx + r * std::cos(a1), a->end[1] = r * std::sin(a1);
    a->startDir[0] = std::cos(a0), a->startDir[1] = std::sin(a0);
    a->endDir[0] = std::cos(a1), a->endDir[1] = std::sin(a1);
    a->sweep = sweep;
  }
  if (how == Make::NaN) {
    fill_nan(a->centre, 3);
    fill_nan(a->start, 3);
    fill_nan(a->end, 3);
    fill_nan(a->startDir, 3);
    fill_nan(a->endDir, 3);
    a->radius = a->sweep = kNaN;
  }
  return a;
}

// ---- fitting settings and intersection results of the spline library ---------------------------
// Interpolation at computed parameters; through given parameters with a given knot vector (for
// six points); within a tolerance with both end legs given; within a tolerance too small for the
// pole limit of 5 (the record still made, over the limit).
constexpr int kNumFitSettings = 4;
const char* const kFitSettingsNames[kNumFitSettings] = {
    "interpolation", "parameters and knots", "approximation, legs", "over the pole limit"};

KbFitSettings* fit_settings(Make how, int alt) noexcept {
  KbFitSettings* f = fresh<KbFitSettings>(1);
  f->order = 4;
  f->fitType = alt >= 2 ? 2 : 1;
  f->tolerance = alt == 3 ? 1e-9 : 0.01;
  if (alt == 1) {
    double* params = fresh<double>(kCapacity);
    double* knots = fresh<double>(kCapacity + 64);
    for (int i = 0; i < kCapacity; ++i) params[i] = i < 6 ? kFitPars[i] : 1.0 + 0.2 * (i - 5);
    for (int i = 0; i < kCapacity + 64; ++i) knots[i] = i < 10 ? kFitKnots[i] : 1.0;
    if (how == Make::NaN) fill_nan(params, kCapacity), fill_nan(knots, kCapacity + 64);
    f->params = params;
    f->knots = knots;
    f->numKnots = 10;
  }
  if (alt == 2) {
    f->startTangent = f->endTangent = 1;
    f->start[0] = 1.0, f->start[1] = 2.0;
    f->end[0] = -2.0, f->end[1] = 1.0;
  }
  if (alt == 3) f->maxPoles = 5;
  if (how == Make::NaN) {
    f->tolerance = kNaN;
    fill_nan(f->start, 3);
    fill_nan(f->end, 3);
  }
  if (how == Make::InnerNull) f->params = nullptr, f->knots = nullptr, f->numKnots = 10;
  if (how == Make::CountNegative) f->numKnots = -1;
  return f;
}

// An intersection result with arrays of the caller for kCapacity points and overlaps; or one
// holding arrays the library allocated (KbAlloc, its `allocated` bits set), as a call with no
// room leaves it.
constexpr int kNumResults = 2;
const char* const kResultNames[kNumResults] = {"caller's arrays", "library's arrays"};

KbIntersectResult* intersect_result(Make how, int alt) noexcept {
  KbIntersectResult* r = fresh<KbIntersectResult>(1);
  auto array = [alt](int width) {
    const int bytes = width * kCapacity * static_cast<int>(sizeof(double));
    void* block = alt == 1 ? KbCalloc(1, bytes) : QVCalloc(1, bytes);
    if (!block) out_of_memory();
    return static_cast<double*>(block);
  };
  if (how != Make::InnerNull) {
    r->points = array(3), r->pars1 = array(1), r->pars2 = array(1);
    r->overlapPoints = array(6), r->overlapPars1 = array(2), r->overlapPars2 = array(2);
  }
  if (alt == 1) r->numPoints = 2, r->numOverlaps = 1, r->allocated = 3;
  if (how == Make::InnerNull) r->numPoints = 2, r->numOverlaps = 1, r->allocated = 3;
  if (how == Make::CountNegative) r->numPoints = r->numOverlaps = -1;
  return r;
}

// ---- records passed by value, shorts --------------------------------------------------------
// Rectangles by value: 4 x 2 at (1, 1) moved by (1.5, 0.5) for each parameter position, so two
// of them cross; the same rectangle at every position (sides shared); turned by 0.8 with a
// negative ratio (running clockwise).
constexpr int kNumRectangles = 3;
const char* const kRectangleNames[kNumRectangles] = {"crossing", "coincident", "turned clockwise"};

GRectangle2d rectangle_value(int alt, int k) noexcept {
  if (alt == 1) return {{1.0, 1.0}, {4.0, 0.0}, 0.5};
  const double dx = 1.5 * k, dy = 0.5 * k;
  if (alt == 2) return {{1.0 + dx, 1.0 + dy}, {4.0 * std::cos(0.8), 4.0 * std::sin(0.8)}, -0.5};
  return {{1.0 + dx, 1.0 + dy}, {4.0, 0.0}, 0.5};
}

// Ellipses by value: those of the ellipse records, and a circle of radius 2 about (3, 1.5) that
// the rectangles above cross.
constexpr int kNumEllipseValues = 3;
const char* const kEllipseValueNames[kNumEllipseValues] = {"ellipse", "flat", "small circle"};

GEllipse2d ellipse_value(int alt) noexcept {
  if (alt == 2) return {{3.0, 1.5}, {2.0, 0.0}, 1.0, 1};
  return ellipse(alt);
}

// The kind of an extension (`flag`, `kind`): straight, arc, polynomial.
constexpr int kNumExtensions = 3;
const char* const kExtensionNames[kNumExtensions] = {"straight", "arc", "polynomial"};

bool is_extension_kind(const Param& p) noexcept {
  return p.kind == Kind::Shorts && (is(p, "flag") || is(p, "kind"));
}

// ---- streams ----------------------------------------------------------------------------------
// A stream handed to a reader holds the record it reads, written by the library's own writer of
// that kind: in memory for each alternative of the record, and in a temporary file (the first
// alternative). A writer gets an empty growing memory stream, or a stream over a temporary
// file. Broken: operations null; the serialized record of NaN contents; its leading count set to
// 0xFFFFFFFF; the stream ending halfway through the record.
struct StreamBox {
  IStream stream;
  QVMemoryStream memory;
};

bool is_reader(const Param& p) noexcept {
  return std::strstr(kFunctions[p.function].name, "ReadFromStream") != nullptr;
}

// The record a stream function reads or writes (null for the functions that make streams).
const Param* stream_peer(const Param& p, int* position = nullptr) noexcept {
  const Function& f = kFunctions[p.function];
  if (!std::strstr(f.name, "ReadFromStream") && !std::strstr(f.name, "WriteToStream"))
    return nullptr;
  for (int i = 0; i < f.num_params; ++i) {
    const Param& q = f.params[i];
    if (&q == &p || q.role != Role::Pointer || q.kind == Kind::Stream) continue;
    if (position) *position = i;
    return &q;
  }
  return nullptr;
}

int stream_alternatives(const Param& p) noexcept {
  const Param* peer = stream_peer(p);
  return peer ? alternatives(*peer) + 1 : 1;
}

// The writer of the kind a reader reads (QVG...ReadFromStream2d: QVG...WriteToStream2d).
const Function* writer_of(const Function& reader) noexcept {
  char name[96];
  const char* at = std::strstr(reader.name, "ReadFromStream");
  if (!at) return nullptr;
  std::snprintf(name, sizeof name, "%.*sWriteToStream%s", static_cast<int>(at - reader.name),
                reader.name, at + std::strlen("ReadFromStream"));
  for (int i = 0; i < kNumFunctions; ++i)
    if (std::strcmp(kFunctions[i].name, name) == 0) return &kFunctions[i];
  return nullptr;
}

// Where the record's leading count lies in its serialization (-1: it has none): the count of a
// line string, B-spline, complex string or boundaries record; after the tag of a typed curve of
// those kinds.
int count_offset(const Param& peer, int alt) noexcept {
  switch (peer.kind) {
    case Kind::LineString:
    case Kind::BspCurve:
    case Kind::ComplexString:
    case Kind::Boundaries:
      return 0;
    case Kind::TypedCurve: {
      const unsigned char tag = kTypedCurves[alt].tag;
      return tag == QV_TAG_LINE_STRING || tag == QV_TAG_BSPLINE || tag == QV_TAG_COMPLEX_STRING
                 ? 1
                 : -1;
    }
    default:
      return -1;
  }
}

bool stream_breaks(const Param& p, Make how, int alt) noexcept {
  const Param* peer = stream_peer(p);
  if (how == Make::InnerNull) return alt == 0;
  if (!peer || !is_reader(p)) return false;
  const int n = alternatives(*peer);
  switch (how) {
    case Make::NaN:
      return alt < n && can_make(*peer, Make::NaN, alt);
    case Make::CountNegative:
      return alt < n && count_offset(*peer, alt) >= 0;
    case Make::CutShort:
      return true;
    default:
      return false;
  }
}

IStream* stream(const Param& p, Make how, int alt) noexcept {
  StreamBox* box = fresh<StreamBox>(1);
  int position = 0;
  const Param* peer = stream_peer(p, &position);
  const int n = peer ? alternatives(*peer) : 1;
  FILE* file = nullptr;
  int status = -1;
  if (peer && alt == n) {
    file = std::tmpfile();
    if (!file) out_of_memory();
    QVStreamOnFile(file, &box->stream, &status);
  } else {
    QVStreamOnMemory(&box->memory, &box->stream, &status);
  }
  if (status != QV_OK) out_of_memory();
  if (peer && is_reader(p)) {
    const Function* writer = writer_of(kFunctions[p.function]);
    if (writer) {
      // The record written as the library writes it (a writer that refuses it leaves what it
      // wrote so far: a reader then meets the end of the stream).
      const Make record = how == Make::NaN ? Make::NaN : Make::Valid;
      Arg args[8];
      int written = -1;
      for (int i = 0; i < writer->num_params && i < 8; ++i) {
        const Param& q = writer->params[i];
        if (q.kind == Kind::Stream)
          args[i].p = &box->stream;
        else if (q.role == Role::Status)
          args[i].p = &written;
        else
          args[i].p = make(peer->kind, *peer, position, record, alt % n);
      }
      writer->call(args);
    }
    const int offset = how == Make::CountNegative ? count_offset(*peer, alt % n) : -1;
    const unsigned char huge[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    if (file) {
      std::fflush(file);
      const long size = std::ftell(file);
      if (how == Make::CutShort && ftruncate(fileno(file), size / 2) != 0) out_of_memory();
      if (offset >= 0 && size >= offset + 4) {
        std::fseek(file, offset, SEEK_SET);
        std::fwrite(huge, 1, 4, file);
        std::fflush(file);
      }
      std::rewind(file);
    } else {
      if (offset >= 0 && box->memory.size >= static_cast<size_t>(offset) + 4)
        std::memcpy(box->memory.buffer + offset, huge, 4);
      if (how == Make::CutShort) box->memory.size /= 2;
    }
  }
  if (how == Make::InnerNull) box->stream.Read = nullptr, box->stream.Write = nullptr;
  return &box->stream;
}

// ---- text files ---------------------------------------------------------------------------------
// A text reader's file holds the record it reads, printed by the library's own printer of that
// kind (withExchange as the printer's base call passes it) for each alternative of the record; a
// reader of the spline library's series text gets a series printed by KbSeriesPrint (the series
// alternatives), its body reader the file just after the head (KbSeriesReadHead). A printer gets
// an empty temporary file, or one open for reading only (every write fails). Broken: the record
// of NaN contents printed; its first count set to the largest the readers take (a count the text
// does not back); the file ending halfway.
bool starts(const char* text, const char* prefix) noexcept {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is_text_reader(const Function& f) noexcept {
  return starts(f.name, "QVRead") || starts(f.name, "KbCurveRead") ||
         starts(f.name, "KbSeriesRead");
}

bool is_series_reader(const Function& f) noexcept { return starts(f.name, "KbSeriesRead"); }

bool is_text_printer(const Param& p) noexcept {
  const char* name = kFunctions[p.function].name;
  return p.kind == Kind::File && (starts(name, "QVPrint_") || starts(name, "KbCurvePrint") ||
                                  starts(name, "KbSeriesPrint"));
}

// The record a reader fills: its first record or slot besides the file and the status.
const Param* text_peer(const Param& p, int* position = nullptr) noexcept {
  const Function& f = kFunctions[p.function];
  if (p.kind != Kind::File || !is_text_reader(f) || is_series_reader(f)) return nullptr;
  for (int i = 0; i < f.num_params; ++i) {
    const Param& q = f.params[i];
    if (&q == &p || q.kind == Kind::File || q.role == Role::Status) continue;
    if (q.role != Role::Pointer && q.role != Role::Slot) continue;
    if (position) *position = i;
    return &q;
  }
  return nullptr;
}

// The kind a printer takes for the record a reader fills (the spline library's reader fills a
// slot with the record KbCurvePrint prints).
Kind printed_kind(Kind kind) noexcept { return kind == Kind::ExchangeSlot ? Kind::Exchange : kind; }

const Function* printer_of(Kind kind) noexcept {
  for (int i = 0; i < kNumFunctions; ++i) {
    const Function& f = kFunctions[i];
    if (!starts(f.name, "QVPrint_") && !starts(f.name, "KbCurvePrint")) continue;
    for (int j = 0; j < f.num_params; ++j)
      if (f.params[j].kind == kind && f.params[j].role == Role::Pointer) return &f;
  }
  return nullptr;
}

constexpr int kNumPrinterFiles = 2;
const char* const kPrinterFileNames[kNumPrinterFiles] = {"temporary file", "read-only file"};

int text_alternatives(const Param& p) noexcept {
  const Function& f = kFunctions[p.function];
  if (is_text_printer(p)) return kNumPrinterFiles;
  if (!is_text_reader(f)) return 1;
  if (is_series_reader(f)) return kNumParSeries;
  const Param* peer = text_peer(p);
  return peer ? alternatives(*peer) : 1;
}

// Whether the printed record of alternative `alt` has a count.
bool text_has_count(const Param& p, int alt) noexcept {
  const Function& f = kFunctions[p.function];
  if (is_series_reader(f)) return starts(f.name, "KbSeriesReadHead");
  const Param* peer = text_peer(p);
  if (!peer) return false;
  switch (printed_kind(peer->kind)) {
    case Kind::LineString:
    case Kind::BspCurve:
    case Kind::ComplexString:
    case Kind::Boundaries:
    case Kind::Exchange:
      return true;
    case Kind::TypedCurve: {
      const unsigned char tag = kTypedCurves[alt].tag;
      return tag == QV_TAG_LINE_STRING || tag == QV_TAG_BSPLINE || tag == QV_TAG_COMPLEX_STRING;
    }
    case Kind::TypedGeometry:
      return alt == 2 || alt == 3 || alt == 4;  // line string, complex string, B-spline
    default:
      return false;
  }
}

bool text_breaks(const Param& p, Make how, int alt) noexcept {
  const Function& f = kFunctions[p.function];
  if (!is_text_reader(f)) return false;
  switch (how) {
    case Make::NaN: {
      if (is_series_reader(f)) return true;
      const Param* peer = text_peer(p);
      if (!peer) return false;
      Param record = *peer;
      record.kind = printed_kind(peer->kind);
      return can_make(record, Make::NaN, alt);
    }
    case Make::CountNegative:
      return text_has_count(p, alt);
    case Make::CutShort:
      return true;
    default:
      return false;
  }
}

// The first count of the text (a keyword at the start of a line) set to the largest value the
// readers take: 2^24 - 1 points or poles, 2^20 - 1 members or loops, 2^24 segments.
void set_huge_count(FILE* file) noexcept {
  std::fflush(file);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  if (size <= 0) return;
  char* text = fresh<char>(static_cast<int>(size) + 1);
  std::rewind(file);
  if (std::fread(text, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) return;
  struct Count {
    const char* keyword;
    const char* huge;
  };
  constexpr Count kCounts[] = {{"numPoints ", "16777215"},    {"numPoles ", "16777215"},
                               {"num_poles ", "16777215"},    {"numCurves ", "1048575"},
                               {"numBoundaries ", "1048575"}, {"nSegment ", "16777216"}};
  const char* at = nullptr;
  const Count* found = nullptr;
  for (const Count& c : kCounts) {
    for (const char* s = std::strstr(text, c.keyword); s; s = std::strstr(s + 1, c.keyword)) {
      if (s != text && s[-1] != '\n') continue;
      if (!at || s < at) at = s, found = &c;
      break;
    }
  }
  if (!at) return;
  const char* value = at + std::strlen(found->keyword);
  const char* rest = std::strchr(value, '\n');
  if (!rest) rest = text + size;
  if (ftruncate(fileno(file), 0) != 0) out_of_memory();
  std::rewind(file);
  std::fwrite(text, 1, static_cast<size_t>(value - text), file);
  std::fputs(found->huge, file);
  std::fwrite(rest, 1, static_cast<size_t>(text + size - rest), file);
  std::fflush(file);
}

void print_record(FILE* file, const Param& reader_file, Make how, int alt) noexcept {
  const Function& f = kFunctions[reader_file.function];
  int rc = -1;
  if (is_series_reader(f)) {
    const GParCompositeSeries* s = par_series(how, alt);
    KbSeriesPrint(file, &rc, 2, s->nSegment, s->periodic, s->degree, s->irat, s->ibase,
                  s->curveSeries, s->knots, s->start_end_parameters);
    return;
  }
  int position = 0;
  const Param* peer = text_peer(reader_file, &position);
  if (!peer) return;
  Param record = *peer;
  record.kind = printed_kind(peer->kind);
  const Function* printer = printer_of(record.kind);
  if (!printer) return;
  // Printed as the library prints it (a printer that refuses the record leaves what it wrote
  // so far: the reader then meets the end of the file).
  Arg args[8];
  for (int i = 0; i < printer->num_params && i < 8; ++i) {
    const Param& q = printer->params[i];
    if (q.kind == Kind::File)
      args[i].p = file;
    else if (q.role == Role::Status)
      args[i].p = &rc;
    else if (q.kind == record.kind)
      args[i].p = make(record.kind, record, position, how, alt);
    else
      args[i].i = q.base_int, args[i].d = q.base_real;
  }
  printer->call(args);
}

FILE* text_file(const Param& p, Make how, int alt) noexcept {
  const Function& f = kFunctions[p.function];
  if (is_text_printer(p) && alt == 1) {
    FILE* read_only = std::fopen("/dev/null", "r");
    if (!read_only) out_of_memory();
    return read_only;
  }
  FILE* file = std::tmpfile();
  if (!file) out_of_memory();
  if (!is_text_reader(f)) return file;
  print_record(file, p, how == Make::NaN ? Make::NaN : Make::Valid, alt);
  std::fflush(file);
  if (how == Make::CountNegative) set_huge_count(file);
  if (how == Make::CutShort) {
    std::fseek(file, 0, SEEK_END);
    if (ftruncate(fileno(file), std::ftell(file) / 2) != 0) out_of_memory();
  }
  std::rewind(file);
  if (starts(f.name, "KbSeriesReadBody")) {
    int rc = -1, dimension = 0, segments = 0, rows = 0, width = 0;
    KbSeriesReadHead(file, &rc, &dimension, &segments, &rows, &width);
  }
  return file;
}

const char* text_alternative_name(const Param& p, int alt) noexcept {
  if (is_text_printer(p)) return kPrinterFileNames[alt];
  const Function& f = kFunctions[p.function];
  if (!is_text_reader(f)) return "temporary file";
  const Param* peer = text_peer(p);
  const char* record =
      is_series_reader(f) ? kParSeriesNames[alt] : (peer ? alternative_name(*peer, alt) : "record");
  static char names[8][96];
  static int next = 0;
  char* name = names[next++ % 8];
  std::snprintf(name, sizeof names[0], "text (%s)", record);
  return name;
}

// A growing memory stream holding 100 bytes (its buffer from the library's allocator).
QVMemoryStream* memory_stream(Make how) noexcept {
  StreamBox* box = fresh<StreamBox>(1);
  int status = -1;
  QVStreamOnMemory(&box->memory, &box->stream, &status);
  unsigned char bytes[100] = {};
  uint32_t done = 0;
  if (status != QV_OK || box->stream.Write(box->stream.context, bytes, 100, &done) != 0)
    out_of_memory();
  if (how == Make::InnerNull) box->memory.buffer = nullptr, box->memory.data = nullptr;
  return &box->memory;
}

// A list of kCapacity records (a parameter declared as an array, bounded by a count): the
// first fresh and broken as asked, the others copies of one valid record (sharing its arrays).
template <class T>
T* elements(const T* first, const T* rest) noexcept {
  T* list = fresh<T>(kCapacity);
  list[0] = *first;
  for (int i = 1; i < kCapacity; ++i) list[i] = *rest;
  return list;
}

// A slot: a pointer holding `held` (null for Make::SlotNull).
template <class T>
T** slot(T* held, Make how) noexcept {
  T** s = fresh<T*>(1);
  *s = how == Make::SlotNull ? nullptr : held;
  return s;
}

// Validity of the broken form of the object a slot holds: the slot itself stays valid.
Make held(Make how) noexcept { return how == Make::SlotNull ? Make::Valid : how; }

int context_word = 0;

void noop_sink(const char*, void*) noexcept {}
void noop_trace(const char*, const int*, void*) noexcept {}
void noop_error(int, const char*, void*) noexcept {}
// A heap that is the C library's: the spline library refuses a heap once it has chosen one (the
// corpus allocates before every call), but a call that took it must still get a working heap.
void* heap_malloc(size_t bytes) noexcept { return std::malloc(bytes); }
void* heap_realloc(void* block, size_t bytes) noexcept { return std::realloc(block, bytes); }
void heap_free(void* block) noexcept { std::free(block); }

bool corpus_failed(const char* what, int status) noexcept {
  std::fprintf(stderr, "sweep: %s (status %d)\n", what, status);
  return false;
}

// The series templates (see "composite series" above), once, before the first child starts.
bool prepare_series() noexcept {
  int status = -1;
  const GTypedCurve2d cubic{payload(*bspline(Make::Valid, 0)), QV_TAG_BSPLINE};
  QVGTypedCurve2dToGParCompositeSeries(&cubic, &par_template[0], &status);
  if (status != QV_OK)
    return corpus_failed("the corpus cubic does not convert to a series", status);
  const GParCompositeSeries& c = par_template[0];
  for (int i = 0; i < c.nSegment; ++i)
    if (c.nSegment != kCurveSegments || c.degree[i] != 3 || c.irat[i] != 0 || c.ibase[i] != 1)
      return corpus_failed("the corpus cubic's series is not three polynomial cubics", status);
  const GTypedCurve2d circle{
      plain_payload(GEllipse2d{{0.0, 0.0}, {10.0, 0.0}, 1.0, 1}, Make::Valid), QV_TAG_ELLIPSE};
  QVGTypedCurve2dToGParCompositeSeries(&circle, &par_template[1], &status);
  if (status != QV_OK)
    return corpus_failed("the corpus circle does not convert to a series", status);
  // The cubic's rows (x, y) re-laid as (x, y, 0) for code 2 and (x, y, 0, w) for code 3, the
  // weight polynomial 1.
  GParCompositeSeries& w = par_template[2];
  QVGParCompositeSeriesAlloc(c.nSegment, 4, kSeriesWidth, &w, &status);
  if (status != QV_OK) return corpus_failed("a series could not be allocated", status);
  w.periodic = c.periodic;
  w.start_end_parameters[0] = c.start_end_parameters[0];
  w.start_end_parameters[1] = c.start_end_parameters[1];
  std::memcpy(w.knots, c.knots, sizeof(double) * static_cast<size_t>(c.nSegment + 1));
  for (int i = 0; i < c.nSegment; ++i) {
    w.degree[i] = c.degree[i];
    w.irat[i] = i % 2 == 0 ? 2 : 3;
    w.ibase[i] = 1;
    const int width = row_values(2, w.irat[i]);
    for (int r = 0; r <= c.degree[i]; ++r) {
      double* row = w.curveSeries[i] + r * width;
      row[0] = c.curveSeries[i][2 * r];
      row[1] = c.curveSeries[i][2 * r + 1];
      row[2] = 0.0;
      if (width == 4) row[3] = r == 0 ? 1.0 : 0.0;
    }
  }
  // Model series: the polynomial cubic in the plane, the rational cubic in space.
  for (int alt = 0; alt < kNumModelSeries; ++alt) {
    const int dimension = alt == 0 ? 2 : 3, spline = alt == 0 ? 0 : 1;
    const int pieces = bezier_count[spline], order = bezier_template[spline][0]->order;
    const int width = dimension + bezier_template[spline][0]->rational;
    GModelCompositeSeries& m = model_template[alt];
    QVGModelCompositeSeriesAlloc(dimension, pieces, order, width, &m, &status);
    if (status != QV_OK) return corpus_failed("a model series could not be allocated", status);
    int rc = -1;
    KbBezierToSeries(&rc, dimension, pieces, bezier_template[spline], order, width, m.degree,
                     m.irat, m.ibase, m.curveSeries, m.knots, m.start_end_parameters);
    if (rc != KB_OK) return corpus_failed("Bezier pieces do not convert to a model series", rc);
  }
  return true;
}

}  // namespace

const char* kind_name(Kind kind) noexcept {
  switch (kind) {
#define SWEEP_KIND(k, type, cls) \
  case Kind::k:                  \
    return #k;
#include "tests/sweep/kinds.def"
#undef SWEEP_KIND
  }
  return "?";
}

int alternatives(const Param& p) noexcept {
  if (is_matrix(p)) return kNumMatrices;
  if (is_extension_kind(p)) return kNumExtensions;
  if (is_link_list(p)) return kNumLinkLists;
  switch (p.kind) {
    case Kind::File:
      return text_alternatives(p);
    case Kind::ModelSeries:
      return kNumModelSeries;
    case Kind::ParSeries:
    case Kind::ParSeriesList:
    case Kind::ParSeriesLoops:
      return kNumParSeries;
    case Kind::FitCurve:
      return kNumFits;
    case Kind::Stream:
      return stream_alternatives(p);
    case Kind::SplineEllipse:
    case Kind::SplineArc:
    case Kind::CircleArc:
      return kNumShapes;
    case Kind::FitSettings:
      return kNumFitSettings;
    case Kind::IntersectResult:
      return kNumResults;
    case Kind::RectangleValue:
      return kNumRectangles;
    case Kind::EllipseValue:
      return kNumEllipseValues;
    case Kind::Arc:
      return 3;
    case Kind::Ellipse:
      return 2;
    case Kind::BspCurve:
    case Kind::BspCurveValue:
    case Kind::BspCurveSlot:
    case Kind::Exchange:
    case Kind::ExchangeList:
    case Kind::ExchangePieces:
    case Kind::ExchangeSlot:
      return kNumSplines;
    case Kind::TypedCurve:
      return kNumTypedCurves;
    case Kind::ComplexString:
      return kNumChains;
    case Kind::TypedGeometry:
      return kNumGeometries;
    case Kind::Boundaries:
      return kNumBoundaries;
    default:
      return 1;
  }
}

const char* alternative_name(const Param& p, int alt) noexcept {
  if (is_matrix(p)) return kMatrixNames[alt];
  if (is_extension_kind(p)) return kExtensionNames[alt];
  if (is_link_list(p)) return kLinkListNames[alt];
  switch (p.kind) {
    case Kind::File:
      return text_alternative_name(p, alt);
    case Kind::ModelSeries:
      return kModelSeriesNames[alt];
    case Kind::ParSeries:
    case Kind::ParSeriesList:
    case Kind::ParSeriesLoops:
      return kParSeriesNames[alt];
    case Kind::FitCurve:
      return kFitNames[alt];
    case Kind::Stream: {
      const Param* peer = stream_peer(p);
      const int n = peer ? alternatives(*peer) : 1;
      if (alt == n) return "file";
      if (n == 1) return "memory";
      // Names last as long as a variant's label takes to build (a few at a time).
      static char names[8][96];
      static int next = 0;
      char* name = names[next++ % 8];
      std::snprintf(name, sizeof names[0], "memory (%s)", alternative_name(*peer, alt));
      return name;
    }
    case Kind::SplineEllipse:
    case Kind::SplineArc:
      return kShapeNames[alt];
    case Kind::CircleArc:
      return kCircleArcNames[alt];
    case Kind::FitSettings:
      return kFitSettingsNames[alt];
    case Kind::IntersectResult:
      return kResultNames[alt];
    case Kind::RectangleValue:
      return kRectangleNames[alt];
    case Kind::EllipseValue:
      return kEllipseValueNames[alt];
    case Kind::Arc:
      return alt == 0 ? "circular" : (alt == 1 ? "elliptical" : "flat elliptical");
    case Kind::Ellipse:
      return alt == 0 ? "ellipse" : "flat";
    case Kind::TypedCurve:
      return kTypedCurves[alt].name;
    case Kind::ComplexString:
      return kChainNames[alt];
    case Kind::TypedGeometry:
      return kGeometryNames[alt];
    case Kind::Boundaries:
      return kBoundariesNames[alt];
    default:
      return kSplineNames[alt];
  }
}

int alternative_group(const Param& p) noexcept {
  constexpr int kMatrixGroup = 256;  // above every kind
  if (is_matrix(p)) return kMatrixGroup;
  // A stream goes with the record it reads or writes: it holds that alternative.
  if (p.kind == Kind::Stream)
    if (const Param* peer = stream_peer(p)) return alternative_group(*peer);
  // A reader's text file likewise holds the alternative of the record it reads.
  if (p.kind == Kind::File)
    if (const Param* peer = text_peer(p)) return alternative_group(*peer);
  // The second typed curve of a pair takes its alternatives on its own: every pair of kinds
  // meets (an intersection of a line and an arc, the box of two curves).
  constexpr int kSecondCurveGroup = 257;
  if (p.kind == Kind::TypedCurve && (is(p, "curve2") || is(p, "second"))) return kSecondCurveGroup;
  return static_cast<int>(p.kind);
}

namespace {

// The broken forms of typed curves, complex strings, typed geometry and boundaries exist for
// each alternative whose records have what is broken.
bool can_break(Kind kind, Make how, int alt) noexcept {
  switch (kind) {
    case Kind::TypedCurve:
      return (how == Make::NaN && kTypedCurves[alt].nan) ||
             (how == Make::InnerNull && kTypedCurves[alt].inner_null) ||
             (how == Make::CountNegative && kTypedCurves[alt].count_negative);
    case Kind::TypedGeometry:
      return geometry_breaks(how, alt);
    case Kind::ComplexString:
      return how == Make::NaN || how == Make::InnerNull || (how == Make::CountNegative && alt == 0);
    case Kind::Boundaries:
      return how == Make::NaN || how == Make::InnerNull || (how == Make::CountNegative && alt == 0);
    case Kind::FitCurve:
      return how == Make::NaN || how == Make::InnerNull || (how == Make::CountNegative && alt < 2);
    case Kind::SplineEllipse:
    case Kind::SplineArc:
    case Kind::CircleArc:
      return how == Make::NaN;
    case Kind::FitSettings:
      return how == Make::NaN ||
             ((how == Make::InnerNull || how == Make::CountNegative) && alt < 2);
    case Kind::IntersectResult:
      return (how == Make::InnerNull || how == Make::CountNegative) && alt == 0;
    case Kind::RectangleValue:
    case Kind::EllipseValue:
      return how == Make::NaN && alt == 0;
    case Kind::ModelSeries:
    case Kind::ParSeries:
      return series_breaks(how, alt);
    case Kind::ParSeriesList:
    case Kind::ParSeriesLoops:
      return series_breaks(how, alt) || (how == Make::SlotNull && alt == 0);
    default:
      return false;
  }
}

bool can_make_first(Kind kind, Make how) noexcept {
  switch (how) {
    case Make::Valid:
      return true;
    case Make::NaN:
      switch (kind) {
        case Kind::PositionValue:
        case Kind::LineStringValue:
        case Kind::BspCurveValue:
        case Kind::Matrix:
        case Kind::Line:
        case Kind::PtFence:
        case Kind::PtFrustum:
        case Kind::BoreLine:
        case Kind::Ellipse:
        case Kind::Arc:
        case Kind::Rectangle:
        case Kind::LineString:
        case Kind::BspCurve:
        case Kind::Exchange:
        case Kind::Box:
        case Kind::Transf:
        case Kind::Positions:
        case Kind::Vectors:
        case Kind::UnitVectors:
        case Kind::Doubles:
        case Kind::Triples:
        case Kind::ExchangeList:
        case Kind::ExchangePieces:
        case Kind::PositionsSlot:
        case Kind::DoublesSlot:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
        case Kind::VarPositions:
        case Kind::Point:
        case Kind::SeriesCoefficients:
        case Kind::SeriesCoefficientsSlot:
          return true;
        default:
          return false;
      }
    case Make::InnerNull:
      switch (kind) {
        case Kind::LineStringValue:
        case Kind::BspCurveValue:
        case Kind::LineString:
        case Kind::PtFence:
        case Kind::PtFrustum:
        case Kind::BspCurve:
        case Kind::Exchange:
        case Kind::ExchangeList:
        case Kind::ExchangePieces:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
        case Kind::MemoryStream:
          return true;
        default:
          return false;
      }
    case Make::CountNegative:
      switch (kind) {
        case Kind::LineStringValue:
        case Kind::LineString:
        case Kind::PtFence:
        case Kind::PtFrustum:
        case Kind::Exchange:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
          return true;
        default:
          return false;
      }
    case Make::SlotNull:
      switch (kind) {
        case Kind::PositionsSlot:
        case Kind::DoublesSlot:
        case Kind::IntsSlot:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
        case Kind::FileSlot:
        case Kind::TextSlot:
        case Kind::SeriesCoefficients:
        case Kind::SeriesCoefficientsSlot:
          return true;
        default:
          return false;
      }
    case Make::CutShort:
      return false;
  }
  return false;
}

}  // namespace

bool can_make(const Param& p, Make how, int alt) noexcept {
  if (p.kind == Kind::Stream) return how == Make::Valid || stream_breaks(p, how, alt);
  if (p.kind == Kind::File) return how == Make::Valid || text_breaks(p, how, alt);
  if (is_extension_kind(p)) return how == Make::Valid;
  if (is_link_list(p)) return how == Make::Valid || link_breaks(how, alt);
  switch (p.kind) {
    case Kind::ModelSeries:
    case Kind::ParSeries:
    case Kind::ParSeriesList:
    case Kind::ParSeriesLoops:
    case Kind::TypedCurve:
    case Kind::TypedGeometry:
    case Kind::ComplexString:
    case Kind::Boundaries:
    case Kind::FitCurve:
    case Kind::SplineEllipse:
    case Kind::SplineArc:
    case Kind::CircleArc:
    case Kind::FitSettings:
    case Kind::IntersectResult:
    case Kind::RectangleValue:
    case Kind::EllipseValue:
      return how == Make::Valid || can_break(p.kind, how, alt);
    default:
      return alt == 0 && can_make_first(p.kind, how);
  }
}

void* make(Kind kind, const Param& p, int k, Make how, int alt) noexcept {
  const bool nan = how == Make::NaN;
  switch (kind) {
    case Kind::Real:
    case Kind::Int:
    case Kind::SizeT:
    case Kind::UInt:
    case Kind::Short:
    case Kind::UChar:
    case Kind::DebugSink:
    case Kind::MessageSink:
    case Kind::TraceHook:
    case Kind::ErrorHook:
    case Kind::MallocFunction:
    case Kind::ReallocFunction:
    case Kind::FreeFunction:
      return nullptr;  // passed by value, not built
    case Kind::PositionValue:
      return one(nan ? GPosition2d{kNaN, kNaN} : circle_point(k, 0));
    case Kind::LineStringValue:
    case Kind::LineString:
      return line_string(how);
    case Kind::BspCurveValue:
    case Kind::BspCurve:
      return bspline(how, alt);
    case Kind::RectangleValue:
      return nan ? nan_record<GRectangle2d>() : one(rectangle_value(alt, k));
    case Kind::EllipseValue:
      return nan ? nan_record<GEllipse2d>() : one(ellipse_value(alt));
    case Kind::Line:
      return nan ? nan_record<GLine2d>() : one(line(k));
    case Kind::Ellipse:
      return nan ? nan_record<GEllipse2d>() : one(ellipse(alt));
    case Kind::Arc:
      return nan ? nan_record<GArc2d>() : one(arc(alt));
    case Kind::Rectangle:
      return nan ? nan_record<GRectangle2d>() : one(GRectangle2d{{1.0, 1.0}, {4.0, 0.0}, 0.5});
    case Kind::ComplexString:
      if (p.elements) return elements(complex_string(how, alt), complex_string(Make::Valid, alt));
      return complex_string(how, alt);
    case Kind::TypedCurve:
      if (is_link_list(p)) return link_list(how, alt, k);
      if (p.elements) return elements(typed_curve(how, alt, k), typed_curve(Make::Valid, alt, k));
      return typed_curve(how, alt, k);
    case Kind::TypedGeometry:
      return typed_geometry(how, alt, k);
    case Kind::Boundaries:
      return boundaries(how, alt);
    case Kind::Exchange:
      return exchange(how, alt, is(p, "part") || is(p, "target"));
    case Kind::Box:
      return nan ? nan_record<GBox2d>() : one(GBox2d{{0.0, 0.0}, {10.0, 5.0}});
    case Kind::PtFence:
      return one(pt_fence(how));
    case Kind::PtFrustum:
      return one(GPtFrustum{pt_fence(how), {0.0, 0.0, 10.0}});
    case Kind::BoreLine:
      return nan ? nan_record<GBoreLine>() : one(GBoreLine{{1.0, 1.0}, {}, 0.5});
    case Kind::ClipVolume:
      return one(GClipVolume{0, nullptr});
    case Kind::Transf: {
      GTransf2d* t = fresh<GTransf2d>(1);
      OvTransfIdentity(t);
      if (nan) t->matrix = {kNaN, kNaN, kNaN, kNaN}, t->translation = {kNaN, kNaN}, t->scale = kNaN;
      return t;
    }
    case Kind::EllipseEval:
      return fresh<GEllipseEval2d>(4);
    case Kind::Matrix:
      return nan ? nan_record<GMatrix2d>()
                 : one(GMatrix2d{std::cos(0.5), std::sin(0.5), -std::sin(0.5), std::cos(0.5)});
    case Kind::FitCurve:
      return fit_curve(p, how, alt);
    case Kind::Stream:
      return stream(p, how, alt);
    case Kind::MemoryStream:
      return memory_stream(how);
    case Kind::SplineEllipse:
      return one(spline_ellipse(how, alt));
    case Kind::SplineArc:
      return one(spline_arc(how, alt));
    case Kind::CircleArc:
      return circle_arc_record(how, alt, k);
    case Kind::FitSettings:
      return fit_settings(how, alt);
    case Kind::IntersectResult:
      return intersect_result(how, alt);
    case Kind::File:
      return text_file(p, how, alt);
    case Kind::Point:
      return nan ? nan_record<GPoint2d>() : one(GPoint2d{circle_point(k, 0)});
    case Kind::ModelSeries:
      return model_series(how, alt);
    case Kind::ParSeries:
      return par_series(how, alt);
    case Kind::ParSeriesList:
    case Kind::ParSeriesLoops:
      return par_series_list(how, alt);
    case Kind::SeriesCoefficients:
      return series_pointers(kCapacity * room(p), how);
    case Kind::SeriesCoefficientsSlot:
      return slot(series_storage(held(how)), how);
    case Kind::ParSeriesSlot:
      return slot<GParCompositeSeries>(nullptr, how);
    case Kind::ParSeriesLoopsSlot:
      return slot<GParCompositeSeries*>(nullptr, how);
    case Kind::Block:
      if (is(p, "context")) return &context_word;
      return fresh<double>(64);
    case Kind::Positions: {
      GPosition2d* a = positions(p, k);
      if (nan) fill_nan(&a[0].x, 2 * kCapacity * room(p));
      return a;
    }
    case Kind::Vectors: {
      GVector2d* a = vectors(k);
      if (nan) fill_nan(&a[0].x, 2 * kCapacity);
      return a;
    }
    case Kind::UnitVectors: {
      GUnitVector2d* a = unit_vectors(k);
      if (nan) fill_nan(&a[0].x, 2 * kCapacity);
      return a;
    }
    case Kind::Doubles:
    case Kind::Triples: {
      double* a = doubles(p, k, alt);
      if (nan) fill_nan(a, 3 * kCapacity * room(p));
      return a;
    }
    case Kind::Ints:
      return ints(p);
    case Kind::Shorts: {
      // An extension's kind (1 straight, 2 arc, 3 polynomial); other shorts zeroed.
      short* a = fresh<short>(kCapacity);
      if (is_extension_kind(p)) a[0] = static_cast<short>(alt + 1);
      return a;
    }
    case Kind::UInts:
      return fresh<unsigned>(kCapacity);
    case Kind::Bytes:
      return bytes(p);
    case Kind::Text: {
      // A path names the null device: a file opened there takes every write and keeps nothing
      // (the debug dump writes only to a regular file), so no call leaves a file behind.
      char* t = fresh<char>(kCapacity);
      std::strcpy(t, is(p, "path") ? "/dev/null" : "sweep");
      return t;
    }
    case Kind::CurvatureInfos:
      return fresh<KbCurvatureInfo>(kCapacity);
    case Kind::ExchangePieces:
      return bezier_list(how, alt);
    case Kind::ExchangeList: {
      if (std::strstr(kFunctions[p.function].name, "Bezier")) return bezier_list(how, alt);
      // The first record is fresh (and broken as asked); the others share the template.
      TAVbsp_curve** list = fresh<TAVbsp_curve*>(kCapacity);
      list[0] = exchange(how, alt);
      for (int i = 1; i < kCapacity; ++i) list[i] = exchange_template[alt];
      return list;
    }
    case Kind::PositionsSlot: {
      GPosition2d* a = positions(p, k);
      if (nan) fill_nan(&a[0].x, 2 * kCapacity);
      return slot(a, how);
    }
    case Kind::DoublesSlot: {
      double* a = doubles(p, k, alt);
      if (nan) fill_nan(a, 3 * kCapacity);
      return slot(a, how);
    }
    case Kind::IntsSlot:
      return slot(ints(p), how);
    case Kind::ExchangeSlot:
      return slot(exchange(held(how), alt), how);
    case Kind::ExchangeArraySlot:
      return slot<TAVbsp_curve*>(nullptr, how);
    case Kind::LineStringSlot:
      return slot(line_string(held(how)), how);
    case Kind::BspCurveSlot:
      return slot(bspline(held(how), alt), how);
    case Kind::TypedCurveSlot:
      return slot<GTypedCurve2d>(nullptr, how);
    case Kind::ComplexStringSlot:
      return slot<GComplexString2d>(nullptr, how);
    case Kind::FileSlot: {
      FILE* f = std::tmpfile();
      if (!f) out_of_memory();
      return slot(f, how);
    }
    case Kind::TextSlot: {
      char* t = fresh<char>(16);
      std::strcpy(t, "sweep");
      return slot(t, how);
    }
    case Kind::VarPositions: {
      GPosition2d** v = fresh<GPosition2d*>(8);
      constexpr GPosition2d kMore[2] = {{12, 5}, {14, 1}};
      for (int i = 0; i < 8; ++i)
        v[i] = one(nan ? GPosition2d{kNaN, kNaN} : (i < 6 ? kCubicPoles[i] : kMore[i - 6]));
      return v;
    }
  }
  return nullptr;
}

GPosition2d* const* var_positions(const Arg& arg) noexcept {
  static GPosition2d* const kNone[8] = {};
  return arg.p ? static_cast<GPosition2d* const*>(arg.p) : kNone;
}

void (*hook(Kind kind) noexcept)() {
  switch (kind) {
    case Kind::DebugSink:
    case Kind::MessageSink:
      return reinterpret_cast<void (*)()>(&noop_sink);
    case Kind::TraceHook:
      return reinterpret_cast<void (*)()>(&noop_trace);
    case Kind::ErrorHook:
      return reinterpret_cast<void (*)()>(&noop_error);
    case Kind::MallocFunction:
      return reinterpret_cast<void (*)()>(&heap_malloc);
    case Kind::ReallocFunction:
      return reinterpret_cast<void (*)()>(&heap_realloc);
    case Kind::FreeFunction:
      return reinterpret_cast<void (*)()>(&heap_free);
    default:
      return nullptr;
  }
}

namespace {
volatile long double kept_value = 0;
const void* volatile kept_pointer = nullptr;
}  // namespace

void keep(long double value) noexcept { kept_value = value; }
void keep(const void* value) noexcept { kept_pointer = value; }

bool prepare_corpus() noexcept {
  build_tables();
  for (int alt = 0; alt < kNumSplines; ++alt) {
    GBspCurve2d* curve = bspline(Make::Valid, alt);
    int status = -1;
    QVGBspCurve2dToTAVbsp_curve(curve, &exchange_template[alt], &status);
    if (status != QV_OK || !exchange_template[alt]) {
      std::fprintf(stderr,
                   "sweep: the corpus B-spline (%s) does not convert to an exchange record "
                   "(QVGBspCurve2dToTAVbsp_curve status %d)\n",
                   kSplineNames[alt], status);
      return false;
    }
  }
  for (int alt = 0; alt < kNumSplines; ++alt) {
    int rc = -1;
    KbCurveToBezier(&rc, exchange_template[alt], &bezier_count[alt], &bezier_template[alt]);
    if (rc != KB_OK || bezier_count[alt] < 1) {
      std::fprintf(stderr, "sweep: the Bezier pieces of the corpus B-spline (%s): rc %d\n",
                   kSplineNames[alt], rc);
      return false;
    }
  }
  return prepare_series();
}

}  // namespace sweep
