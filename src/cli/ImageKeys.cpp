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

FormFields Fields(const PagerImage& image) {
  FormFields form;
  ImageToForm(image.data(), false, form);
  return form;
}

ordered_json Json(const ImageField& field, const FieldValue& value) {
  if (std::holds_alternative<bool>(value)) return std::get<bool>(value);
  if (std::holds_alternative<long long>(value)) return std::get<long long>(value);
  if (const auto* text = std::get_if<std::string>(&value)) {
    return field.kind == FieldKind::Text ? EscapeLogo(*text) : *text;
  }
  return nullptr;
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

std::string ChoicesText(const ImageField& field) {
  std::string text;
  for (const FieldValue& choice : field.choices) text += (text.empty() ? "" : ", ") + PlainText(Json(field, choice));
  return text;
}

// Index of `value` among the field's choices (compared as text, letter case
// ignored; a number's leading zeros mean nothing).
int ChoiceIndex(const ImageField& field, const std::string& value) {
  const auto number = ParseDecimal(value);
  const std::string wanted = number ? std::to_string(*number) : Lower(value);
  for (std::size_t i = 0; i < field.choices.size(); ++i) {
    if (Lower(PlainText(Json(field, field.choices[i]))) == wanted) return static_cast<int>(i);
  }
  Bad(field.key, "'" + value + "' is not one of " + ChoicesText(field));
}

// Puts `value` into the field's place in `form` by the field's entry rule.
void Enter(const ImageField& field, const std::string& value, FormFields& form) {
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number: {
      const ExitResult r = FieldExit(field, value);
      if (r.error) Bad(field.key, *r.error);
      // The field holds its digits only: "031" is the LCD level 31.
      ValueOf<std::string>(field, form) = PadLeft(std::to_string(*ParseDecimal(value)), FieldWidth(field));
      return;
    }
    case FieldKind::Count: {
      // A number: leading zeros mean nothing ("05" minutes is 5).
      const auto number = ParseDecimal(value);
      if (!number || *number > FieldMax(field)) Bad(field.key, "'" + value + "' is not " + field.refusal);
      ValueOf<std::string>(field, form) = PadLeft(std::to_string(*number), FieldWidth(field));
      return;
    }
    case FieldKind::Digits: {
      const auto digits = value.empty() ? std::nullopt : NormalizeDigits(value, FieldWidth(field));
      if (!digits) Bad(field.key, "'" + value + "' is not " + field.refusal);
      ValueOf<std::string>(field, form) = *digits;
      return;
    }
    case FieldKind::Text: {
      const std::string raw = UnescapeLogo(value);
      if (raw.size() > FieldWidth(field)) {
        Bad(field.key, "longer than " + std::to_string(FieldWidth(field)) + " characters");
      }
      ValueOf<std::string>(field, form) = raw;
      return;
    }
    case FieldKind::Flag:
      ValueOf<bool>(field, form) = ParseBool(field.key, value);
      return;
    case FieldKind::Choice:
      ValueOf<int>(field, form) = ChoiceIndex(field, value);
      return;
  }
}

// The values a key takes, for the help.
std::string ValuesText(const ImageField& field) {
  switch (field.kind) {
    case FieldKind::Id:
    case FieldKind::Number:
    case FieldKind::Count:
      return "0-" + std::to_string(FieldMax(field));
    case FieldKind::Digits:
      return std::string(FieldWidth(field), '0') + "-" + std::to_string(FieldMax(field));
    case FieldKind::Text:
      return "up to " + std::to_string(FieldWidth(field)) + " characters, \\xNN for other bytes";
    case FieldKind::Flag:
      return "true, false";
    case FieldKind::Choice:
      return ChoicesText(field);
  }
  return {};
}

}  // namespace

std::string PlainText(const ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string KeysHelp() {
  std::string help = "Keys:\n";
  char line[256];
  for (const ImageField& field : ImageFields()) {
    std::snprintf(line, sizeof line, "  %-22s %s (%s)\n", field.key.c_str(), field.help.c_str(),
                  ValuesText(field).c_str());
    help += line;
  }
  return help;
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
  const FormFields form = Fields(image);
  ordered_json out;
  for (const ImageField& field : ImageFields()) out[field.key] = Json(field, ShownValue(field, form));
  return out;
}

void SetImageField(PagerImage& image, const std::string& key, const std::string& value) {
  const ImageField* field = FindImageField(key);
  if (field == nullptr) Bad(key, "no such key");
  FormFields form = Fields(image);
  Enter(*field, value, form);
  PagerImage collected = image;
  if (const auto error = FormToImage(form, collected)) Bad(key, *error);
  // Only the field's own bits are taken, so every other byte stays exactly as it was.
  for (const FieldBits& part : field->bits) {
    image[part.byte] = static_cast<std::uint8_t>((image[part.byte] & ~part.mask) | (collected[part.byte] & part.mask));
  }
}

}  // namespace zelpaq::cli
