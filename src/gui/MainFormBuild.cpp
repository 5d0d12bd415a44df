// SPDX-License-Identifier: GPL-3.0-or-later
// The window itself: pages, menus, status line and progress bar, start-up,
// hints, page switching and the Esc key.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "ByteCharFilter.h"
#include "CoreTexts.h"
#include "DigitFilter.h"
#include "InsertFilter.h"
#include "MainForm.h"
#include "RunSettings.h"
#include "RunView.h"
#include "Translation.h"
#include "Version.h"
#include "WindowSettings.h"
#include "assembly/PortKinds.h"

namespace zelpaq::gui {

namespace {

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setStatusTip(hint);
  return box;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption, const QString& hint) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(name);
  button->setStatusTip(hint);
  return button;
}

bool InMenu(const std::string& port, const zelpaq::DeviceLookup& devices) {
  for (const zelpaq::PortKind& kind : zelpaq::PortKinds()) {
    for (const zelpaq::PortChoice& choice : zelpaq::MenuChoices(kind, devices)) {
      if (choice.port == port) return true;
    }
  }
  return false;
}

void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* w : widgets) {
    if (previous != nullptr) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

}  // namespace

MainForm::MainForm(const MainFormOptions& options, QWidget* parent)
    : QMainWindow(parent),
      linkOptions_(options.link),
      devices_(options.devices),
      runSettings_(std::make_shared<RunSettings>()),
      settings_(std::make_unique<WindowSettings>()) {
  if (options.portFromSettings) {
    // Only a port the menu still offers: a card taken out leaves the default.
    if (const auto port = settings_->port(); port && InMenu(*port, devices_)) linkOptions_.port = *port;
  }
  BuildWindow();
  BindFields();

  CurrentFileName.clear();
  std::string passwordWarning;
  const std::string password = zelpaq::StartProgPassword(&passwordWarning);
  ProgPassword = QString::fromStdString(password);
  ProgPasswordBcd = zelpaq::PackPasswordBcd(password);
  AutoIdText = QStringLiteral("0000");
  AutoIdStep = 0;
  connect(IDEnb[0], &QCheckBox::toggled, this, &MainForm::PublishRunSettings);

  // Esc anywhere in the window is seen before the focused control gets it, and
  // the numeric fields' focus changes drive their exit rules.
  qApp->installEventFilter(this);
  StartWorker();
  FormActivate();
  if (!passwordWarning.empty()) {
    ShowStatus(tr("%1; using the default password").arg(CoreText(passwordWarning)));
  }
  // Once the window is up, so that a message about the file shows over it.
  if (!options.openFile.isEmpty()) {
    QTimer::singleShot(0, this, [this, file = options.openFile] { LoadFile(file); });
  }
}

MainForm::~MainForm() { StopWorker(); }

void MainForm::BuildWindow() {
  setObjectName("MainForm");  // the title names the image (NameImage)
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  PageControl = new QTabWidget;
  PageControl->setObjectName("PageControl");
  PageControl->setFocusPolicy(Qt::NoFocus);  // the pages are not a Tab stop
  PageControl->tabBar()->setFocusPolicy(Qt::NoFocus);
  PageControl->setUsesScrollButtons(false);
  LogoTabSheet = BuildLogoPage();
  PageTabSheet = BuildOptionsPage();
  FunTabSheet = BuildFunPage();
  RFTabSheet = BuildRfPage();
  PageControl->addTab(LogoTabSheet, tr("Logo/ID"));
  PageControl->addTab(PageTabSheet, tr("Page Options"));
  PageControl->addTab(FunTabSheet, tr("ID-Fun Type"));
  PageControl->addTab(RFTabSheet, tr("RF Options"));
  runView_ = new RunView;
  PageControl->addTab(runView_, tr("Production"));
  connect(PageControl, &QTabWidget::currentChanged, this, &MainForm::PageControlChange);

  ProgressBar = new QProgressBar;
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setFixedHeight(6);
  ProgressBar->setTextVisible(false);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(PageControl, 1);
  layout->addWidget(ProgressBar);
  setCentralWidget(central);

  BuildMenus();
  BuildStatusLine();

  // Fixed size from the layouts (so it suits the font and screen scale), kept
  // at the design's 3:2 proportions.
  const QSize hint = sizeHint();
  setFixedSize(std::max(hint.width(), hint.height() * 3 / 2), hint.height());
}

