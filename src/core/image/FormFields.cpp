#include "image/FormFields.h"

#include <cstdio>

#include "image/EntryRules.h"

namespace zelpaq {

const std::array<const char*, 7> kLanguages = {"Chinese",    "English", "Russian",     "Spain",
                                               "Portuguese", "French",  "Russian(NEC)"};
const std::array<OptionFlag, 10> kOptionFlags = {{
    {"rf_inverse", &FormFields::rfInverse, pos::kOptions1, 0x01, false},
    {"unread_alarm_enabled", &FormFields::unreadAlarmEnabled, pos::kOptions1, 0x04, false},
    {"date_ddmm", &FormFields::dateDdmm, pos::kOptions1, 0x08, false},
    {"msg_hilo_switch", &FormFields::msgHiLoSwitch, pos::kOptions1, 0x10, false},
    {"two_line", &FormFields::twoLine, pos::kOptions1, 0x20, false},
    {"numeric_chinese", &FormFields::numericChinese, pos::kOptions1, 0x40, false},
    {"private_numeric_only", &FormFields::privateNumericOnly, pos::kOptions1, 0x80, false},
    {"manual_programming", &FormFields::manualProgramming, pos::kOptions2, 0x01, true},  // the bit disables it
    {"test_mode", &FormFields::testMode, pos::kOptions2, 0x02, false},
    {"lcd_off_idle", &FormFields::lcdOffIdle, pos::kOptions2, 0x04, false},
}};
const std::array<int, 3> kBaudRates = {512, 1200, 2400};
const std::array<int, 3> kFunBits = {4, 7, 14};

namespace {

using namespace pos;

bool Bit(std::uint8_t byte, std::uint8_t mask) { return (byte & mask) != 0; }

std::uint8_t IdEnableMask(int index) { return static_cast<std::uint8_t>(0x80 >> index); }
std::uint8_t IdTypeMask(int index) { return static_cast<std::uint8_t>(0x01 << index); }

std::string FormatNumber(const char* format, unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

char NibbleChar(unsigned nibble) { return static_cast<char>('0' + (nibble & 0x0F)); }

// Shows a Fun nibble or baud code; codes with no button leave the choice as it was.
void ShowChoice(unsigned code, int& choice) {
  if (code <= 2) choice = static_cast<int>(code);
}

std::uint8_t FunCode(int lowChoice, int highChoice) {
  auto code = [](int choice) { return static_cast<std::uint8_t>(choice == 1 ? 0x01 : choice == 2 ? 0x02 : 0x00); };
  return static_cast<std::uint8_t>(code(lowChoice) | code(highChoice) << 4);
}

std::uint8_t DigitValue(char c) { return static_cast<std::uint8_t>(c - '0'); }

}  // namespace

std::string IdText(std::uint32_t id) { return FormatNumber("%07u", id); }

void ImageToForm(const std::uint8_t* record, bool legacyLayout, FormFields& form) {
  const std::uint8_t* logo = record + (legacyLayout ? pos::kLogoLegacy : pos::kLogo);
  form.logo.clear();
  for (std::size_t i = 0; i < pos::kLogoLength && logo[i] != 0; ++i) form.logo += static_cast<char>(logo[i]);

  for (int n = 0; n < 6; ++n) {
    form.idText[n] = IdText(ReadId(record, n));
    form.idEnabled[n] = Bit(record[kIdFlags], IdEnableMask(n));
    form.idPublic[n] = Bit(record[kIdTypes], IdTypeMask(n));
  }

  const int language = record[kLanguage] & 0x0F;
  form.language = language < static_cast<int>(kLanguages.size()) ? language : kNoChoice;

  form.password = {NibbleChar(record[kPasswordHigh] >> 4), NibbleChar(record[kPasswordHigh]),
                   NibbleChar(record[kPasswordLow] >> 4), NibbleChar(record[kPasswordLow])};
  form.unreadAlarm = std::string(1, NibbleChar(record[kUnread]));
  form.sequentialTime = std::string(1, NibbleChar(record[kSequential]));
  const std::uint8_t lcd = record[legacyLayout ? pos::kLcdLevelLegacy : pos::kLcdLevel] & 0x1F;
  form.lcdLevel = FormatNumber("%02u", lcd);

  for (const auto& flag : kOptionFlags) form.*flag.field = Bit(record[flag.byte], flag.mask) != flag.inverted;

  ShowChoice(record[kFunAB] & 0x0F, form.funType[0]);
  ShowChoice(record[kFunAB] >> 4, form.funType[1]);
  ShowChoice(record[kFunCD] & 0x0F, form.funType[2]);
  ShowChoice(record[kFunCD] >> 4, form.funType[3]);
  ShowChoice(record[kBaud], form.baud);
}

std::optional<std::string> FormToImage(const FormFields& form, PagerImage& image) {
  // Numbers first, so that a field holding no number changes nothing.
  std::array<long long, 6> ids{};
  for (int n = 0; n < 6; ++n) {
    const auto value = ParseDecimal(form.idText[n]);
    if (!value) return NotAnIntegerMessage(form.idText[n]);
    ids[n] = *value;
  }
  if (!ParseDecimal(form.lcdLevel)) return NotAnIntegerMessage(form.lcdLevel);

  const std::size_t logoLength = std::min(form.logo.size(), pos::kLogoLength);
  for (std::size_t i = 0; i < pos::kLogoLength; ++i) {
    image[pos::kLogo + i] = i < logoLength ? static_cast<std::uint8_t>(form.logo[i]) : std::uint8_t{0x20};
  }

  std::uint8_t enabled = 0;
  std::uint8_t types = 0;
  for (int n = 0; n < 6; ++n) {
    WriteId(image, n, static_cast<std::uint32_t>(ids[n] & kMaxId));
    if (form.idEnabled[n]) enabled |= IdEnableMask(n);
    if (form.idPublic[n]) types |= IdTypeMask(n);
  }
  image[kIdFlags] = enabled;
  image[kIdTypes] = types;

  image[kLanguage] = static_cast<std::uint8_t>(form.language + 0x30);

  // Short fields are taken as their exit rule would leave them.
  const std::string password = PasswordExit(form.password);
  image[kPasswordHigh] = static_cast<std::uint8_t>(DigitValue(password[0]) << 4) + DigitValue(password[1]);
  image[kPasswordLow] = static_cast<std::uint8_t>(DigitValue(password[2]) << 4) + DigitValue(password[3]);
  image[kUnread] = DigitValue(DigitExit(form.unreadAlarm)[0]);
  image[kSequential] = DigitValue(DigitExit(form.sequentialTime)[0]);
  const std::string lcd = PadLeft(form.lcdLevel, 2);
  image[pos::kLcdLevel] = static_cast<std::uint8_t>(DigitValue(lcd[0]) * 10 + DigitValue(lcd[1]));

  // Each flag sets or clears its own bit; bits with no check box keep their values.
  for (const auto& flag : kOptionFlags) {
    const bool set = form.*flag.field != flag.inverted;
    image[flag.byte] = static_cast<std::uint8_t>(set ? image[flag.byte] | flag.mask : image[flag.byte] & ~flag.mask);
  }

  image[kFunAB] = FunCode(form.funType[0], form.funType[1]);
  image[kFunCD] = FunCode(form.funType[2], form.funType[3]);
  if (form.baud >= 0 && form.baud <= 2) image[kBaud] = static_cast<std::uint8_t>(form.baud);
  return std::nullopt;
}

}  // namespace zelpaq
