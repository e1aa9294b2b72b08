// Test main: after every test, the spline library's allocator must hold no more live blocks
// than before it. A leak anywhere in the library fails the test that caused it.
#include <gtest/gtest.h>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

class LeakListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { before_ = KbTestLiveBlocks(); }
  void OnTestEnd(const testing::TestInfo& info) override {
    KbTestFailAllocation(0);
    const int after = KbTestLiveBlocks();
    if (after != before_) {
      ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " left " << (after - before_)
                    << " allocator block(s) alive";
    }
  }
  int before_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new LeakListener);
  return RUN_ALL_TESTS();
}
