// What the window's controls show of a record, and the two mappings between
// a record and the controls. The window and the command line both go through
// these, so the byte rules live in one place.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "image/PagerImage.h"

namespace zelpaq {

constexpr int kNoChoice = -1;  // no radio button checked / no combo item selected

struct FormFields {
  std::string logo;                      // LogoEdit
  std::array<std::string, 6> idText;     // ID1Edit..ID6Edit
  std::array<bool, 6> idEnabled{};       // ID1Enb..ID6Enb
  std::array<bool, 6> idPublic{};        // ID1Type..ID6Type
  int language = kNoChoice;              // ComboBox index 0-6
  std::string password;                  // PwdEdit
  std::string unreadAlarm;               // UnReadEdit
  std::string sequentialTime;            // SequEdit
  std::string lcdLevel;                  // LCDLevelEdit
  bool rfInverse = false;                // RFInv            byte 24 bit 0
  bool unreadAlarmEnabled = false;       // UrdAlarm         byte 24 bit 2
  bool dateDdmm = false;                 // DateDisp         byte 24 bit 3
  bool msgHiLoSwitch = false;            // MsgSwitch        byte 24 bit 4
  bool twoLine = false;                  // Msg2Line         byte 24 bit 5
  bool numericChinese = false;           // NumbChar         byte 24 bit 6
  bool privateNumericOnly = false;       // Private4Bit      byte 24 bit 7
  bool manualProgramming = false;        // ManualID         byte 25 bit 0, inverted
  bool testMode = false;                 // TestMode         byte 25 bit 1
  bool lcdOffIdle = false;               // LcdOff           byte 25 bit 2
  std::array<int, 4> funType{kNoChoice, kNoChoice, kNoChoice, kNoChoice};  // A-D: 0 = 4-bit, 1 = 7-bit, 2 = 14-bit
  int baud = kNoChoice;                  // 0 = 512, 1 = 1200, 2 = 2400

  bool operator==(const FormFields&) const = default;
};

// The option check boxes, the bit each one shows and its name in files and
// on the command line.
struct OptionFlag {
  const char* key;
  bool FormFields::*field;
  std::size_t byte;
  std::uint8_t mask;
  bool inverted;  // checked when the bit is clear
};
extern const std::array<OptionFlag, 10> kOptionFlags;

extern const std::array<const char*, 7> kLanguages;   // "Chinese" .. "Russian(NEC)"
extern const std::array<int, 3> kBaudRates;           // 512, 1200, 2400
extern const std::array<int, 3> kFunBits;             // 4, 7, 14

// An ID as its field shows it: decimal, at least seven digits.
std::string IdText(std::uint32_t id);

// Shows a record in the fields. A legacy record (legacyLayout) gives the logo
// from 72-85 and the LCD level from 42. Fun and baud codes with no button, and
// language indexes 7-15, leave those fields as they were / unselected.
void ImageToForm(const std::uint8_t* record, bool legacyLayout, FormFields& form);

// Collects the fields into the image, always in the current layout; bits and
// bytes that no control covers keep their values. Fields shorter than their exit
// rule leaves them are collected as if the rule had run. Fails, changing nothing,
// when an ID or the LCD level holds no decimal number; the error is the text
// to show.
std::optional<std::string> FormToImage(const FormFields& form, PagerImage& image);

}  // namespace zelpaq
