// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual pager's side of the protocol, byte by byte, without the wire.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "image/ImageFile.h"
#include "virtual/MemoryFile.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualOptions.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Plays the PC's part against the protocol, honouring its direction.
struct Pc {
  explicit Pc(ProgrammingProtocol& p) : pager(p) { pager.powerUp(); }

  bool send(std::initializer_list<std::uint8_t> bytes) { return send(Bytes(bytes)); }
  bool send(const Bytes& bytes) {
    for (std::uint8_t b : bytes) {
      if (!pager.answersRequest() || !pager.expectsByteFromPc()) return false;
      pager.byteFromPc(b);
    }
    return true;
  }
  std::optional<Bytes> receive(std::size_t n) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) {
      if (!pager.answersRequest() || pager.expectsByteFromPc()) return std::nullopt;
      out.push_back(pager.byteToPc());
    }
    return out;
  }
  // The default password and the pager's answer to it.
  std::optional<Bytes> login() {
    if (!send({0x74, 0x91})) return std::nullopt;
    return receive(1);
  }
  // A write up to its read-back: the block, then 0xA5 and what comes back.
  std::optional<Bytes> writeAndReadBack(const Bytes& block) {
    if (!login() || !send(Bytes{0x5A}) || !send(block) || !send({0xA5})) return std::nullopt;
    return receive(block.size());
  }
  ProgrammingProtocol& pager;
};

Bytes Block(const PagerImage& image, bool highFirst = false) {
  Bytes block(image.begin(), image.end());
  const std::uint16_t sum = Checksum(image.data(), image.size());
  block.push_back(static_cast<std::uint8_t>(highFirst ? sum >> 8 : sum));
  block.push_back(static_cast<std::uint8_t>(highFirst ? sum : sum >> 8));
  return block;
}

PagerImage Ramp() {
  PagerImage image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5 + 1);
  return image;
}

TEST(ProgrammingProtocol, PasswordBytesComeThirdFourthDigitsFirst) {
  struct Case {
    const char* accepts;
    Bytes sent;
    std::uint8_t answer;
  };
  for (const Case& c : {Case{"9174", {0x74, 0x91}, 0x51}, Case{"9174", {0x91, 0x74}, 0x00},
                        Case{"1234", {0x34, 0x12}, 0x51}, Case{"1234", {0x74, 0x91}, 0x00}}) {
    ProtocolConfig config;
    config.password = PackPasswordBcd(c.accepts);
    ProgrammingProtocol pager(NewImage(), config);
    Pc pc(pager);
    ASSERT_TRUE(pc.send(c.sent));
    EXPECT_EQ(pc.receive(1), Bytes{c.answer}) << c.accepts;
    // A refused password leaves the pager deaf until the power goes.
    EXPECT_EQ(pager.answersRequest(), c.answer != 0) << c.accepts;
  }
}

TEST(ProgrammingProtocol, ReadSendsMemoryAndChecksumLowByteFirst) {
  for (bool swap : {false, true}) {
    ProtocolConfig config;
    config.swapChecksum = swap;
    ProgrammingProtocol pager(Ramp(), config);
    Pc pc(pager);
    ASSERT_TRUE(pc.login());
    ASSERT_TRUE(pc.send({0xA5}));
    EXPECT_EQ(pc.receive(130), Block(Ramp(), swap));
    EXPECT_TRUE(pc.send({0xC3}));
    EXPECT_FALSE(pager.answersRequest()) << "closed";
  }
}

TEST(ProgrammingProtocol, WrittenBlockIsReadBackAndStoredOnlyWhenConfirmed) {
  ProgrammingProtocol pager(NewImage());
  int stores = 0;
  pager.onStore([&](const PagerImage& m) {
    ++stores;
    EXPECT_EQ(m, Ramp());
  });
  {
    Pc pc(pager);
    EXPECT_EQ(pc.writeAndReadBack(Block(Ramp())), Block(Ramp())) << "the pending block, not the memory";
    EXPECT_EQ(pager.memory(), NewImage());
    pager.powerDown();  // no confirm: lost
  }
  EXPECT_EQ(pager.memory(), NewImage());
  EXPECT_EQ(stores, 0);

  Pc pc(pager);
  ASSERT_TRUE(pc.writeAndReadBack(Block(Ramp())));
  ASSERT_TRUE(pc.send({0x3C, 0xC3}));
  EXPECT_EQ(pager.memory(), Ramp());
  EXPECT_EQ(stores, 1);
}

