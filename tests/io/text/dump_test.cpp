// The debug dump: the records it writes by code, the file it writes to (the host's path, a
// default of the user's and the process's own, or none) and the files it refuses to follow;
// the validation dump of an invalid record; QVPrintTypedCurve_to_File2d.
#include <gtest/gtest.h>
#include <qvgeom2d.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/io/text/text_fixture.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

using qv::test::printed;
using qv::test::TextFile;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// A folder of the test's own, removed with what it holds; the dump set back to its default.
class DumpTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvgeom2d-dump-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    int status = -1;
    QVSetDebugDumpPath(nullptr, &status);
    EXPECT_EQ(status, QV_OK);
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void dump_to(const std::string& p) {
    int status = -1;
    QVSetDebugDumpPath(p.c_str(), &status);
    ASSERT_EQ(status, QV_OK);
  }
  std::string dir_;
};

}  // namespace

// Each code prints its record (a bare record of a curve kind as a typed curve of that tag), then
// an empty line; any other code the empty line alone.
TEST_F(DumpTest, RecordsByCode) {
  dump_to(path("dump.txt"));
  GLine2d line{{0, 0}, {1, 0}, 0, 2};
  GTypedCurve2d typed{&line, QV_TAG_LINE};
  const std::string typed_text = printed(QVPrint_GTypedCurve2d, typed, 1);
  QVPrintGeom2d(0, &typed, 1);
  QVPrintGeom2d(QV_TAG_LINE, &line, 1);
  QVPrintGeom2d(0x100 | QV_TAG_LINE, &line, 1);  // the low byte is the code
  GTypedGeometry2d geometry{&line, QV_TAG_LINE};
  QVPrintGeom2d(1, &geometry, 0);
  GComplexString2d cs{&typed, 1, 1, 1};
  QVPrintGeom2d(QV_TAG_COMPLEX_STRING, &cs, 0);
  GBoundaries2d b{&cs, 1};
  QVPrintGeom2d(QV_TAG_BOUNDARIES, &b, 0);
  QVPrintGeom2d(QV_TAG_FIT_CURVE, &line, 0);
  QVPrintGeom2d(QV_TAG_POINT, &line, 0);
  QVPrintGeom2d(0, nullptr, 0);  // nothing at all
  EXPECT_EQ(slurp(path("dump.txt")), typed_text + "\n" + typed_text + "\n" + typed_text + "\n" +
                                         printed(QVPrint_GTypedGeometry2d, geometry) + "\n" +
                                         printed(QVPrint_GComplexString2d, cs) + "\n" +
                                         printed(QVPrint_GBoundaries2d, b) + "\n\n\n");
  struct stat st {};
  ASSERT_EQ(stat(path("dump.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A record the exchange conversion refuses is dumped without its exchange block, closed.
TEST_F(DumpTest, ClosedWithoutAnExchangeBlock) {
  dump_to(path("dump.txt"));
  GLineString2d empty{nullptr, 0, 0, 0};
  QVPrintGeom2d(QV_TAG_LINE_STRING, &empty, 1);
  EXPECT_EQ(slurp(path("dump.txt")),
            "GTypedCurve2d{\ntype 104\nGLineString2d{\nnumPoints 0\npPoints\nform 0\nscope 0\n"
            "}GLineString2d\n}GTypedCurve2d\n\n");
  // The exported printer keeps its rule: the conversion's status and no closing lines.
  TextFile f;
  int status = -1;
  EXPECT_EQ(QVPrint_GLineString2d(f.get(), &empty, 1, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

// The default: a file of the process's own in a folder of the user's own, made for the user
// alone in the temporary directory; a folder others could write to, or a link, is not used.
TEST_F(DumpTest, DefaultFileIsTheUsersAndTheProcesss) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ASSERT_EQ(setenv("TMPDIR", dir_.c_str(), 1), 0);
  const std::string folder = path("qvgeom2d-" + std::to_string(geteuid()));
  const std::string file = folder + "/Math_Geom-" + std::to_string(getpid()) + ".txt";
  char buffer[4096];
  int status = -1;
  QVGetDebugDumpPath(buffer, sizeof buffer, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(std::string(buffer), file);
  GPoint2d point{{1, 2}};
  GTypedGeometry2d g{&point, QV_TAG_POINT};
  QVPrintGeom2d(1, &g, 0);
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(slurp(file), printed(QVPrint_GTypedGeometry2d, g) + "\n");

  // Opened to others: not used.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  QVPrintGeom2d(1, &g, 0);
  EXPECT_EQ(slurp(file), printed(QVPrint_GTypedGeometry2d, g) + "\n");
  // A link in its place (to a folder the user owns): not followed.
  ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink(path("elsewhere").c_str(), folder.c_str()), 0);
  QVPrintGeom2d(1, &g, 0);
  EXPECT_FALSE(exists(path("elsewhere/Math_Geom-" + std::to_string(getpid()) + ".txt")));

  // A temporary directory that is no absolute folder: /tmp.
  ASSERT_EQ(setenv("TMPDIR", "relative/dir", 1), 0);
  QVGetDebugDumpPath(buffer, sizeof buffer, &status);
  EXPECT_EQ(std::string(buffer).rfind("/tmp/qvgeom2d-", 0), 0u) << buffer;
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// The host's file: a link at its name is not followed, something other than a regular file is
// not written, an empty path switches the dump off.
TEST_F(DumpTest, FilesItRefuses) {
  GLine2d line{{0, 0}, {1, 0}, 0, 2};
  {
    SCOPED_TRACE("a link");
    std::ofstream(path("target.txt")) << "keep\n";
    ASSERT_EQ(symlink(path("target.txt").c_str(), path("link.txt").c_str()), 0);
    dump_to(path("link.txt"));
    QVPrintGeom2d(QV_TAG_LINE, &line, 0);
    EXPECT_EQ(slurp(path("target.txt")), "keep\n");
  }
  {
    SCOPED_TRACE("a pipe");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    dump_to(path("fifo"));
    QVPrintGeom2d(QV_TAG_LINE, &line, 0);  // returns at once: no reader is waited for
  }
  {
    SCOPED_TRACE("a folder that does not exist");
    dump_to(path("no/such/folder.txt"));
    QVPrintGeom2d(QV_TAG_LINE, &line, 0);
    EXPECT_FALSE(exists(path("no")));
  }
  {
    SCOPED_TRACE("off");
    dump_to(path("off.txt"));
    int status = -1;
    QVSetDebugDumpPath("", &status);
    EXPECT_EQ(status, QV_OK);
    QVPrintGeom2d(QV_TAG_LINE, &line, 0);
    EXPECT_FALSE(exists(path("off.txt")));
    char buffer[8] = "x";
    QVGetDebugDumpPath(buffer, sizeof buffer, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_STREQ(buffer, "");
  }
}

TEST_F(DumpTest, PathSettings) {
  int status = -1;
  const std::string long_path(4096, 'a');
  dump_to(path("kept.txt"));
  QVSetDebugDumpPath(long_path.c_str(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  char buffer[4096];
  QVGetDebugDumpPath(buffer, sizeof buffer, &status);
  EXPECT_EQ(std::string(buffer), path("kept.txt"));  // unchanged
  char small[8] = "x";
  QVGetDebugDumpPath(small, sizeof small, &status);
  EXPECT_EQ(status, QV_E_OVERFLOW);
  EXPECT_STREQ(small, "");
  QVGetDebugDumpPath(small, 0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGetDebugDumpPath(nullptr, 8, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVSetDebugDumpPath(nullptr, &status);
  EXPECT_EQ(status, QV_OK);
  QVGetDebugDumpPath(buffer, sizeof buffer, &status);
  EXPECT_NE(std::string(buffer).find("/Math_Geom-"), std::string::npos);
}

// A record that fails validation is dumped to the validation log at level 3: the date header,
// then its text with its exchange block.
TEST(TextValidationDump, InvalidRecordShowsItsText) {
  qv::test::ValidationScope on(true, false);
  TextFile log;
  FILE* old_log = nullptr;
  const int old_level = OvGetValidationLog(&old_log, 3);
  OvSetValidationLog(log.get(), 3);
  const GLine2d line{{0, 0}, {1, 0}, 3, 1};  // start > end
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  QVLineValid2d(&line, &valid, &status);
  EXPECT_EQ(valid, 0);
  const GTypedCurve2d typed{const_cast<GLine2d*>(&line), QV_TAG_LINE};
  std::string text = log.contents();
  ASSERT_EQ(text.rfind("#-#\n#-# Date: ", 0), 0u) << text;
  const std::size_t body = text.find("#-#\n", 4);
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(text.substr(body + 4), printed(QVPrint_GTypedCurve2d, typed, 1));

  // A boundaries record is dumped as itself.
  GComplexString2d odd_loop{nullptr, 0, 9, 0};  // form out of range
  const GBoundaries2d b{&odd_loop, 1};
  QVGBoundariesValid2dRegion(&b, &valid, &status);
  EXPECT_EQ(valid, 0);
  text = log.contents();
  EXPECT_NE(text.find("#-#\nGBoundaries2d{\nnumBoundaries 1\nGComplexString2d{\nnumCurves 0\n"
                      "form 9\nscope 0\n}GComplexString2d\n}GBoundaries2d\n"),
            std::string::npos)
      << text;
  OvSetValidationLog(old_log, old_level);
}

// QVPrintTypedCurve_to_File2d: emptied or appended to; a file that cannot be opened is EOF and
// the process goes on; a printer that fails is EOF too.
TEST_F(DumpTest, PrintTypedCurveToFile) {
  GLine2d line{{0, 0}, {1, 0}, 0, 2};
  GTypedCurve2d typed{&line, QV_TAG_LINE};
  const std::string text = printed(QVPrint_GTypedCurve2d, typed, 0);
  const std::string file = path("curve.txt");
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(file.c_str(), &typed, 1, 0), 0);
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(file.c_str(), &typed, 0, 0), 0);
  EXPECT_EQ(slurp(file), text + text);
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(file.c_str(), &typed, 1, 0), 0);
  EXPECT_EQ(slurp(file), text);
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(path("no/such/file.txt").c_str(), &typed, 1, 0), EOF);
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(dir_.c_str(), &typed, 1, 0), EOF);  // a folder
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(nullptr, &typed, 1, 0), EOF);
  GTypedCurve2d odd{&line, 99};
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(file.c_str(), &odd, 1, 0), EOF);
  EXPECT_EQ(QVPrintTypedCurve_to_File2d(file.c_str(), nullptr, 1, 0), EOF);
}
