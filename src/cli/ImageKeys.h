// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of an image as the command line shows and sets them: the keys,
// values and bits are those of the core's field table.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "image/FieldTable.h"
#include "image/ImageCompare.h"
#include "image/PagerImage.h"

namespace zelpaq::cli {

// The value of every field as shown (ShowFields, image/ImageCompare.h); a
// value that `set` could not take (a code with no choice, digits with a
// nibble above 9) is null. The logo is its bytes as EscapeLogo writes them,
// every one of them.
nlohmann::ordered_json ShowImage(const PagerImage& image);
// One field's value so.
nlohmann::ordered_json ShownJson(const ShownField& shown);

// The raw code of every field whose shown value does not tell its bits, by
// key (empty when every value does): ShownField::code. `shown` is what
// ShowImage gave for the image; the codes are read from the image itself.
nlohmann::ordered_json StoredCodes(const PagerImage& image, const nlohmann::ordered_json& shown);
// A field's code from StoredCodes, if it has one.
std::optional<unsigned> CodeOf(const nlohmann::ordered_json& codes, const std::string& key);
// A shown value as plain text, with its code where it has one (CodedText):
// "unknown (code 0x39)" for a value with no name, "13 (stored as 0x2D)".
std::string ShownText(const nlohmann::ordered_json& value, std::optional<unsigned> code);

// The field a key names, letter case ignored. Throws std::invalid_argument
// naming the closest keys ("idl: no such key; did you mean id1?").
const ImageField& FindKey(const std::string& key);

// Sets one field with the entry rules; only the field's own bits change.
// Throws std::invalid_argument with the message to show.
void SetImageField(PagerImage& image, const std::string& key, const std::string& value);

// One line per key: its name, the values it takes and what it is.
std::string KeysHelp();
// The same as a table for `keys`: name, values, what it is.
std::string KeysTable();

// A shown value as plain text: strings without quotes, the rest as JSON.
std::string PlainText(const nlohmann::ordered_json& value);

// The bytes such a text stands for. Throws std::invalid_argument for a
// character outside printable ASCII or a backslash that starts no \xNN,
// saying how to write it.
std::string UnescapeLogo(const std::string& text);

}  // namespace zelpaq::cli
