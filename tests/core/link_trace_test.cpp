// SPDX-License-Identifier: GPL-3.0-or-later
// The VCD line trace, read back the way a viewer reads it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "link/TracingPort.h"
#include "link_test_support.h"
#include "temp_dir_test.h"

namespace zelpaq {
namespace {
namespace fs = std::filesystem;
using test::kBase;
using test::Units;

struct Vcd {
  std::vector<std::string> header;           // declaration lines up to $enddefinitions
  std::map<std::string, std::string> names;  // id -> wire name
  struct Change {
    std::int64_t us;
    std::string wire;
    char level;
  };
  std::vector<Change> changes;  // including the start values at #0
  std::int64_t end = 0;
};

Vcd Parse(const std::string& text) {
  Vcd vcd;
  std::istringstream in(text);
  std::string line;
  bool body = false;
  std::int64_t at = 0;
  while (std::getline(in, line)) {
    if (!body) {
      vcd.header.push_back(line);
      std::istringstream words(line);
      std::string w, type, size, id, name;
      words >> w;
      if (w == "$var" && words >> type >> size >> id >> name) vcd.names[id] = name;
      if (w == "$enddefinitions") body = true;
      continue;
    }
    if (line.empty() || line[0] == '$') continue;
    if (line[0] == '#') {
      at = std::stoll(line.substr(1));
      vcd.end = at;
    } else {
      vcd.changes.push_back({at, vcd.names.at(line.substr(1)), line[0]});
    }
  }
  return vcd;
}

// Level of `wire` just after time `us`.
char LevelAt(const Vcd& vcd, const std::string& wire, std::int64_t us) {
  char level = '?';
  for (const auto& c : vcd.changes)
    if (c.wire == wire && c.us <= us) level = c.level;
  return level;
}

std::int64_t Us(Nanos t) { return std::chrono::duration_cast<std::chrono::microseconds>(t).count(); }

class TraceTest : public test::TempDirTest {
 protected:
  std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(TraceTest, RecordsTheSixWiresOfAPowerUpAndAByte) {
  const fs::path file = dir_ / "link.vcd";
  test::Rig rig;
  rig.clock.advance(std::chrono::seconds(3));  // the trace starts at 0 all the same
  const Nanos start = rig.clock.now();
  Nanos powered;
  {
    TracingPort tracer(rig.port, rig.clock, file, kBase);
    LPort lport(tracer, rig.clock, rig.tone);
    ASSERT_EQ(lport.PowerOn(kBase, 8000, 60), 0);
    powered = rig.clock.now();
    rig.protocol.expectFromPc();
    ASSERT_EQ(lport.TxData2(kBase, 0x5A, 4000, 1), 0);
    lport.PortIdle(kBase);
  }  // written at the end
  const Vcd vcd = Parse(read(file));

  const std::vector<std::string> expectedHeader = {"$timescale 1 us $end", "$scope module link $end", "$upscope $end",
                                                   "$enddefinitions $end"};
  for (const std::string& line : expectedHeader)
    EXPECT_NE(std::find(vcd.header.begin(), vcd.header.end(), line), vcd.header.end()) << line;
  // A reader is told the inputs are what the PC read, when it read them.
  const auto note = std::find_if(vcd.header.begin(), vcd.header.end(),
                                 [](const std::string& line) { return line.rfind("$comment", 0) == 0; });
  ASSERT_NE(note, vcd.header.end());
  EXPECT_NE(note->find("sdata and sclk are the line levels as the PC read them"), std::string::npos) << *note;
  std::vector<std::string> wires;
  for (const auto& [id, name] : vcd.names) wires.push_back(name);
  std::sort(wires.begin(), wires.end());
  EXPECT_EQ(wires, (std::vector<std::string>{"power", "reset", "sclk", "sclk_out", "sdata", "sdata_out"}));

  // 0xDC at 0: power off, Sdata out 1, Sclk out 0; power on one unit later.
  EXPECT_EQ(LevelAt(vcd, "power", 0), '0');
  EXPECT_EQ(LevelAt(vcd, "reset", 0), '0');
  EXPECT_EQ(LevelAt(vcd, "sdata_out", 0), '1');
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 0), '0');
  EXPECT_EQ(LevelAt(vcd, "power", Us(Units(1)) - 1), '0');
  EXPECT_EQ(LevelAt(vcd, "power", Us(Units(1))), '1');
  // The input lines are unknown until the first status read, after the
  // settling time, which finds Sdata pulled low.
  for (const char* line : {"sdata", "sclk"}) {
    EXPECT_EQ(LevelAt(vcd, line, 0), 'x') << line;
    EXPECT_EQ(LevelAt(vcd, line, Us(Units(61)) - 1), 'x') << line;
  }
  EXPECT_EQ(LevelAt(vcd, "sdata", Us(Units(61))), '0');
  EXPECT_EQ(LevelAt(vcd, "sclk", Us(powered - start)), '0') << "held by the pager when ready";

