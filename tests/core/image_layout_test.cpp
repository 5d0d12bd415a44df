// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "image/PagerImage.h"

namespace zelpaq {
namespace {

TEST(NewImage, CompletesTheDefaultRecord) {
  const PagerImage image = NewImage();
  for (std::size_t i = 0; i < DefaultImage.size(); ++i) EXPECT_EQ(image[i], DefaultImage[i]) << "byte " << i;
  EXPECT_EQ(image[92], 0x00);
  EXPECT_EQ(image[93], 0x00);
  for (std::size_t i = 94; i < kImageSize; ++i) EXPECT_EQ(image[i], 0xFF) << "byte " << i;
}

TEST(NewImage, CarriesTheKnownDefaults) {
  const PagerImage image = NewImage();
  const std::array<std::uint32_t, 6> ids = {1234567, 1234565, 1234561, 1234562, 1234563, 1234564};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(ReadId(image.data(), n), ids[n]) << "ID" << n + 1;
  EXPECT_EQ(image[30], 0x74);  // password 9174: third/fourth digits
  EXPECT_EQ(image[31], 0x91);  // first/second digits
  EXPECT_EQ(std::string(image.begin() + 76, image.begin() + 90), "ALPHA-NUMERI  ");
  EXPECT_EQ(image[46], 10);
}

TEST(Layout, AnswerNamesTheLayout) {
  struct Case {
    std::uint8_t answer;
    Layout layout;
  };
  for (const Case c : {Case{0x51, Layout::Current}, Case{0x53, Layout::Current}, Case{0x52, Layout::Legacy},
                       Case{0x41, Layout::Legacy}, Case{0xFF, Layout::Legacy}}) {
    EXPECT_EQ(LayoutFromAnswer(c.answer), c.layout) << int(c.answer);
  }
}

PagerImage Ramp() {
  PagerImage image{};
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = static_cast<std::uint8_t>(i);
  return image;
}

TEST(Layout, LegacyDropsBytes42To45AndRepeatsTheTail) {
  const PagerImage legacy = ToLegacyLayout(Ramp());
  for (std::size_t k = 0; k < 42; ++k) EXPECT_EQ(legacy[k], k);
  for (std::size_t k = 42; k < 124; ++k) EXPECT_EQ(legacy[k], k + 4);
  for (std::size_t k = 124; k < 128; ++k) EXPECT_EQ(legacy[k], k) << "the tail keeps image bytes 124-127";
  EXPECT_EQ(LegacyPosition(pos::kLcdLevel), 42u);
  EXPECT_EQ(LegacyPosition(pos::kLogo), 72u);
  for (std::size_t k = 0; k < kImageSize; ++k) {
    if (k >= 42 && k < 46) continue;  // not in a legacy record
    EXPECT_EQ(legacy[LegacyPosition(k)], k) << "byte " << k;
  }
}

TEST(Layout, LegacyRecordComesBackWithTheMissingBytesFromTheBase) {
  const PagerImage image = Ramp();
  PagerImage base{};
  base.fill(0xEE);
  const PagerImage back = FromLegacyLayout(ToLegacyLayout(image), base);
  for (std::size_t k = 0; k < kImageSize; ++k) {
    EXPECT_EQ(back[k], (k >= 42 && k < 46) ? 0xEE : image[k]) << "byte " << k;
  }
}

TEST(Checksum, SumsUnsignedBytesKeepingSixteenBits) {
  PagerImage image{};
  image.fill(0xFF);  // 128 x 255 = 32640
  EXPECT_EQ(Checksum(image.data(), image.size()), 32640);
  std::array<std::uint8_t, 300> big{};
  big.fill(0xFF);  // 76500 wraps to 10964
  EXPECT_EQ(Checksum(big.data(), big.size()), 76500 % 65536);
  EXPECT_EQ(Checksum(big.data(), 0), 0);
}

TEST(Ids, TopThreeBitsIgnoredOnReadAndClearedOnWrite) {
  PagerImage image = NewImage();
  image[0] = 0xF2;
  EXPECT_EQ(ReadId(image.data(), 0), 1234567u);
  WriteId(image, 0, 9999999);  // 9999999 AND 0x1FFFFF = 1611391
  EXPECT_EQ(image[0], 0x18);
  EXPECT_EQ(image[1], 0x96);
  EXPECT_EQ(image[2], 0x7F);
  EXPECT_EQ(image[3], 0xC8) << "the byte after an ID is not touched";
}

}  // namespace
}  // namespace zelpaq
