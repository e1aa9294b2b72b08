// Fuzz target: the complex-string and boundaries readers. The first byte picks the reader.
#include "tests/io/stream/fuzz/fuzz_common.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Without a first byte there is no reader to pick, and size - 1 would wrap round to a huge
  // length.
  if (size < 1) return 0;
  with_input(data + 1, size - 1, [&](IStream* s, const QVMemoryStream& m) {
    // Even bytes pick the complex string and odd ones the boundaries, matching selectors 0 and 1
    // in make_seeds.cpp.
    if (data[0] % 2 == 0) {
      read_one(Kind<GComplexString2d>{QVGComplexStringReadFromStream2d,
                                      QVGComplexStringWriteToStream2d, release_complex},
               s, m);
    } else {
      read_one(Kind<GBoundaries2d>{QVGBoundariesReadFromStream2d, QVGBoundariesWriteToStream2d,
                                   release_boundaries},
               s, m);
    }
  });
  return 0;
}
