// SPDX-License-Identifier: GPL-3.0-or-later
// What the window's controls show of a record, and the two mappings between
// a record and the controls. The window and the command line both go through
// these; where each field lives and how it is encoded is in the field table
// (FieldTable.h).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "image/PagerImage.h"

namespace zelpaq {

constexpr int kNoChoice = -1;  // no radio button checked / no combo item selected

// One member per field; the field table says which control shows it.
struct FormFields {
  std::string logo;
  std::array<std::string, 6> idText;
  std::array<bool, 6> idEnabled{};
  std::array<bool, 6> idPublic{};
  int language = kNoChoice;  // index into kLanguages
  std::string password;
  std::string unreadAlarm;
  std::string sequentialTime;
  std::string lcdLevel;
  bool rfInverse = false;
  bool unreadAlarmEnabled = false;
  bool dateDdmm = false;
  bool msgHiLoSwitch = false;
  bool twoLine = false;
  bool numericChinese = false;
  bool privateNumericOnly = false;
  bool manualProgramming = false;
  bool testMode = false;
  bool lcdOffIdle = false;
  std::array<int, 4> funType{kNoChoice, kNoChoice, kNoChoice, kNoChoice};  // A-D: index into kFunBits
  int baud = kNoChoice;                                                    // index into kBaudRates

  bool operator==(const FormFields&) const = default;
};

extern const std::array<const char*, 7> kLanguages;  // "Chinese" .. "Russian(NEC)"
extern const std::array<int, 3> kBaudRates;          // 512, 1200, 2400
extern const std::array<int, 3> kFunBits;            // 4, 7, 14

constexpr std::size_t kIdDigits = 7;

// An ID as its field shows it: decimal, at least seven digits.
std::string IdText(std::uint32_t id);

// Shows a record in the fields. A legacy record (legacyLayout) gives the logo
// from 72-85 and the LCD level from 42. Fun and baud codes with no button, and
// language indexes 7-15, show no choice (kNoChoice).
void ImageToForm(const std::uint8_t* record, bool legacyLayout, FormFields& form);

// Collects the fields into the image, always in the current layout; bits and
// bytes that no control covers keep their values, but for the ID enable and
// type bytes, which are written whole. Fields shorter than their exit
// rule leaves them are collected as if the rule had run. Fails, changing nothing,
// when an ID or the LCD level holds no decimal number; the error is the text
// to show.
std::optional<std::string> FormToImage(const FormFields& form, PagerImage& image);

// Collects only the fields whose value differs from what the image shows, so
// a field left alone keeps its bits exactly, codes it cannot show included:
// a record read or opened, an edit, and the image differs by the edit alone.
// Fails, changing nothing, as FormToImage does.
std::optional<std::string> CollectEdits(const FormFields& form, PagerImage& image);

}  // namespace zelpaq
