// The ready streams: over a FILE * and over memory, on their own.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"

namespace {

int do_write(IStream& s, const void* data, uint32_t count, uint32_t* done) {
  return s.Write(s.context, data, count, done);
}
int do_read(IStream& s, void* data, uint32_t count, uint32_t* done) {
  return s.Read(s.context, data, count, done);
}

// A temporary file's name, removed when the test ends.
struct TempPath {
  std::string path = testing::TempDir() + "qvgeom2d-stream-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + ".bin";
  ~TempPath() { std::remove(path.c_str()); }
};

}  // namespace

TEST(FileStream, WritesAndReadsBackAndReportsTheEnd) {
  TempPath tmp;
  std::FILE* f = std::fopen(tmp.path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  IStream s{};
  int status = -1;
  QVStreamOnFile(f, &s, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(s.context, f);
  uint32_t done = 0;
  EXPECT_EQ(do_write(s, "abcdefgh", 8, &done), 0);
  EXPECT_EQ(done, 8u);
  std::rewind(f);
  char got[16] = {};
  EXPECT_EQ(do_read(s, got, 5, &done), 0);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(std::string(got, 5), "abcde");
  // The end of the file: success with the bytes that were there, then none.
  EXPECT_EQ(do_read(s, got, 10, &done), 0);
  EXPECT_EQ(done, 3u);
  EXPECT_EQ(std::string(got, 3), "fgh");
  EXPECT_EQ(do_read(s, got, 4, &done), 0);
  EXPECT_EQ(done, 0u);
  std::fclose(f);
}

TEST(FileStream, ErrorsOfTheFileAreErrorsOfTheStream) {
  TempPath tmp;
  {
    std::FILE* f = std::fopen(tmp.path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("data", f);
    std::fclose(f);
  }
  std::FILE* f = std::fopen(tmp.path.c_str(), "rb");  // read only: writing fails
  ASSERT_NE(f, nullptr);
  IStream s{};
  int status = -1;
  QVStreamOnFile(f, &s, &status);
  ASSERT_EQ(status, QV_OK);
  uint32_t done = 99;
  GPosition2d p{1, 2};
  QVGPositionWriteToStream2d(&s, &p, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  std::fclose(f);

  f = std::fopen(tmp.path.c_str(), "ab");  // write only: reading fails
  ASSERT_NE(f, nullptr);
  QVStreamOnFile(f, &s, &status);
  char buffer[4];
  EXPECT_NE(do_read(s, buffer, 4, &done), 0);
  EXPECT_EQ(done, 0u);
  std::fclose(f);

  // /dev/full takes no byte.
  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    std::setvbuf(full, nullptr, _IONBF, 0);
    QVStreamOnFile(full, &s, &status);
    EXPECT_NE(do_write(s, "x", 1, &done), 0);
    std::fclose(full);
  }
}

TEST(MemoryStream, GrowsOnWriteAndReadsBackWhatWasWritten) {
  const int live = KbTestLiveBlocks();
  QVMemoryStream m{};
  IStream s{};
  int status = -1;
  QVStreamOnMemory(&m, &s, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(m.size, 0u);
  std::string all;
  for (int i = 0; i < 1000; ++i) {  // many small writes across several growths
    const std::string piece = std::to_string(i) + ",";
    uint32_t done = 0;
    ASSERT_EQ(do_write(s, piece.data(), static_cast<uint32_t>(piece.size()), &done), 0);
    ASSERT_EQ(done, piece.size());
    all += piece;
  }
  EXPECT_EQ(m.size, all.size());
  EXPECT_GE(m.capacity, m.size);
  EXPECT_EQ(std::memcmp(m.data, all.data(), all.size()), 0);
  std::string back(all.size() + 10, '\0');
  uint32_t done = 0;
  EXPECT_EQ(do_read(s, back.data(), 7, &done), 0);
  EXPECT_EQ(done, 7u);
  EXPECT_EQ(m.position, 7u);
  EXPECT_EQ(do_read(s, back.data() + 7, static_cast<uint32_t>(back.size()), &done), 0);
  EXPECT_EQ(done, all.size() - 7);  // bounded: what is left, no more
  back.resize(all.size());
  EXPECT_EQ(back, all);
  QVMemoryStreamFree(&m, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(m.buffer, nullptr);
  EXPECT_EQ(m.size, 0u);
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(MemoryStream, AGrowthThatFailsWritesNothing) {
  QVMemoryStream m{};
  IStream s{};
  int status = -1;
  QVStreamOnMemory(&m, &s, &status);
  uint32_t done = 0;
  ASSERT_EQ(do_write(s, "ab", 2, &done), 0);
  const std::string big(300, 'x');  // past the first block
  KbTestFailAllocation(1);
  EXPECT_NE(do_write(s, big.data(), static_cast<uint32_t>(big.size()), &done), 0);
  KbTestFailAllocation(0);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(m.size, 2u);
  EXPECT_EQ(std::memcmp(m.data, "ab", 2), 0);
  // Past INT_MAX bytes the stream refuses without asking for memory.
  m.size = static_cast<std::size_t>(INT_MAX) - 1;
  EXPECT_NE(do_write(s, "abc", 3, &done), 0);
  EXPECT_EQ(done, 0u);
  m.size = 2;
  QVMemoryStreamFree(&m, &status);
}

TEST(MemoryStream, OverTheCallersBytesIsBoundedAndReadOnly) {
  const unsigned char bytes[5] = {1, 2, 3, 4, 5};
  QVMemoryStream m{};
  IStream s{};
  int status = -1;
  QVStreamOnBytes(bytes, sizeof bytes, &m, &s, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(s.Write, nullptr);
  EXPECT_EQ(m.data, bytes);  // read in place
  unsigned char got[8] = {};
  uint32_t done = 0;
  EXPECT_EQ(do_read(s, got, 8, &done), 0);
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(got[4], 5);
  EXPECT_EQ(do_read(s, got, 1, &done), 0);
  EXPECT_EQ(done, 0u);
  m.position = 100;  // a position past the end, set by the host, reads nothing
  EXPECT_EQ(do_read(s, got, 1, &done), 0);
  EXPECT_EQ(done, 0u);
  // A writer refuses a stream without Write before writing anything.
  GPosition2d p{0, 0};
  QVGPositionWriteToStream2d(&s, &p, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVMemoryStreamFree(&m, &status);  // nothing of the caller's is released
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(bytes[0], 1);
  // Zero bytes need no data pointer.
  QVStreamOnBytes(nullptr, 0, &m, &s, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(do_read(s, got, 1, &done), 0);
  EXPECT_EQ(done, 0u);
}

TEST(MemoryStream, NullArgumentsAreRefused) {
  QVMemoryStream m{};
  IStream s{};
  int status = -1;
  QVStreamOnFile(nullptr, &s, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStreamOnFile(stdout, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStreamOnMemory(nullptr, &s, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStreamOnMemory(&m, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStreamOnBytes(nullptr, 3, &m, &s, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVMemoryStreamFree(nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVStreamOnMemory(&m, &s, nullptr);  // a null status is tolerated
}

// A record written to a growing memory stream and read back from it.
TEST(MemoryStream, CarriesARecordThereAndBack) {
  QVMemoryStream m{};
  IStream s{};
  int status = -1;
  QVStreamOnMemory(&m, &s, &status);
  const GArc2d arc{{{1, 2}, {3, 0}, 0.5, 1}, 0.25, 2.5};
  QVGArcWriteToStream2d(&s, &arc, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(m.size, 57u);
  GArc2d back{};
  QVGArcReadFromStream2d(&s, &back, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(std::memcmp(&back.ellipse.center, &arc.ellipse.center, 40), 0);
  EXPECT_EQ(back.ellipse.orientation, 1);
  EXPECT_EQ(back.endAngle, 2.5);
  QVGArcReadFromStream2d(&s, &back, &status);  // nothing left
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  QVMemoryStreamFree(&m, &status);
}
