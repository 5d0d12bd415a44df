// SPDX-License-Identifier: GPL-3.0-or-later
#include "virtual/ProgrammingProtocol.h"

#include <algorithm>

#include "image/ProtocolBytes.h"

namespace zelpaq {

namespace {

constexpr int kBlockSize = static_cast<int>(kImageSize) + 2;

// The clock phases a pager expects, in delay units: a read is clocked with
// three delays a phase, a write with two, and the closing byte of either with
// three.
constexpr int kReadPhaseUnits = 3;
constexpr int kWritePhaseUnits = 2;
constexpr int kClosingPhaseUnits = 3;

}  // namespace

ProgrammingProtocol::ProgrammingProtocol(const PagerImage& memory, ProtocolConfig config)
    : memory_(memory), config_(config) {}

void ProgrammingProtocol::powerUp() {
  state_ = State::Password;
  operation_ = Operation::Unknown;
  index_ = 0;
  pending_.reset();
  pendingChecksumOk_ = false;
  closingNext_ = false;
  ++sessions_;
}

void ProgrammingProtocol::powerDown() {
  state_ = State::Off;
  pending_.reset();
}

bool ProgrammingProtocol::expectsByteFromPc() { return state_ != State::Answer && state_ != State::Sending; }

bool ProgrammingProtocol::answersRequest() {
  switch (state_) {
    case State::Off:
    case State::Refused:
    case State::Closed:
      return false;
    default:
      break;
  }
  return !(config_.ignoreClosing && closingNext_);
}

bool ProgrammingProtocol::storesWrongly() const {
  return config_.badStore && *config_.badStore >= 0 && *config_.badStore < static_cast<int>(kImageSize);
}

int ProgrammingProtocol::phaseUnits() {
  if (closingNext_) return kClosingPhaseUnits;
  switch (operation_) {
    case Operation::Read:
      return kReadPhaseUnits;
    case Operation::Write:
      return kWritePhaseUnits;
    case Operation::Unknown:
      break;
  }
  // The password and the answer come before the command names the operation:
  // they are held to the shortest phase any operation uses.
  return kWritePhaseUnits;
}

// The session's first command byte is the first to name the operation: it is
// held to that operation's phases once it has come whole.
int ProgrammingProtocol::phaseUnitsOf(std::uint8_t value) {
  if (state_ != State::Command || operation_ != Operation::Unknown) return 0;
  if (value == cmd::kRead) return kReadPhaseUnits;
  if (value == cmd::kWrite) return kWritePhaseUnits;
  return 0;
}

void ProgrammingProtocol::byteFromPc(std::uint8_t value) {
  switch (state_) {
    case State::Password:
      passwordIn_[static_cast<std::size_t>(index_++)] = value;
      if (index_ == 2) state_ = State::Answer;
      break;
    case State::Command:
      command(value);
      break;
    case State::Receiving:
      in_[static_cast<std::size_t>(index_++)] = value;
      if (index_ == kBlockSize) {
        pendingChecksumOk_ = BlockChecksumMatches(in_.data(), kImageSize);
        PagerImage stored;
        std::copy_n(in_.begin(), kImageSize, stored.begin());
        if (storesWrongly()) stored[static_cast<std::size_t>(*config_.badStore)] ^= 0x01;
        pending_ = stored;
        state_ = State::Command;
      }
      break;
    default:
      break;  // a byte it did not ask for, or a session it has given up
  }
}

std::uint8_t ProgrammingProtocol::byteToPc() {
  if (state_ == State::Answer) {
    const bool accepted = passwordIn_ == config_.password && config_.answer != answers::kRefused;
    state_ = accepted ? State::Command : State::Refused;
    return accepted ? config_.answer : answers::kRefused;
  }
  if (state_ == State::Sending) {
    const std::uint8_t value = out_[static_cast<std::size_t>(index_++)];
    if (index_ == kBlockSize) {
      state_ = State::Command;
      // A read ends here; in a write the confirm comes first.
      closingNext_ = !pending_;
    }
    return value;
  }
  return 0xFF;  // nothing to say: the line stays released
}

void ProgrammingProtocol::command(std::uint8_t value) {
  switch (value) {
    case cmd::kRead:
      if (operation_ == Operation::Unknown) operation_ = Operation::Read;
      startSending();
      break;
    case cmd::kWrite:
      if (operation_ == Operation::Unknown) operation_ = Operation::Write;
      state_ = State::Receiving;
      index_ = 0;
      break;
    case cmd::kConfirm:
      if (pending_ && pendingChecksumOk_) {
        // A store that cannot be kept (onStore throws) leaves the memory as it was.
        if (onStore_) onStore_(*pending_);
        memory_ = *pending_;
      }
      closingNext_ = true;
      break;
    case cmd::kClose:
      state_ = State::Closed;
      break;
    default:
      break;  // unknown commands are ignored
  }
}

// A read sends the memory with its checksum; the read-back of a write sends
// the block as it came, checksum and all (a wrongly stored byte aside).
void ProgrammingProtocol::startSending() {
  if (pending_ && !storesWrongly()) {
    out_ = in_;
  } else {
    const PagerImage& source = pending_ ? *pending_ : memory_;
    std::copy(source.begin(), source.end(), out_.begin());
    StoreBlockChecksum(out_.data(), kImageSize);
  }
  if (config_.swapChecksum) std::swap(out_[kImageSize], out_[kImageSize + 1]);
  state_ = State::Sending;
  index_ = 0;
}

}  // namespace zelpaq
