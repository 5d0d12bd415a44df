// SPDX-License-Identifier: GPL-3.0-or-later
// The field table against what the mapping really does: every field writes
// exactly the bits its row says, its shown value depends on exactly the bits
// its row says, and the rows do not share bits, keys, controls or values.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "image/FieldTable.h"

namespace zelpaq {
namespace {

using Masks = std::map<std::size_t, std::uint8_t>;  // byte -> bits

Masks Written(const ImageField& field) {
  Masks masks;
  for (const FieldBits& b : field.bits) masks[b.byte] |= b.mask;
  return masks;
}

Masks Shown(const ImageField& field) {
  Masks masks;
  for (const FieldBits& b : field.bits) masks[b.byte] |= b.shown;
  return masks;
}

std::string MasksText(const Masks& masks) {
  std::string text;
  for (const auto& [byte, bits] : masks) {
    if (bits != 0) text += "byte " + std::to_string(byte) + " bits " + std::to_string(bits) + "; ";
  }
  return text;
}

// Adds the bits in which `a` and `b` differ.
void AddChanges(const PagerImage& a, const PagerImage& b, Masks& masks) {
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (a[i] != b[i]) masks[i] |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  }
}

std::vector<PagerImage> Backgrounds() {
  PagerImage zeros{};
  PagerImage ones{};
  ones.fill(0xFF);
  std::vector<PagerImage> images{zeros, ones, NewImage()};
  std::mt19937 random(14);
  for (int n = 0; n < 8; ++n) {
    PagerImage image{};
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    images.push_back(image);
  }
  return images;
}

// `base` with the field set to each of a spread of its values: the ends of
// its range, every choice and none, both flag values.
std::vector<FormFields> Samples(const ImageField& field, const FormFields& base = {}) {
  std::vector<FormFields> samples;
  auto add = [&](auto value) {
    FormFields form = base;
    ValueOf<decltype(value)>(field, form) = value;
    samples.push_back(form);
  };
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
    case FieldKind::Count:
    case FieldKind::Digits:
      for (long long value : {0LL, 1LL, FieldMax(field) / 2, FieldMax(field)}) add(std::to_string(value));
      add(std::string());
      break;
    case FieldKind::Text:
      for (const char* text : {"", "A", "\x01\x80~", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) add(std::string(text));
      break;
    case FieldKind::Flag:
      add(false);
      add(true);
      break;
    case FieldKind::Choice:
      for (int index = kNoChoice; index <= static_cast<int>(field.choices.size()); ++index) add(index);
      break;
  }
  return samples;
}

FormFields NewForm() {
  FormFields form;
  ImageToForm(NewImage().data(), false, form);
  return form;
}

FieldValue ShownIn(const ImageField& field, const PagerImage& image, bool legacy = false) {
  FormFields form;
  ShowField(field, image.data(), legacy, form);
  return ShownValue(field, form);
}

TEST(FieldTable, EachFieldWritesExactlyItsBits) {
  for (const ImageField& field : ImageFields()) {
    Masks changed;
    for (const PagerImage& background : Backgrounds()) {
      for (const FormFields& form : Samples(field)) {
        PagerImage image = background;
        CollectField(field, form, image);
        AddChanges(background, image, changed);
      }
    }
    EXPECT_EQ(MasksText(changed), MasksText(Written(field))) << field.key;
  }
}

TEST(FieldTable, EachShownValueDependsOnExactlyItsShownBits) {
  for (const ImageField& field : ImageFields()) {
    Masks depends;
    for (const PagerImage& background : Backgrounds()) {
      const FieldValue before = ShownIn(field, background);
      for (std::size_t byte = 0; byte < kImageSize; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
          PagerImage flipped = background;
          flipped[byte] ^= static_cast<std::uint8_t>(1 << bit);
          if (ShownIn(field, flipped) != before) depends[byte] |= static_cast<std::uint8_t>(1 << bit);
        }
      }
    }
    EXPECT_EQ(MasksText(depends), MasksText(Shown(field))) << field.key;
    for (const auto& [byte, shown] : Shown(field)) {
      EXPECT_EQ(shown & ~Written(field)[byte], 0) << field.key << ": a shown bit that setting cannot change";
    }
  }
}

TEST(FieldTable, ALegacyRecordShowsEveryFieldAsTheCurrentOneDoes) {
  for (const PagerImage& image : Backgrounds()) {
    const PagerImage legacy = ToLegacyLayout(image);
    for (const ImageField& field : ImageFields()) {
      EXPECT_EQ(ShownIn(field, legacy, true), ShownIn(field, image)) << field.key;
    }
  }
}

TEST(FieldTable, FormToImageWritesOnlyTheFieldsAndTheWholeBytes) {
  Masks allowed;
  for (const ImageField& field : ImageFields()) {
    for (const auto& [byte, bits] : Written(field)) allowed[byte] |= bits;
  }
  for (std::size_t byte : kWholeBytes) allowed[byte] = 0xFF;
  Masks changed;
  for (const PagerImage& background : Backgrounds()) {
    PagerImage image = background;
    ASSERT_FALSE(FormToImage(NewForm(), image));
    AddChanges(background, image, changed);
  }
  for (const auto& [byte, bits] : changed) EXPECT_EQ(bits & ~allowed[byte], 0) << "byte " << byte;
}

