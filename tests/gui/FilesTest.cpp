// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// How to answer every modal dialog that opens: a file dialog with the name
// given for its object name ("OpenDialog", "SaveDialog"; none cancels it), a
// message box with `button`.
struct Answers {
  QMap<QString, QString> files;
  QMessageBox::StandardButton button = QMessageBox::Ok;
  QStringList dialogs;  // the file dialogs that opened, in order
  SeenBoxes boxes;
};

std::unique_ptr<ModalAnswer> AnswerAll(Answers& answers) {
  return std::make_unique<ModalAnswer>([&answers](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      AnswerBox(box, answers.boxes, answers.button);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      answers.dialogs << dialog->objectName();
      const QString typed = answers.files.value(dialog->objectName());
      if (typed.isEmpty()) {
        dialog->reject();
      } else {
        AcceptFileName(dialog, typed);
      }
    } else {
      qWarning("unexpected dialog %s", modal->metaObject()->className());
      modal->close();
    }
  });
}

QString Logo(const QByteArray& file) { return QString::fromLatin1(file.mid(zelpaq::pos::kLogo, 14)); }

}  // namespace

class FilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void saveThenOpenKeepsEveryByte();
  void everyFieldGoesThroughTheControlsTheTableNames();
  void dialogsStartInTheWorkingFolder();
  void imageIsNamedForWhatItIs_data();
  void imageIsNamedForWhatItIs();
  void saveAsksBeforeReplacingAnotherFile_data();
  void saveAsksBeforeReplacingAnotherFile();
  void cancelledDialogsChangeNothing();
  void fileOfAnotherLengthIsLoadedWithAWarning_data();
  void fileOfAnotherLengthIsLoadedWithAWarning();
  void fileErrorsShowTheSystemsText_data();
  void fileErrorsShowTheSystemsText();
  void newRestoresTheDefaults();
  void newAndOpenAskAboutUnsavedEdits_data();
  void newAndOpenAskAboutUnsavedEdits();
  void closingAsksAboutUnsavedEdits_data();
  void closingAsksAboutUnsavedEdits();
  void opensTheFileGivenAtStart_data();
  void opensTheFileGivenAtStart();
  void entryDialogSetsTheSettings_data();
  void entryDialogSetsTheSettings();
  void aFileAnotherProgramHoldsIsRefused_data();
  void aFileAnotherProgramHoldsIsRefused();
  void noLinkOrFileAnotherUserLeftIsUsed_data();
  void noLinkOrFileAnotherUserLeftIsUsed();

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
  QVERIFY(WriteAll(in, Bytes(source)));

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
      const FieldKind group =
          field.kind == FieldKind::Flag || field.kind == FieldKind::Choice ? field.kind : FieldKind::Text;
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

    QVERIFY(WriteAll(in, Bytes(image)));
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
    QFile::remove(out);  // a new file each round: the one before is no file these fields came from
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

// The image is called what it is (the title, the save question and the file
// Save proposes), never after a file it no longer comes from.
void FilesTest::imageIsNamedForWhatItIs_data() {
  QTest::addColumn<QString>("command");  // what put the image in the window, after an Open of other.psg
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("proposed");  // in the working folder; empty: none
  // clang-format off
  QTest::newRow("New") << "FileNew" << "Untitled" << "";
  QTest::newRow("Open") << "FileOpen" << "mine.psg" << "mine.psg";
  QTest::newRow("Save") << "FileSave" << "saved.psg" << "saved.psg";
  QTest::newRow("Read") << "ProgRead" << "pager record (ID1 0004321)" << "pager-0004321.psg";
  // clang-format on
}

