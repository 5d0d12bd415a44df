// SPDX-License-Identifier: GPL-3.0-or-later
// Options of a virtual pager, as given after "virtual:" in a port name,
// comma-separated:
//   memory=FILE      its memory as a 128-byte file in its own layout: read at
//                    start (created with File > New's record when missing),
//                    written back after every confirmed write
//   layout=current   answers 0x51 (the default); layout=legacy answers 0x41
//   answer=0xNN      the answer byte itself
//   password=NNNN    the programming password it accepts (default 9174)
//   timing=strict    holds the PC to the handshake's steps and to the clock
//                    phases: the shortest of any operation until the command
//                    byte, then the operation's (the default);
//                    timing=lenient takes any phase the wire carries
//   absent           no pager on the cable
//   drop-after=N     stops answering byte requests after N bytes of a session
//   swap-checksum    sends its checksum high byte first
//   bad-store=K      stores byte K of a written block wrongly
//   flip=K           reads byte K of a session (from 0, both directions
//                    counted) with one bit inverted
//   ignore-closing   never takes the closing byte
// Each option is one row of kOptions in VirtualOptions.cpp, which sets a field
// of ProtocolConfig or WireFaults (or the strictness), where the pager acts on it.
#pragma once

#include <string>
#include <string_view>

#include "image/PagerImage.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"

namespace zelpaq {

struct VirtualOptions {
  std::string memoryPath;  // empty: the memory lives in the process
  Layout layout = Layout::Current;
  ProtocolConfig protocol;  // its answer follows the layout unless answer= is given
  WireFaults wire;
  bool strict = true;  // WireTiming::strict
};

// Parses the option list (the text after "virtual:"; may be empty). Throws
// std::invalid_argument naming the option it refuses.
VirtualOptions ParseVirtualOptions(std::string_view text);

// The memory a new virtual pager starts with: File > New's record in its layout.
PagerImage FreshPagerMemory(Layout layout);

}  // namespace zelpaq