TEST(ProgrammingProtocol, BlockWithAWrongChecksumIsNeverStored) {
  ProgrammingProtocol pager(NewImage());
  Pc pc(pager);
  Bytes block = Block(Ramp());
  block[128] ^= 0x40;
  ASSERT_TRUE(pc.login());
  ASSERT_TRUE(pc.send(Bytes{0x5A}));
  ASSERT_TRUE(pc.send(block));
  ASSERT_TRUE(pc.send({0x3C}));
  EXPECT_EQ(pager.memory(), NewImage());
}

// The read-back echoes the block as it came, checksum included, so that the
// PC's own checks see what the wire did to it.
TEST(ProgrammingProtocol, ReadBackIsTheBlockAsReceivedChecksumAndAll) {
  for (const std::size_t spoilt : {std::size_t{5}, kImageSize, kImageSize + 1}) {
    ProgrammingProtocol pager(NewImage());
    Pc pc(pager);
    Bytes block = Block(Ramp());
    block[spoilt] ^= 0x40;
    EXPECT_EQ(pc.writeAndReadBack(block), block) << spoilt;
    ASSERT_TRUE(pc.send({0x3C, 0xC3}));
    EXPECT_EQ(pager.memory(), NewImage()) << spoilt;
  }
}

// The clock phase the pager expects: the shortest of any operation (two
// units) until the session's first command names the operation (a write's
// read command does not make it a read), then three units for a read, two for
// a write, three for a closing byte. The first command byte, once it has come
// whole, names the phase it should itself have had; no other byte does.
TEST(ProgrammingProtocol, PhaseFollowsTheFirstCommandAndTheClosingByte) {
  ProgrammingProtocol pager(NewImage());
  {
    Pc pc(pager);
    EXPECT_EQ(pager.phaseUnitsOf(0xA5), 0) << "a password byte";
    ASSERT_TRUE(pc.login());
    EXPECT_EQ(pager.phaseUnits(), 2);
    EXPECT_EQ(pager.phaseUnitsOf(0xA5), 3);
    EXPECT_EQ(pager.phaseUnitsOf(0x5A), 2);
    EXPECT_EQ(pager.phaseUnitsOf(0x3C), 0) << "no operation";
    ASSERT_TRUE(pc.send({0xA5}));
    EXPECT_EQ(pager.phaseUnitsOf(0xA5), 0) << "the operation is named";
    EXPECT_EQ(pager.phaseUnits(), 3);
    ASSERT_TRUE(pc.receive(130));
    EXPECT_EQ(pager.phaseUnits(), 3) << "the closing byte";
    pager.powerDown();
  }
  Pc pc(pager);
  EXPECT_EQ(pager.phaseUnits(), 2) << "a new session";
  ASSERT_TRUE(pc.writeAndReadBack(Block(Ramp())));
  EXPECT_EQ(pager.phaseUnits(), 2);
  EXPECT_EQ(pager.phaseUnitsOf(0xA5), 0) << "a write's read command";
  ASSERT_TRUE(pc.send({0x3C}));
  EXPECT_EQ(pager.phaseUnits(), 3) << "the closing byte";
}

TEST(ProgrammingProtocol, BadStoreReadsBackOneByteWrongWithAMatchingChecksum) {
  ProtocolConfig config;
  config.badStore = 9;
  ProgrammingProtocol pager(NewImage(), config);
  Pc pc(pager);
  ASSERT_TRUE(pc.login());
  ASSERT_TRUE(pc.send(Bytes{0x5A}));
  ASSERT_TRUE(pc.send(Block(Ramp())));
  ASSERT_TRUE(pc.send({0xA5}));
  const auto back = pc.receive(130);
  ASSERT_TRUE(back);
  PagerImage stored = Ramp();
  stored[9] ^= 0x01;
  EXPECT_EQ(*back, Block(stored));
}

