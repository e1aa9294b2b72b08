// Writes the seed corpus of the text fuzz target: every typed curve and boundaries record of the
// stream fuzz targets' seeds (read with the binary readers) printed as text, with and without
// exchange blocks, each file led by the byte that picks its reader; the older forms written out
// by hand.
#include <qvgeom2d.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int g_failures = 0;

std::vector<unsigned char> bytes_of(const std::filesystem::path& path) {
  std::vector<unsigned char> out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    for (int c = std::getc(f); c != EOF; c = std::getc(f))
      out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  return out;
}

void write_seed(const std::string& dir, const std::string& name, int selector,
                const std::string& text) {
  const std::string path = dir + "/" + name + ".txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const std::string all = std::string(1, static_cast<char>(selector)) + text;
  if (!f || std::fwrite(all.data(), 1, all.size(), f) != all.size()) {
    std::fprintf(stderr, "make_text_seeds: cannot write %s\n", path.c_str());
    ++g_failures;
  }
  if (f) std::fclose(f);
}

// The text a printer writes, through a temporary file; empty when it fails.
template <class Record>
std::string printed(int (*print)(FILE*, const Record*, int, int*), const Record& r, int exchange) {
  std::FILE* f = std::tmpfile();
  int status = -1;
  std::string out;
  if (f && print(f, &r, exchange, &status) && status == QV_OK) {
    std::rewind(f);
    for (int c = std::getc(f); c != EOF; c = std::getc(f)) out.push_back(static_cast<char>(c));
  }
  if (f) std::fclose(f);
  return out;
}

// A record read with a binary reader from the bytes (after `skip` selector bytes).
template <class Record>
bool read_binary(const std::vector<unsigned char>& bytes, std::size_t skip,
                 void (*read)(IStream*, Record*, int*), Record* record) {
  if (bytes.size() < skip) return false;
  QVMemoryStream m{};
  IStream s;
  int status = -1;
  QVStreamOnBytes(bytes.data() + skip, bytes.size() - skip, &m, &s, &status);
  read(&s, record, &status);
  return status == QV_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_text_seeds STREAM_SEEDS OUT\n");
    return 2;
  }
  const std::filesystem::path in = argv[1];
  const std::string out = argv[2];
  int typed_count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(in / "typed")) {
    GTypedCurve2d c{};
    const std::string name = entry.path().stem().string();
    if (read_binary(bytes_of(entry.path()), 0, QVGTypedCurveReadFromStream2d, &c)) {
      for (int exchange : {0, 1}) {
        const std::string text = printed(QVPrint_GTypedCurve2d, c, exchange);
        if (text.empty()) continue;
        const std::string tag = exchange ? "-exchange" : "";
        write_seed(out, "typed-" + name + tag, 0, text);
        const GTypedGeometry2d g{c.pCurve, c.type};
        const std::string geometry = printed(QVPrint_GTypedGeometry2d, g, exchange);
        if (!geometry.empty()) write_seed(out, "geometry-" + name + tag, 1, geometry);
        // Mode 1 of the typed reader: the tag, then the spline library's text.
        const std::size_t at = text.find("BScurve");
        if (exchange && at != std::string::npos) {
          write_seed(out, "mode1-" + name, 4, std::to_string(c.type) + "\n" + text.substr(at));
          write_seed(out, "exchange-" + name, 9, text.substr(at));
        }
        if (c.type == QV_TAG_BSPLINE) write_seed(out, "header-" + name + tag, 8, text);
      }
      ++typed_count;
    }
    int ignored = 0;
    QVGTypedCurveFreeMem2d(&c, &ignored);
  }
  const std::filesystem::path boundaries = in / "complex" / "boundaries.bin";
  GBoundaries2d b{};
  if (read_binary(bytes_of(boundaries), 1, QVGBoundariesReadFromStream2d, &b)) {
    write_seed(out, "boundaries", 2, printed(QVPrint_GBoundaries2d, b, 0));
    write_seed(out, "boundaries-exchange", 2, printed(QVPrint_GBoundaries2d, b, 1));
  } else {
    std::fprintf(stderr, "make_text_seeds: cannot read %s\n", boundaries.c_str());
    ++g_failures;
  }
  int ignored = 0;
  QVGBoundariesFreeMem2d(&b, &ignored);
  if (typed_count == 0) {
    std::fprintf(stderr, "make_text_seeds: no typed curves in %s\n", (in / "typed").c_str());
    ++g_failures;
  }

  // The positional and older forms.
  write_seed(out, "positional-line", 3, "103 1 2 0.6 0.8 -1 4\n");
  write_seed(out, "positional-chain", 3,
             "112 2\n0 103 1 2 1 0 0 3\n0 116 0 0 1 0 1 1 0.5 2.5\n1 3\n");
  write_seed(out, "positional-line-string", 3, "104 3 0 0 1 0 1 1 1 2\n");
  write_seed(out, "positional-point", 5, "140 -1.5 2.5\n");
  write_seed(out, "positional-rectangle", 5, "105 0 0 2 0 0.5\n");
  write_seed(out, "older-arc", 6, "116 0 0 1 0 1 1 0 90\n");
  write_seed(out, "older-line-string", 6, "104 2 0 0 3 4 1 2\n");
  write_seed(out, "positional-boundaries", 7, "2\n1 0 105 0 0 1 0 1 1 1\n0 0 0\n");
  return g_failures == 0 ? 0 : 1;
}
