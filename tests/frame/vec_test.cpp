// The inline vector arithmetic gives the vector library's doubles bit for bit: lengths,
// distances, dot products and unit vectors, on random vectors of every magnitude and on the ones
// the vector library treats apart (zero, not finite, too long or too short to square).
#include "frame/vec.h"

#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Vec, SameDoublesAsTheVectorLibrary) {
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-320, 320);
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<GVector2d> vs = {{0.0, 0.0},        {-0.0, 0.0},  {1.0, 0.0},          {0.6, 0.8},
                               {inf, 1.0},        {1.0, -inf},  {std::nan(""), 1.0}, {1e200, 1e200},
                               {1e-200, -1e-200}, {4e-320, 0.0}};
  for (int i = 0; i < 20000; ++i)
    vs.push_back({std::ldexp(mantissa(rng), exponent(rng) / (i % 4 == 0 ? 1 : 8)),
                  std::ldexp(mantissa(rng), exponent(rng) / (i % 4 == 0 ? 1 : 8))});
  for (std::size_t i = 0; i + 1 < vs.size(); ++i) {
    const GVector2d& a = vs[i];
    const GVector2d& b = vs[i + 1];
    SCOPED_TRACE(testing::Message()
                 << "(" << a.x << ", " << a.y << "), (" << b.x << ", " << b.y << ")");
    const GPosition2d p{a.x, a.y}, q{b.x, b.y};
    const double length = static_cast<double>(OvLength(&a));
    const double distance = static_cast<double>(OvDistance(&p, &q));
    const double dot = static_cast<double>(OvDot(&a, &b));
    EXPECT_TRUE(same_bits(qv::vec::length(a), length) ||
                (std::isnan(length) && std::isnan(qv::vec::length(a))));
    EXPECT_TRUE(same_bits(qv::vec::distance(p, q), distance) ||
                (std::isnan(distance) && std::isnan(qv::vec::distance(p, q))));
    EXPECT_TRUE(same_bits(qv::vec::dot(a, b), dot) ||
                (std::isnan(dot) && std::isnan(qv::vec::dot(a, b))));
    GUnitVector2d u;
    OvUnitize(&a, &u);
    const GUnitVector2d w = qv::vec::unit(a);
    EXPECT_TRUE(same_bits(w.x, u.x) && same_bits(w.y, u.y));
  }
}

}  // namespace
