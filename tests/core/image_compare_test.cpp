// SPDX-License-Identifier: GPL-3.0-or-later
// Two images compared field by field: which fields differ with each side's
// text and code, and which bytes differ where no differing field shows them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "image/ImageCompare.h"

namespace zelpaq {
namespace {

struct Case {
  const char* name;
  std::function<void(PagerImage&)> change;  // made to the second image, a copy of File > New's
  std::vector<std::string> fields;          // "key: first -> second"
  std::vector<std::string> bytes;           // "byte: first -> second", in hex
};

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x", value);
  return text;
}

TEST(CompareImages, ListsTheFieldsAndTheBytesNoFieldShows) {
  const std::vector<Case> cases = {
      {"the same image", [](PagerImage&) {}, {}, {}},
      {"ID1", [](PagerImage& b) { WriteId(b, 0, 1000); }, {"id1: 1234567 -> 1000"}, {}},
      // The top three bits of ID1 are no part of its value: the value is the
      // same, the code tells them apart, and the byte is listed as well.
      {"ID1's unused bits",
       [](PagerImage& b) { b[0] |= 0xE0; },
       {"id1: 1234567 -> 1234567 (stored as 0xF2D687)"},
       {"0: 12 -> f2"}},
      {"a language with no name",
       [](PagerImage& b) { b[pos::kLanguage] = 0x39; },
       {"language: English -> unknown (code 0x39)"},
       {}},
      {"a logo byte after a zero",
       [](PagerImage& b) { b[pos::kLogo + 1] = 0; },
       {"logo: ALPHA-NUMERI   -> A\\x00PHA-NUMERI  "},
       {}},
      // Bytes 42-45 belong to no field, nor do those after the logo.
      {"bytes no field shows", [](PagerImage& b) { b[43] = 7, b[100] = 0x12; }, {}, {"43: fe -> 07", "100: ff -> 12"}},
      {"a field and a byte",
       [](PagerImage& b) { b[pos::kBaud] ^= 0x01, b[120] = 0; },
       {"baud: 1200 -> 512"},
       {"120: ff -> 00"}},
  };
  for (const Case& c : cases) {
    const PagerImage a = NewImage();
    PagerImage b = a;
    c.change(b);
    const ImageDifferences d = CompareImages(a, b);
    std::vector<std::string> fields;
    for (const FieldDifference& f : d.fields) {
      fields.push_back(f.field().key + ": " + ShownFieldText(f.sides[0]) + " -> " + ShownFieldText(f.sides[1]));
    }
    std::vector<std::string> bytes;
    for (const ByteDifference& f : d.bytes) {
      bytes.push_back(std::to_string(f.byte) + ": " + Hex(f.sides[0]) + " -> " + Hex(f.sides[1]));
    }
    EXPECT_EQ(fields, c.fields) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    EXPECT_EQ(d.empty(), c.fields.empty() && c.bytes.empty()) << c.name;
    // Compared the other way round, the same differences with the sides swapped.
    const ImageDifferences back = CompareImages(b, a);
    EXPECT_EQ(back.fields.size(), d.fields.size()) << c.name;
    EXPECT_EQ(back.bytes.size(), d.bytes.size()) << c.name;
  }
}

}  // namespace
}  // namespace zelpaq
