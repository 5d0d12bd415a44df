// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "image/FieldTable.h"
#include "image/FormFields.h"

namespace zelpaq {
namespace {

FormFields Shown(const PagerImage& image, bool legacy = false) {
  FormFields form;
  ImageToForm(image.data(), legacy, form);
  return form;
}

TEST(ImageToForm, ShowsTheNewRecord) {
  const FormFields f = Shown(NewImage());
  EXPECT_EQ(f.idText, (std::array<std::string, 6>{"1234567", "1234565", "1234561", "1234562", "1234563", "1234564"}));
  EXPECT_EQ(f.idEnabled, (std::array<bool, 6>{true, true, false, false, false, false}));
  EXPECT_EQ(f.idPublic, (std::array<bool, 6>{false, true, true, true, true, true}));
  EXPECT_EQ(f.language, 1);
  EXPECT_EQ(f.password, "9174");
  EXPECT_EQ(f.unreadAlarm, "3");
  EXPECT_EQ(f.sequentialTime, "0");
  EXPECT_EQ(f.lcdLevel, "10");
  EXPECT_TRUE(f.rfInverse);
  EXPECT_TRUE(f.manualProgramming);
  EXPECT_TRUE(f.testMode);
  EXPECT_FALSE(f.unreadAlarmEnabled || f.dateDdmm || f.msgHiLoSwitch || f.twoLine || f.numericChinese ||
               f.privateNumericOnly || f.lcdOffIdle);
  EXPECT_EQ(f.funType, (std::array<int, 4>{1, 1, 1, 1}));
  EXPECT_EQ(f.baud, 1);
  EXPECT_EQ(f.logo, "ALPHA-NUMERI  ");
}

TEST(ImageToForm, OddBytes) {
  PagerImage image = NewImage();
  image[31] = 0xAB;  // password nibbles above 9
  image[38] = 0x01;  // language by its low nibble
  image[28] = 0x35;  // high nibble ignored
  image[46] = 0x2D;  // LCD level: low five bits
  image[80] = 0;     // logo ends at the first zero byte
  const FormFields f = Shown(image);
  EXPECT_EQ(f.password, ":;74");
  EXPECT_EQ(f.language, 1);
  EXPECT_EQ(f.sequentialTime, "5");
  EXPECT_EQ(f.lcdLevel, "13");
  EXPECT_EQ(f.logo, "ALPH");
  image[38] = 0x37;
  EXPECT_EQ(Shown(image).language, kNoChoice);
}

TEST(ImageToForm, CodesWithoutAButtonShowNoChoice) {
  PagerImage image = NewImage();
  image[40] = 0x33;  // Fun A and B: no button
  image[41] = 0x20;  // Fun C 4-bit, Fun D 14-bit
  image[39] = 7;     // no baud button
  // Choices made before do not stay: they would claim a code the record lacks.
  FormFields f;
  f.funType = {2, 0, 1, 1};
  f.baud = 2;
  ImageToForm(image.data(), false, f);
  EXPECT_EQ(f.funType, (std::array<int, 4>{kNoChoice, kNoChoice, 0, 2}));
  EXPECT_EQ(f.baud, kNoChoice);
}

TEST(ImageToForm, LegacyRecordShowsLogoAndLcdFromTheirLegacyPlaces) {
  PagerImage legacy = NewImage();
  legacy[42] = 7;
  const char* logo = "OLD PAGER LOGO";
  std::copy(logo, logo + 14, legacy.begin() + 72);
  const FormFields f = Shown(legacy, true);
  EXPECT_EQ(f.lcdLevel, "07");
  EXPECT_EQ(f.logo, logo);

  // Collected again, they go to the current places.
  PagerImage image = NewImage();
  ASSERT_FALSE(FormToImage(f, image));
  EXPECT_EQ(image[46], 7);
  EXPECT_EQ(std::string(image.begin() + 76, image.begin() + 90), logo);
}

TEST(FormToImage, RoundTripOfTheNewRecordChangesOnlyNormalisedBytes) {
  const PagerImage before = NewImage();
  PagerImage image = before;
  ASSERT_FALSE(FormToImage(Shown(before), image));
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (i == 28) {
      EXPECT_EQ(image[i], 0x00) << "sequential time 0x30 is collected as its digit";
    } else {
      EXPECT_EQ(image[i], before[i]) << "byte " << i;
    }
  }
}

TEST(FormToImage, KeepsBitsAndBytesNoControlCovers) {
  PagerImage image{};
  image.fill(0xFF);
  FormFields f = Shown(NewImage());
  ASSERT_FALSE(FormToImage(f, image));
  EXPECT_EQ(image[24] & 0x02, 0x02) << "byte 24 bit 1";
  EXPECT_EQ(image[25] & 0xF8, 0xF8) << "byte 25 bits 3-7";
  for (std::size_t i : {3u, 11u, 15u, 19u, 23u, 27u, 32u, 37u, 42u, 45u, 47u, 75u, 90u, 127u}) {
    EXPECT_EQ(image[i], 0xFF) << "byte " << i;
  }
  EXPECT_EQ(image[7], 0xC0) << "the enable byte is rewritten whole";
  EXPECT_EQ(image[26], 0x3E) << "the type byte is rewritten whole";
}

TEST(FormToImage, Encodings) {
  FormFields f = Shown(NewImage());
  f.idText[0] = "9999999";  // masked to 21 bits
  f.lcdLevel = "45";        // no range check here
  f.logo = "ABC";
  f.language = kNoChoice;
  f.manualProgramming = false;
  f.testMode = false;
  f.lcdOffIdle = true;
  f.funType = {kNoChoice, 2, 0, 1};
  f.baud = kNoChoice;
  PagerImage image = NewImage();
  image[39] = 0x09;
  ASSERT_FALSE(FormToImage(f, image));
  EXPECT_EQ(image[0], 0x18);
  EXPECT_EQ(image[1], 0x96);
  EXPECT_EQ(image[2], 0x7F);
  EXPECT_EQ(image[46], 0x2D);
  EXPECT_EQ(std::string(image.begin() + 76, image.begin() + 90), "ABC           ");
  EXPECT_EQ(image[38], 0x2F);
  EXPECT_EQ(image[25], 0x25) << "manual off sets bit 0; bit 5 kept";
  EXPECT_EQ(image[40], 0x20);
  EXPECT_EQ(image[41], 0x10);
  EXPECT_EQ(image[39], 0x09) << "no baud button checked keeps the byte";
}

TEST(FormToImage, LongLogoKeepsFourteenCharacters) {
  FormFields f = Shown(NewImage());
  f.logo = "ABCDEFGHIJKLMNOP";
  PagerImage image = NewImage();
  ASSERT_FALSE(FormToImage(f, image));
  EXPECT_EQ(std::string(image.begin() + 76, image.begin() + 90), "ABCDEFGHIJKLMN");
  EXPECT_EQ(image[90], 0x00);
}

TEST(FormToImage, UneditedOddPasswordGoesBackAsItCame) {
  PagerImage image = NewImage();
  image[31] = 0xAB;
  PagerImage collected = NewImage();
  ASSERT_FALSE(FormToImage(Shown(image), collected));
  EXPECT_EQ(collected[31], 0xAB);
}

TEST(FormToImage, ShortFieldsAreCollectedAsTheirExitRuleLeavesThem) {
  struct Case {
    std::string FormFields::*field;
    const char* text;
    std::size_t byte;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {&FormFields::lcdLevel, "5", 46, 5},      {&FormFields::unreadAlarm, "", 29, 0},
      {&FormFields::sequentialTime, "", 28, 0}, {&FormFields::password, "7", 30, 0x07},
      {&FormFields::password, "", 31, 0x00},
  };
  for (const auto& c : cases) {
    FormFields f = Shown(NewImage());
    f.*c.field = c.text;
    PagerImage image = NewImage();
    ASSERT_FALSE(FormToImage(f, image));
    EXPECT_EQ(image[c.byte], c.expected) << "'" << c.text << "' into byte " << c.byte;
  }
}

TEST(FormToImage, FieldWithoutANumberChangesNothing) {
  for (const char* id : {"", "12a"}) {
    FormFields f = Shown(NewImage());
    f.logo = "CHANGED";
    f.idText[3] = id;
    PagerImage image = NewImage();
    const auto error = FormToImage(f, image);
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, std::string("'") + id + "' is not a valid integer value");
    EXPECT_EQ(image, NewImage());
  }
  FormFields f = Shown(NewImage());
  f.lcdLevel = "";
  PagerImage image = NewImage();
  EXPECT_TRUE(FormToImage(f, image));
  EXPECT_EQ(image, NewImage());
}

