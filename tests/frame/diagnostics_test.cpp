#include <gtest/gtest.h>
#include <kelbra/memory.h>
#include <qvgeom2d/memory.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Collects the debugger-channel strings, one per call, and standard output.
class ReportCapture {
 public:
  ReportCapture() { QVSetDebugOutputSink(&ReportCapture::sink, this); }
  ~ReportCapture() { QVSetDebugOutputSink(nullptr, nullptr); }
  std::string run() {
    testing::internal::CaptureStdout();
    QVCheckDbglev20();
    return testing::internal::GetCapturedStdout();
  }
  std::vector<std::string> debug;

 private:
  static void sink(const char* text, void* self) {
    static_cast<ReportCapture*>(self)->debug.emplace_back(text);
  }
};

std::string hex(const void* p, bool padded) {
  char buf[40];
  std::snprintf(buf, sizeof buf, padded ? "%08" PRIxPTR : "%" PRIxPTR,
                reinterpret_cast<uintptr_t>(p));
  return buf;
}

class Diagnostics : public testing::Test {
 protected:
  void SetUp() override { QVInitializeDbglev20(); }
  void TearDown() override { kbAllocDiagnostics = {}; }
};

}  // namespace

TEST_F(Diagnostics, InitialiseResetsEverythingAndSetsLevel20) {
  EXPECT_EQ(kbDebugLevel, 20);
  EXPECT_EQ(kbAllocDiagnostics.allocations, 0);
  EXPECT_EQ(kbAllocDiagnostics.zeroSizeAlloc, 0);
  EXPECT_EQ(kbAllocDiagnostics.nullFree, 0);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
  EXPECT_NE(kbAllocDiagnostics.live.blocks, nullptr);  // the table was set up again
}

TEST_F(Diagnostics, NoUnfreedPointersGoesToBothChannelsOnce) {
  ReportCapture capture;
  EXPECT_EQ(capture.run(), "There are no unfreed pointers\n");
  EXPECT_EQ(capture.debug, std::vector<std::string>{"There are no unfreed pointers\n"});
}

TEST_F(Diagnostics, ReportListsLiveBlocksWithFullAddresses) {
  void* a = QVAlloc(24);
  void* b = QVCalloc(5, 8);
  QVAlloc(0);     // sets the zero-size flag
  QVFree(nullptr);  // sets the null-free flag
  ReportCapture capture;
  const std::string out = capture.run();
  const std::string expected_out =
      "Warning: there has been an attempt to allocate 0 bytes of memory.\n\n"
      "Warning: there has been an attempt to free a NULL pointer.\n\n"
      "Warning: there are 2 unfreed pointers.\n\n"
      "Unfreed pointers are:\n"
      " 0x" + hex(a, true) + " (24 bytes)\n"
      " 0x" + hex(b, true) + " (40 bytes)\n";
  EXPECT_EQ(out, expected_out);
  const std::vector<std::string> expected_debug = {
      "Warning: there has been an attempt to allocate 0 bytes of memory.\n\n",
      "Warning: there has been an attempt to free a NULL pointer.\n\n",
      "Warning:  there are 2 unfreed pointers.\n\n",
      "Unfreed pointers are:\n",
      " 0x" + hex(a, false) + " (24 bytes)\n",
      " 0x" + hex(b, false) + " (40 bytes)\n",
      "\n"};
  EXPECT_EQ(capture.debug, expected_debug);
  // The address is the whole pointer, not its low 32 bits.
  EXPECT_NE(out.find(hex(a, false)), std::string::npos);
  QVFree(a);
  QVFree(b);
}
