// SPDX-License-Identifier: GPL-3.0-or-later
#include "Differences.h"

#include "ImageKeys.h"

namespace zelpaq::cli {

nlohmann::ordered_json DifferencesJson(const ImageDifferences& differences) {
  nlohmann::ordered_json out = {{"fields", nlohmann::ordered_json::array()},
                                {"bytes", nlohmann::ordered_json::array()}};
  for (const FieldDifference& d : differences.fields) {
    nlohmann::ordered_json entry = {{"key", d.field().key}, {"a", ShownJson(d.sides[0])}, {"b", ShownJson(d.sides[1])}};
    if (d.sides[0].code) entry["a_code"] = *d.sides[0].code;
    if (d.sides[1].code) entry["b_code"] = *d.sides[1].code;
    out["fields"].push_back(entry);
  }
  for (const ByteDifference& d : differences.bytes) {
    out["bytes"].push_back({{"byte", d.byte}, {"a", d.sides[0]}, {"b", d.sides[1]}});
  }
  return out;
}

void PrintDifferences(const ImageDifferences& differences, std::FILE* out) {
  for (const FieldDifference& d : differences.fields) {
    std::fprintf(out, "%-22s %s -> %s\n", d.field().key.c_str(), ShownFieldText(d.sides[0]).c_str(),
                 ShownFieldText(d.sides[1]).c_str());
  }
  for (const ByteDifference& d : differences.bytes) {
    std::fprintf(out, "byte %-17zu %02x -> %02x\n", d.byte, d.sides[0], d.sides[1]);
  }
}

}  // namespace zelpaq::cli
