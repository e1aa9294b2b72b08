// Fillets of two lines: by a radius and a side point, through a point, and the candidate
// centres for a radius; the steps the other fillets share.
#include <qvgeom2d/fillet.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "analysis/fillet/fillet_internal.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace qv::fillet {

bool radius_ok(double radius) noexcept {
  return std::isfinite(radius) && radius >= distance_tolerance();
}

// Direction (2, 0) from root (0, 0) with side point (1, -3) and radius 1 gives the left normal (0,
// 1); the product is -3, so the normal becomes (0, -1) and the root moves to (0, -1). Neither
// output is written on failure.
bool moved_line(Frame& frame, const GLine2d& line, const GPosition2d& side, double radius,
                GLine2d* moved, GVector2d* normal) noexcept {
  const double len = std::hypot(line.direction.x, line.direction.y);
  // Written as a negated comparison so that a NaN length fails too.
  if (!(len >= kTiny)) {
    frame.fail(QV_E_DEGENERATE);
    return false;
  }
  GVector2d n{-line.direction.y / len, line.direction.x / len};
  // A side point exactly on the line gives 0 and keeps the left normal.
  if ((side.x - line.rootPoint.x) * n.x + (side.y - line.rootPoint.y) * n.y < 0.0) {
    n.x = -n.x;
    n.y = -n.y;
  }
  *moved = line;
  // Shifting the root alone keeps the direction vector, and with it the line's length and
  // parameters.
  moved->rootPoint.x += radius * n.x;
  moved->rootPoint.y += radius * n.y;
  *normal = n;
  return true;
}

