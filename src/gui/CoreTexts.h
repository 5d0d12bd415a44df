// SPDX-License-Identifier: GPL-3.0-or-later
// The core's texts that the window shows (the operations' status texts, the
// entry rules' messages, the pager's language names, the port menu's items,
// the field table's help), in the window's language. The core has no Qt and
// the command line stays English, so these are translated here, by their
// English text.
#pragma once

#include <QString>
#include <string_view>
#include <vector>

namespace zelpaq::gui {

// The translation context of the core's texts.
inline constexpr const char* kCoreTextContext = "CoreTexts";

// Every text (or pattern, with one %1) that CoreText translates.
const std::vector<const char*>& CoreTextSources();

// True when `text` is one of CoreTextSources() or made from one of its
// patterns.
bool IsCoreText(std::string_view text);

// `text` in the window's language: a known text by its translation, a text
// made from a pattern with its variable part kept; any other text as it is.
QString CoreText(std::string_view text);

}  // namespace zelpaq::gui
