// SPDX-License-Identifier: GPL-3.0-or-later
// The window's undo steps. A field step takes back one field's change (the
// characters typed into an edit while it has the focus make one change); a
// load step (New, Open, a Read, a backup) takes back the whole image with
// its name and saved state. Both are recorded after the change was made, so
// the first redo, which QUndoStack runs on push, does nothing.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <cstddef>
#include <functional>

#include "image/FieldTable.h"
#include "image/FormFields.h"
#include "image/PagerImage.h"

namespace zelpaq::gui {

// What a load replaces: the image (bytes no control shows included), the
// fields, the fields as last saved, and how the image is named.
struct LoadedImage {
  zelpaq::PagerImage image{};
  zelpaq::FormFields fields;
  zelpaq::FormFields saved;
  QString file;      // the file the fields came from, empty for none
  QString name;      // in the title and the save question
  QString proposed;  // the file Save proposes
};

class LoadStep final : public QUndoCommand {
 public:
  using Apply = std::function<void(const LoadedImage&)>;
  LoadStep(const QString& text, LoadedImage before, LoadedImage after, Apply apply);
  void undo() override;
  void redo() override;

 private:
  LoadedImage before_;
  LoadedImage after_;
  Apply apply_;
  bool done_ = true;  // pushed after the load itself
};

// Sets each field that differs between `from` and `to` to its value in `to`.
using ApplyFields = std::function<void(const zelpaq::FormFields& from, const zelpaq::FormFields& to)>;

class FieldStep final : public QUndoCommand {
 public:
  // `field` is the one field that changed, or nullptr when several did;
  // `typing` counts the times its edit took the focus (0: no edit), so
  // what is typed in one visit merges into one step.
  FieldStep(const QString& text, const zelpaq::ImageField* field, unsigned typing, zelpaq::FormFields before,
            zelpaq::FormFields after, ApplyFields apply);
  int id() const override { return kId; }
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  void redo() override;
  const zelpaq::ImageField* field() const { return field_; }

  static constexpr int kId = 1;

 private:
  const zelpaq::ImageField* field_;
  unsigned typing_;
  zelpaq::FormFields before_;
  zelpaq::FormFields after_;
  ApplyFields apply_;
  bool done_ = true;     // pushed after the change itself
  bool sealed_ = false;  // taken back or redone: later typing is a step of its own
};

// The field of the table that differs between the two, when exactly one does.
const zelpaq::ImageField* OnlyChangedField(const zelpaq::FormFields& a, const zelpaq::FormFields& b);

// Copies the field's value from `from` into `to`.
void CopyField(const zelpaq::ImageField& field, const zelpaq::FormFields& from, zelpaq::FormFields& to);

}  // namespace zelpaq::gui
