// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/ReadBack.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>

#include "ops/CoolDown.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

namespace {

std::string ByteText(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value));
  return text;
}

// The read belongs to the write's pass: while it lives, the operations do
// nothing a pass of their own would (PagerOperations::BeforePager).
class NoPassOfItsOwn {
 public:
  explicit NoPassOfItsOwn(PagerOperations& ops) : ops_(ops), kept_(std::exchange(ops.BeforePager, nullptr)) {}
  ~NoPassOfItsOwn() { ops_.BeforePager = std::move(kept_); }
  NoPassOfItsOwn(const NoPassOfItsOwn&) = delete;
  NoPassOfItsOwn& operator=(const NoPassOfItsOwn&) = delete;

 private:
  PagerOperations& ops_;
  std::function<void()> kept_;
};

}  // namespace

ReadBack ReadBackAfterWrite(PagerOperations& ops, LPort& link, OperationHost& host, int port,
                            const std::uint8_t* password, const PagerImage& sent) {
  ReadBack back;
  for (int i = 0; i < kWriteCoolDown.pauses && !link.stopped(); ++i) {
    link.Delay(kWriteCoolDown.units);
    host.Pump();
  }
  if (link.stopped()) {
    back.result = ReadBackResult::Stopped;
    return back;
  }
  OperationResult read;
  {
    const NoPassOfItsOwn belongsToTheWrite(ops);
    read = ops.ReadPager(port, password, static_cast<int>(kImageSize));
  }
  back.readStatus = read.status;
  if (!read.ok) {
    back.result = read.stopped ? ReadBackResult::Stopped : ReadBackResult::NotRead;
  } else {
    const PagerImage expected = read.layout == Layout::Legacy ? ToLegacyLayout(sent) : sent;
    const auto [s, h] = std::mismatch(expected.begin(), expected.end(), ops.ReceiveBuffer.begin());
    if (s == expected.end()) {
      back.result = ReadBackResult::Held;
    } else {
      back.result = ReadBackResult::Differs;
      back.firstDifference = static_cast<std::size_t>(s - expected.begin());
      back.sent = *s;
      back.held = *h;
    }
  }
  if (const char* text = ReadBackText(back)) {
    host.ShowStatus(text);
    host.Pump();
  }
  return back;
}

const char* ReadBackText(const ReadBack& back) {
  switch (back.result) {
    case ReadBackResult::Held:
      return StatusText(StatusIndex::kWriteDone);
    case ReadBackResult::Differs:
      return kNotHeldText;
    case ReadBackResult::NotRead:
      return kReadBackFailedText;
    case ReadBackResult::Stopped:
      break;
  }
  return nullptr;
}

std::string ReadBackDetail(const ReadBack& back) {
  switch (back.result) {
    case ReadBackResult::Held:
      return "read back: the pager holds the image written";
    case ReadBackResult::Differs:
      return "read back: byte " + std::to_string(*back.firstDifference) + " differs: sent " + ByteText(back.sent) +
             ", the pager holds " + ByteText(back.held);
    case ReadBackResult::NotRead:
      return std::string("read back: ") + StatusText(back.readStatus) +
             "; whether the pager holds the image is not known";
    case ReadBackResult::Stopped:
      break;
  }
  return "read back: stopped";
}

}  // namespace zelpaq
