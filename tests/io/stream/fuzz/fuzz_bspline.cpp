// Fuzz target: the B-spline reader, with its associated curve.
#include "tests/io/stream/fuzz/fuzz_common.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  with_input(data, size, [&](IStream* s, const QVMemoryStream& m) {
    const Kind<GBspCurve2d> kind{QVGBspCurveReadFromStream2d, QVGBspCurveWriteToStream2d,
                                 release_bspline};
    // A failed read must leave no associated curve behind (its free does not release one).
    GBspCurve2d c{};
    int status = -1;
    const std::size_t start = m.position;
    kind.read(s, &c, &status);
    check_status(status);
    if (status != QV_OK && c.pCurve) finding("a failed B-spline read kept its associated curve");
    release_bspline(&c);
    // And the whole-record checks on the same bytes.
    QVMemoryStream again{};
    IStream s2;
    int st = -1;
    QVStreamOnBytes(m.data + start, m.size - start, &again, &s2, &st);
    read_one(kind, &s2, again);
  });
  return 0;
}
