/*
 * Drives the demo's sections in a fixed order over one shared Demo, which gathers the summary, the
 * picture, copies of the curves and a count of refused calls. The picture is written first, then
 * the optional curve files, filled from those copies. A refused library call does not end the run
 * here; it shows in the exit code.
 */
#include "tools/qvgeom/demo.h"

#include <qvgeom2d/library.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "tools/qvgeom/input.h"

namespace qvgeom {

bool Demo::check(int status, const char* what) {
  if (status == 0) return true;
  std::fprintf(out, "  ! %s refused: %s (status %d)\n", what, QVStatusText(status), status);
  ++failures;
  return false;
}

void Demo::keep(unsigned char tag, const void* record) {
  if (!kept.add_copy(tag, record)) check(QV_E_FAILED, "QVGTypedCurveCopyWithAlloc2d");
}

// Text past 511 characters is cut off, as the buffer also holds the closing zero.
std::string text(const char* format, ...) {
  char buffer[512];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

int run_demo(const std::string& svg_path, const std::string& save_path,
             const std::string& dump_path) {
  // A picture that cannot be written is refused before anything is computed.
  if (std::FILE* f = std::fopen(svg_path.c_str(), "w")) {
    // Opening with "w" has already emptied the file, so an earlier picture at this path is gone
    // even if a later step fails.
    std::fclose(f);
  } else {
    say("cannot write %s: %s", svg_path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  Demo d{stdout, {}, 0, {}};
  std::fprintf(d.out, "qvgeom demo: curves built, measured and drawn by qvgeom2d %s\n\n",
               QVGEOM2D_VERSION);
  using Section = void (*)(Demo&);
  for (Section section : {demo_lines, demo_bspline, demo_arcs, demo_polylines, demo_conversions,
                          demo_chains, demo_edit})
    section(d);
  d.svg.caption(
      text("qvgeom demo, qvgeom2d %s: every curve drawn through points the library "
           "evaluated on it; axes in drawing units, one scale in x and y",
           QVGetVersion()));
  if (!d.svg.write(svg_path)) {
    say("cannot write %s: %s", svg_path.c_str(), std::strerror(errno));
    return kExitInput;
  }
  std::fprintf(d.out, "\npicture written to %s\n", svg_path.c_str());
  if (!save_path.empty()) {
    // A failed save returns its own code at once: the dump is skipped and the count of refused
    // calls no longer decides the result.
    if (const int code = save_curves(save_path, d.kept); code != kExitOk) return code;
    std::fprintf(d.out, "%zu curves written to %s\n", d.kept.curves().size(), save_path.c_str());
  }
  if (!dump_path.empty()) {
    if (const int code = save_dump(dump_path, d.kept, true); code != kExitOk) return code;
    std::fprintf(d.out, "%zu curves dumped as text to %s\n", d.kept.curves().size(),
                 dump_path.c_str());
  }
  return d.failures == 0 ? kExitOk : kExitGeometry;
}

}  // namespace qvgeom
