// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTexts.h"

#include <QCoreApplication>
#include <optional>

namespace zelpaq::gui {

namespace {

// The texts as the core writes them, for lupdate. The status texts keep
// their spelling: they are the pager tools' own words.
const std::vector<const char*> kSources = {
    // The operations' status texts.
    QT_TRANSLATE_NOOP("CoreTexts", "Read Ddata For Pager,Wait........."),
    QT_TRANSLATE_NOOP("CoreTexts", "Write Data To Pager,Wait........."),
    QT_TRANSLATE_NOOP("CoreTexts", "Pager Power ON Fail !"),
    QT_TRANSLATE_NOOP("CoreTexts", "Send Command To Pager Error !"),
    QT_TRANSLATE_NOOP("CoreTexts", "Read Data For Pager Error !"),
    QT_TRANSLATE_NOOP("CoreTexts", "Write Data To Pager Error !"),
    QT_TRANSLATE_NOOP("CoreTexts", "Data Checksum Error !"),
    QT_TRANSLATE_NOOP("CoreTexts", "Reaad Data For Pager Completion"),
    QT_TRANSLATE_NOOP("CoreTexts", "Write Data To Pager Completion"),
    QT_TRANSLATE_NOOP("CoreTexts", "Password Error"),
    QT_TRANSLATE_NOOP("CoreTexts", "Load Phrase Data For Pager,Wait....."),
    QT_TRANSLATE_NOOP("CoreTexts", "Save Phrase Data To Pager,Wait....."),
    QT_TRANSLATE_NOOP("CoreTexts", "Load Phrase Data OK...."),
    QT_TRANSLATE_NOOP("CoreTexts", "Save Phrase Data OK...."),
    QT_TRANSLATE_NOOP("CoreTexts", "Repeat Write Data To Pager,[ESC] Key Exit"),
    QT_TRANSLATE_NOOP("CoreTexts", "Verify Data For Pager,Wait........."),
    // A write read back (ops/ReadBack.h).
    QT_TRANSLATE_NOOP("CoreTexts", "Pager Does Not Hold The Image"),
    QT_TRANSLATE_NOOP("CoreTexts", "Read Back Failed"),
    // Entry rules.
    QT_TRANSLATE_NOOP("CoreTexts", "ID Error! ( 0 <= ID <= 2097151 )"),
    QT_TRANSLATE_NOOP("CoreTexts", "LCD Level Error! ( 0 <= Level <= 31 )"),
    QT_TRANSLATE_NOOP("CoreTexts", "'%1' is not a valid integer value"),
    // The programming password from the environment.
    QT_TRANSLATE_NOOP("CoreTexts", "%1 is not one to four digits"),
    // The pager's display languages.
    QT_TRANSLATE_NOOP("CoreTexts", "Chinese"),
    QT_TRANSLATE_NOOP("CoreTexts", "English"),
    QT_TRANSLATE_NOOP("CoreTexts", "Russian"),
    QT_TRANSLATE_NOOP("CoreTexts", "Spain"),
    QT_TRANSLATE_NOOP("CoreTexts", "Portuguese"),
    QT_TRANSLATE_NOOP("CoreTexts", "French"),
    QT_TRANSLATE_NOOP("CoreTexts", "Russian(NEC)"),
    // The port menu and where its ports lead.
    QT_TRANSLATE_NOOP("CoreTexts", "Set Print Port To %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "Virtual Pager"),
    QT_TRANSLATE_NOOP("CoreTexts", "Use The Virtual Pager (No Cable Needed)"),
    QT_TRANSLATE_NOOP("CoreTexts", "%1: no such port on this machine"),
    QT_TRANSLATE_NOOP("CoreTexts", "raw port I/O at %1: not on this machine (x86 PCs only)"),
    QT_TRANSLATE_NOOP("CoreTexts", "raw port I/O at %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "the virtual pager, no hardware"),
    QT_TRANSLATE_NOOP("CoreTexts", "FTDI USB Adapter"),
    QT_TRANSLATE_NOOP("CoreTexts", "Use The Only FTDI USB Adapter Attached"),
    QT_TRANSLATE_NOOP("CoreTexts", "Use The FTDI Adapter %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "FTDI adapter %1"),
    // A pattern that holds another comes first: "GPIO chip %1" before "GPIO %1".
    QT_TRANSLATE_NOOP("CoreTexts", "GPIO chip %1: not on this machine"),
    QT_TRANSLATE_NOOP("CoreTexts", "GPIO chip %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "GPIO %1"),
    QT_TRANSLATE_NOOP("CoreTexts", "Use GPIO Chip %1, Raspberry Pi Wiring"),
    // The field table's help.
    QT_TRANSLATE_NOOP("CoreTexts", "ID%1, a pager address"),
    QT_TRANSLATE_NOOP("CoreTexts", "ID%1 is received"),
    QT_TRANSLATE_NOOP("CoreTexts", "messages to ID%1 are public, not private"),
    QT_TRANSLATE_NOOP("CoreTexts", "the logo text"),
    QT_TRANSLATE_NOOP("CoreTexts", "display language"),
    QT_TRANSLATE_NOOP("CoreTexts", "the pager's own password"),
    QT_TRANSLATE_NOOP("CoreTexts", "unread alarm time, minutes"),
    QT_TRANSLATE_NOOP("CoreTexts", "sequential time, minutes"),
    QT_TRANSLATE_NOOP("CoreTexts", "LCD level"),
    QT_TRANSLATE_NOOP("CoreTexts", "bit rate, bit/s"),
    QT_TRANSLATE_NOOP("CoreTexts", "Fun %1 messages, bits per character"),
    QT_TRANSLATE_NOOP("CoreTexts", "RF signal inverse"),
    QT_TRANSLATE_NOOP("CoreTexts", "unread alarm on"),
    QT_TRANSLATE_NOOP("CoreTexts", "date shown DD/MM, not MM/DD"),
    QT_TRANSLATE_NOOP("CoreTexts", "14-bit messages: high and low byte swapped"),
    QT_TRANSLATE_NOOP("CoreTexts", "messages on two lines"),
    QT_TRANSLATE_NOOP("CoreTexts", "numeric characters for Chinese (0..9ABCDE)"),
    QT_TRANSLATE_NOOP("CoreTexts", "private messages numeric (4-bit) only"),
    QT_TRANSLATE_NOOP("CoreTexts", "IDs can be programmed on the pager's keys"),
    QT_TRANSLATE_NOOP("CoreTexts", "alert in test mode"),
    QT_TRANSLATE_NOOP("CoreTexts", "LCD off while idle"),
};

struct Match {
  const char* source;
  std::optional<std::string_view> part;  // what stands for %1 (may be empty)
};

std::optional<Match> Find(std::string_view text) {
  for (const char* source : kSources) {
    if (text == source) return Match{source, std::nullopt};
  }
  for (const char* source : kSources) {
    const std::string_view pattern(source);
    const auto at = pattern.find("%1");
    if (at == std::string_view::npos) continue;
    const std::string_view head = pattern.substr(0, at);
    const std::string_view tail = pattern.substr(at + 2);
    if (text.size() >= head.size() + tail.size() && text.starts_with(head) && text.ends_with(tail)) {
      return Match{source, text.substr(head.size(), text.size() - head.size() - tail.size())};
    }
  }
  return std::nullopt;
}

QString FromCore(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

const std::vector<const char*>& CoreTextSources() { return kSources; }

bool IsCoreText(std::string_view text) { return Find(text).has_value(); }

QString CoreText(std::string_view text) {
  const auto match = Find(text);
  if (!match) return FromCore(text);
  const QString translated = QCoreApplication::translate(kCoreTextContext, match->source);
  return match->part ? translated.arg(FromCore(*match->part)) : translated;
}

}  // namespace zelpaq::gui
