#include "link/SystemTones.h"

#ifdef ZELPAQ_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace zelpaq {
namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 40000;
constexpr std::int16_t kAmplitude = 8000;  // a square wave is loud; keep it moderate

// ALSA prints its own errors to stderr (a missing card, no sound server);
// here a missing device only means a silent beep.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

class AlsaTone final : public Tone {
 public:
  ~AlsaTone() override { stop(); }

  void start(int frequencyHz) override {
    stop();
    running_.store(true);
    thread_ = std::thread([this, frequencyHz] { play(frequencyHz); });
  }

  void stop() override {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Runs on its own thread so that opening the device and feeding it never
  // delays the link; the beep's length is timed by the caller.
  void play(int frequencyHz) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) < 0) {
      snd_pcm_close(pcm);
      return;
    }
    std::vector<std::int16_t> period(kRate / 100);  // 10 ms
    const double step = static_cast<double>(frequencyHz) / kRate;
    double phase = 0.0;
    while (running_.load()) {
      for (std::int16_t& sample : period) {
        sample = phase < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
        phase += step;
        phase -= static_cast<double>(static_cast<long>(phase));
      }
      snd_pcm_sframes_t written = snd_pcm_writei(pcm, period.data(), period.size());
      if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1);
      if (written < 0) break;
    }
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }

  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Tone> MakeAlsaTone() {
  snd_lib_error_set_handler(&Quiet);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  snd_pcm_close(pcm);
  return std::make_unique<AlsaTone>();
}

}  // namespace zelpaq

#else

namespace zelpaq {
std::unique_ptr<Tone> MakeAlsaTone() { return nullptr; }
}  // namespace zelpaq

#endif