void FilesTest::imageIsNamedForWhatItIs() {
  QFETCH(QString, command);
  QFETCH(QString, name);
  QFETCH(QString, proposed);
  zelpaq::PagerImage record = ImageWithLogo("IN THE PAGER");
  zelpaq::WriteId(record, 0, 4321);
  const QString memory = dir_->filePath("pager.mem");
  QVERIFY(WriteAll(memory, Bytes(record)));
  QVERIFY(WriteAll(dir_->filePath("other.psg"), Bytes(ImageWithLogo("OTHER"))));
  QVERIFY(WriteAll(dir_->filePath("mine.psg"), Bytes(ImageWithLogo("MINE"))));
  auto form = OpenWindow("virtual:memory=" + memory.toStdString());
  RunFileCommand(*form, "FileOpen", dir_->filePath("other.psg"));
  QCOMPARE(form->windowTitle(), QString("other.psg[*] - MIRVAQ  Ver:2.60"));

  if (command == "ProgRead") {
    Find<QAction>(form.get(), command)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!form->commandRunning(), 20000);
    QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString("IN THE PAGER  "));
  } else if (command == "FileNew") {
    Find<QAction>(form.get(), command)->trigger();
  } else {
    RunFileCommand(*form, qPrintable(command), dir_->filePath(name));
  }
  QCOMPARE(form->imageName(), name);
  QCOMPARE(form->windowTitle(), name + "[*] - MIRVAQ  Ver:2.60");
  QVERIFY(!form->isWindowModified());
  QCOMPARE(form->currentFileName(), proposed.isEmpty() || command == "ProgRead" ? QString() : dir_->filePath(proposed));

  // An edit marks the title, and the question names the image.
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  logo->setText("EDITED");
  QVERIFY(form->isWindowModified());
  Answers answers;
  answers.button = QMessageBox::Cancel;
  {
    auto answer = AnswerAll(answers);
    Find<QAction>(form.get(), "FileNew")->trigger();
  }
  QCOMPARE(answers.boxes.text, "Save changes to " + name + "?");
  // Typed back, the edit is gone: so is the mark.
  logo->setText(QString(command == "ProgRead"   ? "IN THE PAGER  "
                        : command == "FileNew"  ? "ALPHA-NUMERI  "
                        : command == "FileOpen" ? "MINE          "
                                                : "OTHER         "));
  QVERIFY(!form->isWindowModified());

  const SeenDialog save = RunFileCommand(*form, "FileSave", QString());
  QCOMPARE(save.proposed, proposed.isEmpty() ? QString() : dir_->filePath(proposed));
}

// Save replaces the file the fields came from at once; any other file that
// exists only when the user says so, and a No brings the dialog back.
void FilesTest::saveAsksBeforeReplacingAnotherFile_data() {
  QTest::addColumn<QString>("before");  // FileOpen: mine.psg opened; FileNew: also New after it
  QTest::addColumn<QString>("target");  // the name typed into the save dialog
  QTest::addColumn<int>("button");      // the answer to the question
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("saved");
  // clang-format off
  QTest::newRow("the file the fields came from") << "FileOpen" << "mine.psg" << int(QMessageBox::No) << false << true;
  QTest::newRow("a link to it") << "FileOpen" << "link.psg" << int(QMessageBox::No) << false << true;
  QTest::newRow("another file, Replace") << "FileOpen" << "other.psg" << int(QMessageBox::Yes) << true << true;
  QTest::newRow("another file, No") << "FileOpen" << "other.psg" << int(QMessageBox::No) << true << false;
  QTest::newRow("a new file") << "FileOpen" << "new.psg" << int(QMessageBox::No) << false << true;
  QTest::newRow("after New, the file opened before") << "FileNew" << "mine.psg" << int(QMessageBox::No) << true
                                                     << false;
  // clang-format on
}

