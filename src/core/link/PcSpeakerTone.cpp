// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "link/SystemTones.h"

namespace zelpaq {
namespace fs = std::filesystem;
namespace {

class PcSpeakerTone final : public Tone {
 public:
  explicit PcSpeakerTone(int fd) : fd_(fd) {}
  ~PcSpeakerTone() override {
    stop();
    close(fd_);
  }
  PcSpeakerTone(const PcSpeakerTone&) = delete;
  PcSpeakerTone& operator=(const PcSpeakerTone&) = delete;

  void start(int frequencyHz) override { send(frequencyHz); }
  void stop() override { send(0); }

 private:
  void send(int value) {  // NOLINT(readability-make-member-function-const): it sounds the speaker
    input_event event{};
    event.type = EV_SND;
    event.code = SND_TONE;
    event.value = value;
    // A failed write only loses the sound, never the beep's timing.
    [[maybe_unused]] const ssize_t written = write(fd_, &event, sizeof event);
  }
  int fd_;
};

}  // namespace

fs::path FindPcSpeaker(const fs::path& devInput, const fs::path& sysInput) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(devInput / "by-path", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find("pcspkr") == std::string::npos || name.find("event") == std::string::npos) continue;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (ec) return entry.path();
    return (target.is_absolute() ? target : (entry.path().parent_path() / target)).lexically_normal();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(sysInput, ec)) {
    const std::string node = entry.path().filename().string();
    if (node.rfind("event", 0) != 0) continue;
    std::ifstream in(entry.path() / "device" / "name");
    std::string name;
    std::getline(in, name);
    if (name.find("PC Speaker") != std::string::npos) return devInput / node;
  }
  return {};
}

std::unique_ptr<Tone> MakePcSpeakerTone(const fs::path& device) {
  if (device.empty()) return nullptr;
  const int fd = open(device.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PcSpeakerTone>(fd);
}

}  // namespace zelpaq
