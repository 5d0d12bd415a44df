// Closes a window when the process gets SIGTERM, SIGHUP, SIGINT or SIGQUIT, so
// the window's own closing path runs: the operation is stopped and the pager
// switched off before the program ends. A hang-up that was already ignored
// (a run under nohup) stays ignored.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

namespace zelpaq::gui {

class CloseOnSignals final : public QObject {
 public:
  explicit CloseOnSignals(QWidget& window);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

 private:
  QPointer<QWidget> window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelpaq::gui
