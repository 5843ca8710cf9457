// A command line as the shell would split it at blanks, for the option parser's tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace quadctl::link {

inline std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace quadctl::link
