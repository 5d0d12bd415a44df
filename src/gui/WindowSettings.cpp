// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

namespace zelpaq::gui {

namespace {

constexpr const char* kPort = "port";
constexpr const char* kLogFolder = "productionLogFolder";
constexpr const char* kKeepRecords = "backups/keepRecordsRead";
constexpr const char* kBackUpBeforeWrite = "backups/backUpBeforeWrite";

QString SettingsPath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("zelpaq/zelpaq.conf");
}

}  // namespace

WindowSettings::WindowSettings() : settings_(std::make_unique<QSettings>(SettingsPath(), QSettings::IniFormat)) {}

WindowSettings::~WindowSettings() = default;

QString WindowSettings::path() const { return settings_->fileName(); }

std::optional<std::string> WindowSettings::port() const {
  const QString port = settings_->value(kPort).toString();
  if (port.isEmpty()) return std::nullopt;
  return port.toStdString();
}

QString WindowSettings::logFolder() const { return settings_->value(kLogFolder).toString(); }

bool WindowSettings::keepRecords() const { return settings_->value(kKeepRecords, true).toBool(); }

bool WindowSettings::backUpBeforeWrite() const { return settings_->value(kBackUpBeforeWrite, false).toBool(); }

bool WindowSettings::setPort(const std::string& port) { return Store(kPort, QString::fromStdString(port)); }

bool WindowSettings::setLogFolder(const QString& folder) { return Store(kLogFolder, folder); }

bool WindowSettings::setKeepRecords(bool on) { return Store(kKeepRecords, on); }

bool WindowSettings::setBackUpBeforeWrite(bool on) { return Store(kBackUpBeforeWrite, on); }

bool WindowSettings::Store(const QString& key, const QVariant& value) {
  settings_->setValue(key, value);
  // Written now (whole, through a temporary file), so that a run ended by a
  // signal keeps it too.
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

}  // namespace zelpaq::gui
