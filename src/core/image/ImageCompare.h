// SPDX-License-Identifier: GPL-3.0-or-later
// Two images compared field by field, as `diff` lists them and the window's
// Verify shows them: the fields whose shown values or stored codes differ,
// then the bits that no such field's value accounts for, byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/FieldTable.h"
#include "image/PagerImage.h"

namespace zelpaq {

// A field of an image as it is shown outside the window: its value (the
// logo: every one of its bytes, a zero byte and what follows included) and,
// where that value does not tell the field's bits, their code as they stand:
// a value with no name (a language byte of 0x39), or one whose bits
// collecting it would write otherwise (an LCD level byte of 0x2D shows 13).
struct ShownField {
  const ImageField* field = nullptr;
  FieldValue value;
  std::optional<std::uint32_t> code;
};

// Every field of the table, in its order.
std::vector<ShownField> ShowFields(const PagerImage& image);

// A shown value as plain text, with its code where it has one: "unknown
// (code 0x39)" for a value with no name, "13 (stored as 0x2D)"; flags as
// true or false, the logo as EscapeLogo writes it.
std::string ShownFieldText(const ShownField& shown);
// The same from a value's text (none: a value with no name) and its code.
std::string CodedText(const std::optional<std::string>& text, std::optional<std::uint32_t> code);

// "ABC\x01" style text for the logo: printable ASCII as is, other bytes
// (and the backslash) as \xNN.
std::string EscapeLogo(const std::string& raw);

struct FieldDifference {
  std::array<ShownField, 2> sides;  // the first image's, the second's
  const ImageField& field() const { return *sides[0].field; }
};

struct ByteDifference {
  std::size_t byte = 0;
  std::array<std::uint8_t, 2> sides{};
};

struct ImageDifferences {
  std::vector<FieldDifference> fields;
  // Bytes with bits that differ where no field listed above shows them.
  std::vector<ByteDifference> bytes;
  bool empty() const { return fields.empty() && bytes.empty(); }
};

ImageDifferences CompareImages(const PagerImage& a, const PagerImage& b);

}  // namespace zelpaq
