// SPDX-License-Identifier: GPL-3.0-or-later
// The operations against the strict virtual pager: the time each byte takes on
// the wire, a block spoilt on its way in, and a PC that skips the handshake.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "image/ProtocolBytes.h"
#include "ops_test_support.h"

namespace zelpaq::test {
namespace {

enum class Op { Read, Write, Pass };
enum class Kind { Sent, Received, Closing };

const char* Name(Op op) { return op == Op::Read ? "read" : op == Op::Write ? "write" : "pass"; }
const char* Name(Kind kind) { return kind == Kind::Sent ? "sent" : kind == Kind::Received ? "received" : "closing"; }

bool RunOp(Bench& bench, Op op, const PagerImage& image) {
  return op == Op::Read ? bench.read() : op == Op::Write ? bench.write(image) : bench.pass(image);
}

// The bytes of an operation as they show on the wire: each from the status read
// that found its request answered to the PC's first data-register write after
// its eighth rising Sclk edge, which ends its closing stretch.
class WireBytes {
 public:
  struct Byte {
    bool received;
    Nanos length;
  };

  explicit WireBytes(Bench& bench) : clock_(bench.clock) {
    bench.io.onOut = [this](int address, std::uint8_t value) {
      if (address == kBase) written(value);
    };
    bench.io.onIn = [this](int address, std::uint8_t value) {
      if (address == kBase + 1) read(value);
    };
  }

  std::vector<Byte> bytes;

 private:
  enum class State { Between, Requested, Answered, Bits, Closing };

  void read(std::uint8_t status) {
    if (state_ != State::Requested || (status & lines::kSclk) == 0) return;
    answeredAt_ = clock_.now();
    rises_ = 0;
    state_ = State::Answered;
  }

  void written(std::uint8_t value) {
    const bool sclkRose = (last_ & lines::kSclk) == 0 && (value & lines::kSclk) != 0;
    const bool sdataRose = (last_ & lines::kSdata) == 0 && (value & lines::kSdata) != 0;
    const bool sdataFell = (last_ & lines::kSdata) != 0 && (value & lines::kSdata) == 0;
    switch (state_) {
      case State::Answered:  // a receive first releases Sdata; a send first pulls Sclk low
        received_ = sdataRose;
        state_ = State::Bits;
        break;
      case State::Bits:
        if (sclkRose && ++rises_ == 8) state_ = State::Closing;
        break;
      case State::Closing:
        bytes.push_back({received_, clock_.now() - answeredAt_});
        state_ = State::Between;
        break;
      default:
        break;
    }
    if (sdataFell && (value & lines::kSclk) != 0) state_ = State::Requested;
    last_ = value;
  }

