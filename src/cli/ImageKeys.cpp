#include "ImageKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "image/EntryRules.h"
#include "image/FormFields.h"

namespace zelpaq::cli {

namespace {

using nlohmann::ordered_json;

const char* const kFunKeys[] = {"fun_a", "fun_b", "fun_c", "fun_d"};

std::string IdKey(int n, const char* suffix = "") { return "id" + std::to_string(n + 1) + suffix; }

BytePart Whole(std::size_t byte, std::uint8_t shown = 0xFF) { return {byte, 0xFF, shown}; }
BytePart Bits(std::size_t byte, std::uint8_t mask) { return {byte, mask, mask}; }

std::vector<ImageKey> BuildKeys() {
  std::vector<ImageKey> keys;
  for (int n = 0; n < 6; ++n) {
    const std::size_t at = IdOffset(n);
    keys.push_back({IdKey(n), {Whole(at, 0x1F), Whole(at + 1), Whole(at + 2)}});
  }
  for (int n = 0; n < 6; ++n) keys.push_back({IdKey(n, "_enabled"), {Bits(pos::kIdFlags, static_cast<std::uint8_t>(0x80 >> n))}});
  for (int n = 0; n < 6; ++n) keys.push_back({IdKey(n, "_public"), {Bits(pos::kIdTypes, static_cast<std::uint8_t>(0x01 << n))}});
  ImageKey logo{"logo", {}};
  for (std::size_t i = 0; i < pos::kLogoLength; ++i) logo.footprint.push_back(Whole(pos::kLogo + i));
  keys.push_back(logo);
  keys.push_back({"language", {Whole(pos::kLanguage, 0x0F)}});
  keys.push_back({"password", {Whole(pos::kPasswordLow), Whole(pos::kPasswordHigh)}});
  keys.push_back({"unread_alarm", {Whole(pos::kUnread, 0x0F)}});
  keys.push_back({"sequential_time", {Whole(pos::kSequential, 0x0F)}});
  keys.push_back({"lcd_level", {Whole(pos::kLcdLevel, 0x1F)}});
  keys.push_back({"baud", {Whole(pos::kBaud)}});
  keys.push_back({"fun_a", {Bits(pos::kFunAB, 0x0F)}});
  keys.push_back({"fun_b", {Bits(pos::kFunAB, 0xF0)}});
  keys.push_back({"fun_c", {Bits(pos::kFunCD, 0x0F)}});
  keys.push_back({"fun_d", {Bits(pos::kFunCD, 0xF0)}});
  for (const auto& flag : kOptionFlags) keys.push_back({flag.key, {Bits(flag.byte, flag.mask)}});
  return keys;
}

FormFields Fields(const PagerImage& image) {
  FormFields form;
  ImageToForm(image.data(), false, form);
  return form;
}

ordered_json Choice(int index, const auto& values) {
  return index == kNoChoice ? ordered_json(nullptr) : ordered_json(values[static_cast<std::size_t>(index)]);
}

[[noreturn]] void Bad(const std::string& key, const std::string& why) {
  throw std::invalid_argument(key + ": " + why);
}

bool ParseBool(const std::string& key, const std::string& value) {
  if (value == "true" || value == "1") return true;
  if (value == "false" || value == "0") return false;
  Bad(key, "'" + value + "' is not a boolean (true, false, 1 or 0)");
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Index of `value` in `choices` (compared as text, letter case ignored).
template <typename Choices>
int ChoiceIndex(const std::string& key, const std::string& value, const Choices& choices) {
  std::string known;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const std::string choice = ordered_json(choices[i]).dump();
    const std::string plain = choice.front() == '"' ? choice.substr(1, choice.size() - 2) : choice;
    if (Lower(plain) == Lower(value)) return static_cast<int>(i);
    known += (i ? ", " : "") + plain;
  }
  Bad(key, "'" + value + "' is not one of " + known);
}

}  // namespace

const std::vector<ImageKey>& ImageKeys() {
  static const std::vector<ImageKey> keys = BuildKeys();
  return keys;
}

const ImageKey* FindImageKey(const std::string& name) {
  for (const auto& key : ImageKeys()) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

std::string EscapeLogo(const std::string& raw) {
  std::string text;
  for (unsigned char c : raw) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      text += escaped;
    }
  }
  return text;
}

