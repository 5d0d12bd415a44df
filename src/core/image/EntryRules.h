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

// Decimal conversion of a field's text; empty or non-digit text gives nothing.
std::optional<long long> ParseDecimal(std::string_view text);

// Result of leaving a field: the text it then holds, or the message to show
// (the text is then left as it was and the focus goes back).
struct ExitResult {
  std::string text;
  std::optional<std::string> error;
};

ExitResult IdExit(const std::string& text);        // 0-2097151, padded to 7
ExitResult LcdLevelExit(const std::string& text);  // 0-31, padded to 2
std::string PasswordExit(const std::string& text); // padded to 4
std::string DigitExit(const std::string& text);    // "0" when empty

// Programming password: four digits, packed BCD for sending. Byte 0 holds the
// third and fourth digits, byte 1 the first and second, earlier digit high.
using PasswordBcd = std::array<std::uint8_t, 2>;
PasswordBcd PackPasswordBcd(std::string_view fourDigits);

inline constexpr const char* kDefaultProgPassword = "9174";

// The programming password a run starts with: the environment variable
// ZELPAQ_PROG_PASSWORD when it holds one to four digits, else the factory
// default. A variable that is set but unusable is reported in `warning`, and
// the default is returned; the caller decides whether to go on with it.
inline constexpr const char* kProgPasswordVariable = "ZELPAQ_PROG_PASSWORD";
std::string StartProgPassword(std::string* warning = nullptr);

// A setting entered in the four-digit dialog: digits only, padded to four.
// Returns nothing when the text is not up to four decimal digits.
std::optional<std::string> NormalizeFourDigits(std::string_view text);

}  // namespace zelpaq
