// SPDX-License-Identifier: GPL-3.0-or-later
// libgpiod 1.6's C API over simulated chips (GpioSim.h).
#include "GpioSim.h"

#include <gpiod.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "link/Lines.h"

namespace zelpaq::gpiosim {
namespace {

struct SimLine {
  std::string name;
  std::string consumer{};
  bool used = false;
  gpiod_chip* owner = nullptr;  // the program's handle that requested it
  int request = 0;              // which of its requests
  bool output = false;
  bool openDrain = false;
  int value = 0;
};

struct SimChip {
  ChipModel model;
  Cable cable;
  Seen seen{};
  std::vector<SimLine> lines{};
  std::map<int, std::vector<unsigned>> requests{};  // each request's lines, in order
  int nextRequest = 1;
  std::uint8_t lastReg = lines::kIdle;
  bool attached = true;

  SimChip(ChipModel m, Cable c) : model(std::move(m)), cable(std::move(c)), lines(model.lines) {
    for (unsigned i = 0; i < model.lines; ++i) {
      if (i < model.lineNames.size()) lines[i].name = model.lineNames[i];
      if (const auto held = model.heldBy.find(i); held != model.heldBy.end()) {
        lines[i].used = true;
        lines[i].consumer = held->second;
      }
    }
  }

  std::string path() const { return model.path.empty() ? "/dev/" + model.name : model.path; }
  bool wired() const { return cable.clock != nullptr; }
  unsigned lineOf(Signal s) const { return cable.lines[static_cast<std::size_t>(s)]; }