// Index 0 also comes back for an empty list, so a caller must check the count before using it, as
// by_offsets does.
int nearest_index(const GPosition2d* points, int count, const GPosition2d& side) noexcept {
  int best = 0;
  double best_d = INFINITY;
  for (int i = 0; i < count; ++i) {
    const double d = std::hypot(points[i].x - side.x, points[i].y - side.y);
    if (d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}

// The contacts are taken by value, so exchanging them leaves the caller's points alone.
void arc_about(Frame& frame, const GPosition2d& centre, GPosition2d t1, GPosition2d t2,
               GArc2d* fillet) noexcept {
  const GVector2d a{t1.x - centre.x, t1.y - centre.y}, b{t2.x - centre.x, t2.y - centre.y};
  double turn = 0.0;
  QVAng2Vec2d(&a, &b, &turn, frame.status());
  if (!frame.ok()) return;
  // Contacts at 0 and 270 degrees turn by 270, so they are exchanged and the arc covers the 90
  // degrees from 270 to 360. A turn of exactly pi keeps the order.
  if (turn > kTwoPi / 2.0) {
    const GPosition2d t = t1;
    t1 = t2;
    t2 = t;
  }
  QVArcByCtrStEnd2d(&centre, &t1, &t2, fillet, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVArcValid2d, fillet);
}

}  // namespace qv::fillet

namespace {

// The unit direction of a line and its unit left normal; false for a direction below 2^-52.
bool unit_frame(const GLine2d& line, GVector2d* u, GVector2d* n) noexcept {
  const double len = std::hypot(line.direction.x, line.direction.y);
  // Direction (3, 4) gives u = (0.6, 0.8) and n = (-0.8, 0.6); on failure both stay unset.
  if (!(len >= qv::kTiny)) return false;
  *u = {line.direction.x / len, line.direction.y / len};
  *n = {-u->y, u->x};
  return true;
}

double dot(const GVector2d& a, double x, double y) noexcept { return a.x * x + a.y * y; }

// The real roots of a*s^2 + b*s + c = 0 (a lower degree when a vanishes against b and c),
// ascending; the count.
int quadratic_roots(double a, double b, double c, double roots[2]) noexcept {
  const double scale = std::fmax(std::fabs(b), std::fabs(c));
  if (std::fabs(a) <= 0x1p-40 * scale || a == 0.0) {
    // With b zero as well no single root exists, so even 0 = 0 counts as none.
    if (b == 0.0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc < 0.0) return 0;
  // Giving the square root the sign of b makes the two terms add, which avoids cancellation when
  // b^2 dwarfs 4ac. The other root follows from the product of the roots, c/a. For s^2 - 5s + 6, q
  // is 3, r1 is 3 and r2 is 6/3 = 2.
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  // Here b and c are both zero, and c / q would be 0/0.
  if (q == 0.0) {
    roots[0] = roots[1] = 0.0;
    return 2;
  }
  const double r1 = q / a, r2 = c / q;
  roots[0] = std::fmin(r1, r2);
  // A double root fills both entries, so the last entry is the largest root whatever the count.
  roots[1] = std::fmax(r1, r2);
  return 2;
}

}  // namespace

// The centre is where both lines, moved by the radius towards the side point, meet. For the x and
// y axes, side point (5, 5) and radius 2, the moved lines y = 2 and x = 2 meet at (2, 2), and the
// contacts are (2, 0) and (0, 2).
QV_EXPORT void QVFilletLnLn2d(const GLine2d* line1, const GLine2d* line2, double radius,
                              const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                              int* status) noexcept {
  qv::Frame frame("QVFlLnLn2d", status);
  if (!frame.nonnull(line1, line2, sidePoint, fillet)) return;
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  const double tol = qv::distance_tolerance();
  if (std::hypot(sidePoint->x - line1->rootPoint.x, sidePoint->y - line1->rootPoint.y) < tol)
    return frame.fail(QV_E_NO_SOLUTION);
  GLine2d m1, m2;
  GVector2d n1, n2;
  if (!qv::fillet::moved_line(frame, *line1, *sidePoint, radius, &m1, &n1)) return;
  if (!qv::fillet::moved_line(frame, *line2, *sidePoint, radius, &m2, &n2)) return;
  int count = 0, overlap = 0;
  GPosition2d pts[2];
  if (infinite) {
    double pars1[2], pars2[2];
    QVIntersectInfLnLn2d(&m1, &m2, 1, &count, pts, pars1, pars2, &overlap, frame.status());
  } else {
    QVIntersectLnLn2d(&m1, &m2, &count, pts, &overlap, frame.status());
  }
  if (!frame.ok()) return;
  // Moved lines that coincide would give a whole line of centres, so they count as no solution.
  if (count < 1 || overlap) return frame.fail(QV_E_NO_SOLUTION);
  const GPosition2d c = pts[0];
  // Each normal points from its line to the centre, so going back by the radius lands on the line
  // before its move.
  const GPosition2d t1{c.x - radius * n1.x, c.y - radius * n1.y};
  const GPosition2d t2{c.x - radius * n2.x, c.y - radius * n2.y};
  const GPosition2d mid{(t1.x + t2.x) / 2.0, (t1.y + t2.y) / 2.0};
  const double gap = std::hypot(mid.x - c.x, mid.y - c.y);
  // Opposite contacts put their midpoint on the centre, which leaves no direction for the arc to
  // bulge.
  if (!(gap >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  // This point lies beyond the chord's middle, away from the centre, and tells the arc
  // construction which way to bulge: towards the lines' corner.
  const GPosition2d dir{mid.x + 0.1 * radius * (mid.x - c.x) / gap,
                        mid.y + 0.1 * radius * (mid.y - c.y) / gap};
  QVArcByStEndRadDir2d(&t1, radius, &t2, &dir, fillet, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVArcValid2d, fillet);
}

QV_EXPORT void QVFilletLineLineThrPt2d(const GLine2d* line1, const GLine2d* line2,
                                       GPosition2d throughPoint, GPosition2d* centre,
                                       double* radius, double* par1, double* par2,
                                       GPosition2d* tangent1, GPosition2d* tangent2,
                                       int* status) noexcept {
  qv::Frame frame("QVFlLnLnTP2d", status);
  if (!frame.nonnull(line1, line2, centre, radius, par1, par2, tangent1, tangent2)) return;
  const GPosition2d& q = throughPoint;
  GVector2d u1, n1, u2, n2;
  if (!unit_frame(*line1, &u1, &n1) || !unit_frame(*line2, &u2, &n2))
    return frame.fail(QV_E_DEGENERATE);
  // Normals towards the point: the point's side of each line.
  if (dot(n1, q.x - line1->rootPoint.x, q.y - line1->rootPoint.y) < 0.0) n1 = {-n1.x, -n1.y};
  // With both normals turned towards the point, their sum bisects the angle between the lines that
  // holds it.
  if (dot(n2, q.x - line2->rootPoint.x, q.y - line2->rootPoint.y) < 0.0) n2 = {-n2.x, -n2.y};
  int count = 0, overlap = 0;
  GPosition2d pts[2];
  double pars1[2], pars2[2];
  // The lines are met as unbounded because the corner V is needed even where they stop short of
  // it. Parallel lines have none and are refused.
  QVIntersectInfLnLn2d(line1, line2, 1, &count, pts, pars1, pars2, &overlap, frame.status());
  if (!frame.ok()) return;
  if (count < 1 || overlap) return frame.fail(QV_E_INVALID_ARG);
  const GPosition2d v = pts[0];
  GVector2d b{n1.x + n2.x, n1.y + n2.y};
  const double blen = std::hypot(b.x, b.y);
  if (!(blen >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  b = {b.x / blen, b.y / blen};
  // The centre V + s b is as far from Q as from line 1: (|p|^2 - 1) s^2 + 2 (q.b) s - |q|^2 = 0
  // with p the part of b across line 1.
  const double qx = q.x - v.x, qy = q.y - v.y;
  const double bu = dot(b, u1.x, u1.y);
  const double px = b.x - bu * u1.x, py = b.y - bu * u1.y;
  double roots[2];
  const int n =
      quadratic_roots(px * px + py * py - 1.0, 2.0 * dot(b, qx, qy), -(qx * qx + qy * qy), roots);
  if (n == 0) return frame.fail(QV_E_NO_SOLUTION);
  // The larger root picks the larger of the two circles through Q. For the x and y axes and Q =
  // (1, 1), the equation is -0.5 s^2 + 2.828 s - 2 = 0 with roots 0.828 and 4.828; the second
  // gives centre (3.414, 3.414) and radius 3.414.
  const double s = roots[n - 1];
  *centre = {v.x + s * b.x, v.y + s * b.y};
  *radius = std::hypot(centre->x - q.x, centre->y - q.y);
  // The tangent points are read back from these parameters, so both parameters must be found
  // first.
  QVLineGetParameterFromPosition2d(line1, centre, par1, frame.status());
  if (!frame.ok()) return;
  QVLineGetParameterFromPosition2d(line2, centre, par2, frame.status());
  if (!frame.ok()) return;
  QVLineGetPositionFromParameter2d(line1, *par1, tangent1, frame.status());
  if (!frame.ok()) return;
  QVLineGetPositionFromParameter2d(line2, *par2, tangent2, frame.status());
}

QV_EXPORT void QVNumFilletLnLn2d(const GLine2d* line1, const GLine2d* line2, double radius,
                                 int* numCentres, GPosition2d centres[4], int* status) noexcept {
  qv::Frame frame("QVNFlLnLn2d", status);
  if (!frame.nonnull(line1, line2, numCentres, centres)) return;
  *numCentres = 0;
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  GVector2d u1, n1, u2, n2;
  if (!unit_frame(*line1, &u1, &n1) || !unit_frame(*line2, &u2, &n2))
    return frame.fail(QV_E_DEGENERATE);
  const auto moved = [&](const GLine2d& line, const GVector2d& n, double sign) {
    GLine2d m = line;
    m.rootPoint.x += sign * radius * n.x;
    m.rootPoint.y += sign * radius * n.y;
    return m;
  };
  // Neighbouring pairs differ in one sign, so the centres go round the crossing. For long x and y
  // axes through the origin and radius 1 they are (-1, 1), (1, 1), (1, -1) and (-1, -1).
  static constexpr double kSides[4][2] = {{1.0, 1.0}, {1.0, -1.0}, {-1.0, -1.0}, {-1.0, 1.0}};
  for (int k = 0; k < 4; ++k) {
    const GLine2d m1 = moved(*line1, n1, kSides[k][0]), m2 = moved(*line2, n2, kSides[k][1]);
    int count = 0, overlap = 0;
    GPosition2d pts[2];
    QVIntersectLnLn2d(&m1, &m2, &count, pts, &overlap, frame.status());
    if (!frame.ok()) return;
    if (overlap) {
      // An overlap of the first pair ends the search with no centres and no failure; a later one
      // drops just its own pair.
      if (k == 0) return;
      continue;  // a shared stretch is no isolated centre
    }
    // Centres are packed from the front, at most one for each pair, so four places suffice and
    // entries past the count stay unset.
    if (count > 0) centres[(*numCentres)++] = pts[0];
  }
}
