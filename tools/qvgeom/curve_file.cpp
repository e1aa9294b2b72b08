// qvgeom info | dump, and the files behind `demo --save` and `demo --dump`: typed curves in the
// binary stream layout, read one after another until the end of the file, and text dumps. A
// damaged stream file is named with the byte where its reading failed.
#include "tools/qvgeom/curve_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "tools/qvgeom/input.h"
#include "tools/qvgeom/svg.h"

namespace qvgeom {

namespace {

// Reads files of typed curves, binary or text, and describes or reprints their records; it also
// writes lists of curves in either layout. Both commands go through read_curve_file, which looks
// at the first bytes, picks a reader and fills a CurveList and a vector of Record. The list owns
// the curves' memory, while a Record only points at the same curve and adds its place, size and
// label, so the list must outlive the records. If reading fails, the commands print no records at
// all. The save functions take a CurveList and stop at the first curve that fails.
constexpr const char* kInfoUsage =
    "usage: qvgeom info FILE\n"
    "\n"
    "Reads a file of curves and prints each record's place, kind and size, its\n"
    "parameter range and end points, and what its kind holds (points, members, order\n"
    "and poles, associated curve). FILE is either a file of typed curves in the\n"
    "library's binary stream layout (one record after another until the end, as\n"
    "`qvgeom demo --save` writes them) or a text dump (as `qvgeom demo --dump`, the\n"
    "debug dump and the validation log write them), told apart by its first bytes.\n"
    "A damaged file is named with the byte or the line where reading failed.\n";

constexpr const char* kDumpUsage =
    "usage: qvgeom dump FILE [--exchange]\n"
    "\n"
    "Prints every record of a file of curves (binary stream file or text dump) in\n"
    "the library's text layout, an empty line after each: the text a host's debug\n"
    "dump holds, to read, edit and read back.\n"
    "\n"
    "  --exchange   add each curve's exchange block (the spline library's text of its\n"
    "               B-spline form)\n";

// The file stream, counting the bytes it moved and where the last call began: on a failure the
// offset of the item that could not be read.
struct CountingFile {
  IStream file{};
  // Bytes read so far. It counts from 0 at the file's start, and with each record's start noted it
  // also gives the record's size.
  long long offset = 0;
  // Where the latest read began. After a failure this is the start of the item that could not be
  // read, which offset may already have passed.
  long long last_call = 0;
  // The returned stream holds a pointer to this object, so the object must stay in place and alive
  // while the stream is in use. It has no write function.
  IStream stream() { return IStream{read, nullptr, this}; }