TEST(ProgrammingProtocol, IgnoreClosingRefusesOnlyTheClosingByte) {
  ProtocolConfig config;
  config.ignoreClosing = true;
  ProgrammingProtocol pager(NewImage(), config);
  {
    Pc pc(pager);  // a read
    ASSERT_TRUE(pc.login());
    ASSERT_TRUE(pc.send({0xA5}));
    ASSERT_TRUE(pc.receive(130));
    EXPECT_FALSE(pager.answersRequest());
    pager.powerDown();
  }
  Pc pc(pager);  // a write: the read-back is followed by the confirm, which it takes
  ASSERT_TRUE(pc.writeAndReadBack(Block(Ramp())));
  EXPECT_TRUE(pc.send({0x3C}));
  EXPECT_FALSE(pager.answersRequest());
  EXPECT_EQ(pager.memory(), Ramp());
}

TEST(VirtualOptions, ParsesEveryOption) {
  const VirtualOptions o = ParseVirtualOptions(
      "memory=/tmp/p.bin,layout=legacy,password=1234,absent,drop-after=17,swap-checksum,bad-store=127,"
      "ignore-closing,flip=133,timing=lenient");
  EXPECT_EQ(o.memoryPath, "/tmp/p.bin");
  EXPECT_EQ(o.layout, Layout::Legacy);
  EXPECT_TRUE(o.wire.absent);
  EXPECT_EQ(o.wire.flipByte, 133);
  EXPECT_FALSE(o.strict);
  EXPECT_TRUE(ParseVirtualOptions("").strict);
  EXPECT_TRUE(ParseVirtualOptions("timing=strict").strict);
  const ProtocolConfig& c = o.protocol;
  EXPECT_EQ(c.answer, 0x41);
  EXPECT_EQ(c.password, (PasswordBcd{0x34, 0x12}));
  EXPECT_EQ(o.wire.stopAfterBytes, 17);
  EXPECT_TRUE(c.swapChecksum);
  EXPECT_EQ(c.badStore, 127);
  EXPECT_TRUE(c.ignoreClosing);
}

// The answer and the layout are one fact about a pager: either follows the
// other, and the two given at odds are refused.
TEST(VirtualOptions, AnswerAndLayoutAgree) {
  struct Case {
    const char* text;
    std::uint8_t answer;
    Layout layout;
  };
  for (const Case c :
       {Case{"", 0x51, Layout::Current}, Case{"layout=current", 0x51, Layout::Current},
        Case{"layout=legacy", 0x41, Layout::Legacy}, Case{"answer=0x53", 0x53, Layout::Current},
        Case{"answer=0x41", 0x41, Layout::Legacy}, Case{"answer=0X52,layout=legacy", 0x52, Layout::Legacy},
        Case{"answer=255", 0xFF, Layout::Legacy}, Case{"layout=legacy,answer=0", 0x00, Layout::Legacy},
        Case{"answer=0", 0x00, Layout::Current}}) {
    const VirtualOptions options = ParseVirtualOptions(c.text);
    EXPECT_EQ(options.protocol.answer, c.answer) << c.text;
    EXPECT_EQ(options.layout, c.layout) << c.text;
  }
  for (const char* text : {"answer=0x53,layout=legacy", "layout=current,answer=0x41"}) {
    EXPECT_THROW(ParseVirtualOptions(text), std::invalid_argument) << text;
  }
}

