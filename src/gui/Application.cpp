#include "Application.h"

#include <QApplication>
#include <QIcon>

namespace zelpaq::gui {

void SetUpApplication() {
  QApplication::setApplicationName(" ZELPAQ");
  QApplication::setApplicationVersion("2.60");
  QGuiApplication::setDesktopFileName("zelpaq");
  QApplication::setWindowIcon(QIcon::fromTheme("zelpaq"));
}

}  // namespace zelpaq::gui
