// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Tone.h"

#include "link/SystemTones.h"

namespace zelpaq {

// No sound device is no error: MBeep keeps its timing on silence.
std::unique_ptr<Tone> MakeSystemTone() {
  if (auto tone = MakeAlsaTone()) return tone;
  if (auto tone = MakePcSpeakerTone(FindPcSpeaker())) return tone;
  return std::make_unique<SilentTone>();
}

}  // namespace zelpaq
