// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <vector>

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

[[noreturn]] void Bad(const std::string& key, const std::string& why) { throw std::invalid_argument(key + ": " + why); }

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool ParseBool(const std::string& key, const std::string& value) {
  const std::string word = Lower(value);
  for (const char* yes : {"true", "yes", "on", "1"}) {
    if (word == yes) return true;
  }
  for (const char* no : {"false", "no", "off", "0"}) {
    if (word == no) return false;
  }
  Bad(key, "'" + value + "' is not a boolean (true, false, yes, no, on, off, 1 or 0)");
}

// Edits that turn `a` into `b`: insertions, deletions, changes and swaps of
// two neighbours ("langauge").
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The keys a mistyped one most likely meant: those it begins (or that begin
// it), else those fewest edits away, when that is few for its length.
std::vector<std::string> ClosestKeys(const std::string& given) {
  std::vector<std::string> close;
  if (given.size() >= 3) {
    for (const ImageField& field : ImageFields()) {
      if (field.key.starts_with(given) || (field.key.size() >= 3 && given.starts_with(field.key)))
        close.push_back(field.key);
    }
    if (!close.empty()) return close;
  }
  // Among keys equally few edits away, those whose difference is only a
  // look-alike letter come first: "idl" means id1, not id2.
  const auto lookAlike = [](std::string text) {
    for (char& c : text) {
      if (c == 'l' || c == 'i') c = '1';
      if (c == 'o') c = '0';
    }
    return text;
  };
  const std::size_t allowed = std::max<std::size_t>(1, given.size() / 3);
  std::pair<std::size_t, std::size_t> best{allowed + 1, 0};
  for (const ImageField& field : ImageFields()) {
    const std::pair score{EditDistance(given, field.key), EditDistance(lookAlike(given), lookAlike(field.key))};
    if (score.first > allowed || score > best) continue;
    if (score < best) close.clear();
    best = score;
    close.push_back(field.key);
  }
  return close;
}

// "a", "a or b", "a, b or c"
std::string OrList(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

// A character of `text` at `at` for a message: a whole UTF-8 sequence as
// typed, a control character as \xNN.
std::string CharacterAt(const std::string& text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c >= 0xC0) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return "'" + text.substr(at, end - at) + "'";
  }
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
  return escaped;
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
      std::string raw;
      try {
        raw = UnescapeLogo(value);
      } catch (const std::invalid_argument& e) {
        Bad(field.key, e.what());
      }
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
      return "up to " + std::to_string(FieldWidth(field)) + " printable ASCII characters, \\xNN for other bytes";
    case FieldKind::Flag:
      return "true, false";
    case FieldKind::Choice:
      return ChoicesText(field);
  }
  return {};
}

}  // namespace

std::string PlainText(const ordered_json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string KeysTable() {
  std::string table;
  char line[512];
  for (const ImageField& field : ImageFields()) {
    std::snprintf(line, sizeof line, "%-22s %-40s %s\n", field.key.c_str(), ValuesText(field).c_str(),
                  field.help.c_str());
    table += line;
  }
  return table;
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

std::string UnescapeLogo(const std::string& text) {
  std::string raw;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      if (i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
        raw += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
        i += 3;
        continue;
      }
      throw std::invalid_argument(
          "a backslash starts a byte written as \\xNN (two hexadecimal digits); "
          "a backslash itself is \\x5c");
    }
    if (c < 0x20 || c >= 0x7F) {
      throw std::invalid_argument(CharacterAt(text, i) + " is not printable ASCII: the logo is " +
                                  std::to_string(pos::kLogoLength) +
                                  " bytes of the pager's character set; write any other byte as \\xNN (two hexadecimal "
                                  "digits, e.g. \\x80)");
    }
    raw += static_cast<char>(c);
  }
  return raw;
}

ordered_json StoredCodes(const PagerImage& image, const ordered_json& /*shown*/) {
  ordered_json codes = ordered_json::object();
  for (const ShownField& shown : ShowFields(image)) {
    if (shown.code) codes[shown.field->key] = *shown.code;
  }
  return codes;
}

std::optional<unsigned> CodeOf(const ordered_json& codes, const std::string& key) {
  if (!codes.contains(key)) return std::nullopt;
  return codes[key].get<unsigned>();
}

std::string ShownText(const ordered_json& value, std::optional<unsigned> code) {
  return CodedText(value.is_null() ? std::nullopt : std::optional(PlainText(value)), code);
}

const ImageField& FindKey(const std::string& key) {
  if (const ImageField* field = FindImageField(Lower(key))) return *field;
  const std::vector<std::string> close = ClosestKeys(Lower(key));
  Bad(key,
      close.empty() ? "no such key (zelpaq-cli keys lists them)" : "no such key; did you mean " + OrList(close) + "?");
}

ordered_json ShownJson(const ShownField& shown) { return Json(*shown.field, shown.value); }

ordered_json ShowImage(const PagerImage& image) {
  ordered_json out;
  for (const ShownField& shown : ShowFields(image)) out[shown.field->key] = ShownJson(shown);
  return out;
}

void SetImageField(PagerImage& image, const std::string& key, const std::string& value) {
  const ImageField* field = &FindKey(key);
  FormFields form = Fields(image);
  Enter(*field, value, form);
  PagerImage collected = image;
  if (const auto error = FormToImage(form, collected)) Bad(field->key, *error);
  // Only the field's own bits are taken, so every other byte stays exactly as it was.
  for (const FieldBits& part : field->bits) {
    image[part.byte] = static_cast<std::uint8_t>((image[part.byte] & ~part.mask) | (collected[part.byte] & part.mask));
  }
}

}  // namespace zelpaq::cli