QWidget* MainForm::BuildLogoPage() {
  auto* page = new QWidget;
  page->setObjectName("LogoTabSheet");

  auto* caption = new QLabel(tr("Logo Display For Page"), page);
  caption->setAlignment(Qt::AlignCenter);
  LogoEdit = new QLineEdit(page);
  LogoEdit->setObjectName("LogoEdit");
  // No more characters than the record keeps: the field shows what a file
  // or a pager gets.
  ByteCharFilter::Attach(LogoEdit, static_cast<int>(zelpaq::pos::kLogoLength));
  LogoEdit->setAccessibleName(tr("Logo"));
  LogoEdit->setStatusTip(tr("Edit LOGO "));
  QFont bold = LogoEdit->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  LogoEdit->setFont(bold);
  LogoEdit->setMinimumWidth(LogoEdit->fontMetrics().horizontalAdvance(QString(17, QChar('W'))) * 3 / 4);
  auto* left = new QVBoxLayout;
  left->addStretch(1);
  left->addWidget(caption);
  left->addWidget(LogoEdit);
  left->addStretch(1);

  auto* group = new QGroupBox(tr("Page ID"), page);
  auto* grid = new QGridLayout(group);
  for (int i = 0; i < 6; ++i) {
    const QString n = QString::number(i + 1);
    IDEnb[i] = CheckBox(group, "", tr("ID%1:").arg(n), tr("Enable/Disable ID%1").arg(n));
    IDEnb[i]->setObjectName("ID" + n + "Enb");
    IDEnb[i]->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
    IDEdit[i] = NumericEdit("", 7, tr("Edit ID%1 (0000000-2097151)").arg(n));
    IDEdit[i]->setParent(group);
    IDEdit[i]->setObjectName("ID" + n + "Edit");
    IDEdit[i]->setAccessibleName(tr("ID%1").arg(n));  // as its row's caption names it
    IDType[i] = CheckBox(group, "", tr("Public"), tr("Select ID%1 Message To Private Or Public").arg(n));
    IDType[i]->setObjectName("ID" + n + "Type");
    IDType[i]->setAccessibleName(tr("ID%1 Public").arg(n));  // six boxes read "Public"
    grid->addWidget(IDEnb[i], i, 0);
    grid->addWidget(IDEdit[i], i, 1);
    grid->addWidget(IDType[i], i, 2);
  }

  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left, 1);
  layout->addSpacing(layout->spacing() * 2);
  layout->addWidget(group);

  QWidget* previous = LogoEdit;
  for (int i = 0; i < 6; ++i) {
    ChainTabOrder({previous, IDEnb[i], IDEdit[i], IDType[i]});
    previous = IDType[i];
  }
  return page;
}

