// The named fields of an image as the command line shows and sets them, each
// with the bits of the record it occupies.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "image/PagerImage.h"

namespace zelpaq::cli {

struct BytePart {
  std::size_t byte;
  std::uint8_t mask;   // bits that setting the field writes
  std::uint8_t shown;  // bits its shown value depends on
};

struct ImageKey {
  std::string name;
  std::vector<BytePart> footprint;  // where the field lives in the record
};

const std::vector<ImageKey>& ImageKeys();
const ImageKey* FindImageKey(const std::string& name);

// The value of every field as shown; a code with no choice is null.
nlohmann::ordered_json ShowImage(const PagerImage& image);

// Sets one field with the entry rules; only the field's own bits change.
// Throws std::invalid_argument with the message to show.
void SetImageField(PagerImage& image, const std::string& key, const std::string& value);

// "ABC\x01" style text for the logo: printable ASCII as is, other bytes as \xNN.
std::string EscapeLogo(const std::string& raw);
std::string UnescapeLogo(const std::string& text);

}  // namespace zelpaq::cli
