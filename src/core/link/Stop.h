// SPDX-License-Identifier: GPL-3.0-or-later
// A stop of pager work, asked for from any thread or from a signal handler.
// It reaches one of two ways:
// - after the pass: a production run ends once the pass under way and its
//   pause are over (Esc in the window, a first Ctrl+C); a single operation
//   runs to its end;
// - now: the link's waits fail and its delays return at once, so the
//   operation under way ends through its normal failure path, with the pager
//   switched off and the port idle (the window closing, a signal).
#pragma once

#include <atomic>

namespace zelpaq {

class Stop {
 public:
  enum class Reach : int { None, AfterPass, Now };

  // A stop now already asked for stays one.
  void requestAfterPass() {
    Reach none = Reach::None;
    reach_.compare_exchange_strong(none, Reach::AfterPass);
  }
  void requestNow() { reach_.store(Reach::Now); }
  void reset() { reach_.store(Reach::None); }

  Reach reach() const { return reach_.load(std::memory_order_relaxed); }
  // A stop of either reach: a production run ends at its next look.
  bool requested() const { return reach() != Reach::None; }
  // The link gives up its waits and delays.
  bool immediate() const { return reach() == Reach::Now; }

 private:
  std::atomic<Reach> reach_{Reach::None};
};

// Signal handlers set it: only a lock-free atomic may be touched there.
static_assert(std::atomic<Stop::Reach>::is_always_lock_free);

}  // namespace zelpaq