void FilesTest::saveAsksBeforeReplacingAnotherFile() {
  QFETCH(QString, before);
  QFETCH(QString, target);
  QFETCH(int, button);
  QFETCH(bool, asked);
  QFETCH(bool, saved);
  const QString mine = dir_->filePath("mine.psg");
  const QString path = dir_->filePath(target);
  QVERIFY(WriteAll(mine, Bytes(ImageWithLogo("MINE"))));
  QVERIFY(WriteAll(dir_->filePath("other.psg"), Bytes(ImageWithLogo("OTHER"))));
  QVERIFY(QFile::link("mine.psg", dir_->filePath("link.psg")));
  auto form = OpenWindow();
  RunFileCommand(*form, "FileOpen", mine);
  if (before == "FileNew") Find<QAction>(form.get(), "FileNew")->trigger();
  Find<QLineEdit>(form.get(), "LogoEdit")->setText("EDITED");
  const QByteArray old = ReadAll(path);

  QStringList seen;  // the dialogs and boxes, in order
  QString question;
  ModalAnswer answer([&](QWidget* modal) {
    seen << modal->objectName();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      question = box->text();
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
      box->button(static_cast<QMessageBox::StandardButton>(button))->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && seen.count("SaveDialog") == 1) {
      AcceptFileName(dialog, path);
    } else {
      static_cast<QDialog*>(modal)->reject();  // the dialog again after No: cancelled
    }
  });
  Find<QAction>(form.get(), "FileSave")->trigger();

  const QStringList expected = !asked  ? QStringList{"SaveDialog"}
                               : saved ? QStringList{"SaveDialog", "ReplaceBox"}
                                       : QStringList{"SaveDialog", "ReplaceBox", "SaveDialog"};
  QCOMPARE(seen, expected);
  if (asked) QCOMPARE(question, path + " already exists.\nReplace it?");
  QCOMPARE(Logo(ReadAll(path)), saved ? QString("EDITED        ") : Logo(old));
  QCOMPARE(form->isWindowModified(), !saved);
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
  // clang-format off
  QTest::newRow("short") << 100;
  QTest::newRow("empty") << 0;
  QTest::newRow("long") << 200;
  // clang-format on
}

void FilesTest::fileOfAnotherLengthIsLoadedWithAWarning() {
  QFETCH(int, length);
  const QString path = dir_->filePath("odd.psg");
  QVERIFY(WriteAll(path, QByteArray(length, '\0')));
  auto form = OpenWindow();
  Answers answers;
  answers.files["OpenDialog"] = path;
  {
    auto answer = AnswerAll(answers);
    Find<QAction>(form.get(), "FileOpen")->trigger();
  }

  zelpaq::PagerImage expected = zelpaq::NewImage();
  std::fill_n(expected.begin(), std::min<int>(length, 128), 0);
  QCOMPARE(form->pagerImage(), expected);
  QCOMPARE(form->currentFileName(), path);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString(length > 0 ? "0000000" : "1234567"));
  QVERIFY2(Panel(*form, 2).contains(QString("%1 bytes").arg(length)), qPrintable(Panel(*form, 2)));
  // The whole warning, in a box: the size found and what became of the image.
  QCOMPARE(answers.boxes.count, 1);
  QCOMPARE(answers.boxes.name, QString("LengthWarningBox"));
  QCOMPARE(answers.boxes.icon, QMessageBox::Warning);
  QCOMPARE(answers.boxes.format, Qt::PlainText);
  QVERIFY2(answers.boxes.text.contains(path + " is " + QString::number(length) + " bytes long"),
           qPrintable(answers.boxes.text));
  QVERIFY2(answers.boxes.text.contains(length > 128 ? "past 128 are ignored" : "rest of the image is kept"),
           qPrintable(answers.boxes.text));

  // The next Open of a sound file takes the warning away.
  const QString sound = dir_->filePath("sound.psg");
  QVERIFY(WriteAll(sound, Bytes(zelpaq::NewImage())));
  Answers next;
  next.files["OpenDialog"] = sound;
  auto answer = AnswerAll(next);
  Find<QAction>(form.get(), "FileOpen")->trigger();
  QCOMPARE(next.boxes.count, 0);
  QCOMPARE(form->currentFileName(), sound);
  QCOMPARE(Panel(*form, 2), QString());
}

