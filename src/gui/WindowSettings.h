// SPDX-License-Identifier: GPL-3.0-or-later
// What the window remembers from one run to the next, in the user's config
// folder ($XDG_CONFIG_HOME/zelpaq/zelpaq.conf, else ~/.config/...): the port
// chosen in the I/O Port menu, the folder of the production log, and the
// backup settings. Never the programming password. With no file, every value
// is the one the window starts with.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace zelpaq::gui {

class WindowSettings {
 public:
  WindowSettings();
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // The settings file.
  QString path() const;

  std::optional<std::string> port() const;
  QString logFolder() const;       // empty for none
  bool keepRecords() const;        // every record read is kept (on at first)
  bool backUpBeforeWrite() const;  // a Write first reads and keeps the pager's record (off at first)

  // Each stores its value at once; false when the file could not be written.
  bool setPort(const std::string& port);
  bool setLogFolder(const QString& folder);
  bool setKeepRecords(bool on);
  bool setBackUpBeforeWrite(bool on);

 private:
  bool Store(const QString& key, const QVariant& value);
  std::unique_ptr<QSettings> settings_;
};

}  // namespace zelpaq::gui
