// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for entering numbers: the key filter, the exit rules of the numeric
// fields, and the two program settings (programming password, auto-ID step).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelpaq {

inline constexpr const char* kIdError = "ID Error! ( 0 <= ID <= 2097151 )";
inline constexpr const char* kLcdLevelError = "LCD Level Error! ( 0 <= Level <= 31 )";

// "'%s' is not a valid integer value"
std::string NotAnIntegerMessage(std::string_view text);

// Key filter of every numeric field: control characters (code < 32) and digits pass.
bool IsNumericKey(char32_t c);
// Pasted text goes through the same filter: only the digits stay.
std::string FilterDigits(std::string_view text);

std::string PadLeft(std::string text, std::size_t width, char fill = '0');

// Decimal conversion of a field's text, leading zeros ignored; empty or
// non-digit text gives nothing.
std::optional<long long> ParseDecimal(std::string_view text);

// Result of leaving a field: the text it then holds, or the message to show
// (the text is then left as it was and the focus goes back).
struct ExitResult {
  std::string text;
  std::optional<std::string> error;
};

// Exit rule of a field holding a number from 0 to `max`: text that is no
// number gives its conversion message, a number above `max` gives
// `rangeError`, any other text is padded with zeros to `width`. The fields
// that have this rule, and their limits, are in the field table.
ExitResult RangeExit(const std::string& text, long long max, std::size_t width, const char* rangeError);

// Programming password: four digits, packed BCD for sending. Byte 0 holds the
// third and fourth digits, byte 1 the first and second, earlier digit high.
using PasswordBcd = std::array<std::uint8_t, 2>;
PasswordBcd PackPasswordBcd(std::string_view fourDigits);

inline constexpr const char* kDefaultProgPassword = "9174";

// The programming password a run starts with: the environment variable
// ZELPAQ_PROG_PASSWORD when it holds one to four digits, else the factory
// default; an empty variable counts as unset. A variable that is set but
// unusable is reported in `warning`, and
// the default is returned; the caller decides whether to go on with it.
inline constexpr const char* kProgPasswordVariable = "ZELPAQ_PROG_PASSWORD";
std::string StartProgPassword(std::string* warning = nullptr);

// Up to `width` decimal digits, padded to `width`; nothing for other text.
std::optional<std::string> NormalizeDigits(std::string_view text, std::size_t width);

// A setting entered in the four-digit dialog: digits only, padded to four.
// Returns nothing when the text is not up to four decimal digits.
std::optional<std::string> NormalizeFourDigits(std::string_view text);

}  // namespace zelpaq
