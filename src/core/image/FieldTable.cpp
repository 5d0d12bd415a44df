// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/FieldTable.h"

#include <algorithm>
#include <bit>
#include <string>
#include <type_traits>

namespace zelpaq {

namespace {

template <auto Member>
FieldSlot One(FormFields& form, std::size_t) {
  return &(form.*Member);
}
template <auto Member>
FieldSlot Each(FormFields& form, std::size_t index) {
  return &(form.*Member)[index];
}

FieldBits Whole(std::size_t byte, std::uint8_t shown = 0xFF) { return {byte, 0xFF, shown}; }
FieldBits Bits(std::size_t byte, std::uint8_t mask) { return {byte, mask, mask}; }

std::vector<FieldValue> Choices(const auto& values) {
  std::vector<FieldValue> choices;
  for (const auto& value : values) {
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>) {
      choices.emplace_back(static_cast<long long>(value));
    } else {
      choices.emplace_back(std::string(value));
    }
  }
  return choices;
}

// "id" + 1 + "_enabled", "ID" + 1 + "Enb"
std::string Nth(const char* prefix, std::size_t index, const char* suffix = "") {
  return prefix + std::to_string(index + 1) + suffix;
}

constexpr std::uint8_t kLanguageBase = 0x30;  // the language byte holds 0x30 + the index

// The rows, in the order the command line lists them. A new field is one
// row here (and, for the window, a control of that object name on a page).
std::vector<ImageField> BuildFields() {
  // clang-format off
  std::vector<ImageField> rows;
  for (std::size_t n = 0; n < 6; ++n) {
    const std::size_t at = IdOffset(static_cast<int>(n));
    rows.push_back({.key = Nth("id", n), .kind = FieldKind::Id, .controls = {Nth("ID", n, "Edit")},
                    .bits = {Whole(at, 0x1F), Whole(at + 1), Whole(at + 2)}, .slot = Each<&FormFields::idText>,
                    .index = n, .help = Nth("ID", n, ", a pager address"), .max = kMaxId, .digits = kIdDigits,
                    .refusal = kIdError});
  }
  for (std::size_t n = 0; n < 6; ++n) {
    rows.push_back({.key = Nth("id", n, "_enabled"), .kind = FieldKind::Flag, .controls = {Nth("ID", n, "Enb")},
                    .bits = {Bits(pos::kIdFlags, static_cast<std::uint8_t>(0x80 >> n))},
                    .slot = Each<&FormFields::idEnabled>, .index = n, .help = Nth("ID", n, " is received")});
  }
  for (std::size_t n = 0; n < 6; ++n) {
    rows.push_back({.key = Nth("id", n, "_public"), .kind = FieldKind::Flag, .controls = {Nth("ID", n, "Type")},
                    .bits = {Bits(pos::kIdTypes, static_cast<std::uint8_t>(0x01 << n))},
                    .slot = Each<&FormFields::idPublic>, .index = n,
                    .help = Nth("messages to ID", n, " are public, not private")});
  }
  ImageField logo{.key = "logo", .kind = FieldKind::Text, .controls = {"LogoEdit"},
                  .slot = One<&FormFields::logo>, .help = "the logo text"};
  for (std::size_t i = 0; i < pos::kLogoLength; ++i) logo.bits.push_back(Whole(pos::kLogo + i));
  rows.push_back(logo);
  rows.push_back({.key = "language", .kind = FieldKind::Choice, .controls = {"ComboBox"},
                  .bits = {Whole(pos::kLanguage, 0x0F)}, .slot = One<&FormFields::language>,
                  .help = "display language", .choices = Choices(kLanguages), .codeBase = kLanguageBase,
                  .noneCode = kLanguageBase - 1});
  rows.push_back({.key = "password", .kind = FieldKind::Digits, .controls = {"PwdEdit"},
                  .bits = {Whole(pos::kPasswordHigh), Whole(pos::kPasswordLow)}, .slot = One<&FormFields::password>,
                  .help = "the pager's own password", .refusal = "four digits (0000-9999)"});
  rows.push_back({.key = "unread_alarm", .kind = FieldKind::Count, .controls = {"UnReadEdit"},
                  .bits = {Whole(pos::kUnread, 0x0F)}, .slot = One<&FormFields::unreadAlarm>,
                  .help = "unread alarm time, minutes", .refusal = "a number of minutes from 0 to 9"});
  rows.push_back({.key = "sequential_time", .kind = FieldKind::Count, .controls = {"SequEdit"},
                  .bits = {Whole(pos::kSequential, 0x0F)}, .slot = One<&FormFields::sequentialTime>,
                  .help = "sequential time, minutes", .refusal = "a number of minutes from 0 to 9"});
  rows.push_back({.key = "lcd_level", .kind = FieldKind::Number, .controls = {"LCDLevelEdit"},
                  .bits = {Whole(pos::kLcdLevel, 0x1F)}, .slot = One<&FormFields::lcdLevel>, .help = "LCD level",
                  .max = 31, .digits = 2, .refusal = kLcdLevelError});
  ImageField baud{.key = "baud", .kind = FieldKind::Choice, .bits = {Whole(pos::kBaud)},
                  .slot = One<&FormFields::baud>, .help = "bit rate, bit/s", .choices = Choices(kBaudRates)};
  for (int rate : kBaudRates) baud.controls.push_back("bps" + std::to_string(rate));
  rows.push_back(baud);
  for (std::size_t x = 0; x < 4; ++x) {
    const std::string letter(1, static_cast<char>('A' + x));
    ImageField fun{.key = "fun_" + std::string(1, static_cast<char>('a' + x)), .kind = FieldKind::Choice,
                   .bits = {Bits(x < 2 ? pos::kFunAB : pos::kFunCD, x % 2 == 0 ? 0x0F : 0xF0)},
                   .slot = Each<&FormFields::funType>, .index = x,
                   .help = "Fun " + letter + " messages, bits per character", .choices = Choices(kFunBits),
                   .noneCode = 0};  // the "4" buttons are not consulted: nothing chosen is 4-bit
    for (int bits : kFunBits) fun.controls.push_back("Fun" + letter + std::to_string(bits));
    rows.push_back(fun);
  }
  struct Option {
    const char* key;
    const char* control;
    FieldSlot (*slot)(FormFields&, std::size_t);
    std::size_t byte;
    std::uint8_t mask;
    const char* help;
    bool inverted;  // checked when the bit is clear
  };
  const Option options[] = {
      {"rf_inverse", "RFInv", One<&FormFields::rfInverse>, pos::kOptions1, 0x01, "RF signal inverse", false},
      {"unread_alarm_enabled", "UrdAlarm", One<&FormFields::unreadAlarmEnabled>, pos::kOptions1, 0x04,
       "unread alarm on", false},
      {"date_ddmm", "DateDisp", One<&FormFields::dateDdmm>, pos::kOptions1, 0x08, "date shown DD/MM, not MM/DD",
       false},
      {"msg_hilo_switch", "MsgSwitch", One<&FormFields::msgHiLoSwitch>, pos::kOptions1, 0x10,
       "14-bit messages: high and low byte swapped", false},
      {"two_line", "Msg2Line", One<&FormFields::twoLine>, pos::kOptions1, 0x20, "messages on two lines", false},
      {"numeric_chinese", "NumbChar", One<&FormFields::numericChinese>, pos::kOptions1, 0x40,
       "numeric characters for Chinese (0..9ABCDE)", false},
      {"private_numeric_only", "Private4Bit", One<&FormFields::privateNumericOnly>, pos::kOptions1, 0x80,
       "private messages numeric (4-bit) only", false},
      {"manual_programming", "ManualID", One<&FormFields::manualProgramming>, pos::kOptions2, 0x01,
       "IDs can be programmed on the pager's keys", true},  // the bit disables it
      {"test_mode", "TestMode", One<&FormFields::testMode>, pos::kOptions2, 0x02, "alert in test mode", false},
      {"lcd_off_idle", "LcdOff", One<&FormFields::lcdOffIdle>, pos::kOptions2, 0x04, "LCD off while idle", false},
  };
  for (const Option& o : options) {
    rows.push_back({.key = o.key, .kind = FieldKind::Flag, .controls = {o.control}, .bits = {Bits(o.byte, o.mask)},
                    .slot = o.slot, .help = o.help, .inverted = o.inverted});
  }
  // clang-format on
  return rows;
}

int Shift(std::uint8_t mask) { return std::countr_zero(mask); }
int Width(std::uint8_t mask) { return std::popcount(mask); }

// The field's shown bits as one number, the first byte's bits highest.
std::uint32_t ReadShown(const ImageField& field, const std::uint8_t* record, bool legacyLayout) {
  std::uint32_t value = 0;
  for (const FieldBits& b : field.bits) {
    const std::uint8_t byte = record[legacyLayout ? LegacyPosition(b.byte) : b.byte];
    value = value << Width(b.shown) | static_cast<std::uint32_t>((byte & b.shown) >> Shift(b.shown));
  }
  return value;
}

// Spreads `value` over the field's written bits, the last byte's bits lowest.
void WriteBits(const ImageField& field, std::uint32_t value, PagerImage& image) {
  for (auto b = field.bits.rbegin(); b != field.bits.rend(); ++b) {
    image[b->byte] = static_cast<std::uint8_t>((image[b->byte] & ~b->mask) | ((value << Shift(b->mask)) & b->mask));
    value >>= Width(b->mask);
  }
}

std::uint32_t ShownOnes(const ImageField& field) {
  int width = 0;
  for (const FieldBits& b : field.bits) width += Width(b.shown);
  return width >= 32 ? ~0u : (1u << width) - 1;
}

bool IsRangeNumber(FieldKind kind) { return kind == FieldKind::Id || kind == FieldKind::Number; }
bool IsNibbleDigits(FieldKind kind) { return kind == FieldKind::Count || kind == FieldKind::Digits; }

// Each digit of a nibble field as '0' + its nibble, so 10-15 show as ':' to '?'.
std::string NibbleText(std::uint32_t value, std::size_t width) {
  std::string text(width, '0');
  for (std::size_t i = width; i-- > 0; value >>= 4) text[i] = static_cast<char>('0' + (value & 0x0F));
  return text;
}

std::uint32_t NibbleValue(const std::string& text) {
  std::uint32_t value = 0;
  for (char c : text) value = (value << 4) + static_cast<std::uint8_t>(c - '0');
  return value;
}

}  // namespace

