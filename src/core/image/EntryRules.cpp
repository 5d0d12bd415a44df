// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/EntryRules.h"

#include <algorithm>
#include <cstdlib>

namespace zelpaq {

std::string NotAnIntegerMessage(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

bool IsNumericKey(char32_t c) { return c < 32 || (c >= '0' && c <= '9'); }

std::string FilterDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string PadLeft(std::string text, std::size_t width, char fill) {
  if (text.size() < width) text.insert(0, width - text.size(), fill);
  return text;
}

std::optional<long long> ParseDecimal(std::string_view text) {
  if (text.empty() || FilterDigits(text).size() != text.size()) return std::nullopt;
  // Leading zeros mean nothing, however many; more than 18 digits after them
  // is no value any field takes (and would overflow).
  const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
  if (text.size() - first > 18) return std::nullopt;
  long long value = 0;
  for (char c : text.substr(first)) value = value * 10 + (c - '0');
  return value;
}

ExitResult RangeExit(const std::string& text, long long max, std::size_t width, const char* rangeError) {
  const auto value = ParseDecimal(text);
  if (!value) return {text, NotAnIntegerMessage(text)};
  if (*value > max) return {text, std::string(rangeError)};
  return {PadLeft(text, width), std::nullopt};
}

PasswordBcd PackPasswordBcd(std::string_view fourDigits) {
  auto digit = [&](std::size_t i) {
    return static_cast<std::uint8_t>(i < fourDigits.size() ? fourDigits[i] & 0x0F : 0);
  };
  return {static_cast<std::uint8_t>(digit(2) << 4 | digit(3)), static_cast<std::uint8_t>(digit(0) << 4 | digit(1))};
}

std::optional<std::string> NormalizeDigits(std::string_view text, std::size_t width) {
  if (text.size() > width || FilterDigits(text).size() != text.size()) return std::nullopt;
  return PadLeft(std::string(text), width);
}

std::optional<std::string> NormalizeFourDigits(std::string_view text) { return NormalizeDigits(text, 4); }

std::string StartProgPassword(std::string* warning) {
  const char* set = std::getenv(kProgPasswordVariable);
  // An empty value is an unset one, as `VAR= command` or an empty line in an
  // environment file gives it.
  if (set == nullptr || *set == '\0') return kDefaultProgPassword;
  const std::string_view text(set);
  if (const auto digits = NormalizeFourDigits(text); digits && !text.empty()) return *digits;
  if (warning != nullptr) {
    *warning = std::string(kProgPasswordVariable) + " is not one to four digits";
  }
  return kDefaultProgPassword;
}

}  // namespace zelpaq
