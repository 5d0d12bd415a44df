// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortsReport.h"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace zelpaq::cli {
namespace {

nlohmann::ordered_json JsonValue(const PortDevice::Value& value) {
  if (const long* number = std::get_if<long>(&value)) return *number;
  if (const std::string* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* texts = std::get_if<std::vector<std::string>>(&value)) return *texts;
  return nullptr;
}

}  // namespace

// Every kind that lists devices of its own (PortKinds.h) says what this
// machine has of it.
std::string PortsReport(const DeviceLookup& lookup, bool json) {
  std::string text;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PortKind& kind : PortKinds()) {
    if (kind.devices == nullptr) continue;
    const std::vector<PortDevice> devices = kind.devices(lookup);
    if (!json && devices.empty()) text += std::string(kind.noDevices) + "\n";
    for (const PortDevice& d : devices) {
      if (!json) {
        text += d.line + "\n";
        continue;
      }
      nlohmann::ordered_json row = {{"kind", kind.id}, {"port", d.port}};
      for (const auto& [key, value] : d.facts) row[key] = JsonValue(value);
      row["usable"] = d.usable;
      row["problem"] = d.usable ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(d.problem);
      list.push_back(row);
    }
  }
  if (json) return list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  // The kinds that need no device of their own (a simulated adapter, though
  // on the virtual clock too, has devices).
  std::string always;
  for (const PortKind& kind : PortKinds()) {
    if (kind.virtualClock && kind.devices == nullptr) always += (always.empty() ? "" : " or ") + kind.pattern;
  }
  return text + "The virtual pager is always there: --port " + always + ".\n";
}

}  // namespace zelpaq::cli
