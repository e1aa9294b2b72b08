// Files of curves: the binary stream layout (typed curves one after another until the end, as
// `qvgeom demo --save` writes them) and the text dump (the library's text layout, its records
// found by their opening lines among whatever else the text holds), read into the package's
// classes and written from them, to files and to bytes. What is read is told apart by its first
// bytes, as the command-line tool does; a damaged record is named with the byte or the line
// where reading failed.
#include <kelbra/text.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// --- files, closed with the object ----------------------------------------------------------

struct File {
  std::FILE* f = nullptr;
  File() = default;
  File(File&& other) noexcept : f(other.f) { other.f = nullptr; }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (f) std::fclose(f);
  }
  // Closes the file; false when closing (flushing) failed.
  bool close() {
    std::FILE* g = f;
    f = nullptr;
    return std::fclose(g) == 0;
  }
};

[[noreturn]] void raise_os_error(int error, const std::string& path) {
  PyErr_SetObject(
      PyExc_OSError,
      py::make_tuple(error, std::strerror(error), path.empty() ? "<bytes>" : path).ptr());
  throw py::error_already_set();
}

File open_file(const std::string& path, const char* mode) {
  File file;
  file.f = std::fopen(path.c_str(), mode);
  if (!file.f) raise_os_error(errno, path);
  return file;
}

// The caller's bytes read as a file (text readers need one); an empty buffer is never opened.
File bytes_file(const std::string& data) {
  File file;
  file.f = fmemopen(const_cast<char*>(data.data()), data.size(), "r");
  if (!file.f) raise_os_error(errno, "");
  return file;
}

// --- what is read -------------------------------------------------------------------------------

// Text when the first 512 bytes hold no control character other than blanks (the tool's rule).
bool looks_like_text(const unsigned char* head, std::size_t n) {
  if (n == 0) return false;
  for (std::size_t i = 0; i < n && i < 512; ++i) {
    const unsigned char c = head[i];
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    if (c == 0x7f) return false;
  }
  return true;
}