void FilesTest::fileErrorsShowTheSystemsText_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("reason");
  const QString missing = "No such file or directory";
  // clang-format off
  QTest::newRow("open a missing file") << "FileOpen" << "Open File " << "missing/file.psg" << missing;
  QTest::newRow("save into a missing folder") << "FileSave" << " Open File " << "missing/file.psg" << missing;
  // clang-format on
  // Shown as typed, not as a heading.
  // clang-format off
  QTest::newRow("open a name with markup") << "FileOpen" << "Open File " << "missing/<h1>big.psg" << missing;
  QTest::newRow("save a name with markup") << "FileSave" << " Open File " << "missing/<b>x</b>.psg" << missing;
  // clang-format on
  // A FIFO without a writer would hold the window (and the test) for good
  // if it were opened to be read; it is refused at once.
  // clang-format off
  QTest::newRow("open a FIFO") << "FileOpen" << "Open File " << "pipe.psg" << "a FIFO, not a regular file";
  QTest::newRow("save over a FIFO") << "FileSave" << " Open File " << "pipe.psg" << "a FIFO, not a regular file";
  // clang-format on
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

  Answers answers;
  answers.files["OpenDialog"] = answers.files["SaveDialog"] = path;
  auto answer = AnswerAll(answers);
  Find<QAction>(form.get(), command)->trigger();
  SeenBoxes& boxes = answers.boxes;
  QCOMPARE(boxes.count, 1);
  QCOMPARE(boxes.text, prefix + path + " Error! (" + reason + ")");
  QCOMPARE(boxes.icon, QMessageBox::Critical);
  QCOMPARE(boxes.format, Qt::PlainText);
  QCOMPARE(form->currentFileName(), QString());
  // (Save has collected the controls before its dialog, as it always does.)
  if (command == "FileOpen") QCOMPARE(form->pagerImage(), before);
}

void FilesTest::newRestoresTheDefaults() {
  auto form = OpenWindow();
  Find<QLineEdit>(form.get(), "ID1Edit")->setText("42");
  Find<QAbstractButton>(form.get(), "bps512")->setChecked(true);
  Find<QAction>(form.get(), "EditRF")->trigger();
  Answers answers;
  answers.button = QMessageBox::Discard;  // the two edits above
  auto answer = AnswerAll(answers);
  Find<QAction>(form.get(), "FileNew")->trigger();
  QCOMPARE(answers.boxes.count, 1);
  QCOMPARE(Find<QLineEdit>(form.get(), "ID1Edit")->text(), QString("1234567"));
  QVERIFY(Find<QAbstractButton>(form.get(), "bps1200")->isChecked());
  QVERIFY(Find<QAction>(form.get(), "EditLogo")->isChecked());
  QCOMPARE(form->pagerImage(), zelpaq::NewImage());
}

void FilesTest::newAndOpenAskAboutUnsavedEdits_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<bool>("edited");
  QTest::addColumn<int>("button");
  QTest::addColumn<bool>("goesOn");  // the command replaces what the window shows
  QTest::addColumn<bool>("saved");   // the edit reached the file
  for (const char* command : {"FileNew", "FileOpen"}) {
    QTest::addRow("%s, no edits", command) << command << false << int(QMessageBox::Cancel) << true << false;
    QTest::addRow("%s, Save", command) << command << true << int(QMessageBox::Save) << true << true;
    QTest::addRow("%s, Discard", command) << command << true << int(QMessageBox::Discard) << true << false;
    QTest::addRow("%s, Cancel", command) << command << true << int(QMessageBox::Cancel) << false << false;
  }
}

void FilesTest::newAndOpenAskAboutUnsavedEdits() {
  QFETCH(QString, command);
  QFETCH(bool, edited);
  QFETCH(int, button);
  QFETCH(bool, goesOn);
  QFETCH(bool, saved);
  const QString mine = dir_->filePath("mine.psg");
  const QString other = dir_->filePath("other.psg");
  QVERIFY(WriteAll(mine, Bytes(ImageWithLogo("MINE"))));
  QVERIFY(WriteAll(other, Bytes(ImageWithLogo("OTHER"))));
  auto form = OpenWindow();
  RunFileCommand(*form, "FileOpen", mine);
  auto* logo = Find<QLineEdit>(form.get(), "LogoEdit");
  // Typed over and put back: what counts is what the controls show.
  logo->setText("CHANGED");
  logo->setText("MINE          ");
  if (edited) logo->setText("EDITED");

  Answers answers;
  answers.button = static_cast<QMessageBox::StandardButton>(button);
  answers.files["SaveDialog"] = mine;
  answers.files["OpenDialog"] = other;
  auto answer = AnswerAll(answers);
  Find<QAction>(form.get(), command)->trigger();

  QCOMPARE(answers.boxes.count, edited ? 1 : 0);
  if (edited) {
    QCOMPARE(answers.boxes.name, QString("SaveChangesBox"));
    QCOMPARE(answers.boxes.text, QString("Save changes to mine.psg?"));
    QCOMPARE(answers.boxes.format, Qt::PlainText);
  }
  QCOMPARE(Logo(ReadAll(mine)), QString(saved ? "EDITED        " : "MINE          "));
  const QString replaced = command == "FileNew" ? "ALPHA-NUMERI  " : "OTHER         ";
  QCOMPARE(logo->text(), goesOn ? replaced : QString("EDITED"));
  if (command == "FileOpen") {
    const QStringList dialogs = !goesOn ? QStringList{}
                                : saved ? QStringList{"SaveDialog", "OpenDialog"}
                                        : QStringList{"OpenDialog"};
    QCOMPARE(answers.dialogs, dialogs);
  }
  // What New or Open left counts as saved.
  if (goesOn) QVERIFY(!form->hasUnsavedEdits());
}

