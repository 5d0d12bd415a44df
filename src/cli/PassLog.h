// The production log: one CSV line per pass, flushed to disk at once so that
// a crash or power cut loses nothing already written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace zelpaq::cli {

// The log cannot be opened or written; the message names it and the reason.
class PassLogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PassLog {
 public:
  // Opens `path` for appending and writes the header when the file is new.
  // Throws PassLogError, as append() does.
  explicit PassLog(const std::string& path);
  ~PassLog();
  PassLog(const PassLog&) = delete;
  PassLog& operator=(const PassLog&) = delete;

  // layout: "current", "legacy", or "" when the pager gave no usable answer.
  void append(std::uint32_t id1, const std::string& layout, const std::string& outcome);

 private:
  void writeLine(const std::string& line);

  std::string path_;
  std::FILE* file_ = nullptr;
};

// Local time as ISO 8601 with its offset, e.g. 2026-03-01T14:05:09+01:00.
std::string IsoLocalTime();

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace zelpaq::cli