 private:
  static int read(void* self, void* buffer, uint32_t count, uint32_t* done) {
    auto& c = *static_cast<CountingFile*>(self);
    // Saved before the read moves the offset, otherwise a short read would be reported at the
    // place where it ended.
    c.last_call = c.offset;
    const int rc = c.file.Read(c.file.context, buffer, count, done);
    // Adds the bytes actually delivered rather than those asked for, so the count stays right when
    // the file ends within an item.
    c.offset += *done;
    return rc;
  }
};

// The parts, appended (g++ 12 at -O3 reads a false overlap into literal + string).
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// Reads every record of a stream file into `curves`; on a damaged file says where and returns
// kExitInput.
int read_stream_file(const char* path, std::FILE* f, CurveList* curves,
                     std::vector<Record>* records) {
  CountingFile counter;
  int status = 0;
  QVStreamOnFile(f, &counter.file, &status);
  IStream s = counter.stream();
  int code = kExitOk;
  for (int number = 1;; ++number) {
    // Looks one byte ahead to tell a file that ends cleanly between records from one that ends
    // inside a record. The byte goes straight back and bypasses the counter, so the offsets are
    // unaffected.
    const int next = std::fgetc(f);
    if (next == EOF) {
      if (std::ferror(f)) {
        say("cannot read %s: %s", path, std::strerror(errno));
        code = kExitInput;
      }
      break;
    }
    std::ungetc(next, f);
    const long long start = counter.offset;
    GTypedCurve2d curve{};
    QVGTypedCurveReadFromStream2d(&s, &curve, &status);
    if (status == QV_OK) {
      // From here on the list is responsible for freeing the curve; the record below keeps a plain
      // copy of the same pointer and must not free it.
      curves->adopt(curve);
      // The size is the distance the counter moved: a record that starts at byte 20 and leaves the
      // offset at 56 has size 36. The label reads like "#2 arc at byte 20".
      records->push_back({curve, start, counter.offset - start, false,
                          cat({"#", std::to_string(number), " ", kind_name(curve.type), " at byte ",
                               std::to_string(start)})});
      continue;
    }
    // A separate variable, so that the clean-up does not overwrite the status that the messages
    // below depend on.
    int ignored = 0;
    QVGTypedCurveFreeMem2d(&curve, &ignored);  // what the failed read allocated
    code = kExitInput;
    if (status == QV_E_INVALID_ARG) {
      say("%s: record %d at byte %lld: type tag %d has no stream layout", path, number, start,
          curve.type);
    } else if (status == QV_E_NO_SOLUTION && std::feof(f)) {
      say("%s: record %d at byte %lld: the file ends inside the record, reading failed at byte "
          "%lld",
          path, number, start, counter.last_call);
    } else if (status == QV_E_NO_SOLUTION && std::ferror(f)) {
      say("%s: record %d at byte %lld: reading failed at byte %lld: %s", path, number, start,
          counter.last_call, std::strerror(errno));
    } else if (status == QV_E_NO_SOLUTION) {
      say("%s: record %d at byte %lld: reading failed at byte %lld: the bytes there are no "
          "valid record (a count beyond the limits or disagreeing with the others, or curves "
          "nested too deep)",
          path, number, start, counter.last_call);
    } else {
      say("%s: record %d at byte %lld: reading failed at byte %lld: %s", path, number, start,
          counter.last_call, QVStatusText(status));
    }
    // Reading stops at the first damaged record, because records follow one another without a gap
    // and the start of the next one is not known.
    break;
  }
  return code;
}

// A curve without a range still yields a phrase with the library's reason, so info can print the
// line in either case; ends_text does the same.
std::string range_text(const GTypedCurve2d& c) {
  double start = 0, end = 0;
  int status = 0;
  QVTypedCurveGetParameterRange2d(&c, &start, &end, &status);
  if (status != QV_OK) return cat({"no parameter range (", QVStatusText(status), ")"});
  return cat({"range [", number(start), ", ", number(end), "]"});
}

std::string ends_text(const GTypedCurve2d& c) {
  GPosition2d start{}, end{};
  int status = 0;
  QVGetGTypedCurve2dEndPts(&c, &start, &end, &status);
  if (status != QV_OK) return cat({"no end points (", QVStatusText(status), ")"});
  return cat({"from ", point_text(start), " to ", point_text(end)});
}

std::string measure_text(const GTypedCurve2d& c) {
  double length = 0;
  GBox2d box{};
  int status = 0;
  QVTypedCurveLength2d(&c, &length, &status);
  // The length is turned into text before status is used again for the box, so a curve with no
  // length can still show its box, and each failure keeps its own reason.
  const std::string len = status == QV_OK ? cat({"length ", number(length)})
                                          : cat({"no length (", QVStatusText(status), ")"});
  QVTypedCurveRangeBox2d(&c, &box, &status);
  if (status != QV_OK) return cat({len, ", no box (", QVStatusText(status), ")"});
  return cat({len, ", box ", point_text(box.low), " to ", point_text(box.high)});
}

// Describes the stored input of the fit only, without computing a curve; fit_summary adds the
// result.
std::string fit_text(const GFitCurve2d& f) {
  std::string text = std::to_string(f.numPoints) + " points";
  switch (f.fitType) {
    case QV_FIT_POINTS:
      // A polyline through the points has no order, tangents or knots worth naming, so this case
      // returns at once, as does an unknown type.
      return text + ", the polyline through them";
    case QV_FIT_THROUGH:
      text += ", fitted through them";
      break;
    case QV_FIT_WITHIN:
      text += cat({", fitted within ", number(f.fitTol)});
      break;
    default:
      return cat({text, ", unknown fit type ", std::to_string(f.fitType)});
  }
  static const char* const kForms[] = {"open", "closed", "closed and periodic"};
  // The index is compared with the table's size first, since the value may come from a file: 1
  // gives "closed", while 3 is answered in words instead of reading past the table.
  text += cat({", order ", std::to_string(f.order), ", ",
               f.closedForm < 3 ? kForms[f.closedForm] : "unknown closed form"});
  if (f.inpStTan) text += ", start tangent";
  if (f.inpEndTan) text += ", end tangent";
  // The parameter array has no count of its own; it holds one value for each point.
  if (f.pars) text += cat({", ", std::to_string(f.numPoints), " parameters"});
  if (f.pKnots) text += cat({", ", std::to_string(f.numKnots), " knots"});
  return text;
}

// The fit curve's description and what it fits to: "...; its B-spline: 5 poles, length 4.2".
std::string fit_summary(const GFitCurve2d& f) {
  GBspCurve2d spline{};
  int status = 0;
  // Solves the fit into a temporary spline just for this description; the record in the list is
  // not replaced by it.
  QVFitCurveToBspCurve2d(&f, &spline, 0, 0, nullptr, nullptr, &status);
  std::string text = fit_text(f);
  if (status != QV_OK) {
    text += cat({"; no B-spline fits them (", QVStatusText(status), ")"});
  } else {
    // Borrows the local spline under a B-spline tag so that the general length function accepts
    // it. It must not be used after the release below.
    const GTypedCurve2d typed{&spline, QV_TAG_BSPLINE};
    double length = 0;
    QVTypedCurveLength2d(&typed, &length, &status);
    text += cat({"; its B-spline: ", std::to_string(spline.numPoles), " poles"});
    if (status == QV_OK) text += cat({", length ", number(length)});
  }
  int ignored = 0;
  // Runs on both paths, so whatever a failed fit left allocated is released too.
  QVGBspCurveFreeMem2d(&spline, &ignored);
  return text;
}

// What the kind holds, in a few words.
std::string contents(const GTypedCurve2d& c) {
  switch (c.type) {
    case QV_TAG_LINE_STRING: {
      const auto& ls = *static_cast<const GLineString2d*>(c.pCurve);
      return std::to_string(ls.numPoints) + " points";
    }
    case QV_TAG_COMPLEX_STRING: {
      const auto& cs = *static_cast<const GComplexString2d*>(c.pCurve);
      std::string text = std::to_string(cs.numCurves) + " members:";
      // At most eight members are named so that the line stays short: a string of ten shows "10
      // members:", the first eight kinds and then ", ...".
      for (uint32_t i = 0; i < cs.numCurves && i < 8; ++i)
        text.append(i ? ", " : " ").append(kind_name(cs.pCurves[i].type));
      if (cs.numCurves > 8) text += ", ...";
      return text;
    }
    case QV_TAG_ELLIPSE:
      return static_cast<const GEllipse2d*>(c.pCurve)->orientation ? "counter-clockwise"
                                                                   : "clockwise";
    case QV_TAG_ARC:
      return static_cast<const GArc2d*>(c.pCurve)->ellipse.orientation ? "counter-clockwise"
                                                                       : "clockwise";
    case QV_TAG_BSPLINE: {
      const auto& b = *static_cast<const GBspCurve2d*>(c.pCurve);
      std::string text = cat({"order ", std::to_string(b.order), ", ", std::to_string(b.numPoles),
                              " poles, ", b.rational ? "rational" : "polynomial"});
      // The associated curve is optional, so its pointer is tested before its kind is read.
      if (b.pCurve) text.append(", associated ").append(kind_name(b.pCurve->type));
      return text;
    }
    case QV_TAG_FIT_CURVE:
      return fit_summary(*static_cast<const GFitCurve2d*>(c.pCurve));
    default:
      return "";
  }
}

bool is_help(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

}  // namespace

// Returns string literals, which need no freeing and can go directly into labels and printf.
const char* kind_name(unsigned char tag) {
  switch (tag) {
    case QV_TAG_LINE:
      return "line";
    case QV_TAG_LINE_STRING:
      return "line string";
    case QV_TAG_RECTANGLE:
      return "rectangle";
    case QV_TAG_COMPLEX_STRING:
      return "complex string";
    case QV_TAG_ELLIPSE:
      return "ellipse";
    case QV_TAG_ARC:
      return "arc";
    case QV_TAG_BSPLINE:
      return "B-spline curve";
    case QV_TAG_POINT:
      return "point";
    case QV_TAG_FIT_CURVE:
      return "fit curve";
    default:
      return "unknown kind";
  }
}

// Judges by at most the first 512 bytes and puts the file back where it was, so the chosen reader
// starts from the same place. A control character other than the usual white space means binary;
// bytes from 0x80 up are accepted as text.
bool is_text(std::FILE* file) {
  const long at = std::ftell(file);
  unsigned char head[512];
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  // A file shorter than the buffer sets the end-of-file flag during this look, and the stream
  // reader later relies on that flag to recognise a truncated record.
  std::clearerr(file);
  std::fseek(file, at, SEEK_SET);
  // An empty file counts as binary, and the stream reader then returns no records and no error.
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = head[i];
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    if (c == 0x7f) return false;
  }
  return true;
}

int read_curve_file(const char* path, CurveList* curves, std::vector<Record>* records) {
  // Binary mode keeps the bytes untranslated, so the counted offsets match the file even where
  // text mode would alter line ends.
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    say("cannot open %s: %s", path, std::strerror(errno));
    return kExitInput;
  }
  // The readers leave the file open; it is closed here whatever they return.
  const int code = is_text(f) ? read_text_dump(path, f, curves, records)
                              : read_stream_file(path, f, curves, records);
  std::fclose(f);
  return code;
}

