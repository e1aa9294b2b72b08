// The library's version string and the texts of its status codes.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/support/hook_recorder.h"

TEST(Library, VersionIsTheOneBuilt) {
  EXPECT_STREQ(QVGetVersion(), QVGEOM2D_VERSION);
  EXPECT_EQ(std::string(QVGetVersion()), std::to_string(QVGEOM2D_VERSION_MAJOR) + "." +
                                             std::to_string(QVGEOM2D_VERSION_MINOR) + "." +
                                             std::to_string(QVGEOM2D_VERSION_PATCH));
}

// Every status the library can write has a text of its own: the codes of the status header and
// every status the spline-code map produces. Distinct codes read differently.
TEST(Library, EveryStatusHasItsOwnText) {
  qv::test::HookRecorder hooks;
  std::set<int> codes = {QV_OK,           QV_E_FAILED,       QV_E_RANGE,
                         QV_E_TOLERANCE,  QV_E_NO_SOLUTION,  QV_E_INVALID_ARG,
                         QV_E_NO_MEMORY,  QV_E_OVERFLOW,     QV_E_BAD_TYPE,
                         QV_E_SPLINE_46,  QV_E_DOMAIN,       QV_E_NOT_ON_CURVE,
                         QV_E_DEGENERATE, QV_E_ZERO_TANGENT, QV_E_NO_CONFIG,
                         QV_E_SPLINE_9,   QV_E_SPLINE_4,     QV_E_WEIGHT_SUM,
                         QV_E_SPLINE_M14, QV_E_WORK_ARRAY,   QV_E_SPLINE_35,
                         QV_E_SPLINE_36,  QV_E_SPLINE_47,    QV_E_BAD_WEIGHT,
                         QV_E_ORDER,      QV_E_SPLINE_60,    QV_E_SPLINE_61,
                         QV_E_SPLINE_62,  QV_E_SPLINE_63,    QV_E_SPLINE_M2,
                         QV_E_SPLINE_M13};
  for (int code = -16; code <= 63; ++code) {
    int status = 0;
    QVmapBStoQVerror(code, &status);
    codes.insert(status);
  }
  std::set<std::string> texts;
  for (const int code : codes) {
    SCOPED_TRACE(code);
    const char* text = QVStatusText(code);
    ASSERT_NE(text, nullptr);
    EXPECT_STRNE(text, "unknown status code");
    EXPECT_GT(std::strlen(text), 5u);
    EXPECT_EQ(std::strstr(text, "spline code"), nullptr) << text;  // a meaning, not a number
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), codes.size());
  EXPECT_STREQ(QVStatusText(QV_E_NO_MEMORY), "out of memory");
  EXPECT_TRUE(hooks.traces().empty());  // the texts call no hooks
}

TEST(Library, UnknownCodesStillGiveAText) {
  for (const int code : {12, 17, 64, -1, -3, 1000, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(QVStatusText(code), "unknown status code");
  }
}
