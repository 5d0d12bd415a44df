// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: four pages showing the pager record, the menus, the two
// settings panels, status texts and progress. The implementation is split by
// job: MainFormBuild.cpp (the window), MainFormFields.cpp (record <-> controls
// and the entry rules), MainFormFiles.cpp (File menu and the entry dialog),
// MainFormProgram.cpp (ports and the programming commands).
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GuiOperationHost.h"
#include "ProgrammerWorker.h"
#include "UndoSteps.h"
#include "image/EntryRules.h"
#include "image/FieldTable.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"
#include "assembly/PortKinds.h"
#include "assembly/Link.h"
#include "link/Stop.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QKeySequence;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QThread;
class QUndoStack;

namespace zelpaq::gui {

class RunSettings;
class RunView;
class WindowSettings;

struct MainFormOptions {
  // The port to start on, as --port names it, with --fast. Beeps can be
  // switched off for tests.
  zelpaq::LinkOptions link;
  // An image file to open once the window is up (a file manager's "Open
  // with"); empty for the built-in image only.
  QString openFile;
  // Where the machine's ports are looked up for the I/O Port menu.
  zelpaq::DeviceLookup devices;
  // No port was named: the window starts on the one chosen last (when the
  // menu still has it) instead of link.port.
  bool portFromSettings = false;
};

class MainForm final : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainForm(const MainFormOptions& options, QWidget* parent = nullptr);
  ~MainForm() override;

  // Program-wide values, for callers that look rather than click.
  const zelpaq::PagerImage& pagerImage() const { return PagerImage; }
  // The file the fields came from (opened or saved); empty after New or a Read.
  const QString& currentFileName() const { return CurrentFileName; }
  // What the image is called in the title and the save question: "Untitled",
  // the file's name, or the pager's record.
  const QString& imageName() const { return imageName_; }
  const zelpaq::PasswordBcd& progPasswordBcd() const { return ProgPasswordBcd; }
  std::int32_t autoIdStep() const { return AutoIdStep; }
  bool stopRequested() const { return StopRequested.requested(); }
  // True from the start of a programming command until it has given back its
  // menu item (for ReWrite: until the run has ended).
  bool commandRunning() const { return running_ != nullptr; }
  // The production log Program > Production Log... chose; empty for none.
  const QString& productionLogPath() const { return productionLogPath_; }
  // The controls differ from what the last New, Open, Save or Read left.
  bool hasUnsavedEdits() const;

  // Closes without a question (the process is being ended by a signal): a
  // running operation is stopped with the pager off, open dialogs are
  // cancelled, unsaved edits are dropped.
  void closeWithoutAsking();

