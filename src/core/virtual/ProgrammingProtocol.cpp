#include "virtual/ProgrammingProtocol.h"

#include <algorithm>

namespace zelpaq {

namespace {

constexpr int kBlockSize = static_cast<int>(kImageSize) + 2;

// The command bytes as the pager knows them.
constexpr std::uint8_t kReadCommand = 0xA5;
constexpr std::uint8_t kWriteCommand = 0x5A;
constexpr std::uint8_t kConfirmCommand = 0x3C;
constexpr std::uint8_t kCloseCommand = 0xC3;

}  // namespace

ProgrammingProtocol::ProgrammingProtocol(const PagerImage& memory, ProtocolConfig config)
    : memory_(memory), config_(config) {}

void ProgrammingProtocol::powerUp() {
  state_ = State::Password;
  sessionBytes_ = 0;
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

bool ProgrammingProtocol::expectsByteFromPc() {
  return state_ != State::Answer && state_ != State::Sending;
}

bool ProgrammingProtocol::answersRequest() {
  switch (state_) {
    case State::Off:
    case State::Refused:
    case State::Closed:
      return false;
    default:
      break;
  }
  if (config_.dropAfter && sessionBytes_ >= *config_.dropAfter) return false;
  if (config_.ignoreClosing && closingNext_) return false;
  return true;
}

void ProgrammingProtocol::byteFromPc(std::uint8_t value) {
  ++sessionBytes_;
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
        const std::uint16_t sum = Checksum(in_.data(), kImageSize);
        pendingChecksumOk_ = sum == (in_[kImageSize] | in_[kImageSize + 1] << 8);
        PagerImage stored;
        std::copy_n(in_.begin(), kImageSize, stored.begin());
        if (config_.badStore && *config_.badStore >= 0 &&
            *config_.badStore < static_cast<int>(kImageSize)) {
          stored[static_cast<std::size_t>(*config_.badStore)] ^= 0x01;
        }
        pending_ = stored;
        state_ = State::Command;
      }
      break;
    default:
      break;  // a byte it did not ask for, or a session it has given up
  }
}

std::uint8_t ProgrammingProtocol::byteToPc() {
  ++sessionBytes_;
  if (state_ == State::Answer) {
    const bool accepted = passwordIn_ == config_.password && config_.answer != 0;
    state_ = accepted ? State::Command : State::Refused;
    return accepted ? config_.answer : 0;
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
    case kReadCommand:
      startSending();
      break;
    case kWriteCommand:
      state_ = State::Receiving;
      index_ = 0;
      break;
    case kConfirmCommand:
      if (pending_ && pendingChecksumOk_) {
        memory_ = *pending_;
        if (onStore_) onStore_(memory_);
      }
      closingNext_ = true;
      break;
    case kCloseCommand:
      state_ = State::Closed;
      break;
    default:
      break;  // unknown commands are ignored
  }
}

void ProgrammingProtocol::startSending() {
  const PagerImage& source = pending_ ? *pending_ : memory_;
  std::copy(source.begin(), source.end(), out_.begin());
  const std::uint16_t sum = Checksum(source.data(), source.size());
  auto low = static_cast<std::uint8_t>(sum);
  auto high = static_cast<std::uint8_t>(sum >> 8);
  if (config_.swapChecksum) std::swap(low, high);
  out_[kImageSize] = low;
  out_[kImageSize + 1] = high;
  state_ = State::Sending;
  index_ = 0;
}

}  // namespace zelpaq
