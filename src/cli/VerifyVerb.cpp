// SPDX-License-Identifier: GPL-3.0-or-later
// verify: a pager against an image file, field by field, the pager unchanged.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Differences.h"
#include "KeptRecords.h"
#include "PagerVerb.h"
#include "PagerVerbs.h"
#include "StandardStreams.h"
#include "Verbs.h"
#include "files/FileLock.h"
#include "image/ImageCompare.h"
#include "image/PagerImage.h"
#include "ops/ReadBack.h"

namespace zelpaq::cli {

namespace {

struct VerifyArgs {
  std::string file;
  bool noBackup = false;
};

// The bytes a legacy pager has no place for: the read gives them FILE's own
// values, so they never differ, and they are said to be unchecked.
nlohmann::ordered_json JsonNotKept(Layout layout) {
  nlohmann::ordered_json bytes = nlohmann::ordered_json::array();
  if (layout == Layout::Legacy) {
    for (std::size_t i = 0; i < pos::kLegacyGapSize; ++i) bytes.push_back(pos::kLegacyGapStart + i);
  }
  return bytes;
}

// A line beside diff's: "bytes 42-45   not kept by a legacy pager (FILE holds ...)".
void PrintNotKept(const PagerImage& file, std::FILE* out) {
  const std::size_t at = pos::kLegacyGapStart;
  const std::string bytes = "bytes " + std::to_string(at) + "-" + std::to_string(at + pos::kLegacyGapSize - 1);
  std::fprintf(out, "%-22s not kept by a legacy pager (FILE holds %02x %02x %02x %02x)\n", bytes.c_str(), file[at],
               file[at + 1], file[at + 2], file[at + 3]);
}

class Verify : public PagerVerb {
 public:
  explicit Verify(const VerifyArgs& args) : args_(args), name_(IsStandardStream(args.file) ? kStdinName : args.file) {}

  std::string Name() const override { return "verify"; }
  nlohmann::ordered_json JsonMembers() const override {
    return {{"file", name_},     {"id1", nullptr},   {"layout", nullptr},   {"answer", nullptr}, {"matches", nullptr},
            {"fields", nullptr}, {"bytes", nullptr}, {"not_kept", nullptr}, {"backup", nullptr}};
  }
  std::vector<FileUse> Files() const override { return {{"FILE", args_.file, FileRole::ImageIn}}; }

  void Prepare(const Report& /*report*/) override {
    lock_ = UseImageFile(args_.file, LockMode::Shared);
    image_ = LoadWholeImage(args_.file);
  }

  CoolDown Operate(Session& session) override {
    // A legacy pager's record takes the four bytes it lacks from FILE.
    read_ = ReadPagerRecord(session, image_);
    return kReadCoolDown;
  }

  VerbEnd Finish(Session& session, const Report& report) override {
    const std::optional<PagerRecord>& record = read_.record;
    const auto kept = record ? KeepRecordRead(*record, args_.noBackup) : std::nullopt;
    JsonPager(record ? std::optional(ReadId(record->image.data(), 0)) : std::nullopt, read_.result.answer);
    if (!record) {
      report.outcome(OutcomeText(read_.result));
      return {OperationExitCode(session, read_.result, false)};
    }
    const ImageDifferences differences = CompareImages(image_, record->image);
    if (JsonOutcome* json = JsonOutcome::Active()) {
      nlohmann::ordered_json found = DifferencesJson(differences);
      json->details()["matches"] = differences.empty();
      json->details()["fields"] = found["fields"];
      json->details()["bytes"] = found["bytes"];
      json->details()["not_kept"] = JsonNotKept(record->layout);
    }
    report.info("%s: %s-layout pager (answer 0x%02X), ID1 %07u", name_.c_str(), LayoutName(record->layout),
                static_cast<unsigned>(record->answer), static_cast<unsigned>(ReadId(record->image.data(), 0)));
    if (kept) report.info("kept in %s", kept->c_str());
    if (!report.quiet()) {
      // As diff prints them: FILE's value, then the pager's.
      PrintDifferences(differences, stdout);
      if (record->layout == Layout::Legacy) PrintNotKept(image_, stdout);
    }
    report.outcome(differences.empty() ? OutcomeText(read_.result) : kNotHeldText);
    return {differences.empty() ? kExitOk : kExitFailed};
  }

 private:
  const VerifyArgs& args_;
  const std::string name_;
  FileLock lock_;
  PagerImage image_{};
  RecordRead read_;
};

}  // namespace

void AddVerifyVerb(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand(
      "verify", "Read a pager and compare its record with an image file, field by field; the pager is not changed");
  auto args = std::make_shared<LinkArgs>();
  auto verify = std::make_shared<VerifyArgs>();
  verb->add_option("FILE", verify->file, "image file the pager should hold; - for standard input")
      ->required()
      ->check(NamesAFile());
  AddNoBackupOption(verb, verify->noBackup);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, verify] {
    Verify work(*verify);
    exitCode = RunPagerVerb(*args, work);
  });
}

}  // namespace zelpaq::cli
