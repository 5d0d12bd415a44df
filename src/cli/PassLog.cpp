#include "PassLog.h"

#include "image/FormFields.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace zelpaq::cli {

PassLog::PassLog(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "a");
  if (file_ == nullptr) throw PassLogError("log " + path + ": " + std::strerror(errno));
  if (std::fseek(file_, 0, SEEK_END) == 0 && std::ftell(file_) == 0) writeLine("time,id1,layout,outcome");
}

PassLog::~PassLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void PassLog::append(std::uint32_t id1, const std::string& layout, const std::string& outcome) {
  writeLine(IsoLocalTime() + "," + IdText(id1) + "," + CsvField(layout) + "," + CsvField(outcome));
}

void PassLog::writeLine(const std::string& line) {
  const std::string text = line + "\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0 ||
      ::fsync(::fileno(file_)) != 0) {
    throw PassLogError("log " + path_ + ": " + std::strerror(errno));
  }
}

std::string IsoLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return std::string(stamp) + zone;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace zelpaq::cli
