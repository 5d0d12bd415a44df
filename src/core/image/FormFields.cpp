// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/FormFields.h"

#include "image/EntryRules.h"
#include "image/FieldTable.h"

namespace zelpaq {

const std::array<const char*, 7> kLanguages = {"Chinese",    "English", "Russian",     "Spain",
                                               "Portuguese", "French",  "Russian(NEC)"};
const std::array<int, 3> kBaudRates = {512, 1200, 2400};
const std::array<int, 3> kFunBits = {4, 7, 14};

std::string IdText(std::uint32_t id) { return PadLeft(std::to_string(id), kIdDigits); }

void ImageToForm(const std::uint8_t* record, bool legacyLayout, FormFields& form) {
  for (const ImageField& field : ImageFields()) ShowField(field, record, legacyLayout, form);
}

namespace {

// Numbers first, so that a field holding no number changes nothing.
std::optional<std::string> FirstCollectError(const FormFields& form) {
  for (const ImageField& field : ImageFields()) {
    if (auto error = CollectError(field, form)) return error;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FormToImage(const FormFields& form, PagerImage& image) {
  if (auto error = FirstCollectError(form)) return error;
  for (const ImageField& field : ImageFields()) CollectField(field, form, image);
  for (std::size_t byte : kWholeBytes) {
    std::uint8_t covered = 0;
    for (const ImageField& field : ImageFields()) {
      for (const FieldBits& b : field.bits) {
        if (b.byte == byte) covered |= b.mask;
      }
    }
    image[byte] &= covered;
  }
  return std::nullopt;
}

std::optional<std::string> CollectEdits(const FormFields& form, PagerImage& image) {
  if (auto error = FirstCollectError(form)) return error;
  // Each field is compared with the image as it was before any is collected.
  const PagerImage shown = image;
  for (const ImageField& field : ImageFields()) {
    if (IsEdited(field, form, shown)) CollectField(field, form, image);
  }
  return std::nullopt;
}

}  // namespace zelpaq