CurveList::~CurveList() {
  for (GTypedCurve2d& c : curves_) {
    int status = 0;
    QVGTypedCurveFreeMem2d(&c, &status);
  }
}

// Stores a copy of the caller's record, which stays the caller's to free. On failure the partial
// copy is released and the list is unchanged.
bool CurveList::add_copy(unsigned char tag, const void* record) {
  // The typed curve has a non-const pointer, hence the cast; source is only a wrapper for the call
  // and is never freed.
  GTypedCurve2d source{const_cast<void*>(record), tag}, copy{};
  int status = 0;
  QVGTypedCurveCopyWithAlloc2d(&source, &copy, &status);
  if (status != QV_OK) {
    int ignored = 0;
    QVGTypedCurveFreeMem2d(&copy, &ignored);
    return false;
  }
  curves_.push_back(copy);
  return true;
}

// A failure part way leaves the file with what was written before it. Output trouble is an
// input/output error, while a curve that has no stream layout is a geometry refusal named by its
// number.
int save_curves(const std::string& path, const CurveList& curves) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    say("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  IStream s{};
  int status = 0;
  QVStreamOnFile(f, &s, &status);
  int code = kExitOk;
  int number = 0;
  for (const GTypedCurve2d& c : curves.curves()) {
    ++number;
    QVGTypedCurveWriteToStream2d(&s, &c, &status);
    if (status != QV_OK) break;
  }
  // Buffered bytes may reach the disk only on closing, so a full disk can show up first here. An
  // earlier status is kept because it explains more.
  if (std::fclose(f) != 0 && status == QV_OK) status = QV_E_NO_SOLUTION;
  if (status == QV_E_NO_SOLUTION) {
    say("cannot write %s: %s", path.c_str(), std::strerror(errno));
    code = kExitInput;
  } else if (status != QV_OK) {
    say("curve %d cannot be written: %s", number, QVStatusText(status));
    code = kExitGeometry;
  }
  return code;
}

