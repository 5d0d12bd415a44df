// File > New / Open / Save through the file dialogs, and File > Password and
// File > Auto.. through the entry dialog.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include <sys/stat.h>

#include "EditDlg.h"
#include "GuiTestSupport.h"
#include "image/FieldTable.h"
#include "image/PagerImage.h"

using namespace zelpaq::gui;
using namespace zelpaq::gui::test;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Bytes(const zelpaq::PagerImage& image) {
  return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

// What a file dialog showed when it opened.
struct SeenDialog {
  QString name;
  QString title;
  QStringList filters;
  QString suffix;
  QString directory;
  QString proposed;  // the file it offered, empty for none
  bool confirmsOverwrite = true;
};

// Types `name` into a file dialog and accepts it, as the Open or Save button
// does. selectFile() clears the selection (a proposed file's row would win
// over the typed name) but leaves the name field alone once it has the focus,
// which under load it may already have: so the name is typed in as well.
void AcceptFileName(QFileDialog* dialog, const QString& name) {
  dialog->selectFile(name);
  if (auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameEdit->setText(name);
  static_cast<QDialog*>(dialog)->accept();
}

// Answers the next file dialog with `typed` (a name or full path), or cancels
// it when `typed` is empty.
std::unique_ptr<ModalAnswer> AnswerFileDialog(SeenDialog& seen, const QString& typed) {
  return std::make_unique<ModalAnswer>([&seen, typed](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) {
      qWarning("expected a file dialog, got %s", modal->metaObject()->className());
      modal->close();
      return;
    }
    seen.name = dialog->objectName();
    seen.title = dialog->windowTitle();
    seen.filters = dialog->nameFilters();
    seen.suffix = dialog->defaultSuffix();
    seen.directory = dialog->directory().absolutePath();
    auto* nameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
    seen.proposed = nameEdit != nullptr && !nameEdit->text().isEmpty()
                        ? dialog->directory().absoluteFilePath(nameEdit->text())
                        : QString();
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    if (typed.isEmpty()) {
      dialog->reject();
      return;
    }
    AcceptFileName(dialog, typed);
  });
}

// Runs File > Open or File > Save, answering its dialog; returns what it saw.
SeenDialog RunFileCommand(MainForm& form, const char* command, const QString& typed) {
  SeenDialog seen;
  auto answer = AnswerFileDialog(seen, typed);
  Find<QAction>(&form, command)->trigger();
  return seen;
}

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void saveThenOpenKeepsEveryByte();
  void everyFieldGoesThroughTheControlsTheTableNames();
  void dialogsStartInTheWorkingFolder();
  void saveProposesTheLastFile();
  void cancelledDialogsChangeNothing();
  void fileOfAnotherLengthIsLoadedWithAWarning_data();
  void fileOfAnotherLengthIsLoadedWithAWarning();
  void fileErrorsShowTheSystemsText_data();
  void fileErrorsShowTheSystemsText();
  void newRestoresTheDefaults();
  void entryDialogSetsTheSettings_data();
  void entryDialogSetsTheSettings();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString oldCurrent_;
};

void FilesTest::init() {
  dir_ = std::make_unique<QTemporaryDir>();
  QVERIFY(dir_->isValid());
  oldCurrent_ = QDir::currentPath();
  QVERIFY(QDir::setCurrent(dir_->path()));
}

void FilesTest::cleanup() {
  QDir::setCurrent(oldCurrent_);
  dir_.reset();
}

void FilesTest::saveThenOpenKeepsEveryByte() {
  // A record whose untouched bytes all differ from File > New's, and whose
  // controlled bytes are already in the form collecting writes them.
  zelpaq::PagerImage source = zelpaq::NewImage();
  for (std::size_t i : {3, 11, 27, 32, 42, 45, 47, 75, 90, 127}) source[i] = static_cast<std::uint8_t>(0xA0 + i % 16);
  source[28] = 0x04;
  source[46] = 0x1F;
  const QString in = dir_->filePath("in.psg");
  WriteAll(in, Bytes(source));

  auto form = OpenWindow();
  RunFileCommand(*form, "FileOpen", in);
  QCOMPARE(Find<QLineEdit>(form.get(), "SequEdit")->text(), QString("4"));
  QCOMPARE(Find<QLineEdit>(form.get(), "LCDLevelEdit")->text(), QString("31"));
  QCOMPARE(form->currentFileName(), in);

  const QString out = dir_->filePath("out.psg");
  RunFileCommand(*form, "FileSave", out);
  QCOMPARE(ReadAll(out), Bytes(source));

  // An edited control reaches the file, and comes back from it.
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  logo->setText("HELLO");
  RunFileCommand(*form, "FileSave", out);
  Find<QAction>(form.get(), "FileNew")->trigger();
  QCOMPARE(logo->text(), QString("ALPHA-NUMERI  "));
  RunFileCommand(*form, "FileOpen", out);
  QCOMPARE(logo->text(), QString("HELLO         "));
  QCOMPARE(ReadAll(out).mid(76, 14), QByteArray("HELLO         "));
}

