// Fuzz target: typed curves one after another until the stream ends, as a file of curves is read.
#include "tests/io/stream/fuzz/fuzz_common.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  with_input(data, size, [&](IStream* s, const QVMemoryStream& m) {
    const Kind<GTypedCurve2d> kind{QVGTypedCurveReadFromStream2d, QVGTypedCurveWriteToStream2d,
                                   release_typed};
    while (m.position < m.size && read_one(kind, s, m) == QV_OK) {
    }
  });
  return 0;
}
