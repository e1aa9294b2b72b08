// Fuzz target: the value-record readers. The first byte picks the reader.
#include "tests/io/stream/fuzz/fuzz_common.h"

using namespace qv::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Guards the read of data[0] and the size - 1 below, which would wrap on an empty input.
  if (size < 1) return 0;
  with_input(data + 1, size - 1, [&](IStream* s, const QVMemoryStream& m) {
    // Case numbers must agree with the selectors make_seeds.cpp gives the values seeds; a byte of
    // 8, for instance, leaves 2 and picks the unit vector.
    switch (data[0] % 6) {
      case 0:
        // The release function is null in every case here, because these records own nothing that
        // needs freeing.
        read_one(
            Kind<GPosition2d>{QVGPositionReadFromStream2d, QVGPositionWriteToStream2d, nullptr}, s,
            m);
        break;
      case 1:
        read_one(Kind<GVector2d>{QVGVectorReadFromStream2d, QVGVectorWriteToStream2d, nullptr}, s,
                 m);
        break;
      case 2:
        read_one(Kind<GUnitVector2d>{QVGUnitVectorReadFromStream2d, QVGUnitVectorWriteToStream2d,
                                     nullptr},
                 s, m);
        break;
      case 3:
        read_one(Kind<GBox2d>{QVGBoxReadFromStream2d, QVGBoxWriteToStream2d, nullptr}, s, m);
        break;
      case 4:
        read_one(Kind<GMatrix2d>{QVGMatrixReadFromStream2d, QVGMatrixWriteToStream2d, nullptr}, s,
                 m);
        break;
      default:
        read_one(Kind<GTransf2d>{QVGTransfReadFromStream2d, QVGTransfWriteToStream2d, nullptr}, s,
                 m);
        break;
    }
  });
  return 0;
}