const std::array<std::size_t, 2> kWholeBytes = {pos::kIdFlags, pos::kIdTypes};

const std::vector<ImageField>& ImageFields() {
  static const std::vector<ImageField> fields = BuildFields();
  return fields;
}

const ImageField* FindImageField(std::string_view key) {
  for (const ImageField& field : ImageFields()) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

std::size_t FieldWidth(const ImageField& field) {
  if (IsRangeNumber(field.kind)) return field.digits;
  if (IsNibbleDigits(field.kind)) return static_cast<std::size_t>(std::popcount(ShownOnes(field))) / 4;
  if (field.kind == FieldKind::Text) return field.bits.size();
  return 0;
}

long long FieldMax(const ImageField& field) {
  if (IsRangeNumber(field.kind)) return field.max;
  long long max = 0;
  if (IsNibbleDigits(field.kind)) {
    for (std::size_t i = 0; i < FieldWidth(field); ++i) max = max * 10 + 9;
  }
  return max;
}

FieldValue ShownValue(const ImageField& field, const FormFields& form) {
  const auto decimal = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
    case FieldKind::Count: {
      // A nibble above 9 is no digit: such a value has no number to show.
      const std::string& text = ValueOf<std::string>(field, form);
      if (!decimal(text)) return std::monostate{};
      long long value = 0;
      for (char c : text) value = value * 10 + (c - '0');
      return value;
    }
    case FieldKind::Digits:
      if (!decimal(ValueOf<std::string>(field, form))) return std::monostate{};
      return ValueOf<std::string>(field, form);
    case FieldKind::Text:
      return ValueOf<std::string>(field, form);
    case FieldKind::Flag:
      return ValueOf<bool>(field, form);
    case FieldKind::Choice: {
      const int index = ValueOf<int>(field, form);
      if (index < 0 || index >= static_cast<int>(field.choices.size())) return std::monostate{};
      return field.choices[static_cast<std::size_t>(index)];
    }
  }
  return std::monostate{};
}

