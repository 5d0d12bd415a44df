#include "ops/ProductionRun.h"

namespace zelpaq {

namespace {

constexpr int kPauseUnits = 50;
constexpr int kPausesAfterSuccess = 160;  // about 4.0 s to change pagers
constexpr int kPausesAfterFailure = 20;   // about 0.5 s before trying again

}  // namespace

std::optional<std::uint32_t> ApplyAutoId(PagerImage& image, bool id1Enabled, std::int32_t step) {
  if (!id1Enabled || step == 0) return std::nullopt;
  // Stray top bits of byte 0 would only add multiples of 2^21 to the sum, which
  // the 21-bit mask drops again; WriteId clears them in the image.
  const std::uint32_t v = (ReadId(image.data(), 0) + static_cast<std::uint32_t>(step)) & kMaxId;
  WriteId(image, 0, v);
  return v;
}

int RunProduction(PagerOperations& ops, LPort& link, OperationHost& host, PagerImage& image,
                  const ProductionOptions& options, const std::atomic<bool>& stop,
                  const std::function<void(const PassReport&)>& onPass) {
  ProductionOptions current = options;
  auto refresh = [&] {
    if (options.refresh) options.refresh(current);
  };
  int written = 0;
  for (int pass = 1;; ++pass) {
    PassReport report;
    report.pass = pass;
    report.id1Sent = ReadId(image.data(), 0);
    refresh();
    report.ok = ops.RepeatWritePager(current.port, current.password.data(), image.data(),
                                     static_cast<int>(image.size()));
    report.statusIndex = ops.StatusIndex;
    report.answer = ops.LastAnswer;
    if (report.ok) {
      ++written;
      refresh();
      ApplyAutoId(image, current.id1Enabled, current.autoIdStep);
    }
    if (onPass) onPass(report);
    // The last pager of a counted run needs no time to be changed.
    if (options.count > 0 && written >= options.count) break;

    const int pauses = report.ok ? kPausesAfterSuccess : kPausesAfterFailure;
    for (int i = 0; i < pauses; ++i) {
      link.Delay(kPauseUnits);
      host.Pump();
    }
    if (stop.load()) break;
  }
  return written;
}

}  // namespace zelpaq
