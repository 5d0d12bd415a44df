// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the window's tests: a window on a chosen port, widgets by
// object name, and answering the modal boxes and dialogs the window opens.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "MainForm.h"
#include "image/PagerImage.h"

namespace zelpaq::gui::test {

// The window as the program starts it, on `port`, with the virtual clock for a
// virtual pager and no sound, on a machine without parallel ports. Shown and
// active.
std::unique_ptr<MainForm> OpenWindow(const std::string& port = "lpt1");
// The same with options of its own (real time, a line trace).
std::unique_ptr<MainForm> OpenWindow(const MainFormOptions& options);

// The known levels the pager's power line took in a line trace, in order
// ("010": off, on, off again); empty when there is no trace.
QByteArray PowerLevels(const QString& tracePath);

// The child of `root` with this object name; the test fails when it is missing.
template <class T>
T* Find(const QObject* root, const QString& name) {
  T* child = root->findChild<T*>(name);
  if (child == nullptr) qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
  return child;
}

QString Panel(const MainForm& form, int index);

// While it lives, every modal dialog that opens is handed to `answer`, which
// looks at it and closes it; `count` tells how many there were.
class ModalAnswer final : public QObject {
 public:
  explicit ModalAnswer(std::function<void(QWidget*)> answer);
  int count() const { return count_; }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  static constexpr int kRetryMs = 250;
  QPointer<QWidget> last_;  // the dialog answered last, while it exists
  QElapsedTimer answeredAt_;
  int count_ = 0;
};

// The message boxes seen while it lives: how many, and the text, icon, title,
// text format and object name of the last. Each is answered with `answer`
// where it has that button, else with OK, else with its escape button.
struct SeenBoxes {
  int count = 0;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString title;
  Qt::TextFormat format = Qt::AutoText;
  QString name;
  QStringList names;  // of every box, in order
};
std::unique_ptr<ModalAnswer> AnswerMessageBoxes(SeenBoxes& seen, QMessageBox::StandardButton answer = QMessageBox::Ok);
// Notes the box in `seen` and clicks `answer` (or OK, or its escape button).
void AnswerBox(QMessageBox* box, SeenBoxes& seen, QMessageBox::StandardButton answer = QMessageBox::Ok);

// Types `name` into a file dialog and accepts it, as the Open or Save button
// does. selectFile() clears the selection (a proposed file's row would win
// over the typed name) but leaves the name field alone once it has the focus,
// which under load it may already have: so the name is typed in as well.
void AcceptFileName(QFileDialog* dialog, const QString& name);

// Makes `bytes` the whole content of the file at `path`; false when it cannot.
bool WriteAll(const QString& path, const QByteArray& bytes);
// An image's 128 bytes, as a file holds them.
QByteArray Bytes(const zelpaq::PagerImage& image);
// The built-in image with this logo, filled up with spaces.
zelpaq::PagerImage ImageWithLogo(const QByteArray& logo);

// The virtual pager's memory file as an image (zeros where it is short).
zelpaq::PagerImage Memory(const QString& path);

// File > Auto.. or File > Password with `digits` typed and OK.
void Enter(MainForm& form, const char* item, const QString& digits);
void SetAutoId(MainForm& form, const QString& digits);

// A window on `port` (on the virtual clock when `fast`) with the link's
// lines traced to `trace`.
MainFormOptions Traced(const std::string& port, bool fast, const QString& trace);

// Program > Production Log... answered with `path`.
void ChooseLog(MainForm& form, const QString& path);
// The rows of a production log with their time left out.
QStringList RowsWithoutTime(const QString& path);

// Answers the ResumeBox with Yes or No and every other message box with OK,
// keeping their texts ("name: text") and text formats in order.
struct LogBoxes {
  explicit LogBoxes(bool resume);
  QStringList texts;
  QList<Qt::TextFormat> formats;
  ModalAnswer answer;
};

}  // namespace zelpaq::gui::test
