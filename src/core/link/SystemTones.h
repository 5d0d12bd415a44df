// SPDX-License-Identifier: GPL-3.0-or-later
// The host's tone back-ends behind MakeSystemTone, each usable on its own.
#pragma once

#include <filesystem>
#include <memory>

#include "link/Tone.h"

namespace zelpaq {

// A tone on ALSA's "default" device (a sound card, or PulseAudio/PipeWire on
// a desktop); nullptr when it cannot be opened or ALSA is not built in. The
// device is opened for each beep without blocking, on the tone's own thread
// (link/DeviceTone.h): while another program holds it the beeps are silent,
// said once on stderr.
std::unique_ptr<Tone> MakeAlsaTone();

// The PC speaker's input device: a by-path entry naming pcspkr, else an
// event node whose device name says "PC Speaker"; empty when there is none.
std::filesystem::path FindPcSpeaker(const std::filesystem::path& devInput = "/dev/input",
                                    const std::filesystem::path& sysInput = "/sys/class/input");

// A tone through that device (EV_SND / SND_TONE); nullptr when it cannot be
// opened for writing.
std::unique_ptr<Tone> MakePcSpeakerTone(const std::filesystem::path& device);

}  // namespace zelpaq