QWidget* MainForm::BuildOptionsPage() {
  auto* page = new QWidget;
  page->setObjectName("PageTabSheet");

  ComboBox = new QComboBox(page);
  ComboBox->setObjectName("ComboBox");
  ComboBox->setStatusTip(tr("Select Pager Language"));
  for (const char* language : zelpaq::kLanguages) ComboBox->addItem(CoreText(language));
  PwdEdit = NumericEdit("PwdEdit", 4, tr("Set Password For Pager(0000-9999)"));
  UnReadEdit = NumericEdit("UnReadEdit", 1, tr("Set UnRead Alarm Time(0 - 9 minute)"));
  SequEdit = NumericEdit("SequEdit", 1, tr("Set Sequential Time (0..9 minutte)"));
  LCDLevelEdit = NumericEdit("LCDLevelEdit", 2, tr("Set LCD Level ( 0 - 31)"));

  auto* fields = new QGridLayout;
  const std::array<std::pair<const char*, QWidget*>, 5> rows{{{QT_TR_NOOP("Language Select"), ComboBox},
                                                              {QT_TR_NOOP("Password:"), PwdEdit},
                                                              {QT_TR_NOOP("UnRead Alarm:"), UnReadEdit},
                                                              {QT_TR_NOOP("Sequential Time:"), SequEdit},
                                                              {QT_TR_NOOP("LCD Level:"), LCDLevelEdit}}};
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    auto* label = new QLabel(tr(rows[r].first), page);
    label->setBuddy(rows[r].second);
    rows[r].second->setAccessibleName(label->text().remove(':').remove(QChar(0xFF1A)).trimmed());
    rows[r].second->setParent(page);
    fields->addWidget(label, r, 0);
    fields->addWidget(rows[r].second, r, 1);
  }
  fields->setRowStretch(static_cast<int>(rows.size()), 1);

  ManualID = CheckBox(page, "ManualID", tr("Enable Manual Programming"), tr("Enable Manual Program ID"));
  TestMode = CheckBox(page, "TestMode", tr("Test Mode"), tr("Set Pager Alert Mode To Test Mode"));
  Msg2Line =
      CheckBox(page, "Msg2Line", tr("Display Message For 2-Line"), tr("Select Message Display For 1-Line Or 2-Line"));
  MsgSwitch = CheckBox(page, "MsgSwitch", tr("14 Bit Message Hi/Lo Switch"),
                       tr("Set Receive 14 Bit Message Change Hi/Lo Byte"));
  NumbChar =
      CheckBox(page, "NumbChar", tr("Numberic  Char For Chinese "), tr("Select Numberic Char For Chinese (0..9ABCDE)"));
  Private4Bit =
      CheckBox(page, "Private4Bit", tr("Private Message To Numb(4 Bit)"), tr("Private Message To Number(4 Bit) Only"));
  Private4Bit->setEnabled(false);  // shown and written back, never changed here
  UrdAlarm = CheckBox(page, "UrdAlarm", tr("Enable UnRead Alarm"), tr("Enable UnRead Alarm "));
  DateDisp = CheckBox(page, "DateDisp", tr("Date Display To DD/MM"), tr("Set DATE Display Type (MM/DD or DD/MM)"));
  LcdOff = CheckBox(page, "LcdOff", tr("LCD Off On Page Idle"), tr("LCD Off On Pager Idle"));
  const std::array<QCheckBox*, 9> boxes{ManualID,    TestMode, Msg2Line, MsgSwitch, NumbChar,
                                        Private4Bit, UrdAlarm, DateDisp, LcdOff};
  auto* right = new QVBoxLayout;
  for (QCheckBox* box : boxes) right->addWidget(box);
  right->addStretch(1);

  auto* layout = new QHBoxLayout(page);
  layout->addLayout(fields);
  layout->addSpacing(layout->spacing() * 3);
  layout->addLayout(right, 1);

  ChainTabOrder({ComboBox, PwdEdit, UnReadEdit, SequEdit, LCDLevelEdit, ManualID, TestMode, Msg2Line, MsgSwitch,
                 NumbChar, Private4Bit, UrdAlarm, DateDisp, LcdOff});
  return page;
}

