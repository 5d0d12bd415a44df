// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a production run takes up again before each use (programming
// password, auto-ID step, ID1 enable). The window publishes them whenever the
// user changes one; the run reads them on the worker thread.
#pragma once

#include <cstdint>
#include <mutex>

#include "image/EntryRules.h"
#include "ops/ProductionRun.h"

namespace zelpaq::gui {

class RunSettings {
 public:
  void Publish(const zelpaq::PasswordBcd& password, std::int32_t autoIdStep, bool id1Enabled) {
    std::lock_guard lock(mutex_);
    password_ = password;
    autoIdStep_ = autoIdStep;
    id1Enabled_ = id1Enabled;
  }

  void ApplyTo(zelpaq::ProductionOptions& options) const {
    std::lock_guard lock(mutex_);
    options.password = password_;
    options.autoIdStep = autoIdStep_;
    options.id1Enabled = id1Enabled_;
  }

 private:
  mutable std::mutex mutex_;
  zelpaq::PasswordBcd password_{};
  std::int32_t autoIdStep_ = 0;
  bool id1Enabled_ = true;
};

}  // namespace zelpaq::gui
