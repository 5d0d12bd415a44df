// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/LogText.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <variant>

#include "image/FormFields.h"
#include "image/PagerImage.h"
#include "ops/LogWords.h"

namespace zelpaq {

namespace {

// The fields of one CSV line (RFC 4180 quoting, no line breaks inside), or
// nothing when its quotes are unbalanced.
std::optional<std::vector<std::string>> SplitCsv(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

std::optional<std::uint32_t> ParseId(const std::string& text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value > kMaxId) return std::nullopt;
  return value;
}

// One line as a row, or why it is none.
std::variant<LogRow, std::string> ParseRow(std::string_view line) {
  const auto fields = SplitCsv(line);
  if (!fields || fields->size() != 4) return std::string("not a row of four fields");
  const auto id = ParseId((*fields)[1]);
  if (!id) return "ID1 \"" + (*fields)[1] + "\" is not a number from 0 to 2097151";
  return LogRow{(*fields)[0], *id, (*fields)[2], (*fields)[3]};
}

// A last line without its line end is a row only when nothing of it can be
// missing: four fields, a time, an ID in the range, a layout and an outcome
// this program writes. A crash that cut it short leaves no such line.
std::optional<LogRow> WholeLastRow(std::string_view line) {
  auto parsed = ParseRow(line);
  auto* row = std::get_if<LogRow>(&parsed);
  if (row == nullptr || row->time.empty()) return std::nullopt;
  if (row->layout != "current" && row->layout != "legacy" && !row->layout.empty()) return std::nullopt;
  if (!IsLogWord(row->outcome)) return std::nullopt;
  return std::move(*row);
}

std::string_view WithoutCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// What the first line may be while it is read: the header, perhaps cut short,
// perhaps with a CR before its line end.
bool CanBeHeader(std::string_view line) {
  return kLogHeader.starts_with(line) || line == std::string(kLogHeader) + "\r";
}

}  // namespace

std::string FormatLogRow(const LogRow& row) {
  return CsvField(row.time) + "," + IdText(row.id1) + "," + CsvField(row.layout) + "," + CsvField(row.outcome);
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

std::size_t MaxRowLength() {
  std::string outcome;
  for (std::string_view word : LogWords()) {
    if (CsvField(std::string(word)).size() > CsvField(outcome).size()) outcome = word;
  }
  return FormatLogRow({std::string(kMaxTimeLength, '0'), kMaxId, "current", outcome}).size() + 1;
}

LogTextReader::LogTextReader(std::string name, std::function<void(LogRow&&)> onRow)
    : name_(std::move(name)), onRow_(std::move(onRow)) {}

ProductionLogError LogTextReader::Bad(const std::string& why) const {
  return ProductionLogError("production log " + name_ + ", line " + std::to_string(number_) + ": " + why);
}

namespace {

std::string NotALog() { return "not a production log (its first line is not \"" + std::string(kLogHeader) + "\")"; }

}  // namespace

void LogTextReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        found == nullptr ? bytes.size() : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    if (line_.size() + length > kMaxLineLength) {
      if (number_ == 1) throw Bad(NotALog());
      throw Bad("more than " + std::to_string(kMaxLineLength) +
                " bytes without a line end, which no row of a production log has");
    }
    line_.append(bytes.data(), length);
    // Only the start of a header can be a log; anything else is some other
    // file, known as such from its first bytes on.
    if (number_ == 1 && !CanBeHeader(line_)) throw Bad(NotALog());
    read_ += length;
    bytes.remove_prefix(length);
    if (found == nullptr) break;
    bytes.remove_prefix(1);
    ++read_;
    WholeLine(WithoutCr(line_));
    line_.clear();
    kept_ = read_;
    ++number_;
  }
}

void LogTextReader::WholeLine(std::string_view line) {
  if (number_ == 1) {
    if (line != kLogHeader) throw Bad(NotALog());
    return;
  }
  if (line.empty()) return;
  auto row = ParseRow(line);
  if (const auto* why = std::get_if<std::string>(&row)) throw Bad(*why);
  onRow_(std::move(std::get<LogRow>(row)));
}

LogTextEnd LogTextReader::Finish() {
  LogTextEnd end{kept_, false};
  if (line_.empty() || number_ == 1) return end;  // a header cut short is no row
  if (auto row = WholeLastRow(WithoutCr(line_))) {
    onRow_(std::move(*row));
    end.kept = read_;
    end.lineEndDue = true;
    return end;
  }
  // A crash cuts a row short: it leaves less than a whole row behind (the
  // longest row without its line end would have been read as a row above).
  if (line_.size() >= MaxRowLength() - 1) {
    throw Bad(std::to_string(line_.size()) +
              " bytes at the end of the file without a line end, more than a row cut short can leave: nothing "
              "is cut off, and the file is left as it is");
  }
  return end;
}

ParsedLog ParseLogText(std::string_view text, const std::string& name) {
  ParsedLog parsed;
  LogTextReader reader(name, [&parsed](LogRow&& row) { parsed.rows.push_back(std::move(row)); });
  reader.Feed(text);
  const LogTextEnd end = reader.Finish();
  parsed.kept = end.kept;
  parsed.lineEndDue = end.lineEndDue;
  return parsed;
}

}  // namespace zelpaq
