// Files of curves: typed curves in the library's binary stream layout, one record after another
// until the end (`qvgeom demo --save`), and text dumps of the library's text layout (`qvgeom
// demo --dump`, QVPrintGeom2d, validation logs), whose records are found by their opening
// lines. `qvgeom info`, `draw` and `dump` read both, told apart by their first bytes.
#pragma once

#include <qvgeom2d.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qvgeom {

// Typed curves whose payloads the list owns (released with QVGTypedCurveFreeMem2d).
class CurveList {
 public:
  CurveList() = default;
  ~CurveList();
  CurveList(const CurveList&) = delete;
  CurveList& operator=(const CurveList&) = delete;
  // A copy of a record of kind `tag` (the record itself stays the caller's); false when the
  // library refused the copy.
  bool add_copy(unsigned char tag, const void* record);
  // Takes over a typed curve's payload.
  void adopt(GTypedCurve2d curve) { curves_.push_back(curve); }
  const std::vector<GTypedCurve2d>& curves() const { return curves_; }

 private:
  std::vector<GTypedCurve2d> curves_;
};

// One record of a file: its curve (the list's), where it starts (a byte offset in a stream
// file, a line in a text dump), and its size in bytes or lines.
struct Record {
  GTypedCurve2d curve;
  long long at;
  long long size;
  bool text;
  std::string label;  // what the record is and where it stands, for pictures and messages
};

// "line", "arc", ...: the kind of a tag in words.
const char* kind_name(unsigned char tag);

// True when the file's first bytes are text (printable characters and blanks only): a text dump;
// a stream file of typed curves otherwise. The file's position is kept.
bool is_text(std::FILE* file);

// Every record of the file at `path`, stream file or text dump. On a file that cannot be read
// or a damaged record, says which record and where reading failed (the byte of a stream file,
// the line of a text dump) and returns kExitInput; kExitOk otherwise.
int read_curve_file(const char* path, CurveList* curves, std::vector<Record>* records);
// The records of a text dump, read from `file` (named `path` in messages).
int read_text_dump(const char* path, std::FILE* file, CurveList* curves,
                   std::vector<Record>* records);

// Writes the curves to `path`, one typed-curve record after another (save_curves: the binary
// stream layout; save_dump: the text layout, an empty line after each record, with exchange
// blocks when `exchange`). Says what failed and returns kExitInput (a file that cannot be
// written) or kExitGeometry (a record the library would not write); kExitOk when done.
int save_curves(const std::string& path, const CurveList& curves);
int save_dump(const std::string& path, const CurveList& curves, bool exchange);

int command_info(int argc, char** argv);
int command_draw(int argc, char** argv);
int command_dump(int argc, char** argv);

}  // namespace qvgeom