void FilesTest::everyFieldGoesThroughTheControlsTheTableNames() {
  // Each field gets a serial number among the fields shown by the same kind of
  // control; round r shows digit r of it (base 2 for check boxes, 3 for
  // choices, 10 for edits). Over the rounds no two such fields hold the same
  // values, so a control bound to another field shows up.
  const auto& fields = zelpaq::ImageFields();
  auto form = OpenWindow();
  const QString in = dir_->filePath("in.psg");
  const QString out = dir_->filePath("out.psg");
  for (int round = 0; round < 5; ++round) {
    std::map<zelpaq::FieldKind, int> serial;
    zelpaq::FormFields set;
    ImageToForm(zelpaq::NewImage().data(), false, set);
    for (const zelpaq::ImageField& field : fields) {
      using zelpaq::FieldKind;
      const FieldKind group = field.kind == FieldKind::Flag || field.kind == FieldKind::Choice ? field.kind : FieldKind::Text;
      const int radix = group == FieldKind::Flag ? 2 : group == FieldKind::Choice ? 3 : 10;
      int digit = ++serial[group];
      for (int r = 0; r < round; ++r) digit /= radix;
      digit %= radix;
      if (field.kind == FieldKind::Flag) {
        zelpaq::ValueOf<bool>(field, set) = digit == 1;
      } else if (field.kind == FieldKind::Choice) {
        zelpaq::ValueOf<int>(field, set) = digit;
      } else {
        zelpaq::ValueOf<std::string>(field, set) = std::to_string(digit);
      }
    }
    zelpaq::PagerImage image = zelpaq::NewImage();
    QVERIFY(!zelpaq::FormToImage(set, image));
    zelpaq::FormFields shown;
    ImageToForm(image.data(), false, shown);

    WriteAll(in, Bytes(image));
    RunFileCommand(*form, "FileOpen", in);
    QStringList wrong;  // fields whose control shows another value
    for (const zelpaq::ImageField& field : fields) {
      const QString control = QString::fromStdString(field.controls.front());
      bool right = false;
      if (field.kind == zelpaq::FieldKind::Flag) {
        right = Find<QAbstractButton>(form.get(), control)->isChecked() == zelpaq::ValueOf<bool>(field, shown);
      } else if (field.kind == zelpaq::FieldKind::Choice && field.controls.size() == 1) {
        right = Find<QComboBox>(form.get(), control)->currentIndex() == zelpaq::ValueOf<int>(field, shown);
      } else if (field.kind == zelpaq::FieldKind::Choice) {
        const auto index = static_cast<std::size_t>(zelpaq::ValueOf<int>(field, shown));
        right = Find<QAbstractButton>(form.get(), QString::fromStdString(field.controls[index]))->isChecked();
      } else {
        right = Find<QLineEdit>(form.get(), control)->text() ==
                QString::fromLatin1(zelpaq::ValueOf<std::string>(field, shown).c_str());
      }
      if (!right) wrong << QString::fromStdString(field.key);
    }
    QCOMPARE(wrong, QStringList{});
    RunFileCommand(*form, "FileSave", out);
    QCOMPARE(ReadAll(out), Bytes(image));
  }
}

