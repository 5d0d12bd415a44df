// SPDX-License-Identifier: GPL-3.0-or-later
#include "FitLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSizePolicy>
#include <algorithm>

namespace zelpaq::gui {

namespace {

constexpr double kFloor = 0.8;  // of the application's font size: the smallest it shrinks to
constexpr double kStep = 0.05;

}  // namespace

FitLabel::FitLabel(const char* name, double scale, bool bold, Lines lines, QWidget* parent)
    : QLabel(parent), scale_(scale) {
  setObjectName(name);
  setTextFormat(Qt::PlainText);
  QFont asked = QApplication::font();
  asked.setPointSizeF(asked.pointSizeF() * scale);
  asked.setBold(bold);
  setFont(asked);
  // It takes the room it is given and never asks for more, so the window's
  // size does not change for it: one line of the size asked for, or what
  // the layout has left.
  if (lines == Lines::One) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(QFontMetrics(asked).height());
  } else {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  }
}

void FitLabel::setFullText(const QString& text) {
  if (text == full_ && !text.isEmpty()) return;
  full_ = text;
  fit();
  emit fullTextChanged(text);
}

void FitLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  fit();
}

void FitLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  fit();
}

bool FitLabel::fits(const QFont& font) {
  const int width = contentsRect().width();
  if (!wordWrap()) return QFontMetrics(font).horizontalAdvance(full_) <= width;
  setFont(font);
  return heightForWidth(width) <= height();
}

void FitLabel::fit() {
  const double base = QApplication::font().pointSizeF();
  QFont shown = font();
  if (wordWrap()) QLabel::setText(full_);
  for (double scale = scale_;; scale -= kStep) {
    shown.setPointSizeF(base * std::max(scale, kFloor));
    if (fits(shown) || scale <= kFloor) break;
  }
  setFont(shown);
  if (wordWrap()) return;
  const QString elided = QFontMetrics(shown).elidedText(full_, Qt::ElideMiddle, contentsRect().width());
  QLabel::setText(elided);
  setToolTip(elided == full_ ? QString() : full_);
}

}  // namespace zelpaq::gui
