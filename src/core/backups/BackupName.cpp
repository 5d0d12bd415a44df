// SPDX-License-Identifier: GPL-3.0-or-later
#include "backups/BackupName.h"

#include <cstdio>
#include <string_view>
#include <tuple>

namespace zelpaq {

namespace {

constexpr std::string_view kExtension = ".psg";
constexpr std::uint32_t kLargestId = 0x1FFFFF;

// `count` decimal digits at `text`[at], or none.
std::optional<long> Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size() || count == 0) return std::nullopt;
  long value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<Layout> LayoutOf(std::string_view word) {
  if (word == "current") return Layout::Current;
  if (word == "legacy") return Layout::Legacy;
  return std::nullopt;
}

}  // namespace

const char* LayoutWord(Layout layout) { return layout == Layout::Legacy ? "legacy" : "current"; }

std::string BackupName::text() const {
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(time)};
  const std::chrono::hh_mm_ss clock{time - std::chrono::floor<std::chrono::days>(time)};
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02u%02u-%02d%02d%02d-%07u-", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<unsigned>(id1 & kLargestId));
  std::string name = stamp;
  name += LayoutWord(layout);
  if (sequence > 1) name += "-" + std::to_string(sequence);
  name += kExtension;
  return name;
}

bool BackupName::operator<(const BackupName& other) const {
  return std::tie(time, sequence, id1) < std::tie(other.time, other.sequence, other.id1);
}

std::optional<BackupName> ParseBackupName(const std::string& name) {
  const std::string_view text(name);
  // "YYYYMMDD-HHMMSS-IIIIIII-" is 24 characters.
  if (text.size() < 24 + kExtension.size() || !text.ends_with(kExtension)) return std::nullopt;
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 4, 2);
  const auto day = Digits(text, 6, 2);
  const auto hour = Digits(text, 9, 2);
  const auto minute = Digits(text, 11, 2);
  const auto second = Digits(text, 13, 2);
  const auto id = Digits(text, 16, 7);
  if (!year || !month || !day || !hour || !minute || !second || !id) return std::nullopt;
  if (text[8] != '-' || text[15] != '-' || text[23] != '-') return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59 || *id > kLargestId) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                         std::chrono::month(static_cast<unsigned>(*month)),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  if (!date.ok()) return std::nullopt;

  std::string_view rest = text.substr(24, text.size() - 24 - kExtension.size());
  int sequence = 1;
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    const std::string_view number = rest.substr(dash + 1);
    const auto value = Digits(number, 0, number.size());
    // Only as text() writes it: 2 and up, no leading zero, not absurdly long.
    if (!value || number.size() > 6 || number.front() == '0' || *value < 2) return std::nullopt;
    sequence = static_cast<int>(*value);
    rest = rest.substr(0, dash);
  }
  const auto layout = LayoutOf(rest);
  if (!layout) return std::nullopt;

  BackupName parsed;
  parsed.time = std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
                std::chrono::seconds(*second);
  parsed.id1 = static_cast<std::uint32_t>(*id);
  parsed.layout = *layout;
  parsed.sequence = sequence;
  return parsed;
}

std::string BackupTimeText(BackupTime time) {
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(time)};
  const std::chrono::hh_mm_ss clock{time - std::chrono::floor<std::chrono::days>(time)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

}  // namespace zelpaq