TEST(VirtualOptions, RefusesWhatItDoesNotKnowNamingTheOption) {
  for (const char* text : {"colour=red", "layout=sideways", "layout", "answer=0x100", "answer=0xZZ", "drop-after=-1",
                           "drop-after=x", "bad-store=128", "absent=1", "password=12345", "password=12a4", "memory=",
                           "memory=-", "swap-checksum,,absent", "timing=fast", "timing", "flip=-1", "flip"}) {
    try {
      ParseVirtualOptions(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& e) {
      const std::string first = std::string(text).substr(0, std::string(text).find_first_of(",="));
      EXPECT_NE(std::string(e.what()).find("option"), std::string::npos) << e.what();
      if (!first.empty() && std::string(text).find(",,") == std::string::npos) {
        EXPECT_NE(std::string(e.what()).find(first), std::string::npos) << e.what();
      }
    }
  }
}

using MemoryFileTest = test::TempDirTest;

TEST_F(MemoryFileTest, MissingFileIsCreatedWithTheFreshRecordInThePagersLayout) {
  for (Layout layout : {Layout::Current, Layout::Legacy}) {
    const std::string file = path(layout == Layout::Legacy ? "legacy.bin" : "current.bin");
    const PagerImage fresh = FreshPagerMemory(layout);
    EXPECT_EQ(fresh, layout == Layout::Legacy ? ToLegacyLayout(NewImage()) : NewImage());
    EXPECT_EQ(OpenPagerMemory(file, fresh).memory, fresh);
    PagerImage onDisk{};
    EXPECT_EQ(LoadImageFile(file, onDisk), kImageSize);
    EXPECT_EQ(onDisk, fresh);
  }
}

TEST_F(MemoryFileTest, ExistingFileIsReadAndMustHold128Bytes) {
  SaveImageFile(path("m.bin"), Ramp());
  EXPECT_EQ(OpenPagerMemory(path("m.bin"), NewImage()).memory, Ramp());
  std::ofstream(path("short.bin"), std::ios::binary) << "too short";
  EXPECT_THROW(OpenPagerMemory(path("short.bin"), NewImage()), ImageFileError);
}

TEST_F(MemoryFileTest, OnlyARegularFileOf128BytesIsAMemory) {
  ASSERT_EQ(::mkfifo(path("pipe.bin").c_str(), 0600), 0);
  std::ofstream(path("long.bin"), std::ios::binary) << std::string(200, 'x');
  for (const std::string& file : {path("pipe.bin"), std::string("/dev/zero"), path("long.bin")}) {
    EXPECT_THROW(OpenPagerMemory(file, NewImage()), ImageFileError) << file;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(path("pipe.bin"))) << "left as it was";
}

// Two programs that start together on a memory file that does not exist yet:
// one makes it and holds it, the other finds it in use at once; never do both
// hold a file of that name (each would take the other's stores for its own).
// Each program holds what it got until both have answered.
TEST_F(MemoryFileTest, OfTwoProgramsStartingOnANewFileOneHoldsIt) {
  enum Result : char { kHeld = 'H', kInUse = 'U', kOther = 'E' };
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const std::string file = path("m.bin");
    std::filesystem::remove(file);
    int start[2], results[2], release[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t children[2];
    for (int n = 0; n < 2; ++n) {
      children[n] = ::fork();
      if (children[n] != 0) continue;
      char byte = 0;
      ::close(start[1]);
      ::close(release[1]);
      (void)::read(start[0], &byte, 1);  // both go at once, when the parent closes it
      PagerImage fresh = Ramp();
      fresh[0] = static_cast<std::uint8_t>(n);
      char result = kOther;
      try {
        const PagerMemoryFile memory = OpenPagerMemory(file, fresh);
        if (memory.memory == fresh && memory.lock.held()) result = static_cast<char>(kHeld + n);
        (void)::write(results[1], &result, 1);
        (void)::read(release[0], &byte, 1);
      } catch (const FileInUseError&) {
        result = kInUse;
        (void)::write(results[1], &result, 1);
      } catch (const std::exception&) {
        (void)::write(results[1], &result, 1);
      }
      ::_exit(0);
    }
    ::close(start[0]);
    ::close(start[1]);
    std::string got(2, '\0');
    ASSERT_EQ(::read(results[0], &got[0], 1), 1);
    ASSERT_EQ(::read(results[0], &got[1], 1), 1);
    ::close(release[1]);
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    for (int fd : {results[0], results[1], release[0]}) ::close(fd);

    std::sort(got.begin(), got.end());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got == "HU" || got == "IU") << "one holds it, one finds it in use: " << got;
    // The file holds the image of the one that holds it.
    PagerImage onDisk{};
    EXPECT_EQ(LoadImageFile(file, onDisk), kImageSize);
    EXPECT_EQ(onDisk[0], got[0] - kHeld);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace zelpaq
