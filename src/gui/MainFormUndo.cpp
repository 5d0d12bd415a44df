// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Undo and Redo. Every change of a field is recorded as it happens
// (the characters typed into an edit in one visit make one step); New, Open,
// a Read and a backup loaded are whole steps. A Write or Save changes the
// pager or a file, which no undo takes back: they are no steps, and the
// fields they used stay undoable. While a command runs, only field steps are
// taken back: a load step would change the image the command owns.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QUndoStack>
#include <algorithm>

#include "InsertFilter.h"
#include "MainForm.h"

namespace zelpaq::gui {

namespace {

const QKeySequence kUndoKey(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> kRedoKeys{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};

// A caption as a step's name: no mnemonic, no colon at the end.
QString Plain(QString caption) {
  caption.remove('&');
  while (caption.endsWith(':') || caption.endsWith(QChar(0xFF1A))) caption.chop(1);
  return caption.trimmed();
}

}  // namespace

void MainForm::BuildUndoItems(QMenu* edit) {
  undoStack_ = new QUndoStack(this);
  undoStack_->setObjectName("UndoStack");
  EditUndo = AddItem(edit, "EditUndo", tr("&Undo"), kUndoKey,
                     tr("Take back the last change of the fields (in a text field, what was typed there first)"));
  EditRedo = AddItem(edit, "EditRedo", tr("Re&do"), kRedoKeys.front(), tr("Make again the change Undo took back"));
  EditRedo->setShortcuts(kRedoKeys);
  edit->addSeparator();
  connect(EditUndo, &QAction::triggered, this, &MainForm::EditUndoClick);
  connect(EditRedo, &QAction::triggered, this, &MainForm::EditRedoClick);
  connect(undoStack_, &QUndoStack::indexChanged, this, &MainForm::UpdateUndoItems);
  UpdateUndoItems();
}

void MainForm::LoadImage(const QString& step, const zelpaq::PagerImage& image, const QString& file, const QString& name,
                         const QString& proposed) {
  LoadedImage before = TakeLoaded();
  ChangeFieldsQuietly([&] {
    PagerImage = image;
    ImageToForm(PagerImage.data());
    CurrentFileName = file;
    NameImage(name, proposed);
    MarkSaved();
  });
  undoStack_->push(
      new LoadStep(step, std::move(before), TakeLoaded(), [this](const LoadedImage& l) { RestoreLoaded(l); }));
}

LoadedImage MainForm::TakeLoaded() const {
  return {PagerImage, ControlsToFields(), savedFields_, CurrentFileName, imageName_, proposedFile_};
}

void MainForm::RestoreLoaded(const LoadedImage& loaded) {
  ChangeFieldsQuietly([&] {
    PagerImage = loaded.image;
    FieldsToControls(loaded.fields);
    savedFields_ = loaded.saved;
    CurrentFileName = loaded.file;
    NameImage(loaded.name, loaded.proposed);
  });
}

void MainForm::ChangeFieldsQuietly(const std::function<void()>& change) {
  {
    const QScopedValueRollback quiet(quietEdits_, true);
    change();
    // The signals of controls that did not change are not sent: the marks
    // are brought up to date here.
    OnFieldEdited();
  }
  UpdateUndoItems();
}

void MainForm::RecordFieldEdit() {
  if (undoStack_ == nullptr) return;  // the window is being built
  zelpaq::FormFields now = ControlsToFields();
  if (quietEdits_) {
    fieldsBase_ = std::move(now);
    return;
  }
  if (now == fieldsBase_) return;
  const zelpaq::ImageField* field = OnlyChangedField(fieldsBase_, now);
  unsigned typing = 0;
  if (field != nullptr) {
    const auto bound = std::find_if(boundFields_.begin(), boundFields_.end(),
                                    [field](const BoundField& b) { return b.field == field; });
    if (bound != boundFields_.end() && bound->edit != nullptr) typing = typing_[bound->edit] + 1;
  }
  zelpaq::FormFields before = std::exchange(fieldsBase_, now);
  undoStack_->push(new FieldStep(
      StepName(field), field, typing, std::move(before), std::move(now),
      [this](const zelpaq::FormFields& from, const zelpaq::FormFields& to) { ApplyFieldValues(from, to); }));
}

void MainForm::ApplyFieldValues(const zelpaq::FormFields& from, const zelpaq::FormFields& to) {
  int page = -1;
  ChangeFieldsQuietly([&] {
    zelpaq::FormFields shown = ControlsToFields();
    for (const BoundField& bound : boundFields_) {
      if (zelpaq::SameValue(*bound.field, from, to)) continue;
      CopyField(*bound.field, to, shown);
      ShowFieldValue(bound, shown);
      QWidget* control = bound.edit != nullptr   ? static_cast<QWidget*>(bound.edit)
                         : bound.box != nullptr  ? static_cast<QWidget*>(bound.box)
                         : bound.list != nullptr ? static_cast<QWidget*>(bound.list)
                                                 : bound.buttons.front();
      page = PageOf(control);
    }
  });
  // The change is seen where it was made.
  if (page >= 0) ShowPage(page);
}

QString MainForm::StepName(const zelpaq::ImageField* field) const {
  const auto bound =
      std::find_if(boundFields_.begin(), boundFields_.end(), [field](const BoundField& b) { return b.field == field; });
  if (field == nullptr || bound == boundFields_.end()) return tr("Fields");
  if (bound->edit != nullptr) return Plain(bound->edit->accessibleName());
  if (bound->list != nullptr) return Plain(bound->list->accessibleName());
  if (bound->box != nullptr) {
    return Plain(bound->box->accessibleName().isEmpty() ? bound->box->text() : bound->box->accessibleName());
  }
  // Radio buttons: named by their group.
  if (const auto* group = qobject_cast<const QGroupBox*>(bound->buttons.front()->parentWidget())) {
    return Plain(group->title());
  }
  return Plain(bound->buttons.front()->accessibleName());
}

QLineEdit* MainForm::FocusedEdit() const {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return edit != nullptr && edit->window() == this && !edit->isReadOnly() ? edit : nullptr;
}

bool MainForm::MayTakeStep(int index) const {
  if (undoStack_ == nullptr || index < 0 || index >= undoStack_->count()) return false;
  return !commandRunning() || dynamic_cast<const FieldStep*>(undoStack_->command(index)) != nullptr;
}

void MainForm::EditUndoClick() {
  if (QLineEdit* edit = FocusedEdit(); edit != nullptr && edit->isUndoAvailable()) {
    edit->undo();
    return;
  }
  if (!MayTakeStep(undoStack_->index() - 1)) return;
  ForgetOwnHistory();
  undoStack_->undo();
}

void MainForm::EditRedoClick() {
  if (QLineEdit* edit = FocusedEdit(); edit != nullptr && edit->isRedoAvailable()) {
    edit->redo();
    return;
  }
  if (!MayTakeStep(undoStack_->index())) return;
  ForgetOwnHistory();
  undoStack_->redo();
}

// Once the window has taken a step, the focused edit's own undo and redo
// would go back behind it: they are dropped.
void MainForm::ForgetOwnHistory() {
  if (QLineEdit* edit = FocusedEdit()) InsertFilter::SetText(edit, edit->text());
}

void MainForm::UpdateUndoItems() {
  if (EditUndo == nullptr) return;
  const int index = undoStack_->index();
  const QString undo = undoStack_->undoText();
  const QString redo = undoStack_->redoText();
  EditUndo->setText(undo.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undo));
  EditRedo->setText(redo.isEmpty() ? tr("Re&do") : tr("Re&do %1").arg(redo));
  EditUndo->setEnabled(MayTakeStep(index - 1));
  EditRedo->setEnabled(MayTakeStep(index));
}

bool MainForm::FilterUndoKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || edit->window() != this) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  const bool undo = pressed == kUndoKey;
  if (!undo && !kRedoKeys.contains(pressed)) return false;
  // The keys are claimed from the edit's own handling and the menu's
  // shortcuts alike and run here: the edit's own undo first, then the
  // window's (as the menu items do).
  event->accept();
  if (event->type() == QEvent::KeyPress) {
    if (undo) {
      EditUndoClick();
    } else {
      EditRedoClick();
    }
  }
  return true;
}

}  // namespace zelpaq::gui
