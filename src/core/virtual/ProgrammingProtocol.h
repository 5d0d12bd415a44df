// SPDX-License-Identifier: GPL-3.0-or-later
// The programming protocol as a pager speaks it: password and answer, then the
// read, write, confirm and closing commands (image/ProtocolBytes.h) over a
// 128-byte memory kept in the pager's own layout. A written block is read back
// exactly as it was received, checksum included, so that the PC's own checks
// see what the wire did to it; it is kept on the confirm only when its
// checksum was right. Faults of the protocol can be
// switched on so that tests and demos meet the failures a real pager shows;
// faults of the wire (no pager, a pager that stops answering) are the wire
// model's (WireFaults).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "image/EntryRules.h"
#include "image/PagerImage.h"
#include "image/ProtocolBytes.h"
#include "virtual/PagerProtocol.h"

namespace zelpaq {

struct ProtocolConfig {
  PasswordBcd password = PackPasswordBcd(kDefaultProgPassword);  // in the order the PC sends it
  std::uint8_t answer = answers::kCurrent;  // 0x51/0x53 current layout, other non-zero values legacy
  bool swapChecksum = false;                // send the checksum high byte first
  // This byte of a written block is stored wrongly, and the read-back shows
  // what was stored with a checksum over it: a fault only the PC's
  // byte-for-byte comparison can find.
  std::optional<int> badStore;
  bool ignoreClosing = false;  // never take the closing byte
};

class ProgrammingProtocol final : public PagerProtocol {
 public:
  using Block = std::array<std::uint8_t, kImageSize + 2>;

  explicit ProgrammingProtocol(const PagerImage& memory, ProtocolConfig config = {});

  void powerUp() override;
  void powerDown() override;
  bool expectsByteFromPc() override;
  void byteFromPc(std::uint8_t value) override;
  std::uint8_t byteToPc() override;
  bool answersRequest() override;
  int phaseUnits() override;
  int phaseUnitsOf(std::uint8_t value) override;

  const PagerImage& memory() const { return memory_; }
  // Called with the new memory on every confirmed write, before the memory
  // takes it: when it throws, the memory stays as it was.
  void onStore(std::function<void(const PagerImage&)> callback) { onStore_ = std::move(callback); }
  int sessions() const { return sessions_; }

 private:
  enum class State { Off, Password, Answer, Command, Sending, Receiving, Refused, Closed };
  // What the session's first command byte named; it sets the clock phases
  // the pager expects from then on.
  enum class Operation { Unknown, Read, Write };

  void command(std::uint8_t value);
  void startSending();
  bool storesWrongly() const;

  PagerImage memory_;
  ProtocolConfig config_;
  std::function<void(const PagerImage&)> onStore_;

  State state_ = State::Off;
  Operation operation_ = Operation::Unknown;
  int sessions_ = 0;
  int index_ = 0;  // position in the password or the block
  std::array<std::uint8_t, 2> passwordIn_{};
  Block out_{};                        // the block being sent
  Block in_{};                         // the block being received, as received
  std::optional<PagerImage> pending_;  // written in this session, not yet confirmed
  bool pendingChecksumOk_ = false;
  bool closingNext_ = false;  // the next byte is the closing one
};

}  // namespace zelpaq
