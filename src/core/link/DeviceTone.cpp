// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/DeviceTone.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zelpaq {
namespace {

// How long a tone being destroyed waits for its worker to finish; one stuck
// in the device is let go after that.
constexpr auto kWorkerExitWait = std::chrono::milliseconds(100);

// What the tone asks and the worker does, shared so that a worker let go
// keeps what it uses.
struct Wish {
  std::mutex mutex;
  std::condition_variable changed;
  int frequency = 0;  // 0: silence
  unsigned beep = 0;  // counts every start and stop
  bool quit = false;
  bool done = false;  // the worker has finished
};

// The thread's own copies of its arguments live as long as it runs, so `log`
// is taken by reference to the thread's copy.
void Work(std::shared_ptr<Wish> wish, std::unique_ptr<PcmBackEnd> device,
          const std::function<void(const std::string&)>& log) {
  bool logged = false;
  std::unique_lock lock(wish->mutex);
  for (;;) {
    wish->changed.wait(lock, [&] { return wish->quit || wish->frequency != 0; });
    if (wish->quit) break;
    const unsigned beep = wish->beep;
    lock.unlock();
    std::string why;
    if (device->open(why)) {
      for (;;) {
        int frequency = 0;
        {
          const std::lock_guard look(wish->mutex);
          if (wish->quit || wish->frequency == 0) break;
          frequency = wish->frequency;
        }
        if (!device->play(frequency)) break;
      }
      device->close();
    } else if (!logged) {
      logged = true;
      if (log) log(why);
    }
    lock.lock();
    // This beep is over, played, failed or given up: wait for the next one
    // rather than try the device again at once.
    wish->changed.wait(lock, [&] { return wish->quit || wish->beep != beep; });
  }
  wish->done = true;
  lock.unlock();
  wish->changed.notify_all();
}

class DeviceTone final : public Tone {
 public:
  DeviceTone(std::unique_ptr<PcmBackEnd> device, std::function<void(const std::string&)> log)
      : wish_(std::make_shared<Wish>()), worker_(Work, wish_, std::move(device), std::move(log)) {}

  ~DeviceTone() override {
    std::unique_lock lock(wish_->mutex);
    wish_->quit = true;
    wish_->changed.notify_all();
    const bool done = wish_->changed.wait_for(lock, kWorkerExitWait, [&] { return wish_->done; });
    lock.unlock();
    if (done) {
      worker_.join();
    } else {
      worker_.detach();
    }
  }
  DeviceTone(const DeviceTone&) = delete;
  DeviceTone& operator=(const DeviceTone&) = delete;

  void start(int frequencyHz) override { ask(frequencyHz); }
  void stop() override { ask(0); }

 private:
  void ask(int frequency) {
    {
      const std::lock_guard lock(wish_->mutex);
      wish_->frequency = frequency;
      ++wish_->beep;
    }
    wish_->changed.notify_all();
  }

  std::shared_ptr<Wish> wish_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<Tone> MakeDeviceTone(std::unique_ptr<PcmBackEnd> device,
                                     std::function<void(const std::string& why)> log) {
  return std::make_unique<DeviceTone>(std::move(device), std::move(log));
}

}  // namespace zelpaq
