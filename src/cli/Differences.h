// SPDX-License-Identifier: GPL-3.0-or-later
// Two images' differences (image/ImageCompare.h) as the command line gives
// them: a line per field ("id1  0001000 -> 0001001") then per byte no field
// accounts for, or JSON.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>

#include "image/ImageCompare.h"

namespace zelpaq::cli {

// {"fields": [{key, a, b, and a_code/b_code for values with no name}],
//  "bytes": [{byte, a, b}]}
nlohmann::ordered_json DifferencesJson(const ImageDifferences& differences);
void PrintDifferences(const ImageDifferences& differences, std::FILE* out);

}  // namespace zelpaq::cli
