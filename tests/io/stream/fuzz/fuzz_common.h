// What every fuzz target of the stream readers checks on each input: the reader gives one of its
// statuses and never crashes; a record it read whole writes back as many bytes as it took (less
// only the knot counts of fit curves read as having no knots, see `slack`), and those bytes read
// and write again to the same bytes; the record's own free function then leaves no allocator
// block alive. A broken rule aborts, which libFuzzer reports as a finding.
#pragma once

#include <qvgeom2d.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kelbra/api/kelbra_testing.h"

namespace qv::fuzz {

[[noreturn]] inline void finding(const char* what) {
  std::fprintf(stderr, "stream fuzz finding: %s\n", what);
  std::abort();
}

// A reader's status for hostile bytes: done, the stream ends or contradicts itself (4), or a tag
// without a layout (5). Memory never runs out here: no allocation runs far ahead of the bytes.
inline void check_status(int status) {
  if (status != QV_OK && status != QV_E_NO_SOLUTION && status != QV_E_INVALID_ARG)
    finding("unexpected reader status");
}

// Bytes a record read whole may have taken beyond those it writes back. The one layout with two
// spellings of the same record: a fit curve's knots flag set over a count of 0 reads as no knots,
// which writes flag 0 without the 4-byte count. So each fitted fit curve without knots, wherever
// it is nested, accounts for up to 4 bytes.
template <class Record>
std::size_t slack(const Record&) {
  return 0;
}
inline std::size_t slack(const GTypedCurve2d& c);
inline std::size_t slack(const GFitCurve2d& f) {
  return f.fitType != QV_FIT_POINTS && !f.pKnots ? 4 : 0;
}
inline std::size_t slack(const GBspCurve2d& b) { return b.pCurve ? slack(*b.pCurve) : 0; }
inline std::size_t slack(const GComplexString2d& cs) {
  std::size_t total = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) total += slack(cs.pCurves[i]);
  return total;
}
inline std::size_t slack(const GBoundaries2d& b) {
  std::size_t total = 0;
  for (uint32_t i = 0; i < b.numBoundaries; ++i) total += slack(b.pBoundaries[i]);
  return total;
}
inline std::size_t slack(const GTypedCurve2d& c) {
  switch (c.type) {
    case QV_TAG_FIT_CURVE:
      return slack(*static_cast<const GFitCurve2d*>(c.pCurve));
    case QV_TAG_BSPLINE:
      return slack(*static_cast<const GBspCurve2d*>(c.pCurve));
    case QV_TAG_COMPLEX_STRING:
      return slack(*static_cast<const GComplexString2d*>(c.pCurve));
    default:
      return 0;
  }
}

// The operations of one record kind.
template <class Record>
struct Kind {
  void (*read)(IStream*, Record*, int*);
  void (*write)(IStream*, const Record*, int*);
  void (*release)(Record*);  // the record's own free function; null when it owns nothing
};

// The bytes `record` writes, in a growing memory stream the caller frees.
template <class Record>
void write_all(const Kind<Record>& kind, const Record& record, QVMemoryStream* memory) {
  IStream s;
  int status = -1;
  QVStreamOnMemory(memory, &s, &status);
  kind.write(&s, &record, &status);
  if (status != QV_OK) finding("a record read whole could not be written back");
}

// Reads one record of the kind from `stream`; checks and releases it. Returns the status.
template <class Record>
int read_one(const Kind<Record>& kind, IStream* stream, const QVMemoryStream& source) {
  Record record{};
  const std::size_t start = source.position;
  int status = -1;
  kind.read(stream, &record, &status);
  check_status(status);
  if (status == QV_OK) {
    QVMemoryStream first{}, second{};
    write_all(kind, record, &first);
    const std::size_t taken = source.position - start;
    if (first.size > taken || (taken - first.size) % 4 != 0 || taken - first.size > slack(record))
      finding("written size differs from bytes read");
    IStream again;
    int s2 = -1;
    QVStreamOnBytes(first.data, first.size, &second, &again, &s2);
    Record copy{};
    kind.read(&again, &copy, &s2);
    if (s2 != QV_OK || second.position != first.size) finding("written bytes do not read back");
    QVMemoryStream rewritten{};
    write_all(kind, copy, &rewritten);
    if (rewritten.size != first.size || std::memcmp(rewritten.data, first.data, first.size) != 0)
      finding("a second write differs from the first");
    if (kind.release) kind.release(&copy);
    QVMemoryStreamFree(&first, &s2);
    QVMemoryStreamFree(&rewritten, &s2);
  }
  if (kind.release) kind.release(&record);
  return status;
}

// Runs `body` on a stream over the input and checks that no block outlives it.
template <class Body>
void with_input(const uint8_t* data, std::size_t size, Body body) {
  const int live = KbTestLiveBlocks();
  {
    QVMemoryStream memory{};
    IStream stream;
    int status = -1;
    QVStreamOnBytes(data, size, &memory, &stream, &status);
    body(&stream, memory);
  }
  if (KbTestLiveBlocks() != live) finding("an allocator block outlived the record's free");
}

// The free functions, shaped for Kind.
inline void release_typed(GTypedCurve2d* c) {
  int s = QV_OK;
  QVGTypedCurveFreeMem2d(c, &s);
}
inline void release_bspline(GBspCurve2d* c) {
  int s = QV_OK;
  if (c->pCurve) QVGTypedCurveFreeAll2d(c->pCurve, &s);
  c->pCurve = nullptr;
  QVGBspCurveFreeMem2d(c, &s);
}
inline void release_line_string(GLineString2d* c) {
  int s = QV_OK;
  QVLineStringFreePoints2d(c, &s);
}
inline void release_fit(GFitCurve2d* c) {
  int s = QV_OK;
  QVFitCurveFreeMem2d(c, &s);
}
inline void release_complex(GComplexString2d* c) {
  int s = QV_OK;
  QVGComplexStringFreeMem2d(c, &s);
}
inline void release_boundaries(GBoundaries2d* c) {
  int s = QV_OK;
  QVGBoundariesFreeMem2d(c, &s);
}

}  // namespace qv::fuzz
