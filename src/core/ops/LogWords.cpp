// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/LogWords.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace zelpaq {

namespace {

// The pass outcomes by StatusIndex, as the logs have always held them
// (spelling included), then the log's own words. Only the outcomes a write
// can end with are ever written; the rest keep the indexes.
constexpr std::size_t kPassOutcomeCount = 16;
constexpr std::array<std::string_view, kPassOutcomeCount + 6> kWords = {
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
    log_word::kStarted,
    log_word::kStartedStepZero,
    log_word::kStopped,
    log_word::kNotHeld,
    log_word::kReadBackFailed,
    log_word::kNotKept,
};
constexpr std::size_t kWrittenIndex = 8;

}  // namespace

std::string_view PassOutcomeWord(StatusIndex status) {
  const auto index = static_cast<std::size_t>(status);
  if (index >= kPassOutcomeCount) throw std::out_of_range("no pass outcome for status index " + std::to_string(index));
  return kWords[index];
}

bool IsWrittenOutcome(std::string_view outcome) { return outcome == kWords[kWrittenIndex]; }

bool IsStartedWord(std::string_view outcome) {
  return outcome == log_word::kStarted || outcome == log_word::kStartedStepZero;
}

std::span<const std::string_view> LogWords() { return kWords; }

bool IsLogWord(std::string_view outcome) { return std::ranges::find(kWords, outcome) != kWords.end(); }

}  // namespace zelpaq