ExitResult FieldExit(const ImageField& field, const std::string& text) {
  if (IsRangeNumber(field.kind)) return RangeExit(text, field.max, field.digits, field.refusal);
  if (IsNibbleDigits(field.kind)) return {PadLeft(text, FieldWidth(field)), std::nullopt};
  return {text, std::nullopt};
}

void ShowField(const ImageField& field, const std::uint8_t* record, bool legacyLayout, FormFields& form) {
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
      ValueOf<std::string>(field, form) = PadLeft(std::to_string(ReadShown(field, record, legacyLayout)), field.digits);
      return;
    case FieldKind::Count:
    case FieldKind::Digits:
      ValueOf<std::string>(field, form) = NibbleText(ReadShown(field, record, legacyLayout), FieldWidth(field));
      return;
    case FieldKind::Text: {
      // Ends at the first zero byte; trailing spaces stay.
      std::string& text = ValueOf<std::string>(field, form);
      text.clear();
      for (const FieldBits& b : field.bits) {
        const auto c = static_cast<std::uint8_t>(record[legacyLayout ? LegacyPosition(b.byte) : b.byte] & b.shown);
        if (c == 0) break;
        text += static_cast<char>(c);
      }
      return;
    }
    case FieldKind::Flag:
      ValueOf<bool>(field, form) = (ReadShown(field, record, legacyLayout) != 0) != field.inverted;
      return;
    case FieldKind::Choice: {
      // No button or item for a code with no choice: one left from before
      // would claim a value the record does not hold.
      const std::uint32_t code = ReadShown(field, record, legacyLayout);
      ValueOf<int>(field, form) = code < field.choices.size() ? static_cast<int>(code) : kNoChoice;
      return;
    }
  }
}

