// PortIo by the processor's port instructions (ioperm/inb/outb), for hosts
// without ppdev. Only used when asked for by name: it needs root or
// CAP_SYS_RAWIO, and it bypasses the kernel's parallel-port driver.
#pragma once

#include <string>

#include "link/PortIo.h"

namespace zelpaq {

// The message for a refused ioperm on the three registers at `base`.
std::string RawPortErrorMessage(int base, int err);

class RawPort final : public PortIo {
 public:
  explicit RawPort(int base);
  ~RawPort() override;
  RawPort(const RawPort&) = delete;
  RawPort& operator=(const RawPort&) = delete;

  void claim() override;
  void release() override;
  std::uint8_t in(int address) override;
  void out(int address, std::uint8_t value) override;
  std::string name() const override;

 private:
  int base_;
  bool granted_ = false;
};

}  // namespace zelpaq
