// The fields of an image as the command line shows and sets them: the keys,
// values and bits are those of the core's field table.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "image/FieldTable.h"
#include "image/PagerImage.h"

namespace zelpaq::cli {

// The value of every field as shown; a code with no choice is null.
nlohmann::ordered_json ShowImage(const PagerImage& image);

// Sets one field with the entry rules; only the field's own bits change.
// Throws std::invalid_argument with the message to show.
void SetImageField(PagerImage& image, const std::string& key, const std::string& value);

// One line per key: its name, the values it takes and what it is.
std::string KeysHelp();

// A shown value as plain text: strings without quotes, the rest as JSON.
std::string PlainText(const nlohmann::ordered_json& value);

// "ABC\x01" style text for the logo: printable ASCII as is, other bytes as \xNN.
std::string EscapeLogo(const std::string& raw);
std::string UnescapeLogo(const std::string& text);

}  // namespace zelpaq::cli
