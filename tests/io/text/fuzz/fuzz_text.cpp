// Fuzz target: the text readers. The first byte picks the reader; the rest is the text it reads,
// one record after another until a read fails or the text ends. Every reader must give a status
// and never crash; a record read whole must print, its text read back to a record that prints
// the same text again; nothing may outlive the record's own free function.
#include <kelbra.h>
#include <qvgeom2d.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "text fuzz finding: %s\n", what);
  std::abort();
}

// A file over a copy of the bytes (fmemopen does not take an empty buffer: a file with nothing).
struct Input {
  Input(const uint8_t* data, std::size_t size) : bytes(reinterpret_cast<const char*>(data), size) {
    file = bytes.empty() ? std::tmpfile() : fmemopen(bytes.data(), bytes.size(), "r");
    if (!file) finding("no file over the input");
  }
  ~Input() { std::fclose(file); }
  std::string bytes;
  std::FILE* file;
};

// What a printer writes for the record, through a temporary file.
template <class Print>
std::string text_of(Print print) {
  std::FILE* f = std::tmpfile();
  if (!f) finding("no temporary file");
  if (!print(f)) finding("a record read whole does not print");
  std::string out;
  std::rewind(f);
  for (int c = std::getc(f); c != EOF; c = std::getc(f)) out.push_back(static_cast<char>(c));
  std::fclose(f);
  return out;
}

// A keyword-form record kind: its reader, printer and free function.
template <class Record>
struct Kind {
  void (*read)(FILE*, Record*, int*);
  int (*print)(FILE*, const Record*, int, int*);
  void (*release)(Record*);
};

template <class Record>
void check_round_trip(const Kind<Record>& kind, const Record& record) {
  const std::string first = text_of([&](FILE* f) {
    int status = -1;
    return kind.print(f, &record, 0, &status) != 0 && status == QV_OK;
  });
  Input again(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  Record copy{};
  int status = -1;
  kind.read(again.file, &copy, &status);
  if (status != QV_OK) finding("a printed record does not read back");
  const std::string second = text_of([&](FILE* f) {
    int s = -1;
    return kind.print(f, &copy, 0, &s) != 0 && s == QV_OK;
  });
  if (second != first) finding("a record read back prints another text");
  kind.release(&copy);
}

// Reads records of the kind with `read` (any reader of the kind, any form) until one fails.
template <class Record, class Read>
void read_all(std::FILE* file, const Kind<Record>& kind, Read read) {
  for (int n = 0; n < 64; ++n) {
    Record record{};
    const int status = read(file, &record);
    if (status == QV_OK) check_round_trip(kind, record);
    kind.release(&record);
    if (status != QV_OK || std::feof(file)) return;
  }
}

void release_typed(GTypedCurve2d* c) {
  int s = QV_OK;
  QVGTypedCurveFreeMem2d(c, &s);
}
void release_geometry(GTypedGeometry2d* g) {
  int s = QV_OK;
  QVGTypedGeometryFreeMem2d(g, &s);
}
void release_boundaries(GBoundaries2d* b) {
  int s = QV_OK;
  QVGBoundariesFreeMem2d(b, &s);
}
void release_bspline(GBspCurve2d* c) {
  int s = QV_OK;
  if (c->pCurve) QVGTypedCurveFreeAll2d(c->pCurve, &s);
  c->pCurve = nullptr;
  QVGBspCurveFreeMem2d(c, &s);
}

constexpr Kind<GTypedCurve2d> kTyped{QVRead_GTypedCurve2d, QVPrint_GTypedCurve2d, release_typed};
constexpr Kind<GTypedGeometry2d> kGeometry{QVRead_GTypedGeometry2d, QVPrint_GTypedGeometry2d,
                                           release_geometry};
constexpr Kind<GBoundaries2d> kBoundaries{QVRead_GBoundaries2d, QVPrint_GBoundaries2d,
                                          release_boundaries};
constexpr Kind<GBspCurve2d> kBspline{QVRead_GBspCurve2d, QVPrint_GBspCurve2d, release_bspline};

template <class Record>
auto with(void (*reader)(FILE*, Record*, int*)) {
  return [reader](FILE* f, Record* r) {
    int s = -1;
    reader(f, r, &s);
    return s;
  };
}
template <class Record>
auto with_mode(void (*reader)(FILE*, int, Record*, int*), int mode) {
  return [reader, mode](FILE* f, Record* r) {
    int s = -1;
    reader(f, mode, r, &s);
    return s;
  };
}

// The spline library's reader: a record read back prints the same text again.
void read_exchange(std::FILE* file) {
  for (int n = 0; n < 64; ++n) {
    TAVbsp_curve* c = nullptr;
    int rc = -1;
    KbCurveRead(file, &c, &rc);
    if (rc != KB_OK) {
      if (c) finding("a failed exchange read left a record");
      return;
    }
    const std::string first = text_of([&](FILE* f) { return KbCurvePrint(f, &rc, c, 0) != 0; });
    Input again(reinterpret_cast<const uint8_t*>(first.data()), first.size());
    TAVbsp_curve* copy = nullptr;
    KbCurveRead(again.file, &copy, &rc);
    if (rc != KB_OK) finding("a printed exchange record does not read back");
    if (text_of([&](FILE* f) { return KbCurvePrint(f, &rc, copy, 0) != 0; }) != first)
      finding("an exchange record read back prints another text");
    KbCurveFree(copy, &rc);
    KbCurveFree(c, &rc);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int live = KbTestLiveBlocks();
  {
    Input in(data + 1, size - 1);
    switch (data[0] % 10) {
      case 0:
        read_all(in.file, kTyped, with(QVRead_GTypedCurve2d));
        break;
      case 1:
        read_all(in.file, kGeometry, with(QVRead_GTypedGeometry2d));
        break;
      case 2:
        read_all(in.file, kBoundaries, with(QVRead_GBoundaries2d));
        break;
      case 3:
        read_all(in.file, kTyped, with_mode(QVReadTypedCurveOpt2d, 0));
        break;
      case 4:
        read_all(in.file, kTyped, with_mode(QVReadTypedCurveOpt2d, 1));
        break;
      case 5:
        read_all(in.file, kGeometry, with_mode(QVReadTypedGeometry2d, 0));
        break;
      case 6:
        read_all(in.file, kTyped, with(QVReadGTypedCurve2d));
        break;
      case 7:
        read_all(in.file, kBoundaries, with(QVReadBoundary2d));
        break;
      case 8:
        read_all(in.file, kBspline, with(QVReadGBspCurve2d));
        break;
      default:
        read_exchange(in.file);
        break;
    }
  }
  if (KbTestLiveBlocks() != live) finding("an allocator block outlived the record's free");
  return 0;
}