TEST(FieldTable, RowsShareNoBitsKeysControlsOrValues) {
  Masks taken;
  std::set<std::string> keys;
  std::set<std::string> controls;
  for (const ImageField& field : ImageFields()) {
    EXPECT_TRUE(keys.insert(field.key).second) << field.key;
    EXPECT_EQ(FindImageField(field.key), &field);
    for (const std::string& control : field.controls) EXPECT_TRUE(controls.insert(control).second) << control;
    EXPECT_FALSE(field.help.empty()) << field.key;
    for (const auto& [byte, bits] : Written(field)) {
      EXPECT_LT(byte, kImageSize) << field.key;
      EXPECT_EQ(taken[byte] & bits, 0) << field.key << " writes bits of another field in byte " << byte;
      taken[byte] |= bits;
    }
  }
  EXPECT_EQ(FindImageField("colour"), nullptr);

  // Each field keeps its value in a place of its own: setting one changes no
  // other field's value.
  const FormFields before = NewForm();
  for (const ImageField& field : ImageFields()) {
    for (const FormFields& form : Samples(field, before)) {
      for (const ImageField& other : ImageFields()) {
        if (&other == &field) continue;
        EXPECT_EQ(ShownValue(other, form), ShownValue(other, before)) << field.key << " moved " << other.key;
      }
    }
  }
}

// The record's map as documented: for every key, the window's control(s) and
// byte:written/shown bits. A row edited by mistake, or a field that moved,
// shows here.
TEST(FieldTable, RecordMapAsDocumented) {
  const std::string documented = R"(
id1 ID1Edit 0:ff/1f 1:ff/ff 2:ff/ff
id2 ID2Edit 4:ff/1f 5:ff/ff 6:ff/ff
id3 ID3Edit 8:ff/1f 9:ff/ff 10:ff/ff
id4 ID4Edit 12:ff/1f 13:ff/ff 14:ff/ff
id5 ID5Edit 16:ff/1f 17:ff/ff 18:ff/ff
id6 ID6Edit 20:ff/1f 21:ff/ff 22:ff/ff
id1_enabled ID1Enb 7:80/80
id2_enabled ID2Enb 7:40/40
id3_enabled ID3Enb 7:20/20
id4_enabled ID4Enb 7:10/10
id5_enabled ID5Enb 7:08/08
id6_enabled ID6Enb 7:04/04
id1_public ID1Type 26:01/01
id2_public ID2Type 26:02/02
id3_public ID3Type 26:04/04
id4_public ID4Type 26:08/08
id5_public ID5Type 26:10/10
id6_public ID6Type 26:20/20
logo LogoEdit 76:ff/ff 77:ff/ff 78:ff/ff 79:ff/ff 80:ff/ff 81:ff/ff 82:ff/ff 83:ff/ff 84:ff/ff 85:ff/ff 86:ff/ff 87:ff/ff 88:ff/ff 89:ff/ff
language ComboBox 38:ff/0f
password PwdEdit 31:ff/ff 30:ff/ff
unread_alarm UnReadEdit 29:ff/0f
sequential_time SequEdit 28:ff/0f
lcd_level LCDLevelEdit 46:ff/1f
baud bps512 bps1200 bps2400 39:ff/ff
fun_a FunA4 FunA7 FunA14 40:0f/0f
fun_b FunB4 FunB7 FunB14 40:f0/f0
fun_c FunC4 FunC7 FunC14 41:0f/0f
fun_d FunD4 FunD7 FunD14 41:f0/f0
rf_inverse RFInv 24:01/01
unread_alarm_enabled UrdAlarm 24:04/04
date_ddmm DateDisp 24:08/08
msg_hilo_switch MsgSwitch 24:10/10
two_line Msg2Line 24:20/20
numeric_chinese NumbChar 24:40/40
private_numeric_only Private4Bit 24:80/80
manual_programming ManualID 25:01/01
test_mode TestMode 25:02/02
lcd_off_idle LcdOff 25:04/04
)";
  std::string map = "\n";
  for (const ImageField& field : ImageFields()) {
    map += field.key;
    for (const std::string& control : field.controls) map += " " + control;
    for (const FieldBits& b : field.bits) {
      char part[16];
      std::snprintf(part, sizeof part, " %zu:%02x/%02x", b.byte, b.mask, b.shown);
      map += part;
    }
    map += "\n";
  }
  EXPECT_EQ(map, documented);
}

// A value with no name outside the window is none: a code with no choice,
// and digits with a nibble above 9 (the window shows such a nibble as ':').
TEST(FieldTable, ShownValuesOfOddCodes) {
  struct Case {
    const char* key;
    std::size_t byte;
    std::uint8_t value;
    FieldValue shown;
  };
  const Case cases[] = {
      {"unread_alarm", pos::kUnread, 0x0A, std::monostate{}},
      {"unread_alarm", pos::kUnread, 0x39, 9LL},  // only the low nibble is shown
      {"sequential_time", pos::kSequential, 0x0F, std::monostate{}},
      {"baud", pos::kBaud, 0x07, std::monostate{}},
      {"password", pos::kPasswordHigh, 0x42, std::string("4274")},
      {"password", pos::kPasswordLow, 0x9E, std::monostate{}},
      {"password", pos::kPasswordHigh, 0xA1, std::monostate{}},
  };
  for (const Case& c : cases) {
    PagerImage image = NewImage();
    image[c.byte] = c.value;
    EXPECT_EQ(ShownIn(*FindImageField(c.key), image), c.shown) << c.key << " " << int{c.value};
  }
  EXPECT_EQ(ShownIn(*FindImageField("password"), NewImage()), FieldValue(std::string("9174")));
}

}  // namespace
}  // namespace zelpaq
