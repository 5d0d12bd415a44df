// SPDX-License-Identifier: GPL-3.0-or-later
#include "Process.h"

#include <unistd.h>

namespace zelpaq::cli {

std::string RefuseRaisedPrivileges() {
  if (::getuid() == ::geteuid() && ::getgid() == ::getegid()) return "";
  return "refusing to run set-user-ID or set-group-ID: it would write the files you name with another "
         "user's rights; run it as the user who needs it (root for raw port I/O)";
}

}  // namespace zelpaq::cli
