// SPDX-License-Identifier: GPL-3.0-or-later
// The pager's 128-byte configuration record, its two layouts and its checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelpaq {

constexpr std::size_t kImageSize = 128;

// Always kept in the current layout (logo at 76-89, LCD level at 46).
using PagerImage = std::array<std::uint8_t, kImageSize>;

// Built-in record for positions 0-91.
extern const std::array<std::uint8_t, 92> DefaultImage;

// File > New's full record: DefaultImage, then 0x00 at 92-93 and 0xFF at 94-127.
PagerImage NewImage();

// Byte positions that the layouts and the controls care about.
namespace pos {
constexpr std::size_t kIdFlags = 7;  // ID1-ID6 enabled: bits 7..2
constexpr std::size_t kOptions1 = 24;
constexpr std::size_t kOptions2 = 25;
constexpr std::size_t kIdTypes = 26;  // ID1-ID6 public: bits 0..5
constexpr std::size_t kSequential = 28;
constexpr std::size_t kUnread = 29;
constexpr std::size_t kPasswordLow = 30;   // third and fourth digits
constexpr std::size_t kPasswordHigh = 31;  // first and second digits
constexpr std::size_t kLanguage = 38;
constexpr std::size_t kBaud = 39;
constexpr std::size_t kFunAB = 40;           // Fun A low nibble, Fun B high
constexpr std::size_t kFunCD = 41;           // Fun C low nibble, Fun D high
constexpr std::size_t kLegacyGapStart = 42;  // bytes 42-45 are absent in the legacy layout
constexpr std::size_t kLegacyGapSize = 4;
constexpr std::size_t kLcdLevel = 46;
constexpr std::size_t kLogo = 76;
constexpr std::size_t kLogoLength = 14;
}  // namespace pos

// Where a byte of the current layout sits in a legacy record: from byte 46 on,
// four places lower. Bytes 42-45 have no place there, and no field lives in them.
constexpr std::size_t LegacyPosition(std::size_t current) {
  return current >= pos::kLegacyGapStart + pos::kLegacyGapSize ? current - pos::kLegacyGapSize : current;
}

// Pagers answer the password with the layout they keep their record in.
enum class Layout { Current, Legacy };

// 0x51 and 0x53 mean the current layout; any other non-zero answer the legacy one.
Layout LayoutFromAnswer(std::uint8_t answer);

// Whether the image sends ID1 enabled (byte 7, bit 7).
inline bool Id1Enabled(const PagerImage& image) { return (image[pos::kIdFlags] & 0x80) != 0; }

// The record as a legacy pager keeps it: bytes 46..127 move four places down;
// positions 124..127 keep image bytes 124..127 a second time.
PagerImage ToLegacyLayout(const PagerImage& current);
// The same in place on the first `length` bytes of a block.
void ShiftToLegacyLayout(std::uint8_t* block, std::size_t length);

// A legacy record brought back to the current layout. The four bytes a legacy
// pager lacks (42-45) come from `base`.
PagerImage FromLegacyLayout(const PagerImage& legacy, const PagerImage& base);

// 16-bit additive checksum: the bytes summed as unsigned values, carries dropped.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t length);

// A data block, as it travels in either direction: `length` image bytes, then
// their checksum, low byte first, at block[length] and block[length + 1].
void StoreBlockChecksum(std::uint8_t* block, std::size_t length);
bool BlockChecksumMatches(const std::uint8_t* block, std::size_t length);

// ID n (0-based) lives at bytes 4n..4n+2, big-endian, 21 bits.
std::size_t IdOffset(int index);
std::uint32_t ReadId(const std::uint8_t* record, int index);      // top three bits ignored
void WriteId(PagerImage& image, int index, std::uint32_t value);  // value masked to 21 bits

constexpr std::uint32_t kMaxId = 0x1FFFFF;  // 2097151

}  // namespace zelpaq
