// SPDX-License-Identifier: GPL-3.0-or-later
// A tone on a sound device that may be slow, busy or stuck. The device is
// driven from a worker thread of the tone's own; start() and stop() only hand
// the wish over and return at once, so a beep can never hold up the link, its
// PortIdle or a cancel, whatever the device does. LPort times the beep on the
// link's clock all the same.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/Tone.h"

namespace zelpaq {

// A sound output for DeviceTone, used from its worker thread only.
class PcmBackEnd {
 public:
  virtual ~PcmBackEnd() = default;
  // Opens the device without waiting for it; false when it is busy or missing,
  // with `why` for the log.
  virtual bool open(std::string& why) = 0;
  // Plays a few milliseconds of a square wave, waiting briefly at most; false
  // when the device has failed.
  virtual bool play(int frequencyHz) = 0;
  virtual void close() = 0;
};

// A tone on `device`. When the device cannot be opened, that beep is silent
// and `log` hears why, once in the tone's life. A device that never returns
// from opening keeps only the worker thread, which the tone lets go when it
// is destroyed.
std::unique_ptr<Tone> MakeDeviceTone(std::unique_ptr<PcmBackEnd> device,
                                     std::function<void(const std::string& why)> log);

}  // namespace zelpaq
