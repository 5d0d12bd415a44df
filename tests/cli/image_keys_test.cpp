// `set` against the field table: for every key, the bits a set can change
// are exactly the field's bits, whatever the image around them holds.
#include <gtest/gtest.h>

#include <map>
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
      if (field.kind == FieldKind::Text && value.find('\\') != std::string::npos) continue;  // ends at the zero byte
      PagerImage image = NewImage();
      SetImageField(image, field.key, value);
      std::string expected = value;
      if (field.kind == FieldKind::Text) expected.resize(FieldWidth(field), ' ');  // filled with spaces
      if (field.kind == FieldKind::Id || field.kind == FieldKind::Number || field.kind == FieldKind::Count) {
        expected = std::to_string(std::stoll(value));
      }
      EXPECT_EQ(PlainText(ShowImage(image)[field.key]), expected) << field.key << "=" << value;
    }
  }
}

TEST(SetImageField, RefusedValuesChangeNothing) {
  const std::pair<const char*, const char*> refused[] = {
      {"id1", "2097152"}, {"lcd_level", "32"},        {"unread_alarm", "10"}, {"unread_alarm", "010"},
      {"password", ""},   {"password", "12345"},     {"baud", "300"},        {"language", "Klingon"},
      {"rf_inverse", "yes"}, {"logo", "ABCDEFGHIJKLMNO"}, {"colour", "red"},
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
      {{"unread_alarm", "05"}, {"unread_alarm", "5"}},
      {{"sequential_time", "0009"}, {"sequential_time", "9"}},
      {{"lcd_level", "00031"}, {"lcd_level", "31"}},
      {{"id2", "000000000000000000000042"}, {"id2", "42"}},
      {{"baud", "01200"}, {"baud", "1200"}},
      {{"fun_c", "014"}, {"fun_c", "14"}},
      {{"password", "0012"}, {"password", "0012"}},
  };
  for (const auto& [set, shown] : cases) {
    PagerImage image = NewImage();
    SetImageField(image, set.first, set.second);
    EXPECT_EQ(PlainText(ShowImage(image)[shown.first]), shown.second) << set.first << "=" << set.second;
  }
}

}  // namespace
}  // namespace zelpaq::cli