  Clock& clock_;
  State state_ = State::Between;
  std::uint8_t last_ = lines::kIdle;
  Nanos answeredAt_{0};
  int rises_ = 0;
  bool received_ = false;
};

// A read is clocked with three delays a phase, a write and a pass with two,
// and every closing byte with three: 17 phases a byte once it is answered.
// The strict pager would garble a byte clocked faster than its operation.
TEST(StrictPager, EachByteTakesItsOperationsTimeOnTheWire) {
  struct Row {
    Op op;
    Kind kind;
    int units;
  };
  const Row table[] = {
      {Op::Read, Kind::Sent, 51},  {Op::Read, Kind::Received, 51},  {Op::Read, Kind::Closing, 51},
      {Op::Write, Kind::Sent, 34}, {Op::Write, Kind::Received, 34}, {Op::Write, Kind::Closing, 51},
      {Op::Pass, Kind::Sent, 34},  {Op::Pass, Kind::Received, 34},  {Op::Pass, Kind::Closing, 51},
  };
  for (const Op op : {Op::Read, Op::Write, Op::Pass}) {
    Bench bench;
    WireBytes wire(bench);
    ASSERT_TRUE(RunOp(bench, op, DistinctImage())) << Name(op);
    EXPECT_EQ(bench.pager.violations(), 0) << Name(op);
    // Password 2, answer, command, block; a write adds the read command, the
    // read-back and the confirm; then the closing byte.
    ASSERT_EQ(wire.bytes.size(), op == Op::Read ? 4u + (kL + 2) + 1 : 4u + 2 * (kL + 2) + 2 + 1) << Name(op);

    std::map<Kind, std::set<long>> measured;
    for (std::size_t i = 0; i < wire.bytes.size(); ++i) {
      const WireBytes::Byte& byte = wire.bytes[i];
      const Kind kind = i + 1 == wire.bytes.size() ? Kind::Closing : byte.received ? Kind::Received : Kind::Sent;
      measured[kind].insert(
          std::lround(static_cast<double>(byte.length.count()) / static_cast<double>(Units(1).count())));
    }
    for (const Row& row : table) {
      if (row.op != op) continue;
      EXPECT_EQ(measured[row.kind], std::set<long>{row.units}) << Name(op) << ", " << Name(row.kind) << " bytes";
    }
  }
}

// A byte spoilt as the pager reads it never passes for a write: the read-back
// shows the block as the pager got it, checksum and all, so the PC's own
// checks find it, and the pager keeps nothing. Bytes of a write session:
// 0-1 password, 2 the answer, 3 the write command, 4-133 the block, 134 the
// read command, 135-264 the read-back. The confirm (265) has no answer in the
// protocol, so nothing the pager does could show it spoilt.
TEST(StrictPager, ABlockSpoiltOnTheWireIsNeverConfirmed) {
  struct Case {
    const char* name;
    int flip;
    StatusIndex status;
  };
  const Case cases[] = {
      {"first password byte", 0, StatusIndex::kPasswordError},
      {"second password byte", 1, StatusIndex::kPasswordError},
      {"write command", 3, StatusIndex::kChecksumError},
      {"first image byte", 4, StatusIndex::kChecksumError},
      {"last image byte", 4 + kL - 1, StatusIndex::kChecksumError},
      {"checksum, low byte", 4 + kL, StatusIndex::kChecksumError},
      {"checksum, high byte", 4 + kL + 1, StatusIndex::kChecksumError},
      {"read command", 4 + kL + 2, StatusIndex::kChecksumError},
      // Bytes the pager sends are not read by it.
      {"the answer", 2, StatusIndex::kWriteDone},
      {"a read-back byte", 200, StatusIndex::kWriteDone},
  };
  const PagerImage image = DistinctImage();
  for (const Case& c : cases) {
    for (const Op op : {Op::Write, Op::Pass}) {
      SCOPED_TRACE(std::string(c.name) + ", " + Name(op));
      WireFaults faults;
      faults.flipByte = c.flip;
      Bench bench({}, faults);
      EXPECT_EQ(RunOp(bench, op, image), c.status == StatusIndex::kWriteDone);
      EXPECT_EQ(bench.last.status, c.status);
      EXPECT_EQ(bench.protocol.memory(), c.status == StatusIndex::kWriteDone ? image : NewImage());
      EXPECT_TRUE(bench.portLeftIdle());
    }
  }
}

// A PC that skips the settling time and the three waits of the power-up gets
// no answer from a pager that was never ready for its password.
TEST(StrictPager, APcThatSkipsTheHandshakeIsNotAnswered) {
  Bench bench;
  LPort& l = bench.lport;
  l.OutPort(kBase, 0xDC);
  l.Delay(1);
  l.PortOR(kBase, lines::kPower);
  l.PortOR(kBase, lines::kSclk);
  l.OutPort(kBase, 0xFD);
  l.TxData2(kBase, kPassword[0], 4000, 1);
  l.TxData2(kBase, kPassword[1], 4000, 1);
  const int answer = l.RxData2(kBase, 4000, 1);
  EXPECT_NE(answer, answers::kCurrent);
  EXPECT_EQ(bench.protocol.sessions(), 0);
  EXPECT_GE(bench.pager.violations(), 1);
  l.PortIdle(kBase);
  // The operation's own power-up, with every wait, is answered.
  EXPECT_TRUE(bench.read());
}

// The phases of a session's first bytes, clocked by hand. Before the command
// byte names the operation the pager holds the PC to the shortest phase any
// operation uses: a password clocked with one-unit phases is taken garbled
// and refused, while a read's password and answer clocked as a write's pass,
// since nothing before the command can tell the pager which operation comes.
// The command byte itself is held to the operation it names once it has come
// whole: a read command clocked as a write's is taken garbled.
TEST(StrictPager, EachByteIsHeldToThePhaseThePagerCanKnow) {
  struct Row {
    const char* name;
    int passwordK;  // the password bytes and the answer
    std::uint8_t command;
    int commandK;
    bool taken;  // the password accepted and the command taken as sent
  };
  const Row table[] = {
      {"password faster than any operation", 1, 0, 0, false},
      {"read, every byte as a read's", 3, cmd::kRead, 3, true},
      {"read, password and answer as a write's", 2, cmd::kRead, 3, true},
      {"read, command as a write's", 3, cmd::kRead, 2, false},
      {"read, command faster than any operation", 3, cmd::kRead, 1, false},
      {"write, every byte as a write's", 2, cmd::kWrite, 2, true},
      {"write, command as a read's", 2, cmd::kWrite, 3, true},
      {"write, command faster than a write's", 2, cmd::kWrite, 1, false},
  };
  auto variant = [](int k) { return kVariants[k - 1]; };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    Bench bench;
    LPort& l = bench.lport;
    ASSERT_EQ(l.PowerOn(kBase, 8000, 60), 0);
    const Variant v = variant(row.passwordK);
    (l.*v.send)(kBase, kPassword[0], 4000, 1);
    (l.*v.send)(kBase, kPassword[1], 4000, 1);
    const int answer = (l.*v.receive)(kBase, 4000, 1);
    if (row.command != 0) {
      EXPECT_EQ(answer, answers::kCurrent);
      EXPECT_EQ((l.*variant(row.commandK).send)(kBase, row.command, 2000, 1), 0);
      l.Delay(10);  // past the byte's closing stretch, where the pager takes it
      l.InPort(kBase + 1);
      ASSERT_EQ(bench.recorder.fromPc.size(), 3u);
      EXPECT_EQ(bench.recorder.fromPc[2] == row.command, row.taken);
    } else {
      EXPECT_NE(answer, answers::kCurrent);
    }
    EXPECT_EQ(bench.pager.violations() == 0, row.taken);
    l.PortIdle(kBase);
  }
}

}  // namespace
}  // namespace zelpaq::test
