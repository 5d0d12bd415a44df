// SPDX-License-Identifier: GPL-3.0-or-later
// The words a production log's rows say in their outcome field. They belong
// to the log, not to the screen: a log written years ago must keep meaning
// what it said, so the screen's texts may be reworded without them. The pass
// outcomes are the texts the pager tools have always shown, so that every log
// written before these words had their own reads the same.
#pragma once

#include <span>
#include <string_view>

#include "ops/StatusMessages.h"

namespace zelpaq {

namespace log_word {
// A pass is under way: its ID1 goes to the pager next. The row is on the disk
// before the pager is touched, and the pass's outcome row follows it; a pass
// whose outcome never came (a crash, a power cut) may have left its ID in a
// pager.
inline constexpr std::string_view kStarted = "Started";
// The same for a run with an auto-ID step of 0, which writes one ID1 into
// every pager on purpose (a batch of identical pagers, a shared group ID).
inline constexpr std::string_view kStartedStepZero = "Started (auto-ID step 0)";
// A pass a stop cut short (a signal, the window closing): no pager fault.
inline constexpr std::string_view kStopped = "Stopped";
// A pass read back after its write (ops/ReadBack.h): the pager holds another
// record than the image, or the read failed; the pager is not counted written.
inline constexpr std::string_view kNotHeld = "Pager Does Not Hold The Image";
inline constexpr std::string_view kReadBackFailed = "Read Back Failed";
// A pass that read the pager first to keep its record (ProductionOptions::
// backupFirst) and could not keep it: the pager was not written.
inline constexpr std::string_view kNotKept = "Record Read Not Kept";
}  // namespace log_word

// The outcome of a pass that ended with `status`.
std::string_view PassOutcomeWord(StatusIndex status);
// A pager written, verified and confirmed.
bool IsWrittenOutcome(std::string_view outcome);
// One of the two words of a pass under way.
bool IsStartedWord(std::string_view outcome);
// Every word this program may write into the outcome field.
std::span<const std::string_view> LogWords();
bool IsLogWord(std::string_view outcome);

}  // namespace zelpaq
