// SPDX-License-Identifier: GPL-3.0-or-later
// `set` against the field table: for every key, the bits a set can change
// are exactly the field's bits, whatever the image around them holds.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <stdexcept>

#include "ImageKeys.h"

namespace zelpaq::cli {
namespace {

// Texts a user may give the key: the ends of its range, every choice, both flags.
std::vector<std::string> Values(const ImageField& field) {
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
    case FieldKind::Count:
      return {"0", std::to_string(FieldMax(field))};
    case FieldKind::Digits:
      return {std::string(FieldWidth(field), '0'), std::to_string(FieldMax(field))};
    case FieldKind::Text:
      return {"", std::string(FieldWidth(field), '~'), "\\x00\\x80"};
    case FieldKind::Flag:
      return {"true", "false"};
    case FieldKind::Choice: {
      std::vector<std::string> values;
      for (const FieldValue& choice : field.choices) {
        values.push_back(std::holds_alternative<std::string>(choice) ? std::get<std::string>(choice)
                                                                     : std::to_string(std::get<long long>(choice)));
      }
      return values;
    }
  }
  return {};
}

TEST(SetImageField, EveryKeyChangesExactlyItsFieldsBits) {
  PagerImage ones{};
  ones.fill(0xFF);
  for (const ImageField& field : ImageFields()) {
    std::map<std::size_t, std::uint8_t> footprint;
    for (const FieldBits& b : field.bits) footprint[b.byte] |= b.mask;
    std::map<std::size_t, std::uint8_t> changed;
    for (const PagerImage& background : {PagerImage{}, ones, NewImage()}) {
      for (const std::string& value : Values(field)) {
        PagerImage image = background;
        SetImageField(image, field.key, value);
        for (std::size_t i = 0; i < kImageSize; ++i) {
          if (image[i] != background[i]) changed[i] |= static_cast<std::uint8_t>(image[i] ^ background[i]);
        }
      }
    }
    EXPECT_EQ(changed, footprint) << field.key;
  }
}

TEST(SetImageField, ShowsBackWhatWasSet) {
  for (const ImageField& field : ImageFields()) {
    for (const std::string& value : Values(field)) {
      PagerImage image = NewImage();
      SetImageField(image, field.key, value);
      std::string expected = value;
      if (field.kind == FieldKind::Text) {
        // Filled with spaces; every byte shown, those past a zero byte too.
        expected += std::string(FieldWidth(field) - UnescapeLogo(value).size(), ' ');
      }
      if (field.kind == FieldKind::Id || field.kind == FieldKind::Number || field.kind == FieldKind::Count) {
        expected = std::to_string(std::stoll(value));
      }
      EXPECT_EQ(PlainText(ShowImage(image)[field.key]), expected) << field.key << "=" << value;
    }
  }
}

TEST(SetImageField, RefusedValuesChangeNothing) {
  const std::pair<const char*, const char*> refused[] = {
      {"id1", "2097152"},      {"lcd_level", "32"},
      {"unread_alarm", "10"},  {"unread_alarm", "010"},
      {"password", ""},        {"password", "12345"},
      {"baud", "300"},         {"language", "Klingon"},
      {"rf_inverse", "maybe"}, {"logo", "ABCDEFGHIJKLMNO"},
      {"colour", "red"},       {"logo", "\xc3\x9cnicode"},
      {"logo", "tab\there"},   {"logo", "a\\b"},
      {"logo", "\\x4"},        {"idl", "5"},
  };
  for (const auto& [key, value] : refused) {
    PagerImage image = NewImage();
    EXPECT_THROW(SetImageField(image, key, value), std::invalid_argument) << key << "=" << value;
    EXPECT_EQ(image, NewImage()) << key << "=" << value;
  }
}

// Numbers are decimal and their leading zeros mean nothing; a password is
// digits, kept as they are.
TEST(SetImageField, LeadingZerosMeanNothing) {
  const std::pair<const char*, const char*> cases[][2] = {
      {{"unread_alarm", "05"}, {"unread_alarm", "5"}}, {{"sequential_time", "0009"}, {"sequential_time", "9"}},
      {{"lcd_level", "00031"}, {"lcd_level", "31"}},   {{"id2", "000000000000000000000042"}, {"id2", "42"}},
      {{"baud", "01200"}, {"baud", "1200"}},           {{"fun_c", "014"}, {"fun_c", "14"}},
      {{"password", "0012"}, {"password", "0012"}},
  };
  for (const auto& [set, shown] : cases) {
    PagerImage image = NewImage();
    SetImageField(image, set.first, set.second);
    EXPECT_EQ(PlainText(ShowImage(image)[shown.first]), shown.second) << set.first << "=" << set.second;
  }
}

// Keys, booleans and choices are taken in any letter case; booleans in the
// usual words.
TEST(SetImageField, TakesKeysAndWordsInAnyCase) {
  const std::pair<const char*, const char*> cases[][2] = {
      {{"ID1", "5"}, {"id1", "5"}},
      {{"Lcd_Level", "7"}, {"lcd_level", "7"}},
      {{"rf_inverse", "True"}, {"rf_inverse", "true"}},
      {{"two_line", "YES"}, {"two_line", "true"}},
      {{"test_mode", "on"}, {"test_mode", "true"}},
      {{"date_ddmm", "1"}, {"date_ddmm", "true"}},
      {{"manual_programming", "No"}, {"manual_programming", "false"}},
      {{"lcd_off_idle", "OFF"}, {"lcd_off_idle", "false"}},
      {{"id2_enabled", "0"}, {"id2_enabled", "false"}},
      {{"id3_public", "FALSE"}, {"id3_public", "false"}},
      {{"LANGUAGE", "russian(nec)"}, {"language", "Russian(NEC)"}},
  };
  for (const auto& [set, shown] : cases) {
    for (const char* start : {"true", "false"}) {
      PagerImage image = NewImage();
      if (std::string(shown.first) != "id1" && std::string(shown.first) != "lcd_level" &&
          std::string(shown.first) != "language") {
        SetImageField(image, shown.first, start);
      }
      SetImageField(image, set.first, set.second);
      EXPECT_EQ(PlainText(ShowImage(image)[shown.first]), shown.second) << set.first << "=" << set.second;
    }
  }
}

// An unknown key names the keys it most likely meant.
TEST(FindKey, NamesTheClosestKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"idl", "idl: no such key; did you mean id1?"},
      {"IDL", "IDL: no such key; did you mean id1?"},
      {"id7", "id7: no such key; did you mean id1, id2, id3, id4, id5 or id6?"},
      {"langauge", "langauge: no such key; did you mean language?"},
      {"unread", "unread: no such key; did you mean unread_alarm or unread_alarm_enabled?"},
      {"baudrate", "baudrate: no such key; did you mean baud?"},
      {"lcd_levl", "lcd_levl: no such key; did you mean lcd_level?"},
      {"colour", "colour: no such key (zelpaq-cli keys lists them)"},
  };
  for (const auto& [key, message] : cases) {
    try {
      FindKey(key);
      ADD_FAILURE() << key << " was found";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// The logo is bytes: printable ASCII as typed, any other byte as \xNN, and
// shown the same way, every byte of it.
TEST(Logo, TakesAndShowsEveryByte) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\x00ABC", "\\x00ABC          "},
      {"ALPHA-NUMERIC!", "ALPHA-NUMERIC!"},
      {"\\x5c\\x7f\\xff~", "\\x5c\\x7f\\xff~          "},
      {"", "              "},
  };
  for (const auto& [set, shown] : cases) {
    PagerImage image = NewImage();
    SetImageField(image, "logo", set);
    EXPECT_EQ(ShowImage(image)["logo"], shown) << set;
  }
  PagerImage zeros = NewImage();
  for (std::size_t i = 0; i < pos::kLogoLength; ++i) zeros[pos::kLogo + i] = 0;
  zeros[pos::kLogo + 1] = 'A';
  EXPECT_EQ(ShowImage(zeros)["logo"],
            "\\x00A" + std::string("\\x00") + "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00");
}

