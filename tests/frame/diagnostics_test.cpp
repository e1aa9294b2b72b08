#include <gtest/gtest.h>
#include <kelbra/memory.h>
#include <qvgeom2d/memory.h>
#include <sys/mman.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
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

// Every field of the state goes back to its starting value, whatever it held before.
TEST_F(Diagnostics, InitialiseClearsEveryFieldOfTheState) {
  void* const stale = &kbAllocDiagnostics;  // any pointer: it is only overwritten
  kbAllocDiagnostics.allocations = 7;
  kbAllocDiagnostics.releases = 9;
  kbAllocDiagnostics.zeroSizeAlloc = 1;
  kbAllocDiagnostics.nullFree = 1;
  kbAllocDiagnostics.live = {.leading = 5, .count = 3, .blocks = static_cast<void**>(stale)};
  kbDebugLevel = 3;
  QVInitializeDbglev20();
  EXPECT_EQ(kbAllocDiagnostics.allocations, 0);
  EXPECT_EQ(kbAllocDiagnostics.releases, 0);
  EXPECT_EQ(kbAllocDiagnostics.zeroSizeAlloc, 0);
  EXPECT_EQ(kbAllocDiagnostics.nullFree, 0);
  EXPECT_EQ(kbAllocDiagnostics.live.leading, 0);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
  EXPECT_NE(kbAllocDiagnostics.live.blocks, static_cast<void**>(stale));
  EXPECT_EQ(kbDebugLevel, 20);
  // The fresh table lists blocks from here on, and forgets them when they are freed.
  void* a = QVAlloc(8);
  ASSERT_EQ(kbAllocDiagnostics.live.count, 1);
  EXPECT_EQ(kbAllocDiagnostics.live.blocks[0], a);
  QVFree(a);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
}

TEST_F(Diagnostics, NoUnfreedPointersGoesToBothChannelsOnce) {
  ReportCapture capture;
  EXPECT_EQ(capture.run(), "There are no unfreed pointers\n");
  EXPECT_EQ(capture.debug, std::vector<std::string>{"There are no unfreed pointers\n"});
}

TEST_F(Diagnostics, ReportListsLiveBlocksWithFullAddresses) {
  void* a = QVAlloc(24);
  void* b = QVCalloc(5, 8);
  QVAlloc(0);       // sets the zero-size flag
  QVFree(nullptr);  // sets the null-free flag
  ReportCapture capture;
  const std::string out = capture.run();
  const std::string expected_out =
      "Warning: there has been an attempt to allocate 0 bytes of memory.\n\n"
      "Warning: there has been an attempt to free a NULL pointer.\n\n"
      "Warning: there are 2 unfreed pointers.\n\n"
      "Unfreed pointers are:\n"
      " 0x" +
      hex(a, true) +
      " (24 bytes)\n"
      " 0x" +
      hex(b, true) + " (40 bytes)\n";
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

// A live block of 24 bytes at an address of fewer than eight hexadecimal digits: zero-padded
// to eight digits on standard output, unpadded on the debugger channel. The block is a fake
// one (its header written by hand) in a page mapped low in the address space, listed in a
// table of the test's own.
TEST_F(Diagnostics, ShortAddressIsPaddedOnStandardOutputOnly) {
  void* const want = reinterpret_cast<void*>(uintptr_t{0x200000});
  void* page = mmap(want, 4096, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  if (page == MAP_FAILED) GTEST_SKIP() << "no low page to map";
  if (page != want) {
    munmap(page, 4096);
    GTEST_SKIP() << "the low page went elsewhere";
  }
  const int32_t size = 24;
  std::memcpy(page, &size, sizeof size);  // the size, 16 bytes before the first byte
  void* block = static_cast<unsigned char*>(page) + 16;
  void* listed[1] = {block};
  const KbAllocDiagnostics saved = kbAllocDiagnostics;
  kbAllocDiagnostics.live.count = 1;
  kbAllocDiagnostics.live.blocks = listed;
  ReportCapture capture;
  const std::string out = capture.run();
  kbAllocDiagnostics = saved;
  munmap(page, 4096);
  EXPECT_EQ(out,
            "Warning: there are 1 unfreed pointers.\n\n"
            "Unfreed pointers are:\n"
            " 0x00200010 (24 bytes)\n");
  EXPECT_EQ(capture.debug,
            (std::vector<std::string>{"Warning:  there are 1 unfreed pointers.\n\n",
                                      "Unfreed pointers are:\n", " 0x200010 (24 bytes)\n", "\n"}));
}
