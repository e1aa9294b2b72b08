// Files for the text layouts' tests: a temporary file holding a given text (read from its start)
// or receiving one, its contents, and the line the file's position is on.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace qv::test {

class TextFile {
 public:
  // An empty file, open for writing and reading.
  TextFile() : f_(std::tmpfile()) { EXPECT_NE(f_, nullptr) << "no temporary file"; }
  // A file holding `text`, positioned at its start.
  explicit TextFile(const std::string& text) : TextFile() {
    if (!f_) return;
    std::fwrite(text.data(), 1, text.size(), f_);
    std::rewind(f_);
  }
  ~TextFile() {
    if (f_) std::fclose(f_);
  }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  std::FILE* get() const { return f_; }
  // Everything the file holds; its position is kept.
  std::string contents() const {
    const long at = std::ftell(f_);
    std::fflush(f_);
    std::rewind(f_);
    std::string out;
    for (int c = std::getc(f_); c != EOF; c = std::getc(f_)) out.push_back(static_cast<char>(c));
    std::fseek(f_, at, SEEK_SET);
    return out;
  }
  // The line (from 1) the file's position is on: one more than the line ends before it.
  int line() const {
    const long at = std::ftell(f_);
    const std::string text = contents();
    int n = 1;
    for (long i = 0; i < at && i < static_cast<long>(text.size()); ++i) n += text[i] == '\n';
    return n;
  }
  // What is left from the position on (the position moves to the end).
  std::string rest() const {
    std::string out;
    for (int c = std::getc(f_); c != EOF; c = std::getc(f_)) out.push_back(static_cast<char>(c));
    return out;
  }

 private:
  std::FILE* f_;
};

}  // namespace qv::test
