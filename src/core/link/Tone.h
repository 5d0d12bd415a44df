// SPDX-License-Identifier: GPL-3.0-or-later
// Sound for MBeep. LPort times the beep itself; a tone only starts and stops.
#pragma once

#include <memory>

namespace zelpaq {

class Tone {
 public:
  virtual ~Tone() = default;
  virtual void start(int frequencyHz) = 0;
  virtual void stop() = 0;
};

class SilentTone final : public Tone {
 public:
  void start(int) override {}
  void stop() override {}
};

// The best tone this host has: the sound card (ALSA "default"), else the PC
// speaker's input device, else silence. Never fails.
std::unique_ptr<Tone> MakeSystemTone();

}  // namespace zelpaq