void FilesTest::closingAsksAboutUnsavedEdits_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("edited");
  QTest::addColumn<int>("button");
  QTest::addColumn<QString>("saveAs");  // the name given to the save dialog; empty cancels it
  QTest::addColumn<bool>("closes");
  for (const char* how : {"FileExit", "close", "Ctrl+X"}) {
    QTest::addRow("%s, no edits", how) << how << false << int(QMessageBox::Cancel) << "" << true;
    QTest::addRow("%s, Save", how) << how << true << int(QMessageBox::Save) << "saved.psg" << true;
    QTest::addRow("%s, Discard", how) << how << true << int(QMessageBox::Discard) << "" << true;
    QTest::addRow("%s, Cancel", how) << how << true << int(QMessageBox::Cancel) << "" << false;
  }
  // clang-format off
  QTest::newRow("Save, but its dialog cancelled") << "close" << true << int(QMessageBox::Save) << "" << false;
  // clang-format on
}

void FilesTest::closingAsksAboutUnsavedEdits() {
  QFETCH(QString, how);
  QFETCH(bool, edited);
  QFETCH(int, button);
  QFETCH(QString, saveAs);
  QFETCH(bool, closes);
  auto form = OpenWindow();
  auto* id2 = Find<QLineEdit>(form.get(), "ID2Edit");
  if (edited) id2->setText("0000042");

  Answers answers;
  answers.button = static_cast<QMessageBox::StandardButton>(button);
  if (!saveAs.isEmpty()) answers.files["SaveDialog"] = dir_->filePath(saveAs);
  auto answer = AnswerAll(answers);
  if (how == "FileExit") {
    Find<QAction>(form.get(), "FileExit")->trigger();
  } else if (how == "close") {
    form->close();
  } else {
    id2->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(id2->hasFocus());
    QTest::keyClick(id2, Qt::Key_X, Qt::ControlModifier);
  }
  QCOMPARE(answers.boxes.count, edited ? 1 : 0);
  if (edited) QCOMPARE(answers.boxes.text, QString("Save changes to Untitled?"));
  QCOMPARE(form->isVisible(), !closes);
  QCOMPARE(id2->text(), QString(edited ? "0000042" : "1234565"));  // Ctrl+X cut nothing
  if (!saveAs.isEmpty()) {
    const QByteArray file = ReadAll(dir_->filePath(saveAs));
    QCOMPARE(file.size(), 128);
    QCOMPARE(zelpaq::ReadId(reinterpret_cast<const std::uint8_t*>(file.constData()), 1), 42u);
  }
}

void FilesTest::opensTheFileGivenAtStart_data() {
  QTest::addColumn<int>("length");  // of the file; -1: there is none
  QTest::addColumn<QString>("box");
  // clang-format off
  QTest::newRow("image") << 128 << "";
  QTest::newRow("missing") << -1 << "ErrorBox";
  QTest::newRow("short") << 100 << "LengthWarningBox";
  // clang-format on
}