QWidget* MainForm::BuildFunPage() {
  auto* page = new QWidget;
  page->setObjectName("FunTabSheet");
  auto* grid = new QGridLayout(page);
  // The hints keep their stored spelling, spaces included.
  const std::array<std::array<const char*, 3>, 4> hints{{
      {QT_TR_NOOP("Set Fun-A Receive 4 Bit Message"), QT_TR_NOOP("Set Fun-A Receive 7Bit Message"),
       QT_TR_NOOP("Set Fun-A Receive 14Bit Message")},
      {QT_TR_NOOP("Set Fun-B Receive 4Bit Message"), QT_TR_NOOP("Set Fun-B Receive 7Bit Message"),
       QT_TR_NOOP("Set Fun-B Receive 14Bit Message")},
      {QT_TR_NOOP("Set Fun-C Receive 4Bit Message"), QT_TR_NOOP("Set Fun-C Receive 7Bit Message"),
       QT_TR_NOOP("Set Fun-C Receive 14Bit Message")},
      {QT_TR_NOOP("Set Fun-D Receive 4Bit Message"), QT_TR_NOOP("Set Fun-D Receive 7Bit Message"),
       QT_TR_NOOP("Set Fun-D Receive 14Bit Message")},
  }};
  for (int f = 0; f < 4; ++f) {
    const QString letter(QChar('A' + f));
    auto* group = new QGroupBox(tr("Fun %1 Receive Type").arg(letter), page);
    auto* column = new QVBoxLayout(group);
    for (int b = 0; b < 3; ++b) {
      const int bits = zelpaq::kFunBits[b];
      Fun[f][b] = Radio(group, "Fun" + letter + QString::number(bits), tr("%1 Bit Message").arg(bits), tr(hints[f][b]));
      // Four groups have the same three captions.
      Fun[f][b]->setAccessibleName(tr("Fun %1: %2 Bit Message").arg(letter).arg(bits));
      column->addWidget(Fun[f][b]);
    }
    grid->addWidget(group, f / 2, f % 2);
  }
  return page;
}

QWidget* MainForm::BuildRfPage() {
  auto* page = new QWidget;
  page->setObjectName("RFTabSheet");
  auto* group = new QGroupBox(tr("BPS Select"), page);
  auto* column = new QVBoxLayout(group);
  const std::array<const char*, 3> captions{"512", "1200", " 2400"};
  for (int b = 0; b < 3; ++b) {
    const QString rate = QString::number(zelpaq::kBaudRates[b]);
    Bps[b] = Radio(group, "bps" + rate, captions[b], tr("Set BPS To %1 band").arg(rate));
    column->addWidget(Bps[b]);
  }
  RFInv = CheckBox(page, "RFInv", tr("Signal Inverse"), tr("Set RF Signal Inverse"));

  auto* left = new QVBoxLayout;
  left->addWidget(group);
  left->addWidget(RFInv);
  left->addStretch(1);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left);
  layout->addStretch(2);
  return page;
}

QLineEdit* MainForm::NumericEdit(const char* name, int maxLength, const QString& hint) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setStatusTip(hint);
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(std::max(maxLength, 4) + 4, QChar('0'))));
  DigitFilter::Attach(edit, maxLength);
  return edit;
}

QAction* MainForm::AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                           const QString& hint) {
  auto* item = new QAction(caption, this);
  item->setObjectName(name);
  item->setShortcut(key);
  item->setStatusTip(hint);
  connect(item, &QAction::hovered, this, [this, item] { ShowHint(item->statusTip()); });
  menu->addAction(item);
  return item;
}