// Raises qvgeom2d.ReadError (also the Error subclass of the status) for record `number`.
[[noreturn]] void raise_read_error(int status, const char* function, const std::string& path,
                                   int number, long long start, long long at, const char* unit,
                                   const std::string& reason) {
  static const py::handle make = package_attr("_errors", "read_error");
  py::object error =
      make(status, QVStatusText(status), function, number, start, at, unit,
           path.empty() ? py::object(py::none()) : py::object(py::str(path)), reason);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

// --- the stream layout --------------------------------------------------------------------------

// A stream counting the bytes it moved and where its last call began: on a failure, the offset
// of the item that could not be read.
struct CountingStream {
  IStream inner{};
  long long offset = 0;
  long long last_call = 0;
  IStream stream() { return IStream{read, nullptr, this}; }

 private:
  static int read(void* self, void* buffer, uint32_t count, uint32_t* done) {
    auto& c = *static_cast<CountingStream*>(self);
    c.last_call = c.offset;
    *done = 0;
    const int rc = c.inner.Read(c.inner.context, buffer, count, done);
    c.offset += *done;
    return rc;
  }
};

// Every typed curve of the stream until its end. `more()` tells whether a byte is left,
// `at_end()` and `failed()` whether the source ended or failed when a read went wrong.
template <class More, class AtEnd, class Failed>
py::list read_stream(IStream inner, More more, AtEnd at_end, Failed failed,
                     const std::string& path) {
  CountingStream counter;
  counter.inner = inner;
  IStream s = counter.stream();
  py::list out;
  for (int number = 1; more(); ++number) {
    const long long start = counter.offset;
    TypedCurve curve;
    int status = 0;
    QVGTypedCurveReadFromStream2d(&s, &curve.rec, &status);
    if (status == QV_OK) {
      out.append(adopt_typed_curve(std::move(curve)));
      continue;
    }
    raise_pending();
    if (status == QV_E_INVALID_ARG) {
      raise_read_error(status, "QVGTypedCurveReadFromStream2d", path, number, start, start, "byte",
                       "type tag " + std::to_string(curve.rec.type) + " has no stream layout");
    }
    std::string reason;
    if (status == QV_E_NO_SOLUTION && at_end())
      reason = "the data ends inside the record";
    else if (status == QV_E_NO_SOLUTION && failed())
      reason = std::string("the file could not be read: ") + std::strerror(errno);
    else if (status == QV_E_NO_SOLUTION)
      reason =
          "the bytes there are no valid record (a count beyond the limits or disagreeing with "
          "the others, or curves nested too deep)";
    else
      reason = QVStatusText(status);
    raise_read_error(status, "QVGTypedCurveReadFromStream2d", path, number, start,
                     counter.last_call, "byte", reason);
  }
  return out;
}

py::list read_stream_bytes(const std::string& data, const std::string& path) {
  QVMemoryStream memory{};
  IStream inner{};
  QVPY_CALL(QVStreamOnBytes, data.data(), data.size(), &memory, &inner);
  return read_stream(
      inner, [&] { return memory.position < memory.size; },
      [&] { return memory.position >= memory.size; }, [] { return false; }, path);
}

py::list read_stream_file(std::FILE* f, const std::string& path) {
  IStream inner{};
  QVPY_CALL(QVStreamOnFile, f, &inner);
  return read_stream(
      inner,
      [&] {
        const int next = std::fgetc(f);
        if (next == EOF) {
          if (std::ferror(f)) raise_os_error(errno, path);
          return false;
        }
        std::ungetc(next, f);
        return true;
      },
      [&] { return std::feof(f) != 0; }, [&] { return std::ferror(f) != 0; }, path);
}

// --- the text dump ------------------------------------------------------------------------------

// What a record's opening token starts.
enum class Opens { typed_curve, typed_geometry, boundaries, point, exchange, kind };

struct Opener {
  const char* token;
  Opens opens;
  unsigned char tag;  // of a bare record (Opens::kind)
  const char* function;
  void (*read)(std::FILE*, void*, int*);
};

template <class Record, void (*Read)(FILE*, Record*, int*)>
void read_as(std::FILE* f, void* record, int* status) {
  Read(f, static_cast<Record*>(record), status);
}

// The spline library's text of an exchange record, turned into the B-spline it describes.
void read_exchange(std::FILE* f, void* record, int* status) {
  TAVbsp_curve* c = nullptr;
  int rc = 0;
  KbCurveRead(f, &c, &rc);
  if (rc != 0) {
    *status = rc == KB_E_NO_MEMORY ? QV_E_NO_MEMORY : QV_E_FAILED;
    KbCurveFree(c, &rc);
    return;
  }
  QVTAVbsp_curveToGBspCurve2d(c, static_cast<GBspCurve2d*>(record), status);
  KbCurveFree(c, &rc);
}

const Opener kOpeners[] = {
    {"GTypedCurve2d{", Opens::typed_curve, 0, "QVRead_GTypedCurve2d", nullptr},
    {"GTypedGeometry2d{", Opens::typed_geometry, 0, "QVRead_GTypedGeometry2d", nullptr},
    {"GBoundaries2d{", Opens::boundaries, 0, "QVRead_GBoundaries2d", nullptr},
    {"GPoint2d{", Opens::point, QV_TAG_POINT, "QVRead_GPoint2d", nullptr},
    {"BScurve", Opens::exchange, QV_TAG_BSPLINE, "KbCurveRead", read_exchange},
    {"GComplexString2d{", Opens::kind, QV_TAG_COMPLEX_STRING, "QVRead_GComplexString2d",
     read_as<GComplexString2d, QVRead_GComplexString2d>},
    {"GLine2d{", Opens::kind, QV_TAG_LINE, "QVRead_GLine2d", read_as<GLine2d, QVRead_GLine2d>},
    {"GLineString2d{", Opens::kind, QV_TAG_LINE_STRING, "QVRead_GLineString2d",
     read_as<GLineString2d, QVRead_GLineString2d>},
    {"GRectangle2d{", Opens::kind, QV_TAG_RECTANGLE, "QVRead_GRectangle2d",
     read_as<GRectangle2d, QVRead_GRectangle2d>},
    {"GEllipse2d{", Opens::kind, QV_TAG_ELLIPSE, "QVRead_GEllipse2d",
     read_as<GEllipse2d, QVRead_GEllipse2d>},
    {"GArc2d{", Opens::kind, QV_TAG_ARC, "QVRead_GArc2d", read_as<GArc2d, QVRead_GArc2d>},
    {"GBspCurve2d{", Opens::kind, QV_TAG_BSPLINE, "QVRead_GBspCurve2d",
     read_as<GBspCurve2d, QVRead_GBspCurve2d>},
};

const Opener* opener_of(const char* token) {
  for (const Opener& o : kOpeners)
    if (!std::strcmp(o.token, token)) return &o;
  return nullptr;
}

// The line (from 1) of the byte at `offset`; the file is left where it was.
long long line_at(std::FILE* f, long offset) {
  const long at = std::ftell(f);
  std::clearerr(f);
  std::rewind(f);
  long long line = 1;
  for (long i = 0; i < offset; ++i) {
    const int c = std::getc(f);
    if (c == EOF) break;
    if (c == '\n') ++line;
  }
  std::clearerr(f);
  std::fseek(f, at, SEEK_SET);
  return line;
}

// Why a text reader failed, in a user's words.
std::string text_reason(int status) {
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

// A typed curve holding a fresh, zero-filled payload for a record of any kind, tagged `tag`.
TypedCurve fresh_payload(unsigned char tag) {
  TypedCurve t;
  // A line has no inner arrays: the bare payload.
  QVPY_CALL(QVGTypedCurve2dAllocMem, QV_TAG_LINE, 0, 0, 0, &t.rec);
  t.rec.type = tag;
  return t;
}

// The typed geometry's payload, released with QVGTypedGeometryFreeMem2d unless taken.
struct Geometry {
  GTypedGeometry2d rec{};
  Geometry() = default;
  Geometry(const Geometry&) = delete;
  Geometry& operator=(const Geometry&) = delete;
  ~Geometry() {
    int status = 0;
    QVGTypedGeometryFreeMem2d(&rec, &status);
  }
};

// Reads the record `o` opens at the file's position; status of the reader, objects appended.
int read_text_record(std::FILE* f, const Opener& o, py::list& out) {
  int status = 0;
  switch (o.opens) {
    case Opens::typed_curve: {
      TypedCurve t;
      QVRead_GTypedCurve2d(f, &t.rec, &status);
      if (status == QV_OK) out.append(adopt_typed_curve(std::move(t)));
      return status;
    }
    case Opens::typed_geometry: {
      Geometry g;
      QVRead_GTypedGeometry2d(f, &g.rec, &status);
      if (status != QV_OK) return status;
      if (g.rec.type == QV_TAG_POINT) {
        out.append(py::cast(*static_cast<const GPoint2d*>(g.rec.pGeometry)));
        return status;
      }
      TypedCurve t;  // the same payload, as a typed curve of its tag
      t.rec = GTypedCurve2d{g.rec.pGeometry, g.rec.type};
      g.rec.pGeometry = nullptr;
      out.append(adopt_typed_curve(std::move(t)));
      return status;
    }
    case Opens::boundaries: {
      Boundaries b;
      QVRead_GBoundaries2d(f, &b.rec, &status);
      if (status == QV_OK) out.append(py::cast(std::move(b)));
      return status;
    }
    case Opens::point: {
      GPoint2d p{};
      QVRead_GPoint2d(f, &p, &status);
      if (status == QV_OK) out.append(py::cast(p));
      return status;
    }
    case Opens::exchange:
    case Opens::kind: {
      TypedCurve t = fresh_payload(o.tag);
      o.read(f, t.rec.pCurve, &status);
      if (status == QV_OK) out.append(adopt_typed_curve(std::move(t)));
      return status;
    }
  }
  return QV_E_FAILED;
}

py::list read_text(std::FILE* f, const std::string& path) {
  py::list out;
  for (int number = 0;;) {
    int c = std::getc(f);
    while (c != EOF && std::strchr(" \t\n\r\v\f", c)) c = std::getc(f);
    if (c == EOF) break;
    std::ungetc(c, f);
    const long start = std::ftell(f);
    char token[251];
    if (std::fscanf(f, "%250s", token) != 1) break;
    const Opener* o = opener_of(token);
    if (!o) continue;  // words between records
    if (std::fseek(f, start, SEEK_SET) != 0) raise_os_error(errno, path);
    ++number;
    const int status = read_text_record(f, *o, out);
    if (status == QV_OK) continue;
    raise_pending();
    const long end = std::ftell(f);
    const bool at_end = std::feof(f) != 0;
    std::clearerr(f);
    std::fseek(f, 0, SEEK_END);
    const bool ran_out = at_end || end >= std::ftell(f);
    const long long first = line_at(f, start);
    const long long failed = line_at(f, end > start ? end - 1 : start);
    raise_read_error(status, o->function, path, number, first, failed, "line",
                     ran_out ? "the text ends inside the record"
                             : std::string(token) + ": " + text_reason(status));
  }
  if (std::ferror(f)) raise_os_error(errno, path);
  return out;
}

// --- the format ---------------------------------------------------------------------------------

enum class Format { detect, stream, text };

Format format_of(const std::string& name) {
  if (name.empty()) return Format::detect;
  if (name == "stream") return Format::stream;
  if (name == "text") return Format::text;
  throw py::value_error("format must be \"stream\" or \"text\", not \"" + name + "\"");
}

py::list loads(const py::bytes& bytes, const std::string& format_name, const std::string& path) {
  const std::string data = bytes;  // the bytes stay ours while a stream or file reads them
  Format format = format_of(format_name);
  if (format == Format::detect) {
    if (data.empty()) return py::list();
    format = looks_like_text(reinterpret_cast<const unsigned char*>(data.data()), data.size())
                 ? Format::text
                 : Format::stream;
  }
  if (format == Format::stream) return read_stream_bytes(data, path);
  if (data.empty()) return py::list();
  File file = bytes_file(data);
  return read_text(file.f, path);
}

py::list load(const std::string& path, const std::string& format_name) {
  File file = open_file(path, "rb");
  Format format = format_of(format_name);
  if (format == Format::detect) {
    unsigned char head[512];
    const std::size_t n = std::fread(head, 1, sizeof head, file.f);
    if (std::ferror(file.f)) raise_os_error(errno, path);
    std::rewind(file.f);
    if (n == 0) return py::list();
    format = looks_like_text(head, n) ? Format::text : Format::stream;
  }
  return format == Format::stream ? read_stream_file(file.f, path) : read_text(file.f, path);
}

// --- writing ------------------------------------------------------------------------------------

// One object to write: a curve (any kind, or a fit curve) as a typed curve, a region's loops or
// a point.
struct Item {
  enum Kind { curve, boundaries, point } kind = curve;
  GTypedCurve2d typed{};
  const GBoundaries2d* loops = nullptr;
  GPoint2d position{};
};

std::string type_name(const py::handle& h) {
  return py::type::handle_of(h).attr("__name__").cast<std::string>();
}

std::vector<Item> items_of(const py::iterable& curves, Format format) {
  std::vector<Item> items;
  for (const py::handle& h : curves) {
    Item item;
    if (py::isinstance<FitCurve>(h)) {
      if (format == Format::text)
        throw py::type_error(
            "a FitCurve has no text form in this build: save it in the stream format");
      item.typed = typed_view(h.cast<const FitCurve&>().rec, QV_TAG_FIT_CURVE);
    } else if (py::isinstance<Boundaries>(h) || py::isinstance<GPoint2d>(h)) {
      if (format == Format::stream)
        throw py::type_error("a " + type_name(h) +
                             " has no stream layout of its own: save it in the text format");
      if (py::isinstance<Boundaries>(h)) {
        item.kind = Item::boundaries;
        item.loops = &h.cast<const Boundaries&>().rec;
      } else {
        item.kind = Item::point;
        item.position = h.cast<GPoint2d>();
      }
    } else {
      item.typed = typed_of(h);  // TypeError for anything else
    }
    items.push_back(item);
  }
  return items;
}

// Writes every item to the stream; a record the writer refuses raises with its index. Returns
// false when the stream refused a write (status 4), which the caller reports as the file's
// error.
bool write_stream(IStream* s, const std::vector<Item>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    int status = 0;
    QVGTypedCurveWriteToStream2d(s, &items[i].typed, &status);
    if (status == QV_E_NO_SOLUTION) return false;
    check(status, "QVGTypedCurveWriteToStream2d", static_cast<py::ssize_t>(i));
  }
  return true;
}

bool write_text(std::FILE* f, const std::vector<Item>& items, bool exchange) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    int status = 0;
    const char* function = "QVPrint_GTypedCurve2d";
    switch (item.kind) {
      case Item::curve:
        QVPrint_GTypedCurve2d(f, &item.typed, exchange ? 1 : 0, &status);
        break;
      case Item::boundaries:
        function = "QVPrint_GBoundaries2d";
        QVPrint_GBoundaries2d(f, item.loops, exchange ? 1 : 0, &status);
        break;
      case Item::point: {
        function = "QVPrint_GTypedGeometry2d";
        GPoint2d p = item.position;
        const GTypedGeometry2d g{&p, QV_TAG_POINT};
        QVPrint_GTypedGeometry2d(f, &g, 0, &status);
        break;
      }
    }
    if (status == QV_E_NO_SOLUTION) return false;
    check(status, function, static_cast<py::ssize_t>(i));
    if (std::fputs("\n", f) < 0) return false;
  }
  return std::ferror(f) == 0;
}

