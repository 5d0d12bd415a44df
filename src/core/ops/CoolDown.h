// SPDX-License-Identifier: GPL-3.0-or-later
// The rest a pager gets between two operations on one port. The window waits
// it out after each Read and Write. The command line runs each operation in a
// process of its own, so it remembers per port when the last operation's rest
// ends, in a small state file, and waits out what remains of it before the
// next operation: nothing when none came just before.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "link/Clock.h"
#include "link/LPort.h"

namespace zelpaq {

struct CoolDown {
  int pauses;  // of Delay(units) each
  int units;
  Nanos length() const { return pauses * UnitsToNanos(units); }
};
inline constexpr CoolDown kReadCoolDown{100, 100};  // about 5.0 s
inline constexpr CoolDown kWriteCoolDown{60, 50};   // about 1.5 s

// When each port's rest ends, one state file per port in a folder of the
// user's own, on a clock all the user's processes share. The folder is
// created private (0700) and refused when it is a symbolic link, another
// user's or writable by others; files in it are never followed through a
// symbolic link and are replaced whole by a rename. Whatever cannot be read
// or written counts as no rest: the memory only ever spares a wait.
class CoolDownLog {
 public:
  using Now = std::function<Nanos()>;

  CoolDownLog(const std::filesystem::path& folder, Now now);
  ~CoolDownLog();
  CoolDownLog(const CoolDownLog&) = delete;
  CoolDownLog& operator=(const CoolDownLog&) = delete;

  // False when the folder was refused or could not be made.
  bool usable() const { return dir_ >= 0; }
  // What remains of the rest last started for `port`; 0 when none. A record
  // that claims more than the rest it started with is from before a reboot.
  Nanos remaining(const std::string& port) const;
  // `port` rests for `length` from now.
  void rest(const std::string& port, Nanos length);

  // $XDG_RUNTIME_DIR/zelpaq, else /tmp/zelpaq-UID.
  static std::filesystem::path DefaultFolder();
  // Time since boot (CLOCK_BOOTTIME), the same in every process.
  static Nanos BootTime();

 private:
  int dir_ = -1;
  Now now_;
};

// Waits on `link` (in Delay, so that a cancel ends the wait) for what remains
// of `port`'s rest. Returns the time it waited: 0 when there was no rest.
Nanos WaitOutCoolDown(LPort& link, const CoolDownLog& log, const std::string& port);

}  // namespace zelpaq
