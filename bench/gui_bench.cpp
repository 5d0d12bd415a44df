// SPDX-License-Identifier: GPL-3.0-or-later
// How responsive the window stays while it programs: the window runs on the
// virtual pager in real time (offscreen platform unless one is chosen), does
// a Write and then a ReWrite of three passes, and a 5 ms timer on the GUI
// thread notes how late each of its ticks comes. The longest lateness is the
// longest stall of the event loop; the goal is none over 50 ms. A stall is
// either the window's own work or the thread waiting for a core on a busy
// machine: the GUI thread's CPU time between two ticks tells which, and an
// idle stretch first shows what the machine alone costs.
//
// usage: gui_bench     (exit 1 when an operation fails or a stall passes 50 ms)
#include <stdlib.h>
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "MainForm.h"

namespace {

constexpr int kTickMs = 5;
constexpr double kGoalMs = 50.0;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Notes, for every tick of a precise 5 ms timer, how much later than due it
// came, and how much CPU the GUI thread used since the tick before.
class StallMeter {
 public:
  StallMeter() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = static_cast<double>(clock_.nsecsElapsed()) * 1e-6;
      const double cpu = ThreadCpuMs();
      late_.push_back(std::max(0.0, now - last_ - kTickMs));
      // Kept as it goes: scanning every lateness on each tick would be work
      // on the very thread being measured.
      if (late_.back() >= max_) {
        max_ = late_.back();
        worstAt_ = now * 1e-3;
      }
      busiest_ = std::max(busiest_, cpu - lastCpu_);
      last_ = now;
      lastCpu_ = cpu;
    });
  }

  void Start() {
    late_.clear();
    max_ = 0;
    busiest_ = 0;
    clock_.start();
    last_ = 0;
    lastCpu_ = ThreadCpuMs();
    timer_.start();
  }

  // The most CPU the GUI thread used between two ticks: its own longest work.
  double Busiest() const { return busiest_; }
  double WorstAt() const { return worstAt_; }  // seconds into the phase

  void Stop() { timer_.stop(); }

  double Seconds() const { return static_cast<double>(clock_.elapsed()) * 1e-3; }
  double Max() const { return max_; }
  double Percentile(double p) const {
    if (late_.empty()) return 0;
    std::vector<double> sorted = late_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
  }
  long Over(double ms) const {
    return std::count_if(late_.begin(), late_.end(), [ms](double l) { return l > ms; });
  }
  std::size_t Ticks() const { return late_.size(); }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double last_ = 0;
  double lastCpu_ = 0;
  double busiest_ = 0;
  double max_ = 0;  // the largest of late_
  double worstAt_ = 0;
  std::vector<double> late_;
};

void Report(const char* phase, const StallMeter& meter) {
  std::printf(
      "%-22s %6.2f s, %5zu ticks: late median %5.2f ms, p99 %5.2f ms, max %6.2f ms (at %5.2f s); over 20 ms: %ld, "
      "over 50 ms: %ld; GUI thread's longest work between ticks %5.2f ms\n",
      phase, meter.Seconds(), meter.Ticks(), meter.Percentile(0.5), meter.Percentile(0.99), meter.Max(),
      meter.WorstAt(), meter.Over(20), meter.Over(kGoalMs), meter.Busiest());
}

void ReportLoad(const char* when) {
  double load[3] = {0, 0, 0};
  if (getloadavg(load, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// Runs the event loop until `done` says so (checked after every event batch).
template <typename Done>
void RunUntil(Done&& done) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  zelpaq::gui::MainFormOptions options;
  options.link.port = "virtual";
  options.link.fast = false;  // real time
  options.link.sound = false;
  zelpaq::gui::MainForm form(options);
  form.show();
  RunUntil([start = QElapsedTimer()]() mutable {
    if (!start.isValid()) start.start();
    return start.elapsed() > 300;  // the window settles
  });

  QStringList statuses;
  QObject::connect(&form, &zelpaq::gui::MainForm::statusShown, [&statuses](const QString& t) { statuses << t; });
  int passes = 0;
  int passesOk = 0;
  QObject::connect(&form, &zelpaq::gui::MainForm::rewritePass, [&](bool ok, quint32) {
    ++passes;
    passesOk += ok;
  });
  bool finished = false;
  QObject::connect(&form, &zelpaq::gui::MainForm::commandFinished, [&finished] { finished = true; });

  ReportLoad("before");
  StallMeter meter;
  bool ok = true;

  // The machine alone: the window idle for three seconds.
  meter.Start();
  RunUntil([&meter] { return meter.Seconds() >= 3.0; });
  meter.Stop();
  Report("Idle", meter);

  // A Write, from F3 to its menu item coming back.
  meter.Start();
  form.findChild<QAction*>("ProgWrite")->trigger();
  RunUntil([&] { return finished; });
  meter.Stop();
  Report("Write", meter);
  std::printf("  outcome: %s\n", qPrintable(statuses.value(statuses.size() - 1)));
  ok = ok && statuses.value(statuses.size() - 1) == "Write Data To Pager Completion";
  const double writeMax = meter.Max();

  // A ReWrite: Esc once the third pass has begun, so it ends after that pass
  // and its pause. (The Write's cool-down comes first, on the worker.)
  statuses.clear();
  finished = false;
  meter.Start();
  form.findChild<QAction*>("ProgReWrite")->trigger();
  RunUntil([&] { return statuses.count("Repeat Write Data To Pager,[ESC] Key Exit") >= 3 || finished; });
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form.focusWidget() != nullptr ? static_cast<QObject*>(form.focusWidget()) : &form, &esc);
  RunUntil([&] { return finished; });
  meter.Stop();
  Report("ReWrite, three passes", meter);
  std::printf("  passes: %d, succeeded: %d\n", passes, passesOk);
  ok = ok && passes == 3 && passesOk == 3;
  ReportLoad("after");

  const double worst = std::max(writeMax, meter.Max());
  std::printf("longest stall during the operations %.2f ms (goal: none over %.0f ms): %s\n", worst, kGoalMs,
              worst <= kGoalMs ? "met" : "NOT met");
  return ok && worst <= kGoalMs ? 0 : 1;
}
