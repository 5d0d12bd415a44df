// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>

#include "image/EntryRules.h"
#include "image/FieldTable.h"

namespace zelpaq {
namespace {

TEST(KeyFilter, DigitsAndControlCharactersPass) {
  for (char32_t c : {U'0', U'5', U'9', U'\b', U'\r', U'\x1b', U'\x16'}) EXPECT_TRUE(IsNumericKey(c)) << int(c);
  for (char32_t c : {U'a', U'Z', U' ', U'-', U'.', U'+', U'\x7f', U'\u00e9', U'\u0663'}) {
    EXPECT_FALSE(IsNumericKey(c)) << int(c);
  }
  EXPECT_EQ(FilterDigits("12-3 4.5x"), "12345");
}

// The exit rule of the field a key names.
ExitResult Exit(const char* key, const std::string& text) { return FieldExit(*FindImageField(key), text); }

struct ExitCase {
  const char* text;
  const char* shown;  // text after leaving the field
  const char* error;  // message shown instead, or nullptr
};

TEST(ExitRules, Id) {
  const ExitCase cases[] = {
      {"123456", "0123456", nullptr},   {"2097151", "2097151", nullptr},  {"0", "0000000", nullptr},
      {"2097152", "2097152", kIdError}, {"9999999", "9999999", kIdError}, {"", "", "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    const ExitResult r = Exit("id3", c.text);
    EXPECT_EQ(r.text, c.shown) << c.text;
    EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.text;
  }
}

TEST(ExitRules, LcdLevel) {
  const ExitCase cases[] = {
      {"5", "05", nullptr},
      {"31", "31", nullptr},
      {"32", "32", kLcdLevelError},
      {"", "", "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    const ExitResult r = Exit("lcd_level", c.text);
    EXPECT_EQ(r.text, c.shown) << c.text;
    EXPECT_EQ(r.error.value_or(""), c.error ? c.error : "") << c.text;
  }
}

TEST(ExitRules, PaddedFields) {
  EXPECT_EQ(Exit("password", "").text, "0000");
  EXPECT_EQ(Exit("password", "7").text, "0007");
  EXPECT_EQ(Exit("password", "1234").text, "1234");
  EXPECT_EQ(Exit("unread_alarm", "").text, "0");
  EXPECT_EQ(Exit("unread_alarm", "7").text, "7");
  EXPECT_EQ(Exit("sequential_time", "").text, "0");
}

TEST(ProgrammingPassword, PacksThirdAndFourthDigitsFirst) {
  EXPECT_EQ(PackPasswordBcd("9174"), (PasswordBcd{0x74, 0x91}));
  EXPECT_EQ(PackPasswordBcd("0000"), (PasswordBcd{0x00, 0x00}));
  EXPECT_EQ(PackPasswordBcd("1203"), (PasswordBcd{0x03, 0x12}));
}

TEST(ProgrammingPassword, StartsFromTheEnvironmentWhenItHoldsDigits) {
  struct Case {
    const char* variable;  // nullptr: not set
    const char* password;
    bool warns;
  };
  const Case cases[] = {
      {nullptr, "9174", false}, {"1234", "1234", false}, {"7", "0007", false},
      {"", "9174", false},      {"12345", "9174", true}, {"12a", "9174", true},
  };
  for (const Case& c : cases) {
    if (c.variable) {
      setenv(kProgPasswordVariable, c.variable, 1);
    } else {
      unsetenv(kProgPasswordVariable);
    }
    std::string warning;
    EXPECT_EQ(StartProgPassword(&warning), c.password) << (c.variable ? c.variable : "unset");
    EXPECT_EQ(!warning.empty(), c.warns) << (c.variable ? c.variable : "unset");
  }
  unsetenv(kProgPasswordVariable);
}

TEST(FourDigitSetting, PadsDigitsAndRefusesAnythingElse) {
  EXPECT_EQ(NormalizeFourDigits("25").value_or("?"), "0025");
  EXPECT_EQ(NormalizeFourDigits("").value_or("?"), "0000");
  EXPECT_EQ(NormalizeFourDigits("9999").value_or("?"), "9999");
  for (const char* bad : {"-5", "12a", "12345", " 12"}) EXPECT_FALSE(NormalizeFourDigits(bad)) << bad;
}

}  // namespace
}  // namespace zelpaq
