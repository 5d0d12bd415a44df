// SPDX-License-Identifier: GPL-3.0-or-later
// The program's identity on the desktop.
#pragma once

namespace zelpaq::gui {

// Names the application " ZELPAQ" (its title: the window class the taskbar
// groups by, and the caption of message boxes that have none of their own),
// with its version, .desktop file and icon. No display name is set: the
// platform would append it to every window caption, and the main window's
// title ends with its caption, "MIRVAQ  Ver:" and the version, exactly.
void SetUpApplication();
// The name and version alone, for a run that only prints (no display needed).
void SetUpIdentity();

}  // namespace zelpaq::gui
