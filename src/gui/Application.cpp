#include "Application.h"

#include <QApplication>
#include <QIcon>

namespace zelpaq::gui {

void SetUpApplication() {
  QCoreApplication::setApplicationName(" ZELPAQ");
  QCoreApplication::setApplicationVersion("2.60");
  // The rest belongs to a window; --help and --version run without one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setDesktopFileName("zelpaq");
  QApplication::setWindowIcon(QIcon::fromTheme("zelpaq"));
}

}  // namespace zelpaq::gui
