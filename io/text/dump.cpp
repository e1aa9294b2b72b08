// The debug dump (QVPrintGeom2d and its file's setting) and the validation dump's record printer.
#include <qvgeom2d/text.h>

#include <cstring>

#include "frame/validate.h"
#include "io/text/text_io.h"
#include "platform/os/dump_file.h"
#include "typed/kinds.h"

namespace {

constexpr std::size_t kPathBytes = 4096;

// The dump's file: the default, a path of the host's, or none.
enum class Dump { by_default, at_path, off };
Dump g_dump = Dump::by_default;
char g_path[kPathBytes] = "";

// The bare records QVPrintGeom2d prints as a typed curve of their tag.
constexpr qv::typed::TagSet kBareTags = {QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                         QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};
constexpr unsigned kTypedCurveCode = 0;
constexpr unsigned kTypedGeometryCode = 1;

// The composite series, which the validation log prints with their own printers.
constexpr qv::typed::TagSet kSeriesTags = {QV_TAG_MODEL_SERIES, QV_TAG_PAR_SERIES};

// An invalid record in the validation log: its text as a typed curve of its tag (with exchange
// blocks where the record converts), a boundaries record and a composite series as themselves.
void print_invalid(FILE* log, const void* record, unsigned char tag) noexcept {
  const qv::text::LenientExchange lenient;
  int ignored = QV_OK;
  if (tag == QV_TAG_BOUNDARIES) {
    QVPrint_GBoundaries2d(log, static_cast<const GBoundaries2d*>(record), 1, &ignored);
    return;
  }
  if (const qv::typed::KindOps* k = qv::typed::accept(tag, kSeriesTags)) {
    if (k->print) k->print(log, record, 1, &ignored);
    return;
  }
  const GTypedCurve2d typed{const_cast<void*>(record), tag};
  QVPrint_GTypedCurve2d(log, &typed, 1, &ignored);
}

// Installed when the library is loaded.
[[maybe_unused]] const bool g_printer_installed = (qv::set_record_printer(&print_invalid), true);

}  // namespace

QV_EXPORT void QVPrintGeom2d(unsigned code, void* record, int withExchange) noexcept {
  qv::Frame frame(nullptr);
  if (!frame.nonnull(record) || g_dump == Dump::off) return;
  FILE* file = g_dump == Dump::at_path ? qv::os::open_dump(g_path) : qv::os::open_default_dump();
  if (!file) return;
  const qv::text::LenientExchange lenient;
  const unsigned kind = code & 0xFFu;
  int* status = frame.status();
  if (kind == kTypedCurveCode) {
    QVPrint_GTypedCurve2d(file, static_cast<const GTypedCurve2d*>(record), withExchange, status);
  } else if (kind == kTypedGeometryCode) {
    QVPrint_GTypedGeometry2d(file, static_cast<const GTypedGeometry2d*>(record), withExchange,
                             status);
  } else if (kind == QV_TAG_COMPLEX_STRING) {
    QVPrint_GComplexString2d(file, static_cast<const GComplexString2d*>(record), withExchange,
                             status);
  } else if (kind == QV_TAG_BOUNDARIES) {
    QVPrint_GBoundaries2d(file, static_cast<const GBoundaries2d*>(record), withExchange, status);
  } else if (kBareTags.has(static_cast<unsigned char>(kind))) {
    const GTypedCurve2d typed{record, static_cast<unsigned char>(kind)};
    QVPrint_GTypedCurve2d(file, &typed, withExchange, status);
  }
  std::fputs("\n", file);
  std::fclose(file);
}

QV_EXPORT void QVSetDebugDumpPath(const char* path, int* status) noexcept {
  qv::Frame frame(status);
  if (!path) {
    g_dump = Dump::by_default;
    return;
  }
  const std::size_t n = std::strlen(path);
  if (!frame.require(n < kPathBytes)) return;
  std::memcpy(g_path, path, n + 1);
  g_dump = n == 0 ? Dump::off : Dump::at_path;
}

QV_EXPORT void QVGetDebugDumpPath(char* buffer, int size, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(buffer) || !frame.require(size >= 1)) return;
  const auto bytes = static_cast<std::size_t>(size);
  buffer[0] = '\0';
  if (g_dump == Dump::off) return;
  if (g_dump == Dump::at_path) {
    const std::size_t n = std::strlen(g_path);
    if (n >= bytes) return frame.fail(QV_E_OVERFLOW);
    std::memcpy(buffer, g_path, n + 1);
    return;
  }
  if (!qv::os::default_dump_path(buffer, bytes)) {
    buffer[0] = '\0';
    frame.fail(QV_E_OVERFLOW);
  }
}