void FilesTest::dialogsStartInTheWorkingFolder() {
  auto form = OpenWindow();
  const SeenDialog open = RunFileCommand(*form, "FileOpen", QString());
  QCOMPARE(open.name, QString("OpenDialog"));
  QCOMPARE(open.title, QString("Open File"));
  QCOMPARE(open.filters, QStringList{"Pocsag File(*.psg)"});
  QCOMPARE(open.suffix, QString("psg"));
  QCOMPARE(open.directory, QDir(dir_->path()).absolutePath());

  const SeenDialog save = RunFileCommand(*form, "FileSave", "typed");
  QCOMPARE(save.name, QString("SaveDialog"));
  QCOMPARE(save.title, QString("Save File"));
  QCOMPARE(save.filters, QStringList{"Pocsag File(*.psg)"});
  QCOMPARE(save.directory, QDir(dir_->path()).absolutePath());
  QVERIFY(!save.confirmsOverwrite);
  QCOMPARE(save.proposed, QString());
  // The default suffix goes on a name typed without one.
  QCOMPARE(form->currentFileName(), dir_->filePath("typed.psg"));
  QCOMPARE(ReadAll(dir_->filePath("typed.psg")).size(), 128);
}

void FilesTest::saveProposesTheLastFile() {
  auto form = OpenWindow();
  const QString first = dir_->filePath("first.psg");
  RunFileCommand(*form, "FileSave", first);
  QCOMPARE(form->currentFileName(), first);
  // Neither File > New nor another Open dialog (cancelled) forgets it.
  Find<QAction>(form.get(), "FileNew")->trigger();
  RunFileCommand(*form, "FileOpen", QString());
  QCOMPARE(RunFileCommand(*form, "FileSave", QString()).proposed, first);
}

void FilesTest::cancelledDialogsChangeNothing() {
  auto form = OpenWindow();
  const zelpaq::PagerImage before = form->pagerImage();
  RunFileCommand(*form, "FileOpen", QString());
  QCOMPARE(form->pagerImage(), before);
  RunFileCommand(*form, "FileSave", QString());
  QCOMPARE(form->currentFileName(), QString());
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{});
}

void FilesTest::fileOfAnotherLengthIsLoadedWithAWarning_data() {
  QTest::addColumn<int>("length");
  QTest::newRow("short") << 100;
  QTest::newRow("empty") << 0;
  QTest::newRow("long") << 200;
}

void FilesTest::fileOfAnotherLengthIsLoadedWithAWarning() {
  QFETCH(int, length);
  const QString path = dir_->filePath("odd.psg");
  WriteAll(path, QByteArray(length, '\0'));
  auto form = OpenWindow();
  RunFileCommand(*form, "FileOpen", path);

  zelpaq::PagerImage expected = zelpaq::NewImage();
  std::fill_n(expected.begin(), std::min<int>(length, 128), 0);
  QCOMPARE(form->pagerImage(), expected);
  QCOMPARE(form->currentFileName(), path);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString(length > 0 ? "0000000" : "1234567"));
  QVERIFY2(Panel(*form, 2).contains(QString("%1 bytes").arg(length)), qPrintable(Panel(*form, 2)));
}

void FilesTest::fileErrorsShowTheSystemsText_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  QTest::newRow("open a missing file") << "FileOpen" << "Open File " << "missing/file.psg" << "No such file or directory";
  QTest::newRow("save into a missing folder") << "FileSave" << " Open File " << "missing/file.psg"
                                              << "No such file or directory";
  // A FIFO without a writer would hold the window (and the test) for good
  // if it were opened to be read; it is refused at once.
  QTest::newRow("open a FIFO") << "FileOpen" << "Open File " << "pipe.psg" << "a FIFO, not a regular file";
  QTest::newRow("save over a FIFO") << "FileSave" << " Open File " << "pipe.psg" << "a FIFO, not a regular file";
}

void FilesTest::fileErrorsShowTheSystemsText() {
  QFETCH(QString, command);
  QFETCH(QString, prefix);
  QFETCH(QString, name);
  QFETCH(QString, reason);
  auto form = OpenWindow();
  const QString path = dir_->filePath(name);
  if (name == "pipe.psg") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const zelpaq::PagerImage before = form->pagerImage();

  SeenBoxes boxes;
  ModalAnswer answer([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      AcceptFileName(dialog, path);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++boxes.count;
      boxes.text = box->text();
      boxes.icon = box->icon();
      box->button(QMessageBox::Ok)->click();
    }
  });
  Find<QAction>(form.get(), command)->trigger();
  QCOMPARE(boxes.count, 1);
  QCOMPARE(boxes.text, prefix + path + " Error! (" + reason + ")");
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QCOMPARE(form->currentFileName(), QString());
  // (Save has collected the controls before its dialog, as it always does.)
  if (command == "FileOpen") QCOMPARE(form->pagerImage(), before);
}