int save_dump(const std::string& path, const CurveList& curves, bool exchange) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    say("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  int status = 0;
  int number = 0;
  for (const GTypedCurve2d& c : curves.curves()) {
    ++number;
    QVPrint_GTypedCurve2d(f, &c, exchange ? 1 : 0, &status);
    // A failed fputs leaves status at QV_OK, so the loop just ends here and the file's error flag
    // carries the failure to the check below.
    if (status != QV_OK || std::fputs("\n", f) < 0) break;
  }
  // Has to be read before fclose, after which the file can no longer be asked.
  const bool write_failed = std::ferror(f) != 0;
  if ((std::fclose(f) != 0 || write_failed) && status == QV_OK) status = QV_E_NO_SOLUTION;
  if (status == QV_E_NO_SOLUTION) {
    say("cannot write %s: %s", path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  if (status != QV_OK) {
    say("curve %d cannot be printed: %s", number, QVStatusText(status));
    return kExitGeometry;
  }
  return kExitOk;
}

int command_dump(int argc, char** argv) {
  const char* path = nullptr;
  bool exchange = false;
  for (int i = 0; i < argc; ++i) {
    if (is_help(argv[i])) {
      std::fputs(kDumpUsage, stdout);
      print_rules(stdout, false);
      return kExitOk;
    }
    if (!std::strcmp(argv[i], "--exchange")) {
      exchange = true;
      continue;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage_error(kDumpUsage, "unknown option '%s'", argv[i]);
    if (path) return usage_error(kDumpUsage, "more than one file: '%s' and '%s'", path, argv[i]);
    path = argv[i];
  }
  if (!path) return usage_error(kDumpUsage, "dump needs a file");
  // Declared before the records that point into it, so it is also destroyed after them.
  CurveList curves;
  std::vector<Record> records;
  if (const int code = read_curve_file(path, &curves, &records); code != kExitOk) return code;
  int status = 0;
  for (const Record& r : records) {
    QVPrint_GTypedCurve2d(stdout, &r.curve, exchange ? 1 : 0, &status);
    std::fputs("\n", stdout);
    if (status != QV_OK) {
      // Flushes the records printed so far before the message goes out, so that the message does
      // not overtake them.
      std::fflush(stdout);
      say("%s: %s cannot be printed: %s", path, r.label.c_str(), QVStatusText(status));
      return kExitGeometry;
    }
  }
  return kExitOk;
}

int command_info(int argc, char** argv) {
  // Help is recognised only as the sole argument, since this command takes exactly one.
  if (argc == 1 && is_help(argv[0])) {
    std::fputs(kInfoUsage, stdout);
    print_rules(stdout, false);
    return kExitOk;
  }
  if (argc != 1)
    return usage_error(kInfoUsage, argc == 0 ? "info needs a file" : "info takes one file");
  if (argv[0][0] == '-' && argv[0][1] != '\0')
    return usage_error(kInfoUsage, "unknown option '%s'", argv[0]);
  CurveList curves;
  std::vector<Record> records;
  const int code = read_curve_file(argv[0], &curves, &records);
  if (code != kExitOk) return code;  // the message names the record and place; no results
  // A file is read either wholly as text or wholly as a stream, so the first record settles the
  // unit for all of them. With no records the unit is not used.
  const char* unit = !records.empty() && records[0].text ? "line" : "byte";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    std::printf("#%zu at %s %lld: %s (tag %d), %lld %s%s\n", i + 1, unit, r.at,
                kind_name(r.curve.type), r.curve.type, r.size, unit, r.size == 1 ? "" : "s");
    // Handled apart from the others: a point has a position but no length, range or end points to
    // report.
    if (r.curve.type == QV_TAG_POINT) {  // a typed geometry's point has no extent
      std::printf("  at %s\n",
                  point_text(static_cast<const GPoint2d*>(r.curve.pCurve)->position).c_str());
      continue;
    }
    const std::string what = contents(r.curve);
    if (!what.empty()) std::printf("  %s\n", what.c_str());
    std::printf("  %s\n  %s\n  %s\n", measure_text(r.curve).c_str(), range_text(r.curve).c_str(),
                ends_text(r.curve).c_str());
  }
  if (!records.empty() && records[0].text) {
    std::printf("%zu record%s\n", records.size(), records.size() == 1 ? "" : "s");
    return kExitOk;
  }
  // Stream records lie end to end from byte 0, so the end of the last one is the total: records at
  // 0 with size 20 and at 20 with size 36 give 56 bytes.
  const long long total = records.empty() ? 0 : records.back().at + records.back().size;
  std::printf("%zu record%s, %lld bytes\n", records.size(), records.size() == 1 ? "" : "s", total);
  return kExitOk;
}

}  // namespace qvgeom