std::string UnescapeLogo(const std::string& text) {
  std::string raw;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      raw += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      raw += text[i];
    }
  }
  return raw;
}

ordered_json ShowImage(const PagerImage& image) {
  const FormFields f = Fields(image);
  ordered_json out;
  for (int n = 0; n < 6; ++n) out[IdKey(n)] = ReadId(image.data(), n);
  for (int n = 0; n < 6; ++n) out[IdKey(n, "_enabled")] = f.idEnabled[n];
  for (int n = 0; n < 6; ++n) out[IdKey(n, "_public")] = f.idPublic[n];
  out["logo"] = EscapeLogo(f.logo);
  out["language"] = Choice(f.language, kLanguages);
  out["password"] = f.password;
  out["unread_alarm"] = image[pos::kUnread] & 0x0F;
  out["sequential_time"] = image[pos::kSequential] & 0x0F;
  out["lcd_level"] = image[pos::kLcdLevel] & 0x1F;
  out["baud"] = Choice(f.baud, kBaudRates);
  for (int x = 0; x < 4; ++x) out[kFunKeys[x]] = Choice(f.funType[x], kFunBits);
  for (const auto& flag : kOptionFlags) out[flag.key] = f.*flag.field;
  return out;
}

void SetImageField(PagerImage& image, const std::string& key, const std::string& value) {
  const ImageKey* target = FindImageKey(key);
  if (target == nullptr) Bad(key, "no such key");
  FormFields f = Fields(image);

  if (key.size() == 3 && key.starts_with("id")) {
    const ExitResult r = IdExit(value);
    if (r.error) Bad(key, *r.error);
    f.idText[key[2] - '1'] = r.text;
  } else if (key.starts_with("id") && key.ends_with("_enabled")) {
    f.idEnabled[key[2] - '1'] = ParseBool(key, value);
  } else if (key.starts_with("id") && key.ends_with("_public")) {
    f.idPublic[key[2] - '1'] = ParseBool(key, value);
  } else if (key == "logo") {
    const std::string raw = UnescapeLogo(value);
    if (raw.size() > pos::kLogoLength) Bad(key, "longer than 14 characters");
    f.logo = raw;
  } else if (key == "language") {
    f.language = ChoiceIndex(key, value, kLanguages);
  } else if (key == "password") {
    const auto digits = NormalizeFourDigits(value);
    if (!digits || value.empty()) Bad(key, "'" + value + "' is not four digits (0000-9999)");
    f.password = *digits;
  } else if (key == "unread_alarm" || key == "sequential_time") {
    if (value.size() != 1 || !std::isdigit(static_cast<unsigned char>(value[0]))) {
      Bad(key, "'" + value + "' is not a number of minutes from 0 to 9");
    }
    (key == "unread_alarm" ? f.unreadAlarm : f.sequentialTime) = value;
  } else if (key == "lcd_level") {
    const ExitResult r = LcdLevelExit(value);
    if (r.error) Bad(key, *r.error);
    // The field holds two digits: "031" is the level 31.
    f.lcdLevel = PadLeft(std::to_string(*ParseDecimal(value)), 2);
  } else if (key == "baud") {
    f.baud = ChoiceIndex(key, value, kBaudRates);
  } else if (key.starts_with("fun_")) {
    f.funType[key[4] - 'a'] = ChoiceIndex(key, value, kFunBits);
  } else {
    for (const auto& flag : kOptionFlags) {
      if (key == flag.key) f.*flag.field = ParseBool(key, value);
    }
  }

  PagerImage collected = image;
  if (const auto error = FormToImage(f, collected)) Bad(key, *error);
  // Only the key's own bits are taken, so every other byte stays exactly as it was.
  for (const BytePart& part : target->footprint) {
    image[part.byte] = static_cast<std::uint8_t>((image[part.byte] & ~part.mask) | (collected[part.byte] & part.mask));
  }
}

}  // namespace zelpaq::cli
