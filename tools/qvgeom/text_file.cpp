// Text dumps: the records of a file in the library's text layout, found by their opening lines
// (a typed curve, a typed geometry, a complex string, a boundaries record, a bare record of a
// kind, or the spline library's text of an exchange record) among whatever else the file holds
// (the dates of a validation log, notes). A damaged record is named with the line where it
// starts and the line where reading failed.
#include <kelbra.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/qvgeom/curve_file.h"
#include "tools/qvgeom/input.h"

namespace qvgeom {

namespace {

// The parts, appended.
std::string cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) out.append(part);
  return out;
}

// What a record's opening token starts.
enum class Opens { nothing, typed_curve, typed_geometry, boundaries, exchange, kind };

struct Opener {
  const char* token;
  Opens opens;
  unsigned char tag;  // of a bare record (Opens::kind) or the record the block holds
  void (*read)(std::FILE*, void*, int*);
};

template <class Record, void (*Read)(FILE*, Record*, int*)>
void read_as(std::FILE* f, void* record, int* status) {
  Read(f, static_cast<Record*>(record), status);
}

void read_exchange(std::FILE* f, void* record, int* status) {
  TAVbsp_curve* c = nullptr;
  int rc = 0;
  KbCurveRead(f, &c, &rc);
  if (rc != 0) {
    *status = QV_E_FAILED;
    return;
  }
  QVTAVbsp_curveToGBspCurve2d(c, static_cast<GBspCurve2d*>(record), status);
  KbCurveFree(c, &rc);
}

const Opener kOpeners[] = {
    {"GTypedCurve2d{", Opens::typed_curve, 0, nullptr},
    {"GTypedGeometry2d{", Opens::typed_geometry, 0, nullptr},
    {"GBoundaries2d{", Opens::boundaries, 0, nullptr},
    {"GComplexString2d{", Opens::kind, QV_TAG_COMPLEX_STRING,
     read_as<GComplexString2d, QVRead_GComplexString2d>},
    {"GLine2d{", Opens::kind, QV_TAG_LINE, read_as<GLine2d, QVRead_GLine2d>},
    {"GLineString2d{", Opens::kind, QV_TAG_LINE_STRING,
     read_as<GLineString2d, QVRead_GLineString2d>},
    {"GRectangle2d{", Opens::kind, QV_TAG_RECTANGLE, read_as<GRectangle2d, QVRead_GRectangle2d>},
    {"GEllipse2d{", Opens::kind, QV_TAG_ELLIPSE, read_as<GEllipse2d, QVRead_GEllipse2d>},
    {"GArc2d{", Opens::kind, QV_TAG_ARC, read_as<GArc2d, QVRead_GArc2d>},
    {"GBspCurve2d{", Opens::kind, QV_TAG_BSPLINE, read_as<GBspCurve2d, QVRead_GBspCurve2d>},
    {"GPoint2d{", Opens::kind, QV_TAG_POINT, read_as<GPoint2d, QVRead_GPoint2d>},
    {"BScurve", Opens::exchange, QV_TAG_BSPLINE, read_exchange},
};

const Opener* opener_of(const char* token) {
  for (const Opener& o : kOpeners)
    if (!std::strcmp(o.token, token)) return &o;
  return nullptr;
}

// A fresh, zero-filled payload large enough for a record of any kind.
void* new_payload() {
  GTypedCurve2d c{};
  int status = 0;
  QVGTypedCurve2dAllocMem(QV_TAG_LINE, 0, 0, 0, &c, &status);  // a line has no inner arrays
  return status == QV_OK ? c.pCurve : nullptr;
}

// Lines of a text, for messages: the line a byte offset stands on.
class Lines {
 public:
  explicit Lines(std::FILE* f) {
    const long at = std::ftell(f);
    for (int c = std::getc(f); c != EOF; c = std::getc(f))
      if (c == '\n')
        ends_.push_back(count_ + 1), ++count_;
      else
        ++count_;
    std::clearerr(f);
    std::fseek(f, at, SEEK_SET);
  }
  // The line (from 1) of the byte at `offset`.
  long long at(long offset) const {
    long long n = 1;
    for (const long end : ends_) {
      if (end > offset) break;
      ++n;
    }
    return n;
  }
  long size() const { return count_; }

 private:
  std::vector<long> ends_;  // offsets just past each line end
  long count_ = 0;
};