  // The bits of 0x5A on sdata_out at each rising sclk_out.
  std::string bits;
  char previous = '1';
  for (const auto& c : vcd.changes) {
    if (c.wire != "sclk_out" || c.us < Us(powered - start)) continue;
    if (previous == '0' && c.level == '1') bits += LevelAt(vcd, "sdata_out", c.us);
    previous = c.level;
  }
  EXPECT_EQ(bits, "01011010");
  EXPECT_EQ(LevelAt(vcd, "power", vcd.end), '0') << "idle at the end";
  EXPECT_EQ(vcd.end, Us(rig.clock.now() - start));
}

TEST_F(TraceTest, ReleaseWritesWhatThereIsSoFar) {
  const fs::path file = dir_ / "early.vcd";
  test::Rig rig;
  TracingPort tracer(rig.port, rig.clock, file, kBase);
  tracer.out(kBase, 0xDD);
  rig.clock.advance(std::chrono::milliseconds(2));
  tracer.out(kBase, 0xFD);
  tracer.release();
  const Vcd vcd = Parse(read(file));
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 1999), '0');
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 2000), '1');
  EXPECT_EQ(LevelAt(vcd, "sdata", 0), 'x') << "never read";
}

// Each release appends what changed since the last one: the header once, and
// what the file held stays as it was.
TEST_F(TraceTest, ReleasesAppendToTheFile) {
  const fs::path file = dir_ / "appended.vcd";
  test::Rig rig;
  TracingPort tracer(rig.port, rig.clock, file, kBase);
  tracer.out(kBase, 0xDD);
  rig.clock.advance(std::chrono::milliseconds(2));
  tracer.out(kBase, 0xFD);
  rig.clock.advance(std::chrono::milliseconds(1));
  tracer.release();
  const std::string first = read(file);
  rig.clock.advance(std::chrono::milliseconds(1));
  tracer.out(kBase, 0xDD);
  tracer.release();
  const std::string both = read(file);
  EXPECT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(both.find("$enddefinitions"), both.rfind("$enddefinitions"));
  const Vcd vcd = Parse(both);
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 1999), '0');
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 3999), '1');
  EXPECT_EQ(LevelAt(vcd, "sclk_out", 4000), '0');
}

// A long operation appends once its buffer is full, so memory stays bounded;
// nothing is lost on the way.
TEST_F(TraceTest, AFullBufferIsAppendedWithoutARelease) {
  const fs::path file = dir_ / "long.vcd";
  VirtualClock clock;
  test::LoopbackPort port;
  TracingPort tracer(port, clock, file, kBase);
  const int toggles = static_cast<int>(TracingPort::kMaxPending) + 10;
  for (int i = 0; i < toggles; ++i) {
    tracer.out(kBase, i % 2 == 0 ? 0xDD : 0xFD);  // only sclk_out changes after the first
    clock.advance(std::chrono::microseconds(10));
  }
  EXPECT_NE(read(file).find("$dumpvars"), std::string::npos) << "written before the release";
  tracer.release();
  std::istringstream text(read(file));
  int sclkChanges = 0;
  std::string last;
  for (std::string line; std::getline(text, line);) {
    if (line == "0c" || line == "1c") {
      ++sclkChanges;
      last = line;
    }
  }
  EXPECT_EQ(sclkChanges, toggles);
  EXPECT_EQ(last, "1c");
}

TEST_F(TraceTest, AFailedWriteIsReported) {
  const fs::path file = dir_ / "full.vcd";
  test::Rig rig;
  TracingPort tracer(rig.port, rig.clock, file, kBase);
  const test::FileSizeLimit full(fs::file_size(file));  // room for the header only
  EXPECT_EQ(tracer.error(), std::nullopt);
  tracer.out(kBase, 0xDD);
  tracer.release();
  EXPECT_EQ(tracer.error(), "cannot write the line trace " + file.string() + ": File too large");
  EXPECT_FALSE(tracer.flush()) << "stays failed";
}

// The header is written when the trace is created, so a run that ends before
// its first release (a signal, a crash) still leaves a file a viewer opens;
// the file is private to its user and locked against a second program.
TEST_F(TraceTest, IsCreatedPrivateWithItsHeaderAndLocked) {
  const fs::path file = dir_ / "early.vcd";
  test::Rig rig;
  const mode_t old = ::umask(022);
  TracingPort tracer(rig.port, rig.clock, file, kBase);
  ::umask(old);
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  const Vcd vcd = Parse(read(file));
  EXPECT_EQ(vcd.header.back(), "$enddefinitions $end");
  EXPECT_EQ(vcd.names.size(), 6u);
  const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);  // another program's view of it
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0) << "locked while the trace is written";
  ::close(other);
}

// What a trace cannot be: the message names the file and says why, before any
// pager work.
TEST_F(TraceTest, RefusesWhatIsNoFileItCanWrite) {
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  struct Case {
    fs::path file;
    const char* reason;
  };
  const Case cases[] = {
      {dir_ / "missing" / "link.vcd", "No such file or directory"},
      {dir_ / "fifo", "a FIFO, not a regular file"},  // at once: no reader is waited for
      {dir_ / "folder", "a folder, not a file"},
      {"/dev/null", "a character device, not a regular file"},
      {"", "an empty name names no file"},
  };
  test::Rig rig;
  for (const Case& c : cases) {
    try {
      TracingPort tracer(rig.port, rig.clock, c.file, kBase);
      ADD_FAILURE() << "created " << c.file;
    } catch (const TraceFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file.string() + ": " + c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zelpaq