// Records holding what no field shows as it is, each named, and random ones.
struct OddRecord {
  const char* name;
  PagerImage image;
};

std::vector<OddRecord> OddRecords() {
  const auto with = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes) {
    PagerImage image = NewImage();
    for (const auto& [at, value] : bytes) image[at] = value;
    return image;
  };
  std::vector<OddRecord> records = {
      {"built-in: sequential time 0x30", NewImage()},
      {"Fun types 3, 15, 10 and 9", with({{40, 0xF3}, {41, 0x9A}})},
      {"baud code 3", with({{39, 0x03}})},
      {"baud code 0xFF", with({{39, 0xFF}})},
      {"language 7", with({{38, 0x37}})},
      {"language 15 in a high nibble of 4", with({{38, 0x4F}})},
      {"language French in a high nibble of 0", with({{38, 0x05}})},
      {"LCD level 0x2D", with({{46, 0x2D}})},
      {"ID high bits", with({{0, 0xF2}, {20, 0xE0}})},
      {"password nibbles above 9", with({{30, 0xFE}, {31, 0xAB}})},
      {"unread alarm 0xD5", with({{29, 0xD5}})},
      {"logo with a zero inside", with({{78, 0x00}, {79, 0x80}})},
      {"enable and type bytes full", with({{7, 0xFF}, {26, 0xFF}})},
      {"option bits no box shows", with({{24, 0xFF}, {25, 0xFF}})},
  };
  std::mt19937 random(2023);
  for (int n = 0; n < 40; ++n) {
    PagerImage image{};
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    records.push_back({"random", image});
  }
  return records;
}