// Why a reader failed, in a user's words.
std::string reason(int status) {
  switch (status) {
    case QV_E_FAILED:
      return "the text there is no record of the library's layout (a keyword missing before "
             "its block closes, a value that is no number or outside its field, a count beyond "
             "the limits or disagreeing with the others, or records nested too deep)";
    case QV_E_INVALID_ARG:
      return "a typed curve without its type, or of a type no reader takes";
    default:
      return QVStatusText(status);
  }
}

}  // namespace

int read_text_dump(const char* path, std::FILE* f, CurveList* curves,
                   std::vector<Record>* records) {
  const Lines lines(f);
  int number = 0;
  for (;;) {
    int c = std::getc(f);
    while (c != EOF && std::strchr(" \t\n\r\v\f", c)) c = std::getc(f);
    if (c == EOF) break;
    std::ungetc(c, f);
    const long start = std::ftell(f);
    char token[251];
    if (std::fscanf(f, "%250s", token) != 1) break;
    const Opener* o = opener_of(token);
    if (!o) continue;  // words between records
    if (std::fseek(f, start, SEEK_SET) != 0) {
      say("cannot read %s: %s", path, std::strerror(errno));
      return kExitInput;
    }
    ++number;
    int status = 0;
    std::vector<GTypedCurve2d> read;  // the record's curves: one, or a boundaries record's loops
    if (o->opens == Opens::typed_curve) {
      GTypedCurve2d typed{};
      QVRead_GTypedCurve2d(f, &typed, &status);
      read.push_back(typed);
    } else if (o->opens == Opens::typed_geometry) {
      GTypedGeometry2d g{};
      QVRead_GTypedGeometry2d(f, &g, &status);
      read.push_back({g.pGeometry, g.type});
    } else if (o->opens == Opens::boundaries) {
      GBoundaries2d b{};
      QVRead_GBoundaries2d(f, &b, &status);
      for (uint32_t i = 0; status == QV_OK && i < b.numBoundaries; ++i) {
        void* payload = new_payload();
        if (!payload) {
          status = QV_E_NO_MEMORY;
          break;
        }
        *static_cast<GComplexString2d*>(payload) = b.pBoundaries[i];
        b.pBoundaries[i] = GComplexString2d{};
        read.push_back({payload, QV_TAG_COMPLEX_STRING});
      }
      int ignored = 0;
      QVGBoundariesFreeMem2d(&b, &ignored);
    } else {
      void* payload = new_payload();
      if (payload) {
        read.push_back({payload, o->tag});
        o->read(f, payload, &status);
      } else {
        status = QV_E_NO_MEMORY;
      }
    }
    const long end = std::ftell(f);
    if (status != QV_OK) {
      for (GTypedCurve2d& t : read) {
        int ignored = 0;
        if (t.type == QV_TAG_BSPLINE && t.pCurve) {
          auto* b = static_cast<GBspCurve2d*>(t.pCurve);
          if (b->pCurve) QVGTypedCurveFreeAll2d(b->pCurve, &ignored);
          b->pCurve = nullptr;
        }
        QVGTypedCurveFreeMem2d(&t, &ignored);
      }
      const bool at_end = std::feof(f) != 0 || end >= lines.size();
      say("%s: record %d (%s) at line %lld: %s at line %lld%s%s", path, number, token,
          lines.at(start),
          at_end ? "the file ends inside the record, reading failed" : "reading failed",
          lines.at(end > start ? end - 1 : start), at_end ? "" : ": ",
          at_end ? "" : reason(status).c_str());
      return kExitInput;
    }
    for (std::size_t i = 0; i < read.size(); ++i) {
      curves->adopt(read[i]);
      std::string label = cat({"#", std::to_string(number), " ", kind_name(read[i].type)});
      if (o->opens == Opens::boundaries)
        label += cat({" (loop ", std::to_string(i + 1), " of ", std::to_string(read.size()), ")"});
      label += cat({" at line ", std::to_string(lines.at(start))});
      records->push_back(
          {read[i], lines.at(start), lines.at(end - 1) - lines.at(start) + 1, true, label});
    }
  }
  if (std::ferror(f)) {
    say("cannot read %s: %s", path, std::strerror(errno));
    return kExitInput;
  }
  return kExitOk;
}

}  // namespace qvgeom