TEST(Logo, RefusalSaysHowToWriteOtherBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"\xc3\x9cnicode", "'\xc3\x9c' is not printable ASCII"},
      {"tab\there", "\\x09 is not printable ASCII"},
      {"a\\b", "a backslash itself is \\x5c"},
  };
  for (const auto& [value, words] : cases) {
    PagerImage image = NewImage();
    try {
      SetImageField(image, "logo", value);
      ADD_FAILURE() << value << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\\xNN"), std::string::npos) << e.what();
    }
  }
}

// A value that does not tell the field's bits is shown with its raw code:
// a code that names no choice, or bits that `set` would write otherwise.
TEST(StoredCodes, GiveTheRawCodeOfValuesThatDoNotTellTheirBits) {
  struct Case {
    const char* key;
    std::size_t byte;
    std::uint8_t value;
    std::optional<unsigned> code;
    const char* shown;
  };
  const Case cases[] = {
      {"language", pos::kLanguage, 0x39, 0x39, "unknown (code 0x39)"},
      {"language", pos::kLanguage, 0x31, std::nullopt, "English"},
      {"language", pos::kLanguage, 0x01, 0x01, "English (stored as 0x01)"},
      {"baud", pos::kBaud, 5, 5, "unknown (code 0x05)"},
      {"baud", pos::kBaud, 1, std::nullopt, "1200"},
      {"id1_enabled", pos::kIdFlags, 0x00, std::nullopt, "false"},
      {"password", pos::kPasswordLow, 0x9E, 0x919E, "unknown (code 0x919E)"},
      {"password", pos::kPasswordLow, 0x99, std::nullopt, "9199"},
      {"unread_alarm", pos::kUnread, 0x0C, 0x0C, "unknown (code 0x0C)"},
      {"sequential_time", pos::kSequential, 0x03, std::nullopt, "3"},
      {"sequential_time", pos::kSequential, 0xF3, 0xF3, "3 (stored as 0xF3)"},
      {"lcd_level", pos::kLcdLevel, 0x2D, 0x2D, "13 (stored as 0x2D)"},
      {"id1", 0, 0xF2, 0xF2D687, "1234567 (stored as 0xF2D687)"},
  };
  // The built-in image's sequential time byte is 0x30, which shows as 0.
  EXPECT_EQ(StoredCodes(NewImage(), ShowImage(NewImage())), (nlohmann::ordered_json{{"sequential_time", 0x30}}));
  PagerImage base = NewImage();
  base[pos::kSequential] = 0;
  EXPECT_TRUE(StoredCodes(base, ShowImage(base)).empty());
  for (const Case& c : cases) {
    PagerImage image = base;
    image[c.byte] = c.value;
    const auto shown = ShowImage(image);
    const auto codes = StoredCodes(image, shown);
    EXPECT_EQ(CodeOf(codes, c.key), c.code) << c.key << " " << int{c.value};
    EXPECT_EQ(ShownText(shown[c.key], CodeOf(codes, c.key)), c.shown) << c.key;
    EXPECT_EQ(codes.size(), c.code ? 1U : 0U) << c.key << ": " << codes.dump();
  }
}

