// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a link's lines back for the wire checks every back-end is held to:
// the bytes on the wire from the changes of the lines the PC drives, and a
// line trace (VCD) as the sequence of levels each wire showed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "link/Clock.h"
#include "link/Lines.h"

namespace zelpaq::test {

// The lines as the adapter drove them, each change with its time.
struct Change {
  Nanos at;
  std::uint8_t reg;
};

// Each byte on the wire from the lines the adapter drove: from its request
// (Sdata falling with Sclk released) through its 16 Sclk edges to the next
// move of Sdata. The Sclk phases inside it, and the stretch from the eighth
// rise to that move.
struct WireByte {
  Nanos request{0};
  std::vector<Nanos> edges{};  // Sclk edges
  Nanos closing{0};
};

inline std::vector<WireByte> Bytes(const std::vector<Change>& changes) {
  std::vector<WireByte> bytes;
  std::uint8_t last = lines::kIdle;
  bool inByte = false;
  for (const Change& c : changes) {
    const bool sclkMoved = ((last ^ c.reg) & lines::kSclk) != 0;
    const bool sdataMoved = ((last ^ c.reg) & lines::kSdata) != 0;
    const bool request =
        sdataMoved && (c.reg & lines::kSdata) == 0 && (c.reg & lines::kSclk) != 0 && (last & lines::kSclk) != 0;
    if (inByte && bytes.back().edges.size() == 16 && (sdataMoved || (c.reg & lines::kPower) == 0)) {
      bytes.back().closing = c.at - bytes.back().edges.back();
      inByte = false;
    }
    if (inByte && sclkMoved) bytes.back().edges.push_back(c.at);
    if (request && !inByte) {
      bytes.push_back({.request = c.at});
      inByte = true;
    }
    last = c.reg;
  }
  return bytes;
}

// A VCD trace as the order of its levels: the PC's outputs in the order they
// changed, and each input's levels in order. When the PC looked is left out,
// so traces of the same exchange on different back-ends compare.
struct TraceReading {
  std::vector<std::string> outputs;          // "1p", "0c", ... in order
  std::map<char, std::vector<char>> inputs;  // 'D', 'C' -> their levels in order
};

inline TraceReading ReadTrace(const std::filesystem::path& path) {
  std::ifstream in(path);
  TraceReading reading;
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    if (line == "$enddefinitions $end") started = true;
    // A wire is unknown (x) until the PC first writes or reads it, which on
    // an adapter comes after it is opened: only levels count.
    if (!started || line.size() != 2 || line[0] == 'x') continue;
    if (line[1] == 'D' || line[1] == 'C') {
      reading.inputs[line[1]].push_back(line[0]);
    } else {
      reading.outputs.push_back(line);
    }
  }
  return reading;
}

}  // namespace zelpaq::test