void FilesTest::newRestoresTheDefaults() {
  auto form = OpenWindow();
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("42");
  Find<QAbstractButton>(form.get(), "bps512")->setChecked(true);
  Find<QAction>(form.get(), "EditRF")->trigger();
  Find<QAction>(form.get(), "FileNew")->trigger();
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("1234567"));
  QVERIFY(Find<QAbstractButton>(form.get(), "bps1200")->isChecked());
  QVERIFY(Find<QAction>(form.get(), "EditLogo")->isChecked());
  QCOMPARE(form->pagerImage(), zelpaq::NewImage());
}

void FilesTest::entryDialogSetsTheSettings_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("panel");     // what the panel shows afterwards
  QTest::addColumn<int>("value");         // auto-ID step, or the packed password (byte 1 x 256 + byte 0)
  QTest::newRow("auto ID 25") << "FileAuto" << "25" << "" << true << " A:0025" << 25;
  QTest::newRow("auto ID empty") << "FileAuto" << "" << "" << true << " A:0000" << 0;
  QTest::newRow("auto ID pasted with letters") << "FileAuto" << "" << "4x2-" << true << " A:0042" << 42;
  QTest::newRow("auto ID fifth digit refused") << "FileAuto" << "12345" << "" << true << " A:1234" << 1234;
  QTest::newRow("auto ID cancelled") << "FileAuto" << "77" << "" << false << " A:0000" << 0;
  QTest::newRow("password short") << "FilePassword" << "12" << "" << true << " P:****" << 0x0012;
  QTest::newRow("password letters dropped") << "FilePassword" << "1a2b3c4" << "" << true << " P:****" << 0x1234;
  QTest::newRow("password cancelled") << "FilePassword" << "1111" << "" << false << " P:****" << 0x9174;
}

void FilesTest::entryDialogSetsTheSettings() {
  QFETCH(QString, command);
  QFETCH(QString, typed);
  QFETCH(QString, pasted);
  QFETCH(bool, ok);
  QFETCH(QString, panel);
  QFETCH(int, value);
  const bool password = command == "FilePassword";
  auto form = OpenWindow();

  QString title, prompt, shown;
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  ModalAnswer answer([&](QWidget* modal) {
    auto* dialog = qobject_cast<TEditDlg*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    title = dialog->windowTitle();
    prompt = dialog->Label1->text();
    shown = dialog->NumbEdit->text();
    echo = dialog->NumbEdit->echoMode();
    QCOMPARE(dialog->focusWidget(), dialog->NumbEdit);
    dialog->NumbEdit->selectAll();
    QTest::keyClick(dialog->NumbEdit, Qt::Key_Delete);
    QTest::keyClicks(dialog->NumbEdit, typed);
    if (!pasted.isEmpty()) {
      QApplication::clipboard()->setText(pasted);
      dialog->NumbEdit->paste();
    }
    (ok ? dialog->OKBtn : dialog->CancelBtn)->click();
  });
  Find<QAction>(form.get(), command)->trigger();
  QCOMPARE(answer.count(), 1);
  QCOMPARE(title, QString(password ? "Password" : "Auto ID"));
  QCOMPARE(prompt, QString(password ? "Enter 4 Digit For Password(0000-9999)" : "Enter 4 Digit For Auto ID(0000-9999)"));
  QCOMPARE(shown, QString(password ? "9174" : "0000"));
  // The programming password is typed unseen, the auto-ID step in the clear.
  QCOMPARE(echo, password ? QLineEdit::Password : QLineEdit::Normal);

  QCOMPARE(Panel(*form, password ? 0 : 1), panel);
  if (password) {
    const auto bcd = form->progPasswordBcd();
    QCOMPARE(bcd[1] * 256 + bcd[0], value);
  } else {
    QCOMPARE(form->autoIdStep(), value);
  }
  QVERIFY(!Find<QAction>(form.get(), command)->isChecked());

  // Opening the dialog again shows the value now stored.
  ModalAnswer again([&](QWidget* modal) {
    shown = static_cast<TEditDlg*>(modal)->NumbEdit->text();
    static_cast<TEditDlg*>(modal)->CancelBtn->click();
  });
  Find<QAction>(form.get(), command)->trigger();
  // The stored value, four digits: the packed password or the step.
  QCOMPARE(shown, QString("%1").arg(value, 4, password ? 16 : 10, QChar('0')));
}

QTEST_MAIN(FilesTest)
#include "FilesTest.moc"