// Whatever bytes an image holds, each value `show` prints without a code is
// exactly what the image holds: `set` takes it back as it stands and leaves
// every byte as it was. A value with no name always has its code.
TEST(StoredCodes, EveryValueShownWithoutACodeIsWhatTheImageHolds) {
  std::mt19937 random(128);
  for (int n = 0; n < 300; ++n) {
    PagerImage image{};
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    const auto shown = ShowImage(image);
    const auto codes = StoredCodes(image, shown);
    FormFields form;
    ImageToForm(image.data(), false, form);
    for (const ImageField& field : ImageFields()) {
      const auto& value = shown[field.key];
      // The codes rest on this: a shown value is null exactly when it has no name.
      EXPECT_EQ(value.is_null(), std::holds_alternative<std::monostate>(ShownValue(field, form))) << field.key;
      if (value.is_null()) {
        EXPECT_TRUE(codes.contains(field.key)) << field.key;
        continue;
      }
      PagerImage set = image;
      try {
        SetImageField(set, field.key, PlainText(value));
        EXPECT_EQ(ShowImage(set)[field.key], value) << field.key;
        if (!codes.contains(field.key)) {
          EXPECT_EQ(set, image) << field.key << "=" << PlainText(value);
        }
      } catch (const std::invalid_argument& e) {
        ADD_FAILURE() << "show printed " << field.key << "=" << PlainText(value) << ", set refuses it: " << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace zelpaq::cli