// A growing memory stream, its buffer released with the object.
struct MemoryStream {
  QVMemoryStream memory{};
  IStream stream{};
  MemoryStream() { QVPY_CALL(QVStreamOnMemory, &memory, &stream); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  ~MemoryStream() {
    int status = 0;
    QVMemoryStreamFree(&memory, &status);
  }
};

// The text stream of open_memstream: its buffer (malloc) released with the object.
struct TextBuffer {
  char* data = nullptr;
  std::size_t size = 0;
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer() { std::free(data); }
};

py::bytes dumps(const py::iterable& curves, const std::string& format_name, bool exchange) {
  const Format format = format_of(format_name.empty() ? "stream" : format_name);
  const std::vector<Item> items = items_of(curves, format);
  if (format == Format::stream) {
    MemoryStream m;
    if (!write_stream(&m.stream, items))
      raise_status(QV_E_NO_MEMORY, "QVGTypedCurveWriteToStream2d");  // the buffer cannot grow
    return py::bytes(reinterpret_cast<const char*>(m.memory.data), m.memory.size);
  }
  TextBuffer buffer;
  File file;
  file.f = open_memstream(&buffer.data, &buffer.size);
  if (!file.f) raise_os_error(errno, "");
  const bool written = write_text(file.f, items, exchange);
  if (!file.close() || !written) raise_os_error(ENOMEM, "");
  return py::bytes(buffer.data, buffer.size);
}

void save(const std::string& path, const py::iterable& curves, const std::string& format_name,
          bool exchange) {
  const Format format = format_of(format_name.empty() ? "stream" : format_name);
  const std::vector<Item> items = items_of(curves, format);  // refused before the file is made
  File file = open_file(path, format == Format::stream ? "wb" : "w");
  bool written = false;
  errno = 0;
  if (format == Format::stream) {
    IStream s{};
    QVPY_CALL(QVStreamOnFile, file.f, &s);
    written = write_stream(&s, items);
  } else {
    written = write_text(file.f, items, exchange);
  }
  if (!written) {
    const int error = errno ? errno : EIO;
    file.close();
    raise_os_error(error, path);
  }
  if (!file.close()) raise_os_error(errno, path);
}

}  // namespace

void bind_io(py::module_& m) {
  m.def("load_file", &load, py::arg("path"), py::arg("format") = "",
        "Every record of a file of curves (see qvgeom2d.load).");
  m.def("load_bytes", &loads, py::arg("data"), py::arg("format") = "", py::arg("path") = "",
        "Every record of bytes of curves (see qvgeom2d.loads).");
  m.def("save_file", &save, py::arg("path"), py::arg("curves"), py::arg("format") = "stream",
        py::arg("exchange") = false, "Writes curves to a file (see qvgeom2d.save).");
  m.def("save_bytes", &dumps, py::arg("curves"), py::arg("format") = "stream",
        py::arg("exchange") = false,
        "The bytes of curves in a file's layout (see qvgeom2d.dumps).");
}

}  // namespace qvpy
