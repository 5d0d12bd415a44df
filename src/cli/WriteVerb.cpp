// SPDX-License-Identifier: GPL-3.0-or-later
// write: an image file into a pager, verified and confirmed.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "KeptRecords.h"
#include "PagerVerb.h"
#include "PagerVerbs.h"
#include "StandardStreams.h"
#include "Verbs.h"
#include "files/FileLock.h"
#include "image/PagerImage.h"
#include "ops/LoggedWrite.h"
#include "ops/ProductionLog.h"
#include "ops/ReadBack.h"

namespace zelpaq::cli {

namespace {

struct WriteArgs {
  std::string file;
  std::string log;
  bool readAfter = false;
  bool backupFirst = false;
};

// The production log's rules for a single pager: an ID it shows written is
// refused before the pager is touched, and the pass's rows go in around it.
std::unique_ptr<ProductionLog> OpenWriteLog(const std::string& path, const PagerImage& image) {
  if (path.empty()) return nullptr;
  auto log = std::make_unique<ProductionLog>(path);
  if (auto duplicate = DuplicateId(log->written(), ReadId(image.data(), 0), Id1Enabled(image))) {
    throw Exit{kExitUsage, *duplicate + ": not written. Give FILE an ID1 the log does not hold."};
  }
  try {
    log->Reserve();
  } catch (const ProductionLogError& e) {
    throw Exit{kExitUsage, std::string(e.what()) + ": not written"};
  }
  return log;
}

// --json: whether the pager was read back after the write, and whether it
// held the image (null where no record was read).
void JsonReadBack(const std::optional<ReadBack>& back) {
  if (JsonOutcome* json = JsonOutcome::Active()) {
    const bool read = back && (back->result == ReadBackResult::Held || back->result == ReadBackResult::Differs);
    json->details()["read_back"] = read;
    json->details()["read_back_matched"] =
        read ? nlohmann::ordered_json(back->result == ReadBackResult::Held) : nlohmann::ordered_json(nullptr);
  }
}

class Write : public PagerVerb {
 public:
  explicit Write(const WriteArgs& args) : args_(args), name_(IsStandardStream(args.file) ? kStdinName : args.file) {}

  std::string Name() const override { return "write"; }
  nlohmann::ordered_json JsonMembers() const override {
    return {{"file", name_},     {"id1", nullptr},     {"layout", nullptr},
            {"answer", nullptr}, {"read_back", false}, {"read_back_matched", nullptr},
            {"backup", nullptr}};
  }
  std::vector<FileUse> Files() const override {
    return {{"FILE", args_.file, FileRole::ImageIn}, {"--log", args_.log, FileRole::Output}};
  }

  void Prepare(const Report& /*report*/) override {
    lock_ = UseImageFile(args_.file, LockMode::Shared);
    image_ = LoadWholeImage(args_.file);
    log_ = OpenWriteLog(args_.log, image_);
  }

  CoolDown Operate(Session& session) override {
    if (args_.backupFirst && !BackUpFirst(session)) return kReadCoolDown;
    std::function<ReadBack()> readBack;
    if (args_.readAfter) {
      readBack = [&] {
        return ReadBackAfterWrite(*session.ops, session.link->lport(), *session.host, session.link->base(),
                                  session.password.data(), image_);
      };
    }
    // A write gives its ID to one pager: no auto-ID step of 0 here.
    done_ =
        WriteWithLog(*session.ops, session.link->base(), session.password.data(), image_, log_.get(), false, readBack);
    // After a read back, the pager rests as after a read.
    return done_.readBack ? kReadCoolDown : kWriteCoolDown;
  }

  VerbEnd Finish(Session& session, const Report& report) override {
    if (backup_) {
      if (!backup_->record) {
        // Nothing was written: the read's outcome and exit code.
        JsonPager(std::nullopt, backup_->result.answer);
        report.outcome(OutcomeText(backup_->result));
        std::string why = "--backup-first: the pager could not be read, so nothing was written";
        if (backup_->result.fault) why += " (" + *backup_->result.fault + ")";
        return {OperationExitCode(session, backup_->result, false), why};
      }
      if (!kept_) return {kExitFailed, "--backup-first: the pager's record could not be kept, so nothing was written"};
      report.info("the pager's record before the write, ID1 %07u, kept in %s",
                  static_cast<unsigned>(ReadId(backup_->record->image.data(), 0)), kept_->c_str());
    }
    const std::optional<ReadBack>& back = done_.readBack;
    if (done_.write.answer >= 0) JsonPager(ReadId(image_.data(), 0), done_.write.answer);
    JsonReadBack(back);
    if (done_.ok) {
      report.info("%s written: %s-layout pager, ID1 %07u", name_.c_str(), AnswerLayoutName(done_.write.answer),
                  static_cast<unsigned>(ReadId(image_.data(), 0)));
      if (back) report.info("%s", ReadBackDetail(*back).c_str());
    }
    const bool stopped = back ? back->result == ReadBackResult::Stopped : done_.write.stopped;
    if (done_.started) {
      report.outcome(back && !stopped ? ReadBackText(*back) : stopped ? kStoppedOutcome : OutcomeText(done_.write));
    }
    // A log that lost a row fails the write: the pager's outcome stands above.
    if (done_.logError) throw Exit{kExitFailed, *done_.logError};
    const int code = stopped && session.stopSignal != 0 ? StoppedExitCode(session.stopSignal)
                     : done_.ok                         ? kExitOk
                                                        : kExitFailed;
    // What the outcome line cannot say: what the read back found, or what failed behind the port.
    std::optional<std::string> why = done_.write.fault;
    if (!done_.ok && back && !stopped) why = ReadBackDetail(*back);
    return {code, why};
  }

 private:
  const WriteArgs& args_;
  const std::string name_;
  FileLock lock_;
  PagerImage image_{};
  std::unique_ptr<ProductionLog> log_;
  LoggedWrite done_;
  std::optional<RecordRead> backup_;  // --backup-first: the read before the write
  std::optional<std::filesystem::path> kept_;

  // --backup-first: the pager read and its record kept before it is written;
  // false when the pager may not be written (the read failed, or the record
  // could not be kept: the pager then still holds its old one). The pager
  // then rests as after a read.
  bool BackUpFirst(Session& session) {
    backup_ = ReadPagerRecord(session, image_);
    if (!backup_->record) return false;
    kept_ = KeepRecordRead(*backup_->record, false);
    if (!kept_) return false;
    RestAfter(session, kReadCoolDown);
    RestBefore(session);
    return true;
  }
};

}  // namespace

void AddWriteVerb(CLI::App& app, int& exitCode) {
  auto* verb = app.add_subcommand("write", "Write an image file into a pager, verify and confirm it");
  auto args = std::make_shared<LinkArgs>();
  auto write = std::make_shared<WriteArgs>();
  verb->add_option("FILE", write->file, "image file to write; - for standard input")->required()->check(NamesAFile());
  verb->add_option("--log", write->log,
                   "production log: the pass's rows go in as a rewrite's do; an ID it shows written is refused")
      ->check(NamesAnOutputFile("the log"));
  AddReadAfterOption(verb, write->readAfter);
  AddBackupFirstOption(verb, write->backupFirst);
  AddLinkOptions(verb, *args);
  AddReportOptions(verb, args->report);
  verb->callback([&exitCode, args, write] {
    Write work(*write);
    exitCode = RunPagerVerb(*args, work);
  });
}

}  // namespace zelpaq::cli
