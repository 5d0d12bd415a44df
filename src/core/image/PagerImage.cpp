// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/PagerImage.h"

#include <algorithm>

#include "image/ProtocolBytes.h"

namespace zelpaq {

// clang-format off
const std::array<std::uint8_t, 92> DefaultImage = {
    0x12, 0xD6, 0x87, 0xC8,  // ID1 1234567, untouched
    0x12, 0xD6, 0x85, 0xC0,  // ID2 1234565, ID1 and ID2 enabled
    0x12, 0xD6, 0x81, 0x60,  // ID3 1234561, untouched
    0x12, 0xD6, 0x82, 0x20,  // ID4 1234562, untouched
    0x12, 0xD6, 0x83, 0x00,  // ID5 1234563, untouched
    0x12, 0xD6, 0x84, 0x00,  // ID6 1234564, untouched
    0x03, 0x22, 0x3E, 0x01,  // options 1, options 2, ID types, untouched
    0x30, 0x03,              // sequential time 0, unread alarm 3
    0x74, 0x91,              // pager password 9174, packed BCD
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x31, 0x01, 0x11, 0x11,  // English, 1200 bit/s, Fun A-D 7-bit
    0x1C, 0xFE, 0x00, 0xE0,  // bytes a legacy pager lacks
    0x0A, 0x6B, 0x00,        // LCD level 10, untouched
    0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA,
    0x58, 0x58, 0x58, 0x58, 0x00,
    0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x0A, 0x04,
    0x04, 0x04, 0x04, 0x04,
    'A', 'L', 'P', 'H', 'A', '-', 'N', 'U', 'M', 'E', 'R', 'I', ' ', ' ',
    0x00, 0x00,
};
// clang-format on

PagerImage NewImage() {
  PagerImage image{};
  std::copy(DefaultImage.begin(), DefaultImage.end(), image.begin());
  image[92] = 0x00;
  image[93] = 0x00;
  std::fill(image.begin() + 94, image.end(), std::uint8_t{0xFF});
  return image;
}

Layout LayoutFromAnswer(std::uint8_t answer) {
  return (answer == answers::kCurrent || answer == answers::kCurrentAlso) ? Layout::Current : Layout::Legacy;
}

void ShiftToLegacyLayout(std::uint8_t* block, std::size_t length) {
  // Rising order: the last four positions keep their bytes and so repeat them.
  for (std::size_t k = pos::kLegacyGapStart + pos::kLegacyGapSize; k < length; ++k) {
    block[k - pos::kLegacyGapSize] = block[k];
  }
}

PagerImage ToLegacyLayout(const PagerImage& current) {
  PagerImage legacy = current;
  ShiftToLegacyLayout(legacy.data(), legacy.size());
  return legacy;
}

PagerImage FromLegacyLayout(const PagerImage& legacy, const PagerImage& base) {
  PagerImage current = legacy;
  for (std::size_t k = kImageSize - 1; k >= pos::kLegacyGapStart + pos::kLegacyGapSize; --k) {
    current[k] = legacy[k - pos::kLegacyGapSize];
  }
  for (std::size_t k = 0; k < pos::kLegacyGapSize; ++k) {
    current[pos::kLegacyGapStart + k] = base[pos::kLegacyGapStart + k];
  }
  return current;
}

std::uint16_t Checksum(const std::uint8_t* data, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) sum = static_cast<std::uint16_t>(sum + data[i]);
  return sum;
}

void StoreBlockChecksum(std::uint8_t* block, std::size_t length) {
  const std::uint16_t sum = Checksum(block, length);
  block[length] = static_cast<std::uint8_t>(sum);
  block[length + 1] = static_cast<std::uint8_t>(sum >> 8);
}

bool BlockChecksumMatches(const std::uint8_t* block, std::size_t length) {
  return Checksum(block, length) == (block[length] | block[length + 1] << 8);
}

std::size_t IdOffset(int index) { return static_cast<std::size_t>(index) * 4; }

std::uint32_t ReadId(const std::uint8_t* record, int index) {
  const std::uint8_t* b = record + IdOffset(index);
  return (static_cast<std::uint32_t>(b[0] & 0x1F) << 16) | (static_cast<std::uint32_t>(b[1]) << 8) | b[2];
}

void WriteId(PagerImage& image, int index, std::uint32_t value) {
  value &= kMaxId;
  const std::size_t at = IdOffset(index);
  image[at] = static_cast<std::uint8_t>(value >> 16);
  image[at + 1] = static_cast<std::uint8_t>(value >> 8);
  image[at + 2] = static_cast<std::uint8_t>(value);
}

}  // namespace zelpaq
