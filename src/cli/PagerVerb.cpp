// SPDX-License-Identifier: GPL-3.0-or-later
#include "PagerVerb.h"

#include "Verbs.h"
#include "ops/ProductionLog.h"
#include "ops/StatusMessages.h"

namespace zelpaq::cli {

namespace {

// The verb's exit code once its outputs are in (exit 1 for an incomplete
// trace where the pager work succeeded; the message goes through main).
int WithTrace(const Session& session, const VerbEnd& end) {
  const std::optional<std::string> trace = TraceIncomplete(session);
  if (!trace && !end.why) return end.code;
  throw Exit{end.code == kExitOk ? kExitFailed : end.code, !end.why ? *trace
                                                           : !trace ? *end.why
                                                                    : *end.why + "; " + *trace};
}

}  // namespace

int RunPagerVerb(const LinkArgs& args, PagerVerb& verb) {
  if (args.report.json) JsonOutcome::Start(verb.Name()).details() = verb.JsonMembers();
  const Report report(args.report, verb.Lines());
  RefuseLinkOverlaps(args, verb.Files());
  verb.Prepare(report);
  Session session = OpenSession(args, verb.StatusLine());
  verb.Opened(session, report);
  OnPager(session, verb.FirstCtrlC(), [&] {
    RestBefore(session);
    const CoolDown rest = verb.Operate(session);
    RestAfter(session, rest);
    return rest;
  });
  return WithTrace(session, verb.Finish(session, report));
}

RecordRead ReadPagerRecord(Session& session, const PagerImage& base) {
  return session.ops->ReadRecord(session.link->base(), session.password.data(), base);
}

std::string OutcomeText(const OperationResult& result) {
  return result.stopped ? kStoppedOutcome : StatusText(result.status);
}

int OperationExitCode(const Session& session, const OperationResult& result, bool ok) {
  if (ok) return kExitOk;
  if (result.stopped && session.stopSignal != 0) return StoppedExitCode(session.stopSignal);
  return kExitFailed;
}

void AddReadAfterOption(CLI::App* verb, bool& readAfter) {
  verb->add_flag("--read-after", readAfter,
                 "read the pager back after the write's cool-down: written only when it holds the image "
                 "(about 5.6 s more a pager)");
}

const char* LayoutName(Layout layout) { return layout == Layout::Legacy ? "legacy" : "current"; }

nlohmann::ordered_json JsonLayout(int answer) {
  return answer > 0 ? nlohmann::ordered_json(AnswerLayoutName(answer)) : nlohmann::ordered_json(nullptr);
}

void JsonPager(std::optional<std::uint32_t> id1, int answer) {
  if (JsonOutcome* json = JsonOutcome::Active()) {
    if (id1) json->details()["id1"] = *id1;
    json->details()["layout"] = JsonLayout(answer);
    json->details()["answer"] = answer >= 0 ? nlohmann::ordered_json(answer) : nlohmann::ordered_json(nullptr);
  }
}

}  // namespace zelpaq::cli
