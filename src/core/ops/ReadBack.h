// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a pager back after a write. The protocol has no answer to the
// confirm command: a confirm that reaches the pager garbled leaves it without
// the image (it stores nothing), and nothing on the wire tells the PC, so the
// write ends complete. A read after the write's cool-down tells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "image/PagerImage.h"
#include "link/LPort.h"
#include "ops/OperationHost.h"
#include "ops/PagerOperations.h"

namespace zelpaq {

enum class ReadBackResult {
  Held,     // the record read is the image sent
  Differs,  // the pager holds another record: not the image
  NotRead,  // the read failed: whether the pager holds the image is not known
  Stopped,  // a stop ended the cool-down or the read
};

struct ReadBack {
  ReadBackResult result = ReadBackResult::NotRead;
  StatusIndex readStatus = StatusIndex::kReadStart;  // the status the read ended with
  // Where the pager's record first differs from what was sent, in the
  // pager's own layout, with the two bytes there.
  std::optional<std::size_t> firstDifference;
  std::uint8_t sent = 0;
  std::uint8_t held = 0;
};

// The texts a write read back ends with when the pager does not show the
// image (the one that does ends with the write's own text).
inline constexpr const char* kNotHeldText = "Pager Does Not Hold The Image";
inline constexpr const char* kReadBackFailedText = "Read Back Failed";

// After a write of `sent` that completed: waits out the write's cool-down on
// the link (kWriteCoolDown, pumping the host), runs the read operation and
// compares the record with `sent` as a pager of the layout the read met keeps
// it: a legacy pager has no place for bytes 42-45 and holds 124-127 twice.
// Shows the outcome: the write's text when the pager holds the image, the
// texts above otherwise; a stop shows nothing more.
ReadBack ReadBackAfterWrite(PagerOperations& ops, LPort& link, OperationHost& host, int port,
                            const std::uint8_t* password, const PagerImage& sent);

// The outcome for the operator: the write's text, kNotHeldText or
// kReadBackFailedText (nothing for a stop).
const char* ReadBackText(const ReadBack& back);

// What was found, for a line beside the outcome: "byte 46 differs: sent 0x0D,
// the pager holds 0x0F", or the failed read's text.
std::string ReadBackDetail(const ReadBack& back);

}  // namespace zelpaq
