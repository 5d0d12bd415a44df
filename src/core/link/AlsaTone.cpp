// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SystemTones.h"

#ifdef ZELPAQ_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "link/DeviceTone.h"

namespace zelpaq {
namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 40000;
constexpr std::int16_t kAmplitude = 8000;  // a square wave is loud; keep it moderate
constexpr int kWaitMs = 20;                // longest wait for room in the device's buffer

// ALSA prints its own errors to stderr (a missing card, no sound server);
// here a missing device only means a silent beep.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA's "default" device, opened without blocking: a device another program
// holds fails at once instead of waiting for it.
class AlsaPcm final : public PcmBackEnd {
 public:
  ~AlsaPcm() override { close(); }

  bool open(std::string& why) override {
    int err = snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err >= 0) {
      err = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs);
    }
    if (err < 0) {
      why = snd_strerror(err);
      close();
      return false;
    }
    period_.assign(kRate / 100, 0);  // 10 ms
    written_ = period_.size();
    phase_ = 0.0;
    return true;
  }

  bool play(int frequencyHz) override {
    if (written_ == period_.size()) {
      const double step = static_cast<double>(frequencyHz) / kRate;
      for (std::int16_t& sample : period_) {
        sample = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
        phase_ += step;
        phase_ -= static_cast<double>(static_cast<long>(phase_));
      }
      written_ = 0;
    }
    snd_pcm_sframes_t n = snd_pcm_writei(pcm_, period_.data() + written_, period_.size() - written_);
    if (n == -EAGAIN) {
      snd_pcm_wait(pcm_, kWaitMs);  // full: wait a little for room, never longer
      return true;
    }
    if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
    if (n < 0) return false;
    written_ += static_cast<std::size_t>(n);
    return true;
  }

  void close() override {
    if (pcm_ == nullptr) return;
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }

 private:
  snd_pcm_t* pcm_ = nullptr;
  std::vector<std::int16_t> period_;
  std::size_t written_ = 0;  // frames of the period already with the device
  double phase_ = 0.0;
};

// Once per run: a busy sound device is no error, only a silent beep.
void LogOnce(const std::string& why) {
  static std::atomic<bool> said{false};
  if (said.exchange(true)) return;
  std::fprintf(stderr, "zelpaq: the beeps are silent: the sound device cannot be opened (%s)\n", why.c_str());
}

}  // namespace

std::unique_ptr<Tone> MakeAlsaTone() {
  snd_lib_error_set_handler(&Quiet);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  snd_pcm_close(pcm);
  return MakeDeviceTone(std::make_unique<AlsaPcm>(), LogOnce);
}

}  // namespace zelpaq

#else

namespace zelpaq {
std::unique_ptr<Tone> MakeAlsaTone() { return nullptr; }
}  // namespace zelpaq

#endif
