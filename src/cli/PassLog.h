// The production log: one CSV line per pass, flushed to disk at once so that
// a crash or power cut loses nothing already written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zelpaq::cli {

class PassLog {
 public:
  // Opens `path` for appending and writes the header when the file is new.
  // Throws std::runtime_error with the system's reason.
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