 signals:
  // Each status text an operation shows in panel 2, in order.
  void statusShown(const QString& text);
  // A ReWrite pass ended; id1Sent is the ID1 it wrote.
  void rewritePass(bool ok, quint32 id1Sent);
  // A programming command has restored its menu item, cursor and progress.
  void commandFinished();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // MainFormBuild.cpp
  void BuildWindow();
  QWidget* BuildLogoPage();
  QWidget* BuildOptionsPage();
  QWidget* BuildFunPage();
  QWidget* BuildRfPage();
  void BuildMenus();
  void BuildStatusLine();
  QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key, const QString& hint);
  static QLineEdit* NumericEdit(const char* name, int maxLength, const QString& hint);
  void FormActivate();
  void ShowHint(const QString& text);
  void ShowStatus(const QString& text);
  void PageControlChange();
  void ShowPage(int index);
  void HelpAbout();

  // MainFormFields.cpp
  void BindFields();
  zelpaq::FormFields ControlsToFields() const;
  void FieldsToControls(const zelpaq::FormFields& fields);
  struct BoundField;
  static void ShowFieldValue(const BoundField& bound, const zelpaq::FormFields& fields);
  void ImageToForm(const std::uint8_t* record);  // a record in the current layout
  std::optional<std::string> FormToImage();
  std::vector<QLineEdit*> NumericEdits() const;  // in the field table's order
  int PageOf(const QWidget* widget) const;
  // Applies the field's exit rule; returns the message when its text is out
  // of range or no number (the text is then left as it was).
  struct FieldError {
    QString message;  // in the window's language
    bool notANumber = false;
  };
  std::optional<FieldError> ApplyExitRule(QLineEdit* edit);
  void RunExitRule(QLineEdit* edit);
  // Runs every numeric field's exit rule, the focused one first. The first
  // field that fails has its message shown, its page brought forward and the
  // focus; the result is then false.
  bool CheckFields();
  void ShowFieldError(QLineEdit* edit, const QString& message, bool sendBack);
  void ShowError(const QString& text);
  void MarkSaved();
  // A control changed: the modified mark and the hints of kept codes follow.
  void OnFieldEdited();
  // Each field that keeps a code the image holds and it cannot show (one the
  // user has not changed) says so in its tooltip; the others have none.
  void ShowKeptCodes();

  // MainFormUndo.cpp
  void BuildUndoItems(QMenu* edit);
  // Shows `image` in every field as one undo step named `step` ("Undo
  // Read"): the image becomes the saved state, named `name`, from `file`
  // (empty for none), with Save proposing `proposed`.
  void LoadImage(const QString& step, const zelpaq::PagerImage& image, const QString& file, const QString& name,
                 const QString& proposed);
  LoadedImage TakeLoaded() const;
  void RestoreLoaded(const LoadedImage& loaded);
  // A control changed: one step more, or the typing of the step on top.
  void RecordFieldEdit();
  void ApplyFieldValues(const zelpaq::FormFields& from, const zelpaq::FormFields& to);
  QString StepName(const zelpaq::ImageField* field) const;
  // Runs `change` to the fields as no step: the undo history takes what it
  // leaves as its own (ID1 advanced by a Write).
  void ChangeFieldsQuietly(const std::function<void()>& change);
  QLineEdit* FocusedEdit() const;
  bool MayTakeStep(int index) const;
  void EditUndoClick();
  void EditRedoClick();
  void ForgetOwnHistory();
  void UpdateUndoItems();
  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in a line edit: its own undo first.
  bool FilterUndoKey(QObject* watched, QEvent* event);

  // MainFormFiles.cpp
  void FileNewClick();
  void LoadNewImage();
  void FileOpenClick();
  bool LoadFile(const QString& name);
  // Reads the image file `name` over `image` as Open does; false, having
  // said why, when it cannot. `length`: how long the file is.
  bool ReadImageFile(const QString& name, zelpaq::PagerImage& image, std::uintmax_t* length = nullptr);
  // MainFormBackups.cpp
  void FileBackupsClick();
  bool FileSaveClick();
  // Names the image in the title and the save question; `proposedFile` is the
  // file Save proposes (none: the dialog proposes nothing).
  void NameImage(const QString& name, const QString& proposedFile = QString());
  // True when `name` may be written: a new file, the file the fields came
  // from, or an existing one the user agrees to replace.
  bool MayReplace(const QString& name);
  // Asks "Save changes to NAME?" when there are unsaved edits; true when the
  // caller may go on (saved or discarded).
  bool MaySaveChanges();
  void FilePasswordClick();
  void FileAutoClick();
  std::optional<QString> AskFourDigits(const QString& caption, const QString& prompt, const QString& value,
                                       bool secret = false);
  void ShowSettings();

  // MainFormProgram.cpp
  void StartWorker();
  void StopWorker();
  bool MayStopOperation();
  // A port the window can select: its I/O Port item (none for a port only
  // the command line names), its name, and whether --fast holds there.
  struct PortItem {
    QAction* action = nullptr;
    std::string port;
    bool virtualClock = false;
  };
  void SelectPort(const PortItem& item);
  void ProgReadClick();
  void ProgWriteClick();
  void ProgReWriteClick();
  void ProgVerifyClick();
  bool OpenProductionLog(QAction* command);
  void ProgramLogClick();
  bool RefuseRangeEnd();
  void ShowRunView();
  std::vector<QAction*> BusyItems() const;
  bool BeginCommand(QAction* item);
  bool BeginSendingCommand(QAction* item);
  void EndCommand(bool resetProgress);
  void OnReadDone(bool ok, const QByteArray& record, bool legacy, const QString& keepWarning);
  void OnVerifyDone(bool ok, const QByteArray& record, bool legacy);
  void OnWriteDone(bool ok, const QString& logError);
  void OnWriteRefused(const QString& reason);
  void OnPassDone(const PassCounts& pass, const QByteArray& image);
  void OnPause(bool afterSuccess, int secondsLeft);
  void OnRewriteDone(const QByteArray& image, const QString& stopReason, int end);
  void OnPortFailed(const QString& reason);
  void OnStatus(const QString& text);
  void OnProgress();
  void PublishRunSettings();
  void ShowId1();

  // Program-wide values.
  zelpaq::PagerImage PagerImage{};
  QString CurrentFileName;
  QString ProgPassword;
  zelpaq::PasswordBcd ProgPasswordBcd{};
  QString AutoIdText;
  std::int32_t AutoIdStep = 0;
  zelpaq::Stop StopRequested;

  // Stores a setting with `store`; a file that cannot be written is said in
  // panel 2, and the setting holds for this run.
  void Remember(bool stored);

  // Ports: what the command line asked for, the I/O Port items, and the port
  // the window starts on (its item, when it has one, selects it as the
  // command line gave it, so the virtual pager keeps its options).
  zelpaq::LinkOptions linkOptions_;
  zelpaq::DeviceLookup devices_;
  std::vector<PortItem> portItems_;
  PortItem startPort_;

  // The worker and the command it is running for the window.
  QThread* thread_ = nullptr;
  ProgrammerWorker* worker_ = nullptr;
  QAction* running_ = nullptr;
  // Set when the window closes: results still queued from the worker are
  // then dropped.
  bool closing_ = false;
  ProgressMailbox progress_;
  // What a running ReWrite takes up before each pass (read on the worker thread).
  std::shared_ptr<RunSettings> runSettings_;
  // What the window remembers between runs.
  std::unique_ptr<WindowSettings> settings_;
  QAction* portItem_ = nullptr;  // the I/O Port item of the port in use

  // The production log chosen for this session, and the one a running Write
  // or ReWrite writes (used on the worker thread until it ends).
  QString productionLogPath_;
  std::shared_ptr<zelpaq::ProductionLog> runLog_;
  // The ID1 a Write or ReWrite wrote last at the end of the ID range: with
  // the auto-ID step on, neither writes it again (nothing can come after it).
  std::optional<std::uint32_t> rangeEndId_;

  // Exit rules: one at a time, and none for the focus coming back after one.
  bool inExitRule_ = false;
  // Counts the checks of all fields: an exit rule still queued from before a
  // check has had its say there.
  unsigned fieldChecks_ = 0;
  // The controls as the last New, Open, Save or Read left them.
  zelpaq::FormFields savedFields_;
  zelpaq::FormFields readFrom_;  // the fields as a Read began, to see edits made while it ran
  QString imageName_;
  QString proposedFile_;
  // The warning about a file's length that panel 2 shows, until the next Open.
  QString lengthWarning_;
  // Set when closing must not ask (a signal ends the process).
  bool closeWithoutAsking_ = false;

  // The undo history of the fields, the fields as it last left them, and
  // how often each line edit has taken the focus from another control.
  QUndoStack* undoStack_ = nullptr;
  zelpaq::FormFields fieldsBase_;
  bool quietEdits_ = false;
  std::map<const QObject*, unsigned> typing_;

  // Each field of the record with the control(s) the field table names for it.
  struct BoundField {
    const zelpaq::ImageField* field;
    QLineEdit* edit = nullptr;             // Id, Number, Count, Digits, Text
    QCheckBox* box = nullptr;              // Flag
    QComboBox* list = nullptr;             // Choice in a combo box
    std::vector<QRadioButton*> buttons{};  // Choice by radio buttons, one per choice
  };
  std::vector<BoundField> boundFields_;

  // Controls (object names as the window's design names them).
  QTabWidget* PageControl = nullptr;
  QWidget* LogoTabSheet = nullptr;
  QWidget* PageTabSheet = nullptr;
  QWidget* FunTabSheet = nullptr;
  QWidget* RFTabSheet = nullptr;
  RunView* runView_ = nullptr;  // the production page, which each ReWrite brings forward
  QLineEdit* LogoEdit = nullptr;
  std::array<QLineEdit*, 6> IDEdit{};
  std::array<QCheckBox*, 6> IDEnb{};
  std::array<QCheckBox*, 6> IDType{};
  QComboBox* ComboBox = nullptr;
  QLineEdit* PwdEdit = nullptr;
  QLineEdit* UnReadEdit = nullptr;
  QLineEdit* SequEdit = nullptr;
  QLineEdit* LCDLevelEdit = nullptr;
  QCheckBox* ManualID = nullptr;
  QCheckBox* TestMode = nullptr;
  QCheckBox* Msg2Line = nullptr;
  QCheckBox* MsgSwitch = nullptr;
  QCheckBox* NumbChar = nullptr;
  QCheckBox* Private4Bit = nullptr;
  QCheckBox* UrdAlarm = nullptr;
  QCheckBox* DateDisp = nullptr;
  QCheckBox* LcdOff = nullptr;
  std::array<std::array<QRadioButton*, 3>, 4> Fun{};  // A-D x 4/7/14 bit
  std::array<QRadioButton*, 3> Bps{};                 // 512, 1200, 2400
  QCheckBox* RFInv = nullptr;
  QProgressBar* ProgressBar = nullptr;
  std::array<QLabel*, 3> StatusPanel{};

  QAction* FileNew = nullptr;
  QAction* FileOpen = nullptr;
  QAction* FileBackups = nullptr;
  QAction* FileSave = nullptr;
  QAction* FilePassword = nullptr;
  QAction* FileAuto = nullptr;
  QAction* FileExit = nullptr;
  QAction* EditUndo = nullptr;
  QAction* EditRedo = nullptr;
  std::array<QAction*, 4> EditItem{};  // EditLogo, EditPage, EditFun, EditRF
  QAction* ProgRead = nullptr;
  QAction* ProgWrite = nullptr;
  QAction* ProgReWrite = nullptr;
  QAction* ProgVerify = nullptr;  // compares the pager with the fields
  QAction* ProgramLog = nullptr;
  QAction* ProgramReadBack = nullptr;     // checked: Write and ReWrite read each pager back
  QAction* ProgramBackUpFirst = nullptr;  // checked: a Write reads and keeps the pager's record first
  QAction* ProgramKeepRecords = nullptr;  // checked: every record a Read reads is kept
  QAction* PortMenuItem = nullptr;        // the I/O Port menu itself, whose hint names the port in use
  QAction* HelpAboutItem = nullptr;
};

}  // namespace zelpaq::gui
