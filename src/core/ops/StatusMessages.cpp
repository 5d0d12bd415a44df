// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/StatusMessages.h"

namespace zelpaq {

// Stored exactly as the pagers' service staff know them, misspellings included;
// 10-13 are never shown but keep 14 and 15 at their indexes.
const std::array<const char*, 16> StatusMessages = {
    "Read Ddata For Pager,Wait.........",
    "Write Data To Pager,Wait.........",
    "Pager Power ON Fail !",
    "Send Command To Pager Error !",
    "Read Data For Pager Error !",
    "Write Data To Pager Error !",
    "Data Checksum Error !",
    "Reaad Data For Pager Completion",
    "Write Data To Pager Completion",
    "Password Error",
    "Load Phrase Data For Pager,Wait.....",
    "Save Phrase Data To Pager,Wait.....",
    "Load Phrase Data OK....",
    "Save Phrase Data OK....",
    "Repeat Write Data To Pager,[ESC] Key Exit",
    "Verify Data For Pager,Wait.........",
};

const char* StatusText(StatusIndex status) { return StatusMessages.at(static_cast<std::size_t>(status)); }

}  // namespace zelpaq