  // The data register the cable sees: an output signal's bit is its line's
  // level while the line is an output; a line no one drives leaves power and
  // reset off and Sdata and Sclk released (the interface's pull-downs and
  // pull-ups).
  std::uint8_t registerOf() const {
    std::uint8_t reg = 0xCC;
    for (Signal s : {Signal::Power, Signal::Reset, Signal::SdataOut, Signal::SclkOut}) {
      const unsigned offset = lineOf(s);
      if (offset >= lines.size()) continue;
      const SimLine& line = lines[offset];
      const bool pulledUp = s == Signal::SdataOut || s == Signal::SclkOut;
      if (line.output ? line.value != 0 : pulledUp) reg = static_cast<std::uint8_t>(reg | SignalRegisterBit(s));
    }
    return reg;
  }
  void drive(Nanos t) {
    if (!wired()) return;
    const std::uint8_t reg = registerOf();
    if (reg == lastReg) return;
    lastReg = reg;
    if (cable.pager != nullptr) cable.pager->drive(t, reg);
    if (cable.tap) cable.tap(t, reg);
  }
  // A line's level at t: an output reads back as driven, the two inputs as
  // the cable's lines are, any other line pulled up.
  int levelAt(unsigned offset, Nanos t) {
    const SimLine& line = lines[offset];
    if (line.output) return line.value;
    const std::uint8_t levels = wired() && cable.pager != nullptr ? cable.pager->lines(t) : lastReg;
    if (offset == lineOf(Signal::SdataIn)) return (levels & lines::kSdata) != 0 ? 1 : 0;
    if (offset == lineOf(Signal::SclkIn)) return (levels & lines::kSclk) != 0 ? 1 : 0;
    return 1;
  }
  // One call into the kernel: `act` takes effect half-way through it.
  template <typename Act>
  void call(Act act) {
    if (!wired()) {
      act(Nanos(0));
      return;
    }
    Clock& clock = *cable.clock;
    const Nanos start = clock.now();
    const Nanos at = start + kCallTime / 2;
    clock.sleepUntil(at);
    act(at);
    clock.sleepUntil(start + kCallTime);
  }
};

struct Machine {
  std::vector<std::unique_ptr<SimChip>> chips;
  std::vector<std::unique_ptr<SimChip>> retired;  // detached while handles may still point at them
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

SimChip* FindChip(const std::function<bool(const SimChip&)>& match) {
  for (auto& chip : TheMachine().chips) {
    if (match(*chip)) return chip.get();
  }
  return nullptr;
}

int Fail(int err) {
  errno = err;
  return -1;
}

}  // namespace

ChipModel RaspberryPi4() {
  ChipModel chip{.name = "gpiochip0", .label = "pinctrl-bcm2711", .lines = 58};
  for (unsigned i = 0; i < chip.lines; ++i) chip.lineNames.push_back("GPIO" + std::to_string(i));
  return chip;
}

ChipModel Expander(std::string name, unsigned lines) {
  return {.name = std::move(name), .label = "pca9535", .lines = lines, .openDrain = false};
}

void Attach(std::vector<ChipModel> chips, std::vector<Cable> cables) {
  Machine& m = TheMachine();
  for (auto& chip : m.chips) {
    chip->attached = false;
    m.retired.push_back(std::move(chip));
  }
  m.chips.clear();
  for (std::size_t i = 0; i < chips.size(); ++i) {
    m.chips.push_back(std::make_unique<SimChip>(std::move(chips[i]), i < cables.size() ? cables[i] : Cable{}));
  }
}

void DetachAll() { Attach({}); }

const Seen& Observed(std::size_t chip) { return TheMachine().chips.at(chip)->seen; }

LineState Line(std::size_t chip, unsigned offset) {
  const SimLine& line = TheMachine().chips.at(chip)->lines.at(offset);
  return {.requested = line.owner != nullptr,
          .used = line.used,
          .consumer = line.consumer,
          .output = line.output,
          .openDrain = line.openDrain,
          .value = line.value};
}

}  // namespace zelpaq::gpiosim

using zelpaq::gpiosim::Fail;
using zelpaq::gpiosim::FindChip;
using zelpaq::gpiosim::SimChip;
using zelpaq::gpiosim::SimLine;

// The handles the API gives out. libgpiod keeps one line object per offset
// for each open chip, valid until the chip is closed.
struct gpiod_line {
  gpiod_chip* chip;
  unsigned offset;
  std::string name{};  // as of the last update
  std::string consumer{};
  bool used = false;
  bool openDrain = false;
};

struct gpiod_chip {
  SimChip* sim;
  std::vector<std::unique_ptr<gpiod_line>> lines;
};

namespace {

gpiod_chip* Open(SimChip* sim) {
  if (sim == nullptr) {
    errno = ENOENT;
    return nullptr;
  }
  if (sim->model.denied) {
    errno = EACCES;
    return nullptr;
  }
  ++sim->seen.opens;
  ++sim->seen.open;
  auto* chip = new gpiod_chip{sim, {}};
  chip->lines.resize(sim->lines.size());
  return chip;
}

void Update(gpiod_line* line) {
  const SimLine& sim = line->chip->sim->lines[line->offset];
  line->name = sim.name;
  line->consumer = sim.used ? sim.consumer : "";
  line->used = sim.used;
  line->openDrain = sim.used && sim.openDrain;
}

void ReleaseLine(SimLine& line) {
  line.used = false;
  line.owner = nullptr;
  line.request = 0;
  line.consumer.clear();
}

// The lines of one bulk on their chip, or none (errno set) when they are not
// all of one open, attached chip.
SimChip* ChipOf(gpiod_line_bulk* bulk) {
  if (bulk == nullptr || bulk->num_lines == 0 || bulk->num_lines > GPIOD_LINE_BULK_MAX_LINES) {
    errno = EINVAL;
    return nullptr;
  }
  gpiod_chip* chip = bulk->lines[0]->chip;
  for (unsigned i = 0; i < bulk->num_lines; ++i) {
    if (bulk->lines[i]->chip != chip) {
      errno = EINVAL;
      return nullptr;
    }
  }
  if (!chip->sim->attached) {
    errno = ENODEV;
    return nullptr;
  }
  return chip->sim;
}

// The bulk is exactly one of the program's requests, in its order: the one
// handle whose values libgpiod sets and gets together.
bool IsOneRequest(SimChip& sim, gpiod_line_bulk* bulk) {
  const SimLine& first = sim.lines[bulk->lines[0]->offset];
  if (first.owner != bulk->lines[0]->chip || first.request == 0) return false;
  const std::vector<unsigned>& offsets = sim.requests[first.request];
  if (offsets.size() != bulk->num_lines) return false;
  for (unsigned i = 0; i < bulk->num_lines; ++i) {
    if (offsets[i] != bulk->lines[i]->offset) return false;
  }
  return true;
}

}  // namespace

extern "C" {

gpiod_chip* gpiod_chip_open(const char* path) {
  return Open(FindChip([path](const SimChip& c) { return c.path() == path; }));
}

gpiod_chip* gpiod_chip_open_by_name(const char* name) {
  return Open(FindChip([name](const SimChip& c) { return c.model.name == name; }));
}

gpiod_chip* gpiod_chip_open_by_number(unsigned int num) {
  return gpiod_chip_open_by_name(("gpiochip" + std::to_string(num)).c_str());
}

// As libgpiod does it: every chip is opened in turn to read its label, so
// one the user may not open makes the search fail.
gpiod_chip* gpiod_chip_open_by_label(const char* label) {
  if (FindChip([](const SimChip& c) { return c.model.denied; }) != nullptr) {
    errno = EACCES;
    return nullptr;
  }
  return Open(FindChip([label](const SimChip& c) { return c.model.label == label; }));
}

gpiod_chip* gpiod_chip_open_lookup(const char* descr) {
  const std::string text = descr;
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return gpiod_chip_open_by_number(static_cast<unsigned>(std::stoul(text)));
  }
  if (gpiod_chip* chip = gpiod_chip_open_by_label(descr)) return chip;
  if (text.rfind("/dev/", 0) != 0) return gpiod_chip_open_by_name(descr);
  return gpiod_chip_open(descr);
}

void gpiod_chip_close(gpiod_chip* chip) {
  if (chip == nullptr) return;
  SimChip& sim = *chip->sim;
  for (SimLine& line : sim.lines) {
    if (line.owner == chip) ReleaseLine(line);
  }
  --sim.seen.open;
  delete chip;
}

const char* gpiod_chip_name(gpiod_chip* chip) { return chip->sim->model.name.c_str(); }

const char* gpiod_chip_label(gpiod_chip* chip) { return chip->sim->model.label.c_str(); }

unsigned int gpiod_chip_num_lines(gpiod_chip* chip) { return static_cast<unsigned>(chip->sim->lines.size()); }

gpiod_line* gpiod_chip_get_line(gpiod_chip* chip, unsigned int offset) {
  if (offset >= chip->lines.size()) {
    errno = EINVAL;
    return nullptr;
  }
  if (!chip->lines[offset]) chip->lines[offset].reset(new gpiod_line{chip, offset});
  Update(chip->lines[offset].get());
  return chip->lines[offset].get();
}

gpiod_line* gpiod_chip_find_line(gpiod_chip* chip, const char* name) {
  for (unsigned offset = 0; offset < chip->sim->lines.size(); ++offset) {
    if (chip->sim->lines[offset].name == name) return gpiod_chip_get_line(chip, offset);
  }
  errno = ENOENT;
  return nullptr;
}

unsigned int gpiod_line_offset(gpiod_line* line) { return line->offset; }

const char* gpiod_line_name(gpiod_line* line) { return line->name.empty() ? nullptr : line->name.c_str(); }

const char* gpiod_line_consumer(gpiod_line* line) { return line->consumer.empty() ? nullptr : line->consumer.c_str(); }

bool gpiod_line_is_used(gpiod_line* line) { return line->used; }

bool gpiod_line_is_open_drain(gpiod_line* line) { return line->openDrain; }

int gpiod_line_update(gpiod_line* line) {
  if (!line->chip->sim->attached) return Fail(ENODEV);
  Update(line);
  return 0;
}

int gpiod_line_request_bulk(gpiod_line_bulk* bulk, const gpiod_line_request_config* config, const int* default_vals) {
  SimChip* sim = ChipOf(bulk);
  if (sim == nullptr) return -1;
  const bool output = config->request_type == GPIOD_LINE_REQUEST_DIRECTION_OUTPUT;
  const bool input = config->request_type == GPIOD_LINE_REQUEST_DIRECTION_INPUT;
  const bool openDrain = (config->flags & GPIOD_LINE_REQUEST_FLAG_OPEN_DRAIN) != 0;
  if ((!output && !input) || (openDrain && !output)) return Fail(EINVAL);
  for (unsigned i = 0; i < bulk->num_lines; ++i) {
    if (sim->lines[bulk->lines[i]->offset].used) return Fail(EBUSY);
  }
  if (openDrain && !sim->model.openDrain) {
    ++sim->seen.openDrainRefused;
    return Fail(EOPNOTSUPP);
  }
  const int request = sim->nextRequest++;
  std::vector<unsigned>& offsets = sim->requests[request];
  sim->call([&](zelpaq::Nanos at) {
    for (unsigned i = 0; i < bulk->num_lines; ++i) {
      gpiod_line* handle = bulk->lines[i];
      SimLine& line = sim->lines[handle->offset];
      line.used = true;
      line.owner = handle->chip;
      line.request = request;
      line.consumer = config->consumer != nullptr ? config->consumer : "";
      line.output = output;
      line.openDrain = openDrain;
      if (output) line.value = default_vals != nullptr && default_vals[i] != 0 ? 1 : 0;
      offsets.push_back(handle->offset);
      Update(handle);
    }
    sim->drive(at);
  });
  ++sim->seen.requests;
  return 0;
}

void gpiod_line_release_bulk(gpiod_line_bulk* bulk) {
  if (bulk == nullptr) return;
  for (unsigned i = 0; i < bulk->num_lines; ++i) {
    gpiod_line* handle = bulk->lines[i];
    SimLine& line = handle->chip->sim->lines[handle->offset];
    if (line.owner != handle->chip) continue;
    handle->chip->sim->requests.erase(line.request);
    ReleaseLine(line);
    Update(handle);
  }
}

int gpiod_line_set_value_bulk(gpiod_line_bulk* bulk, const int* values) {
  SimChip* sim = ChipOf(bulk);
  if (sim == nullptr) return -1;
  if (!IsOneRequest(*sim, bulk)) return Fail(EPERM);
  if (!sim->lines[bulk->lines[0]->offset].output) return Fail(EPERM);
  ++sim->seen.valueCalls;
  sim->call([&](zelpaq::Nanos at) {
    for (unsigned i = 0; i < bulk->num_lines; ++i) sim->lines[bulk->lines[i]->offset].value = values[i] != 0 ? 1 : 0;
    sim->drive(at);
  });
  return 0;
}

int gpiod_line_get_value_bulk(gpiod_line_bulk* bulk, int* values) {
  SimChip* sim = ChipOf(bulk);
  if (sim == nullptr) return -1;
  if (!IsOneRequest(*sim, bulk)) return Fail(EPERM);
  ++sim->seen.valueCalls;
  sim->call([&](zelpaq::Nanos at) {
    for (unsigned i = 0; i < bulk->num_lines; ++i) values[i] = sim->levelAt(bulk->lines[i]->offset, at);
  });
  return 0;
}

}  // extern "C"
