// Lines of a file of any bytes, in bounded memory: a line longer than the limit is passed over
// whole and reported as too long.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quadctl::monitoring {

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  explicit LineReader(const std::string& path);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The next line without its newline (and without a trailing '\r'); false at the end.
  // `complete` is false for a last line without its newline; `tooLong` when it was passed over.
  bool Next(std::string_view& line, bool& complete, bool& tooLong);

 private:
  bool Fill();

  std::FILE* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
};

}  // namespace quadctl::monitoring
