// The corpus of the sweep: a valid value of every parameter kind, and the broken forms of it
// (contents NaN, arrays null, a negative count, an empty slot). Every object is fresh for each
// call and comes from the library's allocator, so a function may release, grow or adopt it as
// its contract allows; nothing is released (the child process ends with _exit).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "tests/sweep/harness.h"

namespace sweep {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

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

// A parameter named as a centre or origin starts at the origin.
GPosition2d* positions(const Param& p, int k) noexcept {
  GPosition2d* a = fresh<GPosition2d>(kCapacity);
  std::memcpy(a, circle_table + (k % kPositions) * kCapacity, sizeof(GPosition2d) * kCapacity);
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
enum class Fill { Knots, Weights, Ten, Zero, Frame, AxisZ, AxisX, Series, Points };

Fill fill_of(const Param& p) noexcept {
  if (named(p, "knot") || named(p, "Knot")) return Fill::Knots;
  if (named(p, "weight")) return Fill::Weights;
  if (is(p, "startX") || is(p, "endY")) return Fill::Ten;  // (10, 0) to (0, 10) on the circle
  if (is(p, "startY") || is(p, "endX")) return Fill::Zero;
  if (is(p, "frame")) return Fill::Frame;
  if (is(p, "normal") || is(p, "axis")) return Fill::AxisZ;
  if (is(p, "xref") || is(p, "x")) return Fill::AxisX;
  if (named(p, "param") || named(p, "values") || is(p, "cx") || is(p, "cy") || named(p, "coeffs") ||
      named(p, "nodes"))
    return Fill::Series;
  return Fill::Points;
}

double* doubles(const Param& p, int k) noexcept {
  const int n = 3 * kCapacity;
  double* a = fresh<double>(n);
  const Fill fill = fill_of(p);
  for (int i = 0; i < n; ++i) {
    switch (fill) {
      case Fill::Knots:
        a[i] = knot(i);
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
      case Fill::Points: {
        const GPosition2d q = circle_point(k, i / 3);
        a[i] = i % 3 == 0 ? q.x : (i % 3 == 1 ? q.y : 0.0);
        break;
      }
    }
  }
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

GBspCurve2d* bspline(Make how, int alt) noexcept {
  const Spline& d = kSplines[alt];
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
  c->scope = alt == 3 ? QV_SCOPE_LINEAR : QV_SCOPE_PLANAR;
  c->properties = 0;
  if (how == Make::NaN) {
    fill_nan(&c->pPoles[0].x, 2 * kCapacity);
    fill_nan(c->pKnots, kCapacity + 64);
    if (c->pWeights) fill_nan(c->pWeights, kCapacity);
    c->length = kNaN;
  }
  if (how == Make::InnerNull) c->pPoles = nullptr, c->pKnots = nullptr, c->pWeights = nullptr;
  return c;
}

// The exchange records made from the corpus B-splines by the library's own conversion, once.
TAVbsp_curve* exchange_template[kNumSplines] = {};

// A fresh record with room for kCapacity poles holding a converted corpus B-spline.
TAVbsp_curve* exchange(Make how, int alt) noexcept {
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
  r->num_poles = t.num_poles;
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

GComplexString2d* complex_string(Make how) noexcept {
  GComplexString2d* s = fresh<GComplexString2d>(1);
  s->pCurves = fresh<GTypedCurve2d>(2);
  GLine2d first = {{0.0, 0.0}, {1.0, 0.0}, 0.0, 10.0};
  GLine2d second = {{10.0, 0.0}, {0.0, 1.0}, 0.0, 5.0};
  if (how == Make::NaN) first = second = {{kNaN, kNaN}, {kNaN, kNaN}, kNaN, kNaN};
  s->pCurves[0] = {one(first), QV_TAG_LINE};
  s->pCurves[1] = {one(second), QV_TAG_LINE};
  s->numCurves = 2;
  s->form = QV_FORM_OPEN;
  s->scope = QV_SCOPE_PLANAR;
  if (how == Make::InnerNull) s->pCurves = nullptr;
  return s;
}

template <class T>
T* nan_record() noexcept {
  T* r = fresh<T>(1);
  fill_nan(reinterpret_cast<double*>(r), static_cast<int>(sizeof(T) / sizeof(double)));
  return r;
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

int alternatives(Kind kind) noexcept {
  switch (kind) {
    case Kind::Arc:
      return 3;
    case Kind::Ellipse:
      return 2;
    case Kind::BspCurve:
    case Kind::BspCurveValue:
    case Kind::BspCurveSlot:
    case Kind::Exchange:
    case Kind::ExchangeList:
    case Kind::ExchangeSlot:
      return kNumSplines;
    default:
      return 1;
  }
}

const char* alternative_name(Kind kind, int alt) noexcept {
  switch (kind) {
    case Kind::Arc:
      return alt == 0 ? "circular" : (alt == 1 ? "elliptical" : "flat elliptical");
    case Kind::Ellipse:
      return alt == 0 ? "ellipse" : "flat";
    default: {
      static const char* const kNames[kNumSplines] = {"polynomial", "rational", "quarter circle",
                                                      "segment"};
      return kNames[alt];
    }
  }
}

bool can_make(Kind kind, Make how) noexcept {
  switch (how) {
    case Make::Valid:
      return true;
    case Make::NaN:
      switch (kind) {
        case Kind::PositionValue:
        case Kind::LineStringValue:
        case Kind::BspCurveValue:
        case Kind::Line:
        case Kind::Ellipse:
        case Kind::Arc:
        case Kind::Rectangle:
        case Kind::LineString:
        case Kind::BspCurve:
        case Kind::ComplexString:
        case Kind::TypedCurve:
        case Kind::Exchange:
        case Kind::Box:
        case Kind::Transf:
        case Kind::Positions:
        case Kind::Vectors:
        case Kind::UnitVectors:
        case Kind::Doubles:
        case Kind::Triples:
        case Kind::ExchangeList:
        case Kind::PositionsSlot:
        case Kind::DoublesSlot:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
        case Kind::VarPositions:
          return true;
        default:
          return false;
      }
    case Make::InnerNull:
      switch (kind) {
        case Kind::LineStringValue:
        case Kind::BspCurveValue:
        case Kind::LineString:
        case Kind::BspCurve:
        case Kind::ComplexString:
        case Kind::TypedCurve:
        case Kind::Exchange:
        case Kind::ExchangeList:
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
          return true;
        default:
          return false;
      }
    case Make::CountNegative:
      switch (kind) {
        case Kind::LineStringValue:
        case Kind::LineString:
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
        case Kind::ExchangeSlot:
        case Kind::LineStringSlot:
        case Kind::BspCurveSlot:
        case Kind::FileSlot:
        case Kind::TextSlot:
          return true;
        default:
          return false;
      }
  }
  return false;
}

void* make(Kind kind, const Param& p, int k, Make how, int alt) noexcept {
  const bool nan = how == Make::NaN;
  switch (kind) {
    case Kind::Real:
    case Kind::Int:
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
    case Kind::Line:
      return nan ? nan_record<GLine2d>() : one(line(k));
    case Kind::Ellipse:
      return nan ? nan_record<GEllipse2d>() : one(ellipse(alt));
    case Kind::Arc:
      return nan ? nan_record<GArc2d>() : one(arc(alt));
    case Kind::Rectangle:
      return nan ? nan_record<GRectangle2d>() : one(GRectangle2d{{1.0, 1.0}, {4.0, 0.0}, 0.5});
    case Kind::ComplexString:
      return complex_string(how);
    case Kind::TypedCurve: {
      GTypedCurve2d* t = fresh<GTypedCurve2d>(1);
      t->type = QV_TAG_LINE;
      t->pCurve = how == Make::InnerNull ? nullptr
                                         : (nan ? static_cast<void*>(nan_record<GLine2d>())
                                                : static_cast<void*>(one(line(k))));
      return t;
    }
    case Kind::Exchange:
      return exchange(how, alt);
    case Kind::Box:
      return nan ? nan_record<GBox2d>() : one(GBox2d{{0.0, 0.0}, {10.0, 5.0}});
    case Kind::Transf: {
      GTransf2d* t = fresh<GTransf2d>(1);
      OvTransfIdentity(t);
      if (nan) t->matrix = {kNaN, kNaN, kNaN, kNaN}, t->translation = {kNaN, kNaN}, t->scale = kNaN;
      return t;
    }
    case Kind::EllipseEval:
      return fresh<GEllipseEval2d>(4);
    case Kind::File: {
      FILE* f = std::tmpfile();
      if (!f) out_of_memory();
      return f;
    }
    case Kind::Block:
      if (is(p, "context")) return &context_word;
      return fresh<double>(64);
    case Kind::Positions: {
      GPosition2d* a = positions(p, k);
      if (nan) fill_nan(&a[0].x, 2 * kCapacity);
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
      double* a = doubles(p, k);
      if (nan) fill_nan(a, 3 * kCapacity);
      return a;
    }
    case Kind::Ints:
      return fresh<int>(kCapacity);
    case Kind::Bytes:
      return fresh<unsigned char>(kCapacity);
    case Kind::Text: {
      char* t = fresh<char>(kCapacity);
      std::strcpy(t, "sweep");
      return t;
    }
    case Kind::CurvatureInfos:
      return fresh<KbCurvatureInfo>(kCapacity);
    case Kind::ExchangeList: {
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
      double* a = doubles(p, k);
      if (nan) fill_nan(a, 3 * kCapacity);
      return slot(a, how);
    }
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
                   alternative_name(Kind::BspCurve, alt), status);
      return false;
    }
  }
  return true;
}

}  // namespace sweep
