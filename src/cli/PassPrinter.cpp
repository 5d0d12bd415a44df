// SPDX-License-Identifier: GPL-3.0-or-later
#include "PassPrinter.h"

#include <cstdio>

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/ReadBack.h"

namespace zelpaq::cli {

namespace {

std::string IdOrNone(const std::optional<std::uint32_t>& id) { return id ? IdText(*id) : "none"; }

// "412 pagers/h", or "- pagers/h" before a first figure can be had.
std::string Rate(int written, Nanos elapsed) {
  const auto rate = PagersPerHour(written, elapsed);
  if (!rate) return "- pagers/h";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f pagers/h", *rate);
  return text;
}

std::string Plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

}  // namespace

void PassPrinter::operator()(const PassReport& r) {
  last_ = r;
  if (r.ok) lastWritten_ = r.id1Sent;
  session_.host->clear();
  if (r.ok) {
    report_.info("pager %d written: ID1 %07u, %s layout", r.written, static_cast<unsigned>(r.id1Sent),
                 AnswerLayoutName(r.answer));
  } else {
    std::fprintf(stderr, "pass %d: ID1 %07u, %s\n", r.pass, static_cast<unsigned>(r.id1Sent),
                 std::string(PassOutcome(r)).c_str());
    if (r.readBack && !r.stopped) std::fprintf(stderr, "pass %d: %s\n", r.pass, ReadBackDetail(*r.readBack).c_str());
  }
  ReportTrace(session_);
  session_.host->setCounts(CountsToFit(r.written, r.failed, r.nextId, r.elapsed));
}

void PassPrinter::Pause(const PauseReport& pause) const {
  if (pause.secondsLeft == 0) {
    session_.host->setNote("");
  } else if (pause.afterSuccess) {
    session_.host->setNote("swap the pager now: " + std::to_string(pause.secondsLeft) + " s");
  } else {
    session_.host->setNote("next pass in " + std::to_string(pause.secondsLeft) + " s");
  }
}

std::string PassPrinter::Counts(int written, int failed, const std::optional<std::uint32_t>& next,
                                Nanos elapsed) const {
  return Plural(written, "pager", "pagers") + " written, " + Plural(failed, "failed pass", "failed passes") +
         "; last ID1 " + IdOrNone(lastWritten_) + ", next ID1 " + IdOrNone(next) + "; " + Rate(written, elapsed);
}

std::vector<std::string> PassPrinter::CountsToFit(int written, int failed, const std::optional<std::uint32_t>& next,
                                                  Nanos elapsed) const {
  return {Counts(written, failed, next, elapsed),
          "next ID1 " + IdOrNone(next) + "; " + std::to_string(written) + " written, " + std::to_string(failed) +
              " failed; " + Rate(written, elapsed),
          "next ID1 " + IdOrNone(next) + ", " + std::to_string(written) + " written", "next " + IdOrNone(next)};
}

}  // namespace zelpaq::cli
