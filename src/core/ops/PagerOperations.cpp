// SPDX-License-Identifier: GPL-3.0-or-later
#include "ops/PagerOperations.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "image/PagerImage.h"
#include "image/ProtocolBytes.h"
#include "ops/StatusMessages.h"

namespace zelpaq {

namespace {

// clang-format off
constexpr int kMaxLength = 510;       // the block (L + 2 bytes) must fit the 512-byte buffers
constexpr int kPowerSettle = 60;      // units between power on and the first handshake wait
constexpr int kBitDelay = 1;          // d of every transfer
constexpr int kBeepLength = 6;        // 6 x 210 units
constexpr int kSuccessHz = 1000;
constexpr int kFailureHz = 1200;

// Holds the port for one operation: claimed on entry, and on every way out,
// exceptions included, put idle (pager off) and given back.
class PortSession {
 public:
  PortSession(LPort& link, int port) : link_(link), port_(port) { link_.io().claim(); }
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

  void finish() {
    link_.PortIdle(port_);
    finished_ = true;
    link_.io().release();
  }

  ~PortSession() {
    if (finished_) return;
    try {
      link_.PortIdle(port_);
    } catch (...) {
    }
    try {
      link_.io().release();
    } catch (...) {
    }
  }

 private:
  LPort& link_;
  int port_;
  bool finished_ = false;
};

enum class Action {
  PowerOn,
  SendPassword,   // the two ProgPasswordBcd bytes
  ReceiveAnswer,  // password accepted? which layout?
  SendCommand,
  SendBlock,      // TransmitBuffer, L + 2 bytes
  ReceiveBlock,   // into ReceiveBuffer, L + 2 bytes
  TestChecksum,   // read: the block's own checksum
  TestReadBack,   // write: checksum, then every image byte against what was sent
};

struct Step {
  Action action;
  // While the step runs, and once it succeeded; none leaves the status as it is.
  std::optional<StatusIndex> status;
  int timeout = 0;            // delay units the pager has to answer the byte request
  std::uint8_t command = 0;
  std::optional<StatusIndex> doneStatus = std::nullopt;
};

// How an operation ends after its steps.
struct Ending {
  int closeTimeout;           // for the closing byte, whose result is ignored
  int pausesBeforeClose;      // Delay(100) each
  int pausesAfterClose;       // Delay(200) each
  bool statusBeforeBeep;      // the pass shows its text before the pauses and the beep
  bool quietFailure;          // the pass fails without beep or text
};

}  // namespace

struct PagerOperations::Operation {
  std::span<const Step> steps;
  StatusIndex startText;
  int k;                      // wait-point multiplier of the transfers: 2 or 3
  bool sendsImage;            // write and pass: build TransmitBuffer, convert for legacy pagers
  Ending ending;
};
// clang-format on

namespace {

constexpr Step kReadSteps[] = {
    {Action::PowerOn, StatusIndex::kPowerOnFail, 8000},
    {Action::SendPassword, StatusIndex::kCommandError, 4000},
    {Action::ReceiveAnswer, StatusIndex::kCommandError, 2000},
    {Action::SendCommand, StatusIndex::kCommandError, 2000, cmd::kRead},
    {Action::ReceiveBlock, StatusIndex::kReadError, 2000},
    {Action::TestChecksum, std::nullopt, 0, 0, StatusIndex::kReadDone},
};

// The write and the repeated-write pass differ only in how long the pager may
// take to accept the write command.
constexpr std::array<Step, 9> WriteSteps(int writeCommandTimeout) {
  return {{
      {Action::PowerOn, StatusIndex::kPowerOnFail, 8000},
      {Action::SendPassword, StatusIndex::kCommandError, 4000},
      {Action::ReceiveAnswer, StatusIndex::kCommandError, 4000},
      {Action::SendCommand, StatusIndex::kCommandError, writeCommandTimeout, cmd::kWrite},
      {Action::SendBlock, StatusIndex::kWriteError, 4000},
      {Action::SendCommand, StatusIndex::kCommandError, 8000, cmd::kRead},
      {Action::ReceiveBlock, StatusIndex::kReadError, 4000},
      {Action::TestReadBack, std::nullopt},
      {Action::SendCommand, StatusIndex::kCommandError, 8000, cmd::kConfirm, StatusIndex::kWriteDone},
  }};
}

constexpr auto kWriteSteps = WriteSteps(4000);
constexpr auto kPassSteps = WriteSteps(8000);

}  // namespace

PagerOperations::PagerOperations(LPort& link, OperationHost& host) : link_(link), host_(host) {}

OperationResult PagerOperations::ReadPager(int port, const std::uint8_t* password, int length) {
  // clang-format off
  static constexpr Operation kRead{
      .steps = kReadSteps,
      .startText = StatusIndex::kReadStart,
      .k = 3,
      .sendsImage = false,
      .ending = {.closeTimeout = 4000, .pausesBeforeClose = 0, .pausesAfterClose = 0,
                 .statusBeforeBeep = false, .quietFailure = false}};
  // clang-format on
  return Run(kRead, port, password, nullptr, length);
}

OperationResult PagerOperations::WritePager(int port, const std::uint8_t* password, const std::uint8_t* image,
                                            int length) {
  // clang-format off
  static constexpr Operation kWrite{
      .steps = kWriteSteps,
      .startText = StatusIndex::kWriteStart,
      .k = 2,
      .sendsImage = true,
      .ending = {.closeTimeout = 8000, .pausesBeforeClose = 4, .pausesAfterClose = 5,
                 .statusBeforeBeep = false, .quietFailure = false}};
  // clang-format on
  return Run(kWrite, port, password, image, length);
}

OperationResult PagerOperations::RepeatWritePager(int port, const std::uint8_t* password, const std::uint8_t* image,
                                                  int length) {
  // clang-format off
  static constexpr Operation kPass{
      .steps = kPassSteps,
      .startText = StatusIndex::kRepeatStart,
      .k = 2,
      .sendsImage = true,
      .ending = {.closeTimeout = 8000, .pausesBeforeClose = 4, .pausesAfterClose = 5,
                 .statusBeforeBeep = true, .quietFailure = true}};
  // clang-format on
  return Run(kPass, port, password, image, length);
}

RecordRead PagerOperations::ReadRecord(int port, const std::uint8_t* password, const PagerImage& base) {
  RecordRead read{ReadPager(port, password, static_cast<int>(kImageSize)), std::nullopt};
  const OperationResult& result = read.result;
  if (!result.ok) return read;
  const Layout layout = result.layout.value_or(Layout::Current);
  PagerRecord& record = read.record.emplace(PagerRecord{{}, layout, static_cast<std::uint8_t>(result.answer)});
  std::copy_n(ReceiveBuffer.begin(), kImageSize, record.image.begin());
  if (layout == Layout::Legacy) record.image = FromLegacyLayout(record.image, base);
  return read;
}

OperationResult PagerOperations::Run(const Operation& op, int port, const std::uint8_t* password,
                                     const std::uint8_t* image, int length) {
  if (length < 0 || length > kMaxLength) throw std::invalid_argument("image length out of range");
  if (password == nullptr || (op.sendsImage && image == nullptr)) {
    throw std::invalid_argument("missing password or image");
  }
  PortSession session(link_, port);
  if (BeforePager) BeforePager();

  int total = 0;
  for (const Step& step : op.steps) {
    total += step.action == Action::SendPassword                                       ? 2
             : step.action == Action::SendBlock || step.action == Action::ReceiveBlock ? length + 2
                                                                                       : 1;
  }
  host_.ProgressReset(total);
  host_.Pump();
  result_ = OperationResult{};
  result_.status = op.startText;
  Show(op.startText);
  if (op.sendsImage) {
    std::copy_n(image, length, TransmitBuffer.begin());
    StoreBlockChecksum(TransmitBuffer.data(), static_cast<std::size_t>(length));
  }

  const bool ok = RunSteps(op, port, password, length);
  result_.stopped = !ok && link_.stopped();
  if (!result_.stopped) result_.ok = EndSignal(op, port, ok);
  result_.step = step_;
  session.finish();
  return result_;
}

// The step machine. A fault behind the port fails the step it came in.
bool PagerOperations::RunSteps(const Operation& op, int port, const std::uint8_t* password, int length) {
  step_ = 0;
  int counter = 0;
  try {
    while (step_ < static_cast<int>(op.steps.size())) {
      if (Perform(op, port, password, length, counter) == -1) return false;
      host_.ProgressStep();
      host_.Pump();
    }
  } catch (const DeviceFault& e) {
    result_.fault = e.what();
    return false;
  }
  return true;
}

// One step, or one byte of a step that moves several. Returns -1 when it failed;
// the step then stays on the failing one.
int PagerOperations::Perform(const Operation& op, int port, const std::uint8_t* password, int length, int& counter) {
  const Step& step = op.steps[static_cast<std::size_t>(step_)];
  auto send = [&](int value, int timeout) {
    return op.k == 3 ? link_.TxData3(port, value, timeout, kBitDelay) : link_.TxData2(port, value, timeout, kBitDelay);
  };
  auto receive = [&](int timeout) {
    return op.k == 3 ? link_.RxData3(port, timeout, kBitDelay) : link_.RxData2(port, timeout, kBitDelay);
  };
  auto advance = [&] {
    ++step_;
    counter = 0;
    if (step.doneStatus) result_.status = *step.doneStatus;
  };
  const auto L = static_cast<std::size_t>(length);

  if (step.status) result_.status = *step.status;
  int result = 0;
  switch (step.action) {
    case Action::PowerOn:
      result = link_.PowerOn(port, step.timeout, kPowerSettle);
      if (result != -1) advance();
      break;
    case Action::SendPassword: {
      const SecretOnWire secret(link_.io());  // a line trace must not hold the password
      result = send(password[counter], step.timeout);
      ++counter;
      if (result != -1 && counter >= 2) advance();
      break;
    }
    case Action::ReceiveAnswer:
      result = receive(step.timeout);
      if (result != -1 && !JudgeAnswer(op, result, length)) result = -1;
      if (result != -1) advance();
      break;
    case Action::SendCommand:
      result = send(step.command, step.timeout);
      if (result != -1) advance();
      break;
    case Action::SendBlock:
      result = send(TransmitBuffer[static_cast<std::size_t>(counter)], step.timeout);
      ++counter;
      // The verify text goes up once the last byte has been tried, taken or not:
      // a pass that fails here leaves it in the status line.
      if (counter >= length + 2) {
        Show(StatusIndex::kVerify);
        if (result != -1) advance();
      }
      break;
    case Action::ReceiveBlock:
      result = receive(step.timeout);
      if (result != -1) {
        ReceiveBuffer[static_cast<std::size_t>(counter)] = static_cast<std::uint8_t>(result);
        ++counter;
        if (counter >= length + 2) advance();
      }
      break;
    case Action::TestChecksum:
    case Action::TestReadBack: {
      if (!BlockChecksumMatches(ReceiveBuffer.data(), L)) {
        result_.status = StatusIndex::kChecksumError;
        result = -1;
      } else if (step.action == Action::TestReadBack &&
                 !std::equal(ReceiveBuffer.begin(), ReceiveBuffer.begin() + length, TransmitBuffer.begin())) {
        result_.status = StatusIndex::kWriteError;
        result = -1;
      } else {
        advance();
      }
      break;
    }
  }
  return result;
}

// The answer to the password: 0 refuses it, 0x51/0x53 mean the current layout,
// anything else the legacy one. A write converts its block for a legacy pager.
bool PagerOperations::JudgeAnswer(const Operation& op, int answer, int length) {
  result_.answer = answer;
  if (answer == answers::kRefused) {
    result_.status = StatusIndex::kPasswordError;
    return false;
  }
  result_.layout = LayoutFromAnswer(static_cast<std::uint8_t>(answer));
  if (op.sendsImage && result_.layout == Layout::Legacy) {
    ShiftToLegacyLayout(TransmitBuffer.data(), static_cast<std::size_t>(length));
    StoreBlockChecksum(TransmitBuffer.data(), static_cast<std::size_t>(length));
  }
  return true;
}

// Returns the operation's result: a fault behind the port while the closing
// byte goes out (the pager taking in what it was sent) still fails it.
bool PagerOperations::EndSignal(const Operation& op, int port, bool ok) {
  const Ending& end = op.ending;
  if (ok) {
    for (int i = 0; i < end.pausesBeforeClose; ++i) link_.Delay(100);
    try {
      link_.TxData3(port, cmd::kClose, end.closeTimeout, kBitDelay);
    } catch (const DeviceFault& e) {
      result_.fault = e.what();
      result_.status = StatusIndex::kCommandError;  // what the pager was sent did not go in
      ok = false;
    }
  }
  if (ok) {
    if (end.statusBeforeBeep) Show(result_.status);
    for (int i = 0; i < end.pausesAfterClose; ++i) link_.Delay(200);
    link_.MBeep(kSuccessHz, kBeepLength);
    if (!end.statusBeforeBeep) Show(result_.status);
    return true;
  }
  if (end.quietFailure) return false;
  link_.MBeep(kFailureHz, kBeepLength);
  for (int i = 0; i < 6; ++i) {
    link_.Delay(60);
    host_.Pump();
  }
  link_.MBeep(kFailureHz, kBeepLength);
  Show(result_.status);
  return false;
}

void PagerOperations::Show(StatusIndex status) {
  host_.ShowStatus(StatusText(status));
  host_.Pump();
}

}  // namespace zelpaq