void MainForm::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName("FileMenu");
  FileNew = AddItem(file, "FileNew", tr("&New"), Qt::CTRL | Qt::Key_N, tr("Create A Define Data For Page"));
  FileOpen = AddItem(file, "FileOpen", tr("&Open..."), Qt::CTRL | Qt::Key_O, tr("Open an existing file"));
  FileBackups = AddItem(file, "FileBackups", tr("&Backups..."), QKeySequence(),
                        tr("Load a pager record kept when a pager was read"));
  FileSave = AddItem(file, "FileSave", tr("&Save"), Qt::CTRL | Qt::Key_S, tr("Save current file"));
  file->addSeparator();
  FilePassword =
      AddItem(file, "FilePassword", tr("&Password"), Qt::CTRL | Qt::Key_P, tr("Set Password For Program Page"));
  FileAuto = AddItem(file, "FileAuto", tr("Au&to.."), Qt::CTRL | Qt::Key_T, tr("Input A Number For Auto ADD ID1"));
  file->addSeparator();
  FileExit = AddItem(file, "FileExit", tr("E&xit"), Qt::CTRL | Qt::Key_X, tr("Exit this application"));
  connect(FileNew, &QAction::triggered, this, &MainForm::FileNewClick);
  connect(FileOpen, &QAction::triggered, this, &MainForm::FileOpenClick);
  connect(FileBackups, &QAction::triggered, this, &MainForm::FileBackupsClick);
  connect(FileSave, &QAction::triggered, this, &MainForm::FileSaveClick);
  connect(FilePassword, &QAction::triggered, this, &MainForm::FilePasswordClick);
  connect(FileAuto, &QAction::triggered, this, &MainForm::FileAutoClick);
  connect(FileExit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  edit->setObjectName("EditMenu");
  BuildUndoItems(edit);
  EditItem[0] = AddItem(edit, "EditLogo", tr("&Logo/ID"), Qt::CTRL | Qt::Key_L, tr("Edit Page Logo And ID "));
  EditItem[1] = AddItem(edit, "EditPage", tr("P&age Options"), Qt::CTRL | Qt::Key_A, tr("Edit Page Options"));
  EditItem[2] = AddItem(edit, "EditFun", tr("&Fun Option"), Qt::CTRL | Qt::Key_F, QString());
  EditItem[3] = AddItem(edit, "EditRF", tr("&RF Options"), Qt::CTRL | Qt::Key_R, tr("Edit RF Options"));
  for (int page = 0; page < 4; ++page) {
    EditItem[page]->setCheckable(true);
    connect(EditItem[page], &QAction::triggered, this, [this, page] { ShowPage(page); });
  }

  QMenu* program = menuBar()->addMenu(tr("&Program"));
  program->setObjectName("ProgramMenu");
  ProgRead = AddItem(program, "ProgRead", tr("Read"), Qt::Key_F2, tr("Read Data For Page"));
  ProgWrite = AddItem(program, "ProgWrite", tr("Write"), Qt::Key_F3, tr("Write Data To Page"));
  // The pause after a written pager is the only time to change it: a pager
  // still on the cable then gets the next ID as well.
  ProgReWrite = AddItem(program, "ProgReWrite", tr("ReWrite"), Qt::Key_F4,
                        tr("Repeat Write Data To Page - swap the pager during the 4 s pause after each one written, "
                           "or it is written again with the next ID"));
  ProgVerify = AddItem(program, "ProgVerify", tr("Verify"), Qt::Key_F5,
                       tr("Compare the pager with the fields, field by field; neither is changed"));
  // The confirm command has no answer: only a read tells whether the pager took it.
  ProgramReadBack = AddItem(program, "ProgramReadBack", tr("Read &Back After Write"), QKeySequence(),
                            tr("Write and ReWrite read each pager back after its write, and count it written "
                               "only when it holds the image (about 5.6 s more a pager)"));
  ProgramReadBack->setCheckable(true);
  // Both remembered between runs; off, the Write is the plain one.
  ProgramBackUpFirst = AddItem(program, "ProgramBackUpFirst", tr("Back Up Before Write"), QKeySequence(),
                               tr("Write reads the pager first and keeps its record (File > Backups...); when "
                                  "that read fails, nothing is written"));
  ProgramBackUpFirst->setCheckable(true);
  ProgramBackUpFirst->setChecked(settings_->backUpBeforeWrite());
  ProgramKeepRecords = AddItem(program, "ProgramKeepRecords", tr("&Keep Every Record Read"), QKeySequence(),
                               tr("Each record Read reads is kept in the backup folder (File > Backups...)"));
  ProgramKeepRecords->setCheckable(true);
  ProgramKeepRecords->setChecked(settings_->keepRecords());
  connect(ProgramBackUpFirst, &QAction::toggled, this,
          [this](bool on) { Remember(settings_->setBackUpBeforeWrite(on)); });
  connect(ProgramKeepRecords, &QAction::toggled, this, [this](bool on) { Remember(settings_->setKeepRecords(on)); });
  program->addSeparator();
  ProgramLog = AddItem(program, "ProgramLog", tr("Production &Log..."), QKeySequence(),
                       tr("Choose the CSV file that records every ReWrite pass and keeps IDs from repeating"));
  connect(ProgramLog, &QAction::triggered, this, &MainForm::ProgramLogClick);
  connect(ProgRead, &QAction::triggered, this, &MainForm::ProgReadClick);
  connect(ProgWrite, &QAction::triggered, this, &MainForm::ProgWriteClick);
  connect(ProgReWrite, &QAction::triggered, this, &MainForm::ProgReWriteClick);
  connect(ProgVerify, &QAction::triggered, this, &MainForm::ProgVerifyClick);

  QMenu* port = menuBar()->addMenu(tr("&I/O Port"));
  port->setObjectName("PortMenu");
  // The menu's own hint names the port in use (SelectPort sets it); it shows
  // when the menu opens, until an item's hint takes its place.
  PortMenuItem = port->menuAction();
  PortMenuItem->setObjectName("PortMenuItem");
  connect(port, &QMenu::aboutToShow, this, [this] { ShowHint(PortMenuItem->statusTip()); });
  const std::optional<zelpaq::PortName> start = zelpaq::TryParsePortName(linkOptions_.port);
  startPort_ = {nullptr, linkOptions_.port, start && start->kind->virtualClock};
  for (const zelpaq::PortKind& kind : zelpaq::PortKinds()) {
    std::vector<zelpaq::PortChoice> choices = zelpaq::MenuChoices(kind, devices_);
    // The port the command line gave is always there to be seen checked,
    // with an item of its own when none of its kind names it.
    std::optional<std::size_t> startIndex;
    if (start && start->kind == &kind) {
      if (const zelpaq::PortChoice* choice = zelpaq::ChoiceFor(*start, choices)) {
        startIndex = static_cast<std::size_t>(choice - choices.data());
      } else {
        startIndex = choices.size();
        choices.push_back({.port = linkOptions_.port,
                           .id = "PortCommandLine",
                           .caption = linkOptions_.port,
                           .hint = "Set Print Port To " + linkOptions_.port});
      }
    }
    if (choices.empty()) continue;
    if (!portItems_.empty()) port->addSeparator();  // one group of items per kind
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const zelpaq::PortChoice& choice = choices[i];
      PortItem item{AddItem(port, choice.id.c_str(), CoreText(choice.caption), QKeySequence(), CoreText(choice.hint)),
                    choice.port, kind.virtualClock};
      item.action->setCheckable(true);
      if (startIndex == i) {
        item.port = linkOptions_.port;  // as given, options included
        startPort_ = item;
      }
      connect(item.action, &QAction::triggered, this, [this, item] {
        SelectPort(item);
        if (portItem_ == item.action) Remember(settings_->setPort(item.port));
      });
      portItems_.push_back(item);
    }
  }

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->setObjectName("HelpMenu");
  HelpAboutItem = AddItem(help, "HelpAboutItem", tr("&About..."), QKeySequence(), tr("Show program information"));
  connect(HelpAboutItem, &QAction::triggered, this, &MainForm::HelpAbout);
}