void FilesTest::opensTheFileGivenAtStart() {
  QFETCH(int, length);
  QFETCH(QString, box);
  const QString path = dir_->filePath("start.psg");
  if (length >= 0) QVERIFY(WriteAll(path, Bytes(ImageWithLogo("AT START")).left(length)));
  MainFormOptions options;
  options.link.port = "lpt1";
  options.link.sound = false;
  options.openFile = path;
  Answers answers;
  auto answer = AnswerAll(answers);
  // Shown, not waited on to become active: a box may come first.
  auto form = std::make_unique<MainForm>(options);
  form->show();

  if (!box.isEmpty()) QTRY_COMPARE(answers.boxes.count, 1);
  QTRY_COMPARE(form->currentFileName(), length >= 0 ? path : QString());
  QTest::qWait(20);  // time for a box that should not come
  QCOMPARE(answers.boxes.count, box.isEmpty() ? 0 : 1);
  QCOMPARE(answers.boxes.name, box);
  if (length < 0)
    QVERIFY2(answers.boxes.text.startsWith("Open File " + path + " Error!"), qPrintable(answers.boxes.text));
  QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString(length >= 0 ? "AT START      " : "ALPHA-NUMERI  "));
  QVERIFY(!form->hasUnsavedEdits());
}

void FilesTest::entryDialogSetsTheSettings_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("panel");  // what the panel shows afterwards
  QTest::addColumn<int>("value");      // auto-ID step, or the packed password (byte 1 x 256 + byte 0)
  // clang-format off
  QTest::newRow("auto ID 25") << "FileAuto" << "25" << "" << true << " A:0025" << 25;
  QTest::newRow("auto ID empty") << "FileAuto" << "" << "" << true << " A:0000" << 0;
  QTest::newRow("auto ID pasted with letters") << "FileAuto" << "" << "4x2-" << true << " A:0042" << 42;
  QTest::newRow("auto ID fifth digit refused") << "FileAuto" << "12345" << "" << true << " A:1234" << 1234;
  QTest::newRow("auto ID cancelled") << "FileAuto" << "77" << "" << false << " A:0000" << 0;
  QTest::newRow("password short") << "FilePassword" << "12" << "" << true << " P:****" << 0x0012;
  QTest::newRow("password letters dropped") << "FilePassword" << "1a2b3c4" << "" << true << " P:****" << 0x1234;
  QTest::newRow("password cancelled") << "FilePassword" << "1111" << "" << false << " P:****" << 0x9174;
  // clang-format on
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
  QCOMPARE(prompt,
           QString(password ? "Enter 4 Digit For Password(0000-9999)" : "Enter 4 Digit For Auto ID(0000-9999)"));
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

// The window takes the command line's locks: a file another program writes
// (a read into it) is neither opened nor saved over, and one it reads is not
// saved over; readers share. The message names the file and says why.
void FilesTest::aFileAnotherProgramHoldsIsRefused_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<int>("held");  // how the other program holds the file
  QTest::addColumn<bool>("refused");
  // clang-format off
  QTest::newRow("save, another program writes it") << "FileSave" << LOCK_EX << true;
  QTest::newRow("save, another program reads it") << "FileSave" << LOCK_SH << true;
  QTest::newRow("open, another program writes it") << "FileOpen" << LOCK_EX << true;
  QTest::newRow("open, another program reads it") << "FileOpen" << LOCK_SH << false;
  // clang-format on
}

void FilesTest::aFileAnotherProgramHoldsIsRefused() {
  QFETCH(QString, command);
  QFETCH(int, held);
  QFETCH(bool, refused);
  const QString path = dir_->filePath("held.psg");
  const QByteArray theirs = Bytes(ImageWithLogo("THEIRS"));
  QVERIFY(WriteAll(path, theirs));
  auto form = OpenWindow();
  const zelpaq::PagerImage before = form->pagerImage();
  // Another open file of the file is another program's as far as flock goes.
  const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QVERIFY(other >= 0);
  QCOMPARE(::flock(other, held | LOCK_NB), 0);

  Answers answers;
  answers.files["OpenDialog"] = answers.files["SaveDialog"] = path;
  answers.button = QMessageBox::Yes;  // replace it, when asked
  {
    auto answer = AnswerAll(answers);
    Find<QAction>(form.get(), command)->trigger();
  }
  ::close(other);
  QCOMPARE(ReadAll(path), theirs);
  // Save asks first whether to replace a file the image did not come from.
  const int asked = command == "FileSave" ? 1 : 0;
  if (refused) {
    QCOMPARE(answers.boxes.count, asked + 1);
    QCOMPARE(answers.boxes.name, QString("ErrorBox"));
    QCOMPARE(answers.boxes.text, path + " is in use by another program; try again once it has finished");
    QCOMPARE(form->currentFileName(), QString());
    if (command == "FileOpen") QCOMPARE(form->pagerImage(), before);
  } else {
    QCOMPARE(answers.boxes.count, 0);
    QCOMPARE(form->currentFileName(), path);
    QCOMPARE(Find<QLineEdit>(form.get(), "LogoEdit")->text(), QString("THEIRS        "));
  }
}

