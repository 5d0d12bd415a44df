// SPDX-License-Identifier: GPL-3.0-or-later
// Every way an operation fails: its text, where the bar stops, how long the
// pager was given, the failure signal (or the pass's silence), and the port
// left idle and given back.
#include <gtest/gtest.h>

#include "link/PortIo.h"
#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

enum class Op { Read, Write, Pass };

struct FailureCase {
  const char* name;
  Op op;
  // The pager's fault.
  std::optional<int> dropAfter;
  bool absent = false;
  bool wrongPassword = false;
  bool swapChecksum = false;
  std::optional<int> badStore;
  // What the operation must end with.
  StatusIndex status = StatusIndex::kReadStart;
  int progress = 0;
  int step = 0;          // OperationStep: the failing step
  int timeoutUnits = 0;  // how long the pager was waited for; 0: no wait failed
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Bytes of a write session: 2 password, answer, 0x5A = 4; block 130 -> 134;
// 0xA5 -> 135; read-back 130 -> 265; 0x3C -> 266.
const FailureCase kCases[] = {
    // name                 op         drop  absent wrongPw swap  badStore  status                    progress      step
    // timeout
    {"ReadPowerOn", Op::Read, {}, true, false, false, {}, StatusIndex::kPowerOnFail, 0, 0, 8061},
    {"ReadPassword1", Op::Read, 0, false, false, false, {}, StatusIndex::kCommandError, 1, 1, 4000},
    {"ReadPassword2", Op::Read, 1, false, false, false, {}, StatusIndex::kCommandError, 2, 1, 4000},
    {"ReadNoAnswer", Op::Read, 2, false, false, false, {}, StatusIndex::kCommandError, 3, 2, 2000},
    {"ReadAnswer0", Op::Read, {}, false, true, false, {}, StatusIndex::kPasswordError, 3, 2, 0},
    {"ReadCommand", Op::Read, 3, false, false, false, {}, StatusIndex::kCommandError, 4, 3, 2000},
    {"ReadBlockByte50", Op::Read, 54, false, false, false, {}, StatusIndex::kReadError, 55, 4, 2000},
    {"ReadChecksum", Op::Read, {}, false, false, true, {}, StatusIndex::kChecksumError, kL + 7, 5, 0},

    {"WritePowerOn", Op::Write, {}, true, false, false, {}, StatusIndex::kPowerOnFail, 0, 0, 8061},
    {"WritePassword1", Op::Write, 0, false, false, false, {}, StatusIndex::kCommandError, 1, 1, 4000},
    {"WritePassword2", Op::Write, 1, false, false, false, {}, StatusIndex::kCommandError, 2, 1, 4000},
    {"WriteNoAnswer", Op::Write, 2, false, false, false, {}, StatusIndex::kCommandError, 3, 2, 4000},
    {"WriteAnswer0", Op::Write, {}, false, true, false, {}, StatusIndex::kPasswordError, 3, 2, 0},
    {"WriteCommand", Op::Write, 3, false, false, false, {}, StatusIndex::kCommandError, 4, 3, 4000},
    {"WriteBlockByte", Op::Write, 14, false, false, false, {}, StatusIndex::kWriteError, 15, 4, 4000},
    {"WriteLastBlockByte", Op::Write, 133, false, false, false, {}, StatusIndex::kWriteError, kL + 6, 4, 4000},
    {"WriteReadCommand", Op::Write, 134, false, false, false, {}, StatusIndex::kCommandError, kL + 7, 5, 8000},
    {"WriteReadBackByte", Op::Write, 145, false, false, false, {}, StatusIndex::kReadError, kL + 18, 6, 4000},
    {"WriteReadBackChecksum", Op::Write, {}, false, false, true, {}, StatusIndex::kChecksumError, 2 * kL + 10, 7, 0},
    {"WriteReadBackDiffers", Op::Write, {}, false, false, false, 77, StatusIndex::kWriteError, 2 * kL + 10, 7, 0},
    {"WriteConfirm", Op::Write, 265, false, false, false, {}, StatusIndex::kCommandError, 2 * kL + 11, 8, 8000},

    {"PassPowerOn", Op::Pass, {}, true, false, false, {}, StatusIndex::kPowerOnFail, 0, 0, 8061},
    {"PassPassword1", Op::Pass, 0, false, false, false, {}, StatusIndex::kCommandError, 1, 1, 4000},
    {"PassNoAnswer", Op::Pass, 2, false, false, false, {}, StatusIndex::kCommandError, 3, 2, 4000},
    {"PassAnswer0", Op::Pass, {}, false, true, false, {}, StatusIndex::kPasswordError, 3, 2, 0},
    {"PassCommand", Op::Pass, 3, false, false, false, {}, StatusIndex::kCommandError, 4, 3, 8000},
    {"PassBlockByte", Op::Pass, 14, false, false, false, {}, StatusIndex::kWriteError, 15, 4, 4000},
    {"PassLastBlockByte", Op::Pass, 133, false, false, false, {}, StatusIndex::kWriteError, kL + 6, 4, 4000},
    {"PassReadCommand", Op::Pass, 134, false, false, false, {}, StatusIndex::kCommandError, kL + 7, 5, 8000},
    {"PassReadBackByte", Op::Pass, 145, false, false, false, {}, StatusIndex::kReadError, kL + 18, 6, 4000},
    {"PassReadBackChecksum", Op::Pass, {}, false, false, true, {}, StatusIndex::kChecksumError, 2 * kL + 10, 7, 0},
    {"PassReadBackDiffers", Op::Pass, {}, false, false, false, 77, StatusIndex::kWriteError, 2 * kL + 10, 7, 0},
    {"PassConfirm", Op::Pass, 265, false, false, false, {}, StatusIndex::kCommandError, 2 * kL + 11, 8, 8000},
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, EndsWithTheFailingStepsTextAndThePortIdle) {
  const FailureCase c = GetParam();
  ProtocolConfig config;
  config.swapChecksum = c.swapChecksum;
  config.badStore = c.badStore;
  if (c.wrongPassword) config.password = PackPasswordBcd("1234");
  WireFaults faults;
  faults.absent = c.absent;
  faults.stopAfterBytes = c.dropAfter;
  const PagerImage memory = NewImage();
  Bench bench(config, faults, memory);
  const bool ok = c.op == Op::Read    ? bench.read()
                  : c.op == Op::Write ? bench.write(DistinctImage())
                                      : bench.pass(DistinctImage());
  EXPECT_FALSE(ok);
  EXPECT_EQ(bench.last.status, c.status);
  EXPECT_EQ(bench.host.progress(), c.progress);
  EXPECT_EQ(bench.last.step, c.step);
  EXPECT_TRUE(bench.portLeftIdle());
  EXPECT_EQ(bench.protocol.memory(), memory) << "nothing may be confirmed";
  if (c.op == Op::Read) {
    // Told by an accepted answer (0x51 here), none when none came.
    EXPECT_EQ(bench.last.layout, c.progress > 3 ? std::optional(Layout::Current) : std::nullopt);
  }

  // Texts: the start text, "Verify..." once the last block byte was tried,
  // and the outcome, except from a pass, which fails silently.
  std::vector<std::string> texts{Text(c.op == Op::Read    ? StatusIndex::kReadStart
                                      : c.op == Op::Write ? StatusIndex::kWriteStart
                                                          : StatusIndex::kRepeatStart)};
  if (c.op != Op::Read && c.progress >= kL + 6) texts.push_back(Text(StatusIndex::kVerify));
  if (c.op != Op::Pass) texts.push_back(Text(c.status));
  EXPECT_EQ(bench.host.texts(), texts);

  // Failure signal: 1200 Hz, six pauses of 60 units with the pump, 1200 Hz.
  const auto& beeps = bench.tone.beeps();
  if (c.op == Op::Pass) {
    EXPECT_TRUE(beeps.empty());
  } else {
    ASSERT_EQ(bench.tone.frequencies(), (std::vector<int>{1200, 1200}));
    EXPECT_GE(beeps[0].stop - beeps[0].start, UnitsToNanos(6 * 210));
    EXPECT_GE(beeps[1].start - beeps[0].stop, UnitsToNanos(360));
    EXPECT_LT(beeps[1].start - beeps[0].stop, UnitsToNanos(361));
    EXPECT_GE(bench.host.statuses().back().at, beeps[1].stop);
  }

  // The pager was given exactly the step's time-out, counted from the last
  // step that went through.
  if (c.timeoutUnits > 0) {
    const Nanos since = bench.host.stepTimes().empty() ? Nanos(0) : bench.host.stepTimes().back();
    const Nanos failedAt = beeps.empty() ? bench.clock.now() : beeps[0].start;
    EXPECT_GE(failedAt - since, UnitsToNanos(c.timeoutUnits));
    EXPECT_LT(failedAt - since, UnitsToNanos(c.timeoutUnits + 8));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Failure, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Failure, StalledHandshakeIsAPowerOnFailure) {
  WireFaults faults;
  faults.stallHandshake = true;
  Bench bench({}, faults);
  EXPECT_FALSE(bench.write(DistinctImage()));
  EXPECT_EQ(bench.host.lastStatus(), "Pager Power ON Fail !");
  EXPECT_EQ(bench.host.progress(), 0);
  EXPECT_TRUE(bench.portLeftIdle());
}

TEST(Failure, RefusedPortFailsBeforeAnyProgressOrText) {
  Bench bench;
  bench.io.refuse = true;
  EXPECT_THROW(bench.write(DistinctImage()), PortError);
  EXPECT_THROW(bench.read(), PortError);
  EXPECT_EQ(bench.host.resets(), 0);
  EXPECT_TRUE(bench.host.statuses().empty());
  EXPECT_EQ(bench.io.releases, 0);
  EXPECT_EQ(bench.recorder.fromPc.size(), 0U);
}

TEST(Failure, AnExceptionMidWayStillLeavesThePortIdleAndReleased) {
  Bench bench;
  bench.host.throwAtStep(40);
  EXPECT_THROW(bench.write(DistinctImage()), std::runtime_error);
  EXPECT_TRUE(bench.portLeftIdle());
  EXPECT_EQ(bench.io.claims, 1);
  EXPECT_EQ(bench.protocol.memory(), NewImage());
}

// A stop (a signal, the window closing) ends an operation at once with the
// port idle; it is no pager fault, so there is no failure beep and no fault
// text, and StatusIndex names the step it stopped in.
TEST(Failure, CancelEndsAtOnceAsAStop) {
  Bench bench;
  bench.cancel.requestNow();
  const Nanos before = bench.clock.now();
  EXPECT_FALSE(bench.write(DistinctImage()));
  EXPECT_LT(bench.clock.now() - before, UnitsToNanos(100));
  EXPECT_TRUE(bench.last.stopped);
  EXPECT_EQ(bench.last.status, StatusIndex::kPowerOnFail);
  EXPECT_EQ(bench.host.lastStatus(), Text(StatusIndex::kWriteStart)) << "no fault text";
  EXPECT_TRUE(bench.tone.beeps().empty()) << "no failure beep";
  EXPECT_TRUE(bench.portLeftIdle());
  bench.cancel.reset();
  EXPECT_TRUE(bench.write(DistinctImage()));
  EXPECT_FALSE(bench.last.stopped) << "the next operation starts afresh";
}

// A cancel while a byte is on the wire fails the write (or the production
// run's pass) at that byte, and the pager, whose byte was cut short, keeps its
// memory. A cancel after the confirming byte's last phase finds the write done.
TEST(Failure, CancelDuringAByteFailsTheWriteThere) {
  struct Case {
    const char* name;
    int step;   // OperationStep: 4 the block, 8 the confirming byte
    int write;  // data-register write of the step after which the cancel comes
    StatusIndex status;
    int progress;
  };
  // A sent byte takes 27 data-register writes: 1-2 the request, 3-26 the
  // bits (Sclk low, the bit, Sclk high), 27 Sdata released.
  constexpr int kWritesPerByte = 27;
  const Case cases[] = {
      {"ConfirmRequest", 8, 2, StatusIndex::kCommandError, 2 * kL + 11},
      {"ConfirmFirstBit", 8, 4, StatusIndex::kCommandError, 2 * kL + 11},
      {"ConfirmMidByte", 8, 14, StatusIndex::kCommandError, 2 * kL + 11},
      {"ConfirmLastEdge", 8, 26, StatusIndex::kCommandError, 2 * kL + 11},
      {"ConfirmDone", 8, 27, StatusIndex::kWriteDone, 2 * kL + 12},
      {"BlockByte5Mid", 4, 5 * kWritesPerByte + 14, StatusIndex::kWriteError, 5 + 5},
      {"BlockByte5LastEdge", 4, 5 * kWritesPerByte + 26, StatusIndex::kWriteError, 5 + 5},
  };
  for (const Case& c : cases) {
    for (const Op op : {Op::Write, Op::Pass}) {
      SCOPED_TRACE(std::string(c.name) + (op == Op::Pass ? " pass" : " write"));
      Bench bench;
      int writes = 0;
      bench.io.onOut = [&](int address, std::uint8_t) {
        if (address == kBase && bench.ops.step() == c.step && ++writes == c.write) bench.cancel.requestNow();
      };
      const bool done = c.status == StatusIndex::kWriteDone;
      EXPECT_EQ(op == Op::Pass ? bench.pass(DistinctImage()) : bench.write(DistinctImage()), done);
      EXPECT_EQ(bench.last.status, c.status);
      EXPECT_EQ(bench.last.stopped, !done);
      if (done) {
        EXPECT_EQ(bench.host.lastStatus(), Text(c.status));
      } else {  // a stop, not a pager fault
        EXPECT_NE(bench.host.lastStatus(), Text(c.status));
        EXPECT_TRUE(bench.tone.beeps().empty());
      }
      EXPECT_EQ(bench.host.progress(), c.progress);
      EXPECT_TRUE(bench.portLeftIdle());
      EXPECT_EQ(bench.protocol.memory(), done ? DistinctImage() : NewImage());
    }
  }
}

// A pager whose store cannot be kept (the virtual pager's memory file on a
// full disk) fails the write at the confirm, saying why, and keeps its memory.
TEST(Failure, AStoreThatCannotBeKeptFailsTheWrite) {
  for (const Op op : {Op::Write, Op::Pass}) {
    SCOPED_TRACE(op == Op::Write ? "write" : "pass");
    Bench bench;
    bench.protocol.onStore([](const PagerImage&) { throw DeviceFault("memory file: No space left on device"); });
    EXPECT_FALSE(op == Op::Write ? bench.write(DistinctImage()) : bench.pass(DistinctImage()));
    EXPECT_EQ(bench.last.status, StatusIndex::kCommandError);
    EXPECT_EQ(bench.last.fault, "memory file: No space left on device");
    EXPECT_FALSE(bench.last.stopped);
    EXPECT_EQ(bench.protocol.memory(), NewImage());
    EXPECT_TRUE(bench.portLeftIdle());
    EXPECT_EQ(bench.host.lastStatus(), op == Op::Write ? Text(StatusIndex::kCommandError) : Text(StatusIndex::kVerify));
    // The next operation starts afresh.
    EXPECT_TRUE(bench.read());
    EXPECT_FALSE(bench.last.fault);
  }
}

TEST(Failure, OperationsCanRunAgainAfterAFailure) {
  ProtocolConfig config;
  config.badStore = 3;
  Bench bench(config);
  EXPECT_FALSE(bench.write(DistinctImage()));
  EXPECT_TRUE(bench.read());  // a fresh session reads the unchanged memory
  EXPECT_TRUE(
      std::equal(bench.protocol.memory().begin(), bench.protocol.memory().end(), bench.ops.ReceiveBuffer.begin()));
  EXPECT_EQ(bench.io.claims, 2);
  EXPECT_EQ(bench.io.releases, 2);
}

}  // namespace
}  // namespace zelpaq::test