std::uint32_t FieldCode(const ImageField& field, const std::uint8_t* record) {
  std::uint32_t code = 0;
  for (const FieldBits& b : field.bits) {
    code = code << Width(b.mask) | static_cast<std::uint32_t>((record[b.byte] & b.mask) >> Shift(b.mask));
  }
  return code;
}

bool SameValue(const ImageField& field, const FormFields& a, const FormFields& b) {
  switch (field.kind) {
    case FieldKind::Flag:
      return ValueOf<bool>(field, a) == ValueOf<bool>(field, b);
    case FieldKind::Choice:
      return ValueOf<int>(field, a) == ValueOf<int>(field, b);
    default:
      return ValueOf<std::string>(field, a) == ValueOf<std::string>(field, b);
  }
}

bool IsEdited(const ImageField& field, const FormFields& form, const PagerImage& image) {
  FormFields shown;
  ShowField(field, image.data(), false, shown);
  return !SameValue(field, form, shown);
}

bool HoldsUnshownCode(const ImageField& field, const PagerImage& image) {
  FormFields shown;
  ShowField(field, image.data(), false, shown);
  if (field.kind == FieldKind::Choice && ValueOf<int>(field, shown) == kNoChoice) return true;
  PagerImage collected = image;
  CollectField(field, shown, collected);
  return std::any_of(field.bits.begin(), field.bits.end(),
                     [&](const FieldBits& b) { return ((image[b.byte] ^ collected[b.byte]) & b.mask) != 0; });
}

std::optional<std::string> CollectError(const ImageField& field, const FormFields& form) {
  if (!IsRangeNumber(field.kind)) return std::nullopt;
  const std::string& text = ValueOf<std::string>(field, form);
  if (ParseDecimal(text)) return std::nullopt;
  return NotAnIntegerMessage(text);
}

void CollectField(const ImageField& field, const FormFields& form, PagerImage& image) {
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number: {
      const auto value = ParseDecimal(ValueOf<std::string>(field, form));
      if (!value) return;
      // An ID keeps its low 21 bits; a number's byte takes the value whole.
      const auto bits = static_cast<std::uint32_t>(*value);
      WriteBits(field, field.kind == FieldKind::Id ? bits & ShownOnes(field) : bits, image);
      return;
    }
    case FieldKind::Count:
    case FieldKind::Digits: {
      // A short field is taken as its exit rule leaves it.
      const std::size_t width = FieldWidth(field);
      WriteBits(field, NibbleValue(PadLeft(ValueOf<std::string>(field, form), width).substr(0, width)), image);
      return;
    }
    case FieldKind::Text: {
      // Characters past the field's bytes are dropped, missing ones are spaces.
      const std::string& text = ValueOf<std::string>(field, form);
      for (std::size_t i = 0; i < field.bits.size(); ++i) {
        const FieldBits& b = field.bits[i];
        const auto c = i < text.size() ? static_cast<std::uint8_t>(text[i]) : std::uint8_t{0x20};
        image[b.byte] = static_cast<std::uint8_t>((image[b.byte] & ~b.mask) | (c & b.mask));
      }
      return;
    }
    case FieldKind::Flag: {
      const FieldBits& b = field.bits.front();
      const bool set = ValueOf<bool>(field, form) != field.inverted;
      image[b.byte] = static_cast<std::uint8_t>(set ? image[b.byte] | b.mask : image[b.byte] & ~b.mask);
      return;
    }
    case FieldKind::Choice: {
      const int index = ValueOf<int>(field, form);
      if (index >= 0 && index < static_cast<int>(field.choices.size())) {
        WriteBits(field, static_cast<std::uint32_t>(index) + field.codeBase, image);
      } else if (field.noneCode) {
        WriteBits(field, *field.noneCode, image);
      }
      return;
    }
  }
}

}  // namespace zelpaq
