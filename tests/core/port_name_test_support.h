// SPDX-License-Identifier: GPL-3.0-or-later
// A table of port names for one kind of port: each name either taken, with
// the device it names and the wiring it gives, or refused with its reason.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "assembly/PortName.h"

namespace zelpaq::test {

struct PortNameRow {
  const char* text;
  const char* device;  // "" when refused
  const char* wiring;  // the wiring as `WiringText` shows it, or the reason it is refused
};

template <class WiringText>
void CheckPortNames(const char* kind, std::initializer_list<PortNameRow> rows, WiringText wiringText) {
  for (const PortNameRow& row : rows) {
    SCOPED_TRACE(row.text);
    if (*row.device == '\0') {
      try {
        ParsePortName(row.text);
        ADD_FAILURE() << "taken";
      } catch (const PortNameError& e) {
        EXPECT_NE(std::string(e.what()).find(row.wiring), std::string::npos) << e.what();
      }
      continue;
    }
    const PortName name = ParsePortName(row.text);
    EXPECT_EQ(name.kind->id, kind);
    EXPECT_EQ(name.device, row.device);
    EXPECT_EQ(wiringText(name), row.wiring);
  }
}

}  // namespace zelpaq::test
