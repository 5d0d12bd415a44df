// The production run (ReWrite): repeated-write passes, pager after pager, with
// ID1 advanced by the auto-ID step after each success, until stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "image/PagerImage.h"
#include "image/EntryRules.h"
#include "ops/PagerOperations.h"

namespace zelpaq {

// Adds `step` to ID1 (kept to 21 bits; the top three bits of byte 0 end
// cleared) when the write succeeded, ID1 is enabled and the step is not 0.
// Returns the new ID1 when it changed.
std::optional<std::uint32_t> ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step);

struct PassReport {
  int pass = 0;              // 1-based
  std::uint32_t id1Sent = 0; // ID1 the pass wrote
  bool ok = false;
  int statusIndex = 0;
  int answer = -1;           // the pager's answer to the password (layout), -1 if none
};

struct ProductionOptions {
  int port = 0x378;
  PasswordBcd password{};
  std::int32_t autoIdStep = 0;
  bool id1Enabled = true;
  int count = 0;             // stop after this many successful pagers; 0 = until stopped
  // Called before each use of the password, the step and the ID1 enable, so
  // that a setting changed while the run goes on takes effect from its next use.
  std::function<void(ProductionOptions&)> refresh;
};

// Runs passes until `stop` is set (tested after each pass and its pause) or
// `count` pagers have been written. Pauses: 160 x Delay(50) after a success,
// 20 x Delay(50) after a failure, pumping the host after each delay. `image`
// advances with each success. Returns the number of pagers written.
int RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                  const ProductionOptions& options, const std::atomic<bool>& stop,
                  const std::function<void(const PassReport&)>& onPass);

}  // namespace zelpaq
