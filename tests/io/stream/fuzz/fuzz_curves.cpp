// Fuzz target: the readers of the elementary curves and of fit curves. The first byte picks the
// reader.
#include "tests/io/stream/fuzz/fuzz_common.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty input has no selector byte, and size - 1 would wrap to a huge unsigned length.
  if (size < 1) return 0;
  with_input(data + 1, size - 1, [&](IStream* s, const QVMemoryStream& m) {
    // The remainder maps every byte to a reader, so 7 picks the ellipse just as 1 does.
    // make_seeds.cpp writes these same numbers, so a renumbered case needs its seeds changed too.
    switch (data[0] % 6) {
      case 0:
        read_one(Kind<GLine2d>{QVGLineReadFromStream2d, QVGLineWriteToStream2d, nullptr}, s, m);
        break;
      case 1:
        read_one(Kind<GEllipse2d>{QVGEllipseReadFromStream2d, QVGEllipseWriteToStream2d, nullptr},
                 s, m);
        break;
      case 2:
        read_one(Kind<GArc2d>{QVGArcReadFromStream2d, QVGArcWriteToStream2d, nullptr}, s, m);
        break;
      case 3:
        read_one(
            Kind<GRectangle2d>{QVGRectangleReadFromStream2d, QVGRectangleWriteToStream2d, nullptr},
            s, m);
        break;
      case 4:
        read_one(Kind<GLineString2d>{QVGLineStringReadFromStream2d, QVGLineStringWriteToStream2d,
                                     release_line_string},
                 s, m);
        break;
      // Reached only by remainder 5, the selector of the fit-curve seeds.
      default:
        read_one(
            Kind<GFitCurve2d>{QVGFitCurveReadFromStream2d, QVGFitCurveWriteToStream2d, release_fit},
            s, m);
        break;
    }
  });
  return 0;
}
