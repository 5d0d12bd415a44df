// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ImageCompare.h"

#include <cstdio>
#include <stdexcept>

#include "image/FormFields.h"

namespace zelpaq {

namespace {

// The logo's bytes as they stand in the record, all of them: the window
// shows the text up to a zero byte, but a comparison must see what is there.
std::string LogoBytes(const ImageField& field, const PagerImage& image) {
  std::string raw;
  for (const FieldBits& b : field.bits) raw += static_cast<char>(image[b.byte] & b.shown);
  return raw;
}

std::string ValueText(const ShownField& shown) {
  if (const auto* flag = std::get_if<bool>(&shown.value)) return *flag ? "true" : "false";
  if (const auto* number = std::get_if<long long>(&shown.value)) return std::to_string(*number);
  if (const auto* text = std::get_if<std::string>(&shown.value)) {
    return shown.field->kind == FieldKind::Text ? EscapeLogo(*text) : *text;
  }
  return "null";  // no name: CodedText says so with its code
}

bool SameShown(const ShownField& a, const ShownField& b) { return a.value == b.value && a.code == b.code; }

}  // namespace

std::vector<ShownField> ShowFields(const PagerImage& image) {
  FormFields form;
  ImageToForm(image.data(), false, form);
  // The image as collecting would write it back from the values shown: a
  // field whose bits come out otherwise holds more than its value tells.
  PagerImage collected = image;
  if (FormToImage(form, collected)) throw std::logic_error("the fields of an image do not collect back");
  std::vector<ShownField> fields;
  for (const ImageField& field : ImageFields()) {
    ShownField shown{&field, {}, std::nullopt};
    if (field.kind == FieldKind::Text) {
      shown.value = LogoBytes(field, image);  // shown byte for byte: no code
    } else {
      shown.value = ShownValue(field, form);
      bool told = !std::holds_alternative<std::monostate>(shown.value);
      for (const FieldBits& b : field.bits) told = told && ((image[b.byte] ^ collected[b.byte]) & b.mask) == 0;
      if (!told) shown.code = FieldCode(field, image.data());
    }
    fields.push_back(std::move(shown));
  }
  return fields;
}

std::string ShownFieldText(const ShownField& shown) {
  const bool named = !std::holds_alternative<std::monostate>(shown.value);
  return CodedText(named ? std::optional(ValueText(shown)) : std::nullopt, shown.code);
}

std::string CodedText(const std::optional<std::string>& text, std::optional<std::uint32_t> code) {
  if (!code) return text.value_or("null");
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%02X", *code);
  if (!text) return std::string("unknown (code ") + hex + ")";
  return *text + " (stored as " + hex + ")";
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

ImageDifferences CompareImages(const PagerImage& a, const PagerImage& b) {
  const std::vector<ShownField> fa = ShowFields(a);
  const std::vector<ShownField> fb = ShowFields(b);
  ImageDifferences out;
  std::array<std::uint8_t, kImageSize> explained{};
  for (std::size_t i = 0; i < fa.size(); ++i) {
    if (SameShown(fa[i], fb[i])) continue;
    out.fields.push_back({{fa[i], fb[i]}});
    for (const FieldBits& part : fa[i].field->bits) explained[part.byte] |= part.shown;
  }
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (((a[i] ^ b[i]) & ~explained[i]) == 0) continue;
    out.bytes.push_back({i, {a[i], b[i]}});
  }
  return out;
}

}  // namespace zelpaq