std::string Differences(const PagerImage& a, const PagerImage& b) {
  std::string text;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (a[i] != b[i])
      text += "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " -> " + std::to_string(b[i]) + "; ";
  }
  return text;
}

// A value of the field other than `now`, as a user would enter it.
std::vector<FormFields> Edits(const ImageField& field, const FormFields& now) {
  std::vector<FormFields> edits;
  auto add = [&](auto value) {
    FormFields form = now;
    ValueOf<decltype(value)>(field, form) = value;
    if (!SameValue(field, form, now)) edits.push_back(form);
  };
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
    case FieldKind::Count:
    case FieldKind::Digits:
      add(std::string(FieldWidth(field), '0'));
      add(std::string(FieldWidth(field), '1'));
      break;
    case FieldKind::Text:
      add(std::string("EDITED"));
      break;
    case FieldKind::Flag:
      add(!ValueOf<bool>(field, now));
      break;
    case FieldKind::Choice:
      for (int index = 0; index < static_cast<int>(field.choices.size()); ++index) add(index);
      break;
  }
  return edits;
}

TEST(CollectEdits, NoEditKeepsEveryByte) {
  for (const OddRecord& record : OddRecords()) {
    PagerImage image = record.image;
    ASSERT_FALSE(CollectEdits(Shown(record.image), image));
    EXPECT_EQ(Differences(record.image, image), "") << record.name;
  }
}

TEST(CollectEdits, AnEditChangesOnlyItsOwnBits) {
  for (const OddRecord& record : OddRecords()) {
    const FormFields shown = Shown(record.image);
    for (const ImageField& field : ImageFields()) {
      for (const FormFields& edited : Edits(field, shown)) {
        PagerImage image = record.image;
        ASSERT_FALSE(CollectEdits(edited, image));
        // The field's bits as the mapping writes the edit, every other bit as it was.
        PagerImage expected = record.image;
        CollectField(field, edited, expected);
        EXPECT_EQ(Differences(expected, image), "") << record.name << ", " << field.key;
        EXPECT_TRUE(SameValue(field, Shown(image), edited) || field.kind == FieldKind::Text)
            << record.name << ", " << field.key;
      }
    }
  }
}

TEST(CollectEdits, FieldWithoutANumberChangesNothing) {
  FormFields f = Shown(NewImage());
  f.logo = "CHANGED";
  f.idText[2] = "";
  PagerImage image = NewImage();
  const auto error = CollectEdits(f, image);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "'' is not a valid integer value");
  EXPECT_EQ(image, NewImage());
}

TEST(HoldsUnshownCode, NamesTheFieldsWhoseBitsTheirValueDoesNotTell) {
  std::map<std::string, std::set<std::string>> expected = {
      {"built-in: sequential time 0x30", {"sequential_time"}},
      {"Fun types 3, 15, 10 and 9", {"fun_a", "fun_b", "fun_c", "fun_d"}},
      {"baud code 3", {"baud"}},
      {"baud code 0xFF", {"baud"}},
      {"language 7", {"language"}},
      {"language 15 in a high nibble of 4", {"language"}},
      {"language French in a high nibble of 0", {"language"}},
      {"LCD level 0x2D", {"lcd_level"}},
      {"ID high bits", {"id1", "id6"}},
      {"password nibbles above 9", {}},  // shown as ':' to '?' and collected back
      {"unread alarm 0xD5", {"unread_alarm"}},
      {"logo with a zero inside", {"logo"}},
      {"enable and type bytes full", {}},  // bits no field covers are no field's
      {"option bits no box shows", {}},
  };
  for (const OddRecord& record : OddRecords()) {
    if (std::string(record.name) == "random") continue;
    std::set<std::string> got;
    for (const ImageField& field : ImageFields()) {
      if (HoldsUnshownCode(field, record.image)) got.insert(field.key);
    }
    // The built-in sequential time is in every record made from it.
    if (std::string(record.name) != "built-in: sequential time 0x30") got.erase("sequential_time");
    EXPECT_EQ(got, expected[record.name]) << record.name;
  }
}

TEST(FieldCode, TheFieldsBitsAsOneNumber) {
  PagerImage image = NewImage();
  image[40] = 0xF3;
  EXPECT_EQ(FieldCode(*FindImageField("fun_a"), image.data()), 0x3u);
  EXPECT_EQ(FieldCode(*FindImageField("fun_b"), image.data()), 0xFu);
  EXPECT_EQ(FieldCode(*FindImageField("sequential_time"), image.data()), 0x30u);
  EXPECT_EQ(FieldCode(*FindImageField("id1"), image.data()), 0x12D687u);
  EXPECT_EQ(FieldCode(*FindImageField("id1_enabled"), image.data()), 1u);
}

}  // namespace
}  // namespace zelpaq
