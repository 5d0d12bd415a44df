// SPDX-License-Identifier: GPL-3.0-or-later
// A label in a space that does not grow (the fixed-size window): its text is
// shown at the size asked for when it fits, else at the largest smaller size
// that does, down to a floor. A one-line label is elided in the middle below
// that (whole in its tooltip); a wrapping one takes the room its layout gives
// it and fits its lines into that.
#pragma once

#include <QLabel>
#include <QString>

namespace zelpaq::gui {

class FitLabel final : public QLabel {
  Q_OBJECT
 public:
  enum class Lines { One, Wrapped };
  // `scale`: the size asked for, as a multiple of the application's font size.
  FitLabel(const char* name, double scale, bool bold, Lines lines = Lines::One, QWidget* parent = nullptr);

  void setFullText(const QString& text);
  const QString& fullText() const { return full_; }

 signals:
  // Each text set, once it is shown.
  void fullTextChanged(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fit();
  bool fits(const QFont& font);

  QString full_;
  double scale_;
};

}  // namespace zelpaq::gui
