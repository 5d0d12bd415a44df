// SPDX-License-Identifier: GPL-3.0-or-later
#include "assembly/Link.h"

#include "assembly/PortKinds.h"
#include "link/TracingPort.h"

namespace zelpaq {

namespace {

// The pieces of one link, owned together; built in dependency order.
class AssembledLink final : public Link {
 public:
  AssembledLink(const PortName& name, const LinkOptions& options)
      : base_(name.base), stop_(options.stop != nullptr ? *options.stop : ownStop_) {
    if (options.fast) {
      clock_ = std::make_unique<VirtualClock>();
    } else {
      clock_ = std::make_unique<MonotonicClock>();
    }
    backEnd_ = name.kind->build(name, *clock_);
    PortIo* io = backEnd_.device.get();
    if (!options.tracePath.empty()) {
      trace_ = std::make_unique<TracingPort>(*io, *clock_, options.tracePath, base_);
      io = trace_.get();
    }
    if (options.sound && !options.fast) {
      tone_ = MakeSystemTone();
    } else {
      tone_ = std::make_unique<SilentTone>();
    }
    lport_ = std::make_unique<LPort>(*io, *clock_, *tone_, &stop_);
  }

  LPort& lport() override { return *lport_; }
  int base() const override { return base_; }
  bool isVirtual() const override { return backEnd_.pager != nullptr; }
  VirtualPager* virtualPager() override { return backEnd_.pager.get(); }
  Stop& stop() override { return stop_; }
  std::string description() const override { return backEnd_.description; }
  std::optional<std::string> traceError() const override { return trace_ ? trace_->error() : std::nullopt; }

 private:
  // Declared so that each piece outlives those built on it (the trace goes
  // out before the port it watches).
  int base_;
  std::unique_ptr<Clock> clock_;
  BackEnd backEnd_;
  std::unique_ptr<TracingPort> trace_;
  std::unique_ptr<Tone> tone_;
  Stop ownStop_;
  Stop& stop_;
  std::unique_ptr<LPort> lport_;
};

}  // namespace

PortName CheckLinkOptions(const LinkOptions& options) {
  PortName name = ParsePortName(options.port);
  if (options.fast && !name.kind->virtualClock) {
    throw PortNameError("--fast runs only the virtual pager (--port " + VirtualClockPortNames() + "); port '" +
                        options.port + "' is a real port and keeps real time");
  }
  return name;
}

std::unique_ptr<Link> OpenLink(const LinkOptions& options) {
  return std::make_unique<AssembledLink>(CheckLinkOptions(options), options);
}

}  // namespace zelpaq
