#include "Application.h"

#include <QApplication>
#include <QIcon>

#include "Version.h"

namespace zelpaq::gui {

void SetUpApplication() {
  QApplication::setApplicationName(" ZELPAQ");
  QApplication::setApplicationVersion(zelpaq::kVersion);
  QGuiApplication::setDesktopFileName("zelpaq");
  QApplication::setWindowIcon(QIcon::fromTheme("zelpaq"));
}

}  // namespace zelpaq::gui