void MainForm::BuildStatusLine() {
  auto* line = new QStatusBar;
  line->setObjectName("StatusLine");
  line->setSizeGripEnabled(false);
  const int panelWidth = fontMetrics().averageCharWidth() * 12;
  for (int i = 0; i < 3; ++i) {
    StatusPanel[i] = new QLabel;
    StatusPanel[i]->setObjectName("StatusPanel" + QString::number(i));
    StatusPanel[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanel[i]->setMinimumWidth(panelWidth);
    // Permanent widgets are never hidden by temporary messages; the hints come
    // to panel 2 through event() instead.
    line->addPermanentWidget(StatusPanel[i], i == 2 ? 1 : 0);
  }
  setStatusBar(line);
}

void MainForm::FormActivate() {
  SelectPort(startPort_);
  FilePassword->setChecked(false);
  FileAuto->setChecked(false);
  LoadNewImage();
  // The start-up image is where the history begins.
  undoStack_->clear();
  ShowSettings();
}

void MainForm::HelpAbout() {
  const QString text = tr("ZELPAQ %1\n\n"
                          "Reads, edits and writes the configuration of POCSAG alphanumeric pagers "
                          "through a cable on the parallel port, and keeps it in .psg files.\n\n"
                          "Licence: GPL-3.0-or-later\n\n"
                          "Language: %2")
                           .arg(QLatin1String(zelpaq::kVersion), TranslationInUse());
  QMessageBox box(QMessageBox::Information, tr("About ZELPAQ"), text, QMessageBox::Ok, this);
  box.setObjectName("AboutBox");
  box.setTextFormat(Qt::PlainText);
  if (!windowIcon().isNull()) box.setIconPixmap(windowIcon().pixmap(64, 64));
  box.exec();
}

void MainForm::ShowHint(const QString& text) { StatusPanel[2]->setText(text); }

void MainForm::Remember(bool stored) {
  if (!stored) ShowStatus(tr("Warning: the settings cannot be saved in %1").arg(settings_->path()));
}

void MainForm::ShowStatus(const QString& text) {
  StatusPanel[2]->setText(text);
  emit statusShown(text);
}

void MainForm::ShowPage(int index) {
  PageControl->setCurrentIndex(index);
  PageControlChange();
}

void MainForm::PageControlChange() {
  const int index = PageControl->currentIndex();
  if (index < 0) return;
  // The production page has no Edit item: none is checked while it shows.
  for (int page = 0; page < 4; ++page) EditItem[page]->setChecked(page == index);
}

bool MainForm::event(QEvent* event) {
  // Hints of controls and menu items go to panel 2, the other panels stay.
  if (event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (FilterUndoKey(watched, event)) return true;
  if (event->type() == QEvent::ShortcutOverride) {
    // A line edit claims Ctrl+A (select all) and Ctrl+X (cut) before the menu
    // sees them; in this window they are Edit > Page Options and File > Exit,
    // whichever control has the focus. Left unclaimed, the menu's shortcut runs.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit != nullptr && edit->window() == this) {
      const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
      if (pressed == EditItem[1]->shortcut() || pressed == FileExit->shortcut()) {
        event->ignore();
        return true;
      }
    }
  } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Noted, never swallowed: the focused control still gets the key.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == this) {
      StopRequested.requestAfterPass();
      if (running_ == ProgReWrite) runView_->Stopping();
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Typing in an edit merges into one step until the focus comes back from
    // another control; a menu or a message box in between does not count.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (qobject_cast<QLineEdit*>(watched) != nullptr && reason != Qt::PopupFocusReason &&
        reason != Qt::ActiveWindowFocusReason && reason != Qt::MenuBarFocusReason) {
      ++typing_[watched];
    }
  } else if (event->type() == QEvent::FocusOut && !inExitRule_) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Only the focus moving to another control counts; a message box, a menu
    // or another window taking it does not.
    const bool toControl = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
                           reason == Qt::OtherFocusReason;
    if (edit != nullptr && toControl && edit->window() == this) {
      // What was typed in this visit is one step of the window's undo now:
      // the edit's own undo covers the visit it is in.
      InsertFilter::SetText(edit, edit->text());
    }
    if (edit != nullptr && toControl) {
      // After the focus has settled, so a message box does not interrupt it;
      // not when a command has checked every field meanwhile.
      QTimer::singleShot(0, this, [this, edit, checks = fieldChecks_] {
        if (checks == fieldChecks_) RunExitRule(edit);
      });
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace zelpaq::gui
