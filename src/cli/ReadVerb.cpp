// SPDX-License-Identifier: GPL-3.0-or-later
// read: a pager's record into an image file, in the current layout.
#include <memory>
#include <string>

#include "KeptRecords.h"
#include "PagerVerb.h"
#include "PagerVerbs.h"
#include "StandardStreams.h"
#include "Verbs.h"
#include "files/FileLock.h"
#include "image/PagerImage.h"

namespace zelpaq::cli {

namespace {

struct ReadArgs {
  std::string out;
  std::string base;
  bool noBackup = false;
};

class Read : public PagerVerb {
 public:
  explicit Read(const ReadArgs& args) : args_(args), toStdout_(IsStandardStream(args.out)) {}

  std::string Name() const override { return "read"; }
  nlohmann::ordered_json JsonMembers() const override {
    return {{"file", OutName()}, {"id1", nullptr}, {"layout", nullptr}, {"answer", nullptr}, {"backup", nullptr}};
  }
  std::FILE* Lines() const override { return toStdout_ ? stderr : stdout; }
  std::vector<FileUse> Files() const override {
    return {{"OUT", args_.out, FileRole::ImageOut}, {"--base", args_.base, FileRole::ImageIn}};
  }

  void Prepare(const Report& /*report*/) override {
    outLock_ = UseImageFile(args_.out, LockMode::Exclusive);
    if (!args_.base.empty()) baseLock_ = UseImageFile(args_.base, LockMode::Shared);
    base_ = args_.base.empty() ? NewImage() : LoadWholeImage(args_.base, "--base");
    // OUT is known to be writable before the pager is touched.
    save_ = PrepareSave(args_.out);
  }

  CoolDown Operate(Session& session) override {
    read_ = ReadPagerRecord(session, base_);
    return kReadCoolDown;
  }

  VerbEnd Finish(Session& session, const Report& report) override {
    const std::optional<PagerRecord>& record = read_.record;
    // Kept first: whatever happens to OUT, the record is in the backups.
    const auto kept = record ? KeepRecordRead(*record, args_.noBackup) : std::nullopt;
    const bool saved = record && SaveReadRecord(*save_, record->image);
    JsonPager(record ? std::optional(ReadId(record->image.data(), 0)) : std::nullopt, read_.result.answer);
    if (saved) {
      report.info("%s: %s-layout pager (answer 0x%02X), ID1 %07u", OutName().c_str(), LayoutName(record->layout),
                  static_cast<unsigned>(record->answer), static_cast<unsigned>(ReadId(record->image.data(), 0)));
    }
    if (kept) report.info("kept in %s", kept->c_str());
    report.outcome(OutcomeText(read_.result));
    // A record that could not be saved is a failed read, though it was kept.
    return {OperationExitCode(session, read_.result, saved)};
  }

 private:
  std::string OutName() const { return toStdout_ ? kStdoutName : args_.out; }

  const ReadArgs& args_;
  const bool toStdout_;
  FileLock outLock_;
  FileLock baseLock_;
  PagerImage base_{};
  std::unique_ptr<ImageSave> save_;
  RecordRead read_;
};

}  // namespace

void AddReadVerb(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("read", "Read a pager into an image file (current layout)");
  auto args = std::make_shared<LinkArgs>();
  auto read = std::make_shared<ReadArgs>();
  verb->add_option("OUT", read->out, "image file to write; - for standard output (the lines then go to stderr)")
      ->required()
      ->check(NamesAFile());
  verb->add_option("--base", read->base,
                   "image giving the four bytes (42-45) a legacy pager lacks; default File > New's record")
      ->check(NamesAFile());
  AddNoBackupOption(verb, read->noBackup);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, read] {
    if (IsStandardStream(read->out) && args->report.json) {
      throw Exit{kExitUsage, "OUT - and --json both use standard output; give OUT a file name"};
    }
    Read work(*read);
    exitCode = RunPagerVerb(*args, work);
  });
}

}  // namespace zelpaq::cli