// In a shared sticky folder (as /tmp), the window follows no link another
// user laid and writes no file another user could have put there, for
// Open, Save and the production log alike, as the command line; the file the
// link or the hard link leads to is left as it was. Giving files away needs
// root.
void FilesTest::noLinkOrFileAnotherUserLeftIsUsed_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("laid");  // what the other user left at the name
  QTest::addColumn<QString>("reason");
  const QString link = "is a link that another user owns in a folder other users can write; it is not followed";
  // clang-format off
  QTest::newRow("save through their link") << "FileSave" << "link" << link;
  QTest::newRow("open through their link") << "FileOpen" << "link" << link;
  QTest::newRow("log through their link") << "ProgramLog" << "link" << link;
  QTest::newRow("save over their file") << "FileSave" << "file"
                                        << "it belongs to another user in a shared folder (sticky, writable by "
                                           "others); it is not written into";
  QTest::newRow("save over a hard link") << "FileSave" << "hard link"
                                         << "it has other hard links, in a folder other users can write; it is not "
                                            "written into";
  QTest::newRow("log over a hard link") << "ProgramLog" << "hard link" << "it has other hard links";
  // clang-format on
}

void FilesTest::noLinkOrFileAnotherUserLeftIsUsed() {
  QFETCH(QString, command);
  QFETCH(QString, laid);
  QFETCH(QString, reason);
  if (::geteuid() != 0) QSKIP("giving a link or a file to another user needs root");
  constexpr uid_t kOther = 65534;  // nobody
  const QString shared = dir_->filePath("shared");
  QVERIFY(QDir().mkdir(shared));
  QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  QVERIFY(QDir().mkdir(dir_->filePath("private")));
  const QString victim = dir_->filePath("private/victim");
  const QByteArray kept =
      command == "ProgramLog" ? QByteArray("time,id1,layout,outcome\n") : Bytes(ImageWithLogo("VICTIM"));
  QVERIFY(WriteAll(victim, kept));
  const QString name = shared + (command == "ProgramLog" ? "/run.csv" : "/x.psg");
  const QByteArray at = QFile::encodeName(name);
  if (laid == "link") {
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), at.constData()), 0);
    QCOMPARE(::lchown(at.constData(), kOther, static_cast<gid_t>(-1)), 0);
  } else if (laid == "file") {
    QVERIFY(WriteAll(name, kept));
    QCOMPARE(::chown(at.constData(), kOther, static_cast<gid_t>(-1)), 0);
  } else {
    QCOMPARE(::link(QFile::encodeName(victim).constData(), at.constData()), 0);
  }

  auto form = OpenWindow();
  Answers answers;
  answers.files["OpenDialog"] = answers.files["SaveDialog"] = answers.files["LogDialog"] = name;
  answers.button = QMessageBox::Yes;  // replace it, when asked
  {
    auto answer = AnswerAll(answers);
    Find<QAction>(form.get(), command)->trigger();
  }
  QCOMPARE(answers.boxes.count, command == "FileSave" ? 2 : 1);
  QCOMPARE(answers.boxes.name, QString("ErrorBox"));
  QVERIFY2(answers.boxes.text.contains(reason), qPrintable(answers.boxes.text));
  QCOMPARE(ReadAll(victim), kept);
  if (laid == "file") QCOMPARE(ReadAll(name), kept);
  QCOMPARE(form->currentFileName(), QString());
  QCOMPARE(form->productionLogPath(), QString());
}

QTEST_MAIN(FilesTest)
#include "FilesTest.moc"
