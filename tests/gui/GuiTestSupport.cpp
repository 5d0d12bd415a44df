// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "EditDlg.h"
#include "assembly/PortKinds.h"

namespace zelpaq::gui::test {

namespace {

// The window keeps settings in the user's config folder and records in the
// state folder: in the tests, folders of their own, never the real home.
struct TestHome {
  QTemporaryDir dir;
  TestHome() {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir.filePath("state")));
  }
};
const TestHome testHome;

}  // namespace

std::unique_ptr<MainForm> OpenWindow(const std::string& port) {
  MainFormOptions options;
  options.link.port = port;
  const auto name = zelpaq::TryParsePortName(port);
  options.link.fast = name && name->kind->virtualClock;
  options.link.sound = false;
  // The I/O Port menu as on a machine without parallel ports or GPIO chips,
  // whatever this one has.
  options.devices.ppdev.proc = QDir::temp().filePath("zelpaq-test-no-parports").toStdString();
  options.devices.gpio = QDir::temp().filePath("zelpaq-test-no-gpio-chips").toStdString();
  return OpenWindow(options);
}

std::unique_ptr<MainForm> OpenWindow(const MainFormOptions& options) {
  auto form = std::make_unique<MainForm>(options);
  form->show();
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("the window did not become active");
  return form;
}

QByteArray PowerLevels(const QString& tracePath) {
  QFile file(tracePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The power wire has the id 'p': its levels are lines "0p" and "1p" ("xp"
  // while it is unknown, before the port is first written).
  QByteArray levels;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.size() == 2 && line[1] == 'p' && line[0] != 'x') levels += line[0];
  }
  return levels;
}

QString Panel(const MainForm& form, int index) {
  return Find<QLabel>(&form, "StatusPanel" + QString::number(index))->text();
}

ModalAnswer::ModalAnswer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
  timer_.setInterval(5);
  connect(&timer_, &QTimer::timeout, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // A dialog that is still open a while after its answer did not take it
    // (a file dialog may refuse an accept while its folder model is loading):
    // answer it again rather than wait forever.
    if (modal == last_ && answeredAt_.elapsed() < kRetryMs) return;
    if (modal != last_) ++count_;
    last_ = modal;
    answeredAt_.start();
    answer_(modal);
  });
  timer_.start();
}

void AnswerBox(QMessageBox* box, SeenBoxes& seen, QMessageBox::StandardButton answer) {
  ++seen.count;
  seen.text = box->text();
  seen.icon = box->icon();
  seen.title = box->windowTitle();
  seen.format = box->textFormat();
  seen.name = box->objectName();
  seen.names << box->objectName();
  QAbstractButton* button = box->button(answer);
  if (button == nullptr) button = box->button(QMessageBox::Ok);
  if (button == nullptr) button = box->escapeButton();
  if (button == nullptr) {
    qWarning("no button to answer %s with", qPrintable(box->objectName()));
    box->reject();
    return;
  }
  button->click();
}

std::unique_ptr<ModalAnswer> AnswerMessageBoxes(SeenBoxes& seen, QMessageBox::StandardButton answer) {
  return std::make_unique<ModalAnswer>([&seen, answer](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) {
      qWarning("unexpected dialog %s", modal->metaObject()->className());
      modal->close();
      return;
    }
    AnswerBox(box, seen, answer);
  });
}

void AcceptFileName(QFileDialog* dialog, const QString& name) {
  dialog->selectFile(name);
  if (auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameEdit->setText(name);
  static_cast<QDialog*>(dialog)->accept();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray Bytes(const zelpaq::PagerImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

zelpaq::PagerImage ImageWithLogo(const QByteArray& logo) {
  zelpaq::PagerImage image = zelpaq::NewImage();
  const QByteArray padded = logo.leftJustified(static_cast<qsizetype>(zelpaq::pos::kLogoLength), ' ');
  std::copy(padded.begin(), padded.end(), image.begin() + zelpaq::pos::kLogo);
  return image;
}

zelpaq::PagerImage Memory(const QString& path) {
  zelpaq::PagerImage image{};
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), 128), image.begin());
  }
  return image;
}

void Enter(MainForm& form, const char* item, const QString& digits) {
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = static_cast<TEditDlg*>(modal);
    dialog->NumbEdit->clear();
    QTest::keyClicks(dialog->NumbEdit, digits);
    dialog->OKBtn->click();
  });
  Find<QAction>(&form, item)->trigger();
}

void SetAutoId(MainForm& form, const QString& digits) { Enter(form, "FileAuto", digits); }

MainFormOptions Traced(const std::string& port, bool fast, const QString& trace) {
  MainFormOptions options;
  options.link.port = port;
  options.link.fast = fast;
  options.link.sound = false;
  options.link.tracePath = trace.toStdString();
  return options;
}

void ChooseLog(MainForm& form, const QString& path) {
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->objectName(), QString("LogDialog"));
    dialog->selectFile(path);
    if (auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameEdit->setText(path);
    static_cast<QDialog*>(dialog)->accept();
  });
  Find<QAction>(&form, "ProgramLog")->trigger();
}

QStringList RowsWithoutTime(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {"cannot open " + path};
  QStringList rows;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.isEmpty()) rows << QString::fromUtf8(line.mid(line.indexOf(',') + 1));
  }
  return rows;
}

LogBoxes::LogBoxes(bool resume)
    : answer([this, resume](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
          modal->close();
          return;
        }
        texts << box->objectName() + ": " + box->text();
        formats << box->textFormat();
        if (box->objectName() == "ResumeBox") {
          box->button(resume ? QMessageBox::Yes : QMessageBox::No)->click();
        } else {
          box->button(QMessageBox::Ok)->click();
        }
      }) {}

}  // namespace zelpaq::gui::test
