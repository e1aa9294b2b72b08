// Several threads at once, each building, evaluating, measuring, converting (to the exchange
// record and back) and releasing records of its own. The threads share only the libraries'
// process state: the allocator and its diagnostics, the hooks, the validation guard. Every
// thread must get, bit for bit, the answers one thread alone gets, and leave no block alive.
#include <gtest/gtest.h>
#include <kelbra.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/message_capture.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 120;
constexpr double kPi = 3.14159265358979323846;

double dist_tol() { return static_cast<double>(OvGetDistTol()); }
double gap(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What a worker found: the first failed check, and how many failed.
class Tally {
 public:
  void check(bool ok, const char* what, int round) {
    if (ok) return;
    if (failures_++ == 0) first_ = std::string(what) + " (round " + std::to_string(round) + ")";
  }
  void status(int s, const char* what, int round) { check(s == QV_OK, what, round); }
  [[nodiscard]] int failures() const { return failures_; }
  [[nodiscard]] const std::string& first() const { return first_; }

 private:
  int failures_ = 0;
  std::string first_;
};

// The numbers one round produces; compared bitwise between a worker and the lone thread.
struct Answers {
  std::array<double, 40> value{};
  int count = 0;
  void add(double v) { value[static_cast<std::size_t>(count++)] = v; }
  void add(const GPosition2d& p) {
    add(p.x);
    add(p.y);
  }
  bool operator==(const Answers& o) const {
    return count == o.count && std::memcmp(value.data(), o.value.data(), sizeof value) == 0;
  }
};

// Releases a round's B-spline arrays and its exchange record.
void release(GBspCurve2d& curve, TAVbsp_curve* record, Tally& t, int round) {
  int s = -1, rc = -1;
  QVGBspCurveFreeMem2d(&curve, &s);
  t.status(s, "QVGBspCurveFreeMem2d", round);
  KbCurveFree(record, &rc);
  t.check(rc == 0, "KbCurveFree", round);
}

// A line from (0, r) to (3r, 5r): length 5r; through a two-pole exchange record and back.
void line_round(double r, Answers& out, Tally& t, int round) {
  int s = -1;
  const GPosition2d a{0, r}, b{3 * r, 5 * r};
  GLine2d line;
  QVLineByPtPt2d(&line, &a, &b, &s);
  t.status(s, "QVLineByPtPt2d", round);
  double length = 0;
  QVLineGetLength2d(&line, &length, &s);
  t.check(s == QV_OK && std::fabs(length - 5 * r) <= 10 * dist_tol(), "line length", round);
  GPosition2d mid;
  QVLineGetPositionFromRatio2d(&line, 0.5, &mid, &s);
  t.check(s == QV_OK && gap(mid, {1.5 * r, 3 * r}) <= 10 * dist_tol(), "line midpoint", round);
  TAVbsp_curve* record = nullptr;
  QVGLine2dToTAVbsp_curve(&line, &record, &s);
  t.status(s, "QVGLine2dToTAVbsp_curve", round);
  GBspCurve2d curve;
  QVTAVbsp_curveToGBspCurve2d(record, &curve, &s);
  t.status(s, "QVTAVbsp_curveToGBspCurve2d (line)", round);
  GLine2d back;
  QVGBspCurve2dToGLine2d(&curve, &back, &s);
  t.status(s, "QVGBspCurve2dToGLine2d", round);
  GPosition2d p, q;
  QVLineGetEndPoints2d(&back, &p, &q, &s);
  t.check(gap(p, a) <= 10 * dist_tol() && gap(q, b) <= 10 * dist_tol(), "line round trip", round);
  release(curve, record, t, round);
  out.add(length);
  out.add(mid);
  out.add(q);
}

// A quarter circle of radius r about (r, 0): length r pi / 2 exactly, and by the spline
// library on its rational form; recognised back from the exchange record.
void arc_round(double r, Answers& out, Tally& t, int round) {
  int s = -1;
  const GPosition2d c{r, 0}, start{2 * r, 0}, end{r, r};
  GArc2d arc;
  QVArcByCtrStEnd2d(&c, &start, &end, &arc, &s);
  t.status(s, "QVArcByCtrStEnd2d", round);
  double length = 0;
  QVArcGetLength2d(&arc, &length, &s);
  t.check(s == QV_OK && std::fabs(length - r * kPi / 2) <= 10 * dist_tol(), "arc length", round);
  TAVbsp_curve* record = nullptr;
  QVGArc2dToTAVbsp_curveOpt(&arc, 1, &record, &s);
  t.status(s, "QVGArc2dToTAVbsp_curveOpt", round);
  GBspCurve2d curve;
  QVTAVbsp_curveToGBspCurve2d(record, &curve, &s);
  t.status(s, "QVTAVbsp_curveToGBspCurve2d (arc)", round);
  double spline_length = 0;
  QVArcLengthGBspline2d(&curve, &spline_length, &s);
  t.check(s == QV_OK && std::fabs(spline_length - length) <= 1e-4 * length, "arc spline length",
          round);
  GPosition2d at;
  QVGBspCurveGetPositionFromRatio2d(&curve, 0.5, &at, &s);
  t.check(s == QV_OK && std::fabs(gap(at, c) - r) <= 10 * dist_tol(), "arc spline point", round);
  GArc2d back;
  QVTAVbsp_curveToGArc2d(record, &back, &s);
  t.status(s, "QVTAVbsp_curveToGArc2d", round);
  GPosition2d p, q;
  QVArcGetEndPoints2d(&back, &p, &q, &s);
  t.check(gap(back.ellipse.center, c) <= 10 * dist_tol() && gap(p, start) <= 10 * dist_tol() &&
              gap(q, end) <= 10 * dist_tol(),
          "arc round trip", round);
  release(curve, record, t, round);
  out.add(length);
  out.add(spline_length);
  out.add(at);
  out.add(back.ellipse.center);
}

// A zigzag of 120 points (more than the conversion keeps on its stack) of segment length
// 5r: length 595r; through an order-2 exchange record and back to the same points.
void line_string_round(double r, Answers& out, Tally& t, int round) {
  constexpr int kPoints = 120;
  int s = -1;
  GLineString2d* ls = nullptr;
  QVLineStringAlloc2d(&ls, kPoints, &s);
  t.status(s, "QVLineStringAlloc2d", round);
  if (!ls) return;
  for (int i = 0; i < kPoints; ++i) ls->pPoints[i] = {3.0 * r * i, (i % 2) * 4.0 * r};
  double length = 0;
  QVLineStringGetLength2d(ls, &length, &s);
  t.check(s == QV_OK && std::fabs(length - 5 * r * (kPoints - 1)) <= 1000 * dist_tol(),
          "line string length", round);
  GPosition2d at;
  QVLineStringGetPositionFromRatio2d(ls, 0.5, &at, &s);
  t.status(s, "QVLineStringGetPositionFromRatio2d", round);
  TAVbsp_curve* record = nullptr;
  QVGLineString2dToTAVbsp_curve(ls, &record, &s);
  t.status(s, "QVGLineString2dToTAVbsp_curve", round);
  GBspCurve2d curve;
  QVTAVbsp_curveToGBspCurve2d(record, &curve, &s);
  t.status(s, "QVTAVbsp_curveToGBspCurve2d (line string)", round);
  GLineString2d back{};
  QVGBspCurve2dToGLineString2d(&curve, &back, &s);
  t.check(s == QV_OK && back.numPoints == kPoints, "QVGBspCurve2dToGLineString2d", round);
  bool same = back.pPoints != nullptr;
  for (int i = 0; same && i < back.numPoints; ++i)
    same = gap(back.pPoints[i], ls->pPoints[i]) <= 10 * dist_tol();
  t.check(same, "line string round trip", round);
  QVFree(back.pPoints);
  release(curve, record, t, round);
  QVLineStringFree2d(ls, &s);
  t.status(s, "QVLineStringFree2d", round);
  out.add(length);
  out.add(at);
}

// A cubic of six poles over its default knots: ends at the end poles, a length between the
// chord and the control polygon; the same curve back from the exchange record.
void bspline_round(double r, Answers& out, Tally& t, int round) {
  int s = -1;
  GPosition2d poles[6] = {{0, 0}, {r, 2 * r}, {3 * r, 2 * r}, {4 * r, 0}, {6 * r, -r}, {7 * r, r}};
  GPosition2d* pole_array = poles;
  double* knots = nullptr;
  double* weights = nullptr;
  GBspCurve2d curve{};
  QVGBspCurveByOrPoKnWeMem2d(&curve, 4, 6, &pole_array, 0, &knots, &weights, 0, &s);
  t.status(s, "QVGBspCurveByOrPoKnWeMem2d", round);
  if (s != QV_OK) return;
  int valid = 0;
  QVBspCurveValid2d(&curve, &valid, &s);
  t.check(s == QV_OK && valid == 1, "QVBspCurveValid2d", round);
  GPosition2d start, end;
  QVGBspCurveGetEndPoints2d(&curve, &start, &end, &s);
  t.check(s == QV_OK && gap(start, poles[0]) <= 10 * dist_tol() &&
              gap(end, poles[5]) <= 10 * dist_tol(),
          "B-spline end points", round);
  GPosition2d eval[3];
  QVBspCurveEval2d(curve, 0.5 * (curve.pKnots[3] + curve.pKnots[6]), 2, eval, &s);
  t.status(s, "QVBspCurveEval2d", round);
  double length = 0;
  QVArcLengthGBspline2d(&curve, &length, &s);
  double polygon = 0;
  for (int i = 1; i < 6; ++i) polygon += gap(poles[i - 1], poles[i]);
  t.check(s == QV_OK && length > gap(poles[0], poles[5]) && length < polygon, "B-spline length",
          round);
  TAVbsp_curve* record = nullptr;
  QVGBspCurve2dToTAVbsp_curve(&curve, &record, &s);
  t.status(s, "QVGBspCurve2dToTAVbsp_curve", round);
  GBspCurve2d back;
  QVTAVbsp_curveToGBspCurve2d(record, &back, &s);
  t.check(s == QV_OK && back.numPoles == 6 && back.numKnots == 10, "B-spline back", round);
  bool same = s == QV_OK;
  for (int i = 0; same && i < 6; ++i) same = gap(back.pPoles[i], poles[i]) <= 10 * dist_tol();
  for (int i = 0; same && i < 10; ++i) same = back.pKnots[i] == curve.pKnots[i];
  t.check(same, "B-spline round trip", round);
  release(back, record, t, round);
  QVGBspCurveFreeMem2d(&curve, &s);
  out.add(length);
  out.add(eval[0]);
  out.add(eval[1]);
  out.add(eval[2]);
}

// Refused calls, one per worker in turn: the failure each thread reads back from the spline
// library's last error is its own.
struct Refusal {
  void (*call)(int*);
};
const Refusal kRefusals[] = {
    {[](int* s) {
      TAVbsp_curve* r = nullptr;
      QVGLine2dToTAVbsp_curve(nullptr, &r, s);
    }},
    {[](int* s) {
      TAVbsp_curve* r = nullptr;
      QVGArc2dToTAVbsp_curveOpt(nullptr, 1, &r, s);
    }},
    {[](int* s) {
      TAVbsp_curve* r = nullptr;
      QVGLineString2dToTAVbsp_curve(nullptr, &r, s);
    }},
    {[](int* s) {
      GBspCurve2d c{};
      QVTAVbsp_curveToGBspCurve2d(nullptr, &c, s);
    }},
};
constexpr int kRefusalCount = static_cast<int>(std::size(kRefusals));

void refusal_round(int which, const char* expected_name, Tally& t, int round) {
  int s = -1;
  kRefusals[which].call(&s);
  t.check(s == QV_E_INVALID_ARG, "a null record is refused with status 5", round);
  const char* name = nullptr;
  const int last = KbLastError(&name);
  t.check(last == QV_E_INVALID_ARG && name && std::strcmp(name, expected_name) == 0,
          "the last error is the calling thread's own", round);
}

Answers run_round(int round, Tally& t) {
  const double r = 1.0 + 0.125 * round;
  Answers out;
  line_round(r, out, t, round);
  arc_round(r, out, t, round);
  line_string_round(r, out, t, round);
  bspline_round(r, out, t, round);
  return out;
}

struct Variant {
  const char* name;
  int table_size;  // 0: no live-block table
  int post_validate;
};
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class ConcurrentRecords : public testing::TestWithParam<Variant> {
 protected:
  void SetUp() override {
    // Process-wide settings, made before any thread starts.
    saved_post_ = OvPostValidateOn();
    OvSetPostValidate(GetParam().post_validate);
    kbAllocDiagnostics = {};
    if (GetParam().table_size > 0) {
      ASSERT_EQ(KbDiagSetTableSize(GetParam().table_size), 0);
      ASSERT_EQ(KbDiagSetTableGrowth(16), 0);  // the table grows while the threads run
    }
  }
  void TearDown() override {
    kbAllocDiagnostics = {};
    OvSetPostValidate(saved_post_);
  }
  int saved_post_ = 0;
};

TEST_P(ConcurrentRecords, EveryThreadGetsTheAnswersOfOneThreadAndFreesEverything) {
  // The answers and the refusals' trace names, from this thread alone.
  std::vector<Answers> expected;
  Tally lone;
  for (int round = 0; round < kRounds; ++round) expected.push_back(run_round(round, lone));
  ASSERT_EQ(lone.failures(), 0) << lone.first();
  std::array<std::string, kRefusalCount> names;
  for (int i = 0; i < kRefusalCount; ++i) {
    int s = -1;
    kRefusals[i].call(&s);
    const char* name = nullptr;
    ASSERT_EQ(KbLastError(&name), QV_E_INVALID_ARG);
    ASSERT_NE(name, nullptr);
    names[static_cast<std::size_t>(i)] = name;
  }
  const int allocations_alone = kbAllocDiagnostics.allocations;
  ASSERT_GT(allocations_alone, 0);
  ASSERT_EQ(kbAllocDiagnostics.releases, allocations_alone);
  kbAllocDiagnostics.allocations = 0;
  kbAllocDiagnostics.releases = 0;
  const int live = KbTestLiveBlocks();

  std::vector<Tally> tallies(kThreads);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w) {
    workers.emplace_back([&, w] {
      for (int round = 0; round < kRounds; ++round) {
        // Workers start at different rounds so that different kinds run side by side.
        const int k = (round + w * 7) % kRounds;
        if (!(run_round(k, tallies[w]) == expected[static_cast<std::size_t>(k)])) ++mismatches[w];
        const int which = (w + round) % kRefusalCount;
        refusal_round(which, names[static_cast<std::size_t>(which)].c_str(), tallies[w], k);
      }
    });
  }
  for (std::thread& worker : workers) worker.join();

  for (int w = 0; w < kThreads; ++w) {
    SCOPED_TRACE(testing::Message() << "thread " << w);
    EXPECT_EQ(tallies[w].failures(), 0) << tallies[w].first();
    EXPECT_EQ(mismatches[w], 0) << "rounds whose answers differ from one thread's";
  }
  // Every count of the diagnostics survived the concurrent updates.
  EXPECT_EQ(kbAllocDiagnostics.allocations, kThreads * allocations_alone);
  EXPECT_EQ(kbAllocDiagnostics.releases, kThreads * allocations_alone);
  EXPECT_EQ(KbTestLiveBlocks(), live);
  if (GetParam().table_size > 0) {
    EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
  }
  EXPECT_EQ(kbAllocDiagnostics.zeroSizeAlloc, 0);
  EXPECT_EQ(kbAllocDiagnostics.nullFree, 0);
}

