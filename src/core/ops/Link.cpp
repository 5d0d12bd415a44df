#include "ops/Link.h"

#include "image/ImageFile.h"
#include "link/Hex.h"
#include "link/PpdevPort.h"
#include "link/RawPort.h"
#include "link/TracingPort.h"
#include "ops/PortName.h"
#include "virtual/MemoryFile.h"
#include "virtual/ProgrammingProtocol.h"
#include "virtual/VirtualPager.h"
#include "virtual/VirtualPort.h"

namespace zelpaq {

namespace {

// The pieces of one link, owned together; built in dependency order.
class AssembledLink final : public Link {
 public:
  AssembledLink(const PortName& name, const LinkOptions& options) : base_(name.base) {
    if (options.fast) {
      clock_ = std::make_unique<VirtualClock>();
    } else {
      clock_ = std::make_unique<MonotonicClock>();
    }
    switch (name.kind) {
      case PortName::Kind::Virtual:
        buildVirtual(name.virtualOptions);
        break;
      case PortName::Kind::Ppdev:
        device_ = name.device.empty() ? std::make_unique<PpdevPort>(name.base)
                                      : std::make_unique<PpdevPort>(name.device, name.base);
        description_ = name.device.empty() ? LptName(name.base) + " (" + Hex(name.base) + ", ppdev)"
                                           : name.device;
        break;
      case PortName::Kind::Raw:
        device_ = std::make_unique<RawPort>(name.base);
        description_ = "raw port I/O at " + Hex(name.base);
        break;
    }
    PortIo* io = device_.get();
    if (!options.tracePath.empty()) {
      trace_ = std::make_unique<TracingPort>(*device_, *clock_, options.tracePath, base_);
      io = trace_.get();
    }
    if (options.sound && !options.fast) {
      tone_ = MakeSystemTone();
    } else {
      tone_ = std::make_unique<SilentTone>();
    }
    lport_ = std::make_unique<LPort>(*io, *clock_, *tone_, &cancel_);
  }

  LPort& lport() override { return *lport_; }
  int base() const override { return base_; }
  bool isVirtual() const override { return pager_ != nullptr; }
  VirtualPager* virtualPager() override { return pager_.get(); }
  CancelToken& cancel() override { return cancel_; }
  std::string description() const override { return description_; }
  std::string traceError() const override { return trace_ ? trace_->error() : ""; }

 private:
  void buildVirtual(const VirtualOptions& v) {
    PagerImage memory = FreshPagerMemory(v.layout);
    if (!v.memoryPath.empty()) memory = LoadOrCreatePagerMemory(v.memoryPath, memory);
    protocol_ = std::make_unique<ProgrammingProtocol>(memory, v.protocolConfig());
    if (!v.memoryPath.empty()) {
      protocol_->onStore([path = v.memoryPath](const PagerImage& m) { SaveImageFile(path, m); });
    }
    WireFaults faults;
    faults.absent = v.absent;
    pager_ = std::make_unique<VirtualPager>(*protocol_, WireTiming{}, faults);
    device_ = std::make_unique<VirtualPort>(*pager_, *clock_, base_);
    description_ = std::string("virtual pager (") + (v.layout == Layout::Legacy ? "legacy" : "current") +
                   " layout" + (v.absent ? ", absent" : "") + ")";
  }

  // Declared so that each piece outlives those built on it (the trace goes
  // out before the port it watches).
  int base_;
  std::string description_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<ProgrammingProtocol> protocol_;
  std::unique_ptr<VirtualPager> pager_;
  std::unique_ptr<PortIo> device_;
  std::unique_ptr<TracingPort> trace_;
  std::unique_ptr<Tone> tone_;
  CancelToken cancel_;
  std::unique_ptr<LPort> lport_;
};

}  // namespace

std::unique_ptr<Link> OpenLink(const LinkOptions& options) {
  const PortName name = ParsePortName(options.port);
  if (options.fast && name.kind != PortName::Kind::Virtual) {
    throw PortNameError("--fast runs only the virtual pager (--port virtual[:OPTIONS]); port '" +
                        options.port + "' is a real port and keeps real time");
  }
  return std::make_unique<AssembledLink>(name, options);
}

}  // namespace zelpaq
