// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include <QApplication>
#include <QIcon>

#include "Version.h"

namespace zelpaq::gui {

void SetUpIdentity() {
  QCoreApplication::setApplicationName(" ZELPAQ");
  QCoreApplication::setApplicationVersion(zelpaq::kVersion);
}

void SetUpApplication() {
  SetUpIdentity();
  QGuiApplication::setDesktopFileName("zelpaq");
  QApplication::setWindowIcon(QIcon::fromTheme("zelpaq"));
}

}  // namespace zelpaq::gui