// While the table is active every block the threads hold is listed in it, once.
TEST(ConcurrentDiagnostics, TheTableListsEveryBlockTheThreadsHold) {
  kbAllocDiagnostics = {};
  ASSERT_EQ(KbDiagSetTableSize(8), 0);
  ASSERT_EQ(KbDiagSetTableGrowth(8), 0);
  constexpr int kBlocks = 200;
  std::vector<std::vector<void*>> held(kThreads);
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w) {
    workers.emplace_back([&, w] {
      std::vector<void*>& mine = held[static_cast<std::size_t>(w)];
      for (int i = 0; i < kBlocks; ++i) {
        mine.push_back(KbAlloc(8 + i));
        if (i % 3 == 2) {  // release one, grow another: the table's holes are refilled
          KbFree(mine[mine.size() - 2]);
          mine.erase(mine.end() - 2);
          mine.back() = KbRealloc(mine.back(), 4096);
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::vector<void*> all;
  for (const auto& mine : held) all.insert(all.end(), mine.begin(), mine.end());
  ASSERT_EQ(kbAllocDiagnostics.live.count, static_cast<int>(all.size()));
  std::vector<void*> listed(kbAllocDiagnostics.live.blocks,
                            kbAllocDiagnostics.live.blocks + kbAllocDiagnostics.live.count);
  std::sort(all.begin(), all.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, all);
  for (void* block : all) KbFree(block);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
  kbAllocDiagnostics = {};
}

// The validation guard belongs to the thread that runs a validation: while another thread is
// inside a line validation, this thread's own still makes every check.
TEST(ConcurrentValidation, AnotherThreadsValidationSkipsNoCheckHere) {
  qv::test::MessageCapture messages;  // installed before the other thread starts
  std::promise<void> entered, checked;
  std::thread other([&] {
    OvTypeCheckEnter(QV_TAG_LINE);
    entered.set_value();
    checked.get_future().wait();
    OvTypeCheckLeave(QV_TAG_LINE);
  });
  entered.get_future().wait();
  EXPECT_EQ(OvTypeCheckBusy(QV_TAG_LINE), 0);
  const GLine2d bad{{0, 0}, {2, 0}, 1.0, 0.0};  // start > end, direction not a unit vector
  int valid = -1, status = -1;
  QVLineValid2d(&bad, &valid, &status);
  checked.set_value();
  other.join();
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(valid, 0);
  EXPECT_FALSE(messages.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Threads, ConcurrentRecords,
                         testing::Values(Variant{"plain", 0, 0}, Variant{"table", 64, 0},
                                         Variant{"validated", 64, 1}),
                         [](const testing::TestParamInfo<Variant>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
