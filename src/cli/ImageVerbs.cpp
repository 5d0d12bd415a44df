// SPDX-License-Identifier: GPL-3.0-or-later
// new, show, set, diff, keys: the verbs that work on image files and their keys.
#include <cstdio>
#include <iostream>
#include <array>
#include <memory>
#include <stdexcept>

#include "ImageFiles.h"
#include "ImageKeys.h"
#include "StandardStreams.h"
#include "Verbs.h"

namespace zelpaq::cli {

namespace {

void PrintFields(const PagerImage& image) {
  const auto fields = ShowImage(image);
  const auto codes = StoredCodes(image, fields);
  for (const ImageField& field : ImageFields()) {
    std::printf("%-22s %s\n", field.key.c_str(), ShownText(fields[field.key], CodeOf(codes, field.key)).c_str());
  }
}

// Fields whose shown values differ, then every differing bit that those
// fields' shown values do not account for, byte by byte; as one JSON object
// ({"fields": [...], "bytes": [...]}) or as lines.
int Diff(const PagerImage& a, const PagerImage& b, bool json) {
  const auto fa = ShowImage(a);
  const auto fb = ShowImage(b);
  const auto codesA = StoredCodes(a, fa);
  const auto codesB = StoredCodes(b, fb);
  std::array<std::uint8_t, kImageSize> explained{};
  nlohmann::ordered_json out = {{"fields", nlohmann::ordered_json::array()},
                                {"bytes", nlohmann::ordered_json::array()}};
  for (const ImageField& field : ImageFields()) {
    const auto& before = fa[field.key];
    const auto& after = fb[field.key];
    const auto codeA = CodeOf(codesA, field.key);
    const auto codeB = CodeOf(codesB, field.key);
    if (before == after && codeA == codeB) continue;
    nlohmann::ordered_json entry = {{"key", field.key}, {"a", before}, {"b", after}};
    if (codeA) entry["a_code"] = *codeA;
    if (codeB) entry["b_code"] = *codeB;
    out["fields"].push_back(entry);
    if (!json) {
      std::printf("%-22s %s -> %s\n", field.key.c_str(), ShownText(before, codeA).c_str(),
                  ShownText(after, codeB).c_str());
    }
    for (const FieldBits& part : field.bits) explained[part.byte] |= part.shown;
  }
  for (std::size_t i = 0; i < kImageSize; ++i) {
    if (((a[i] ^ b[i]) & ~explained[i]) == 0) continue;
    out["bytes"].push_back({{"byte", i}, {"a", a[i]}, {"b", b[i]}});
    if (!json) std::printf("byte %-17zu %02x -> %02x\n", i, a[i], b[i]);
  }
  if (json) std::cout << out.dump(2) << "\n";
  return static_cast<int>(out["fields"].size() + out["bytes"].size());
}

}  // namespace

void AddImageVerbs(CLI::App& app, int& exitCode) {
  auto* create = app.add_subcommand("new", "Write the built-in default image (File > New) to FILE");
  auto createFile = std::make_shared<std::string>();
  create->add_option("FILE", *createFile, "Image file to write (.psg); - for standard output")
      ->required()
      ->check(NamesAFile());
  create->callback([createFile] {
    const FileLock lock = UseImageFile(*createFile, LockMode::Exclusive);
    SaveWholeImage(*createFile, NewImage());
  });

  auto* show = app.add_subcommand("show", "Print every field of an image file");
  auto showFile = std::make_shared<std::string>();
  auto showJson = std::make_shared<bool>(false);
  show->add_option("FILE", *showFile, "Image file (.psg); - for standard input")->required()->check(NamesAFile());
  show->add_flag(
      "--json", *showJson,
      "One JSON object with every field, the codes of values that do not tell their bits, and the raw bytes");
  show->callback([showFile, showJson] {
    const FileLock lock = UseImageFile(*showFile, LockMode::Shared);
    const PagerImage image = LoadWholeImage(*showFile);
    if (*showJson) {
      auto fields = ShowImage(image);
      fields["codes"] = StoredCodes(image, fields);
      fields["raw"] = HexBytes(image);
      std::cout << fields.dump(2) << "\n";
    } else {
      PrintFields(image);
    }
  });

  auto* set = app.add_subcommand("set", "Change fields of an image file: KEY=VALUE ...");
  auto setFile = std::make_shared<std::string>();
  auto assignments = std::make_shared<std::vector<std::string>>();
  auto out = std::make_shared<std::string>();
  set->add_option("FILE", *setFile, "Image file (.psg); - reads standard input and writes standard output")
      ->required()
      ->check(NamesAFile());
  set->add_option("ASSIGNMENTS", *assignments, "KEY=VALUE pairs, with the keys below")->required();
  set->add_option("-o,--output", *out, "Write the result here instead of FILE; - for standard output")
      ->check(NamesAFile());
  set->callback([setFile, assignments, out] {
    // Held from the read to the save, so that two changes to one file made
    // at once cannot lose one of them.
    const FileLock inLock = UseImageFile(*setFile, out->empty() ? LockMode::Exclusive : LockMode::Shared);
    const FileLock outLock = out->empty() ? FileLock() : UseImageFile(*out, LockMode::Exclusive);
    PagerImage image = LoadWholeImage(*setFile);
    for (const std::string& assignment : *assignments) {
      const auto eq = assignment.find('=');
      if (eq == std::string::npos) throw Exit{kExitUsage, "'" + assignment + "' is not KEY=VALUE"};
      try {
        SetImageField(image, assignment.substr(0, eq), assignment.substr(eq + 1));
      } catch (const std::invalid_argument& e) {
        throw Exit{kExitUsage, e.what()};
      }
    }
    SaveWholeImage(out->empty() ? *setFile : *out, image);
  });

  auto* diff = app.add_subcommand("diff", "List the fields and bytes in which two image files differ");
  auto first = std::make_shared<std::string>();
  auto second = std::make_shared<std::string>();
  auto diffJson = std::make_shared<bool>(false);
  diff->add_option("A", *first, "Image file; - for standard input")->required()->check(NamesAFile());
  diff->add_option("B", *second, "Image file; - for standard input")->required()->check(NamesAFile());
  diff->add_flag("--json", *diffJson,
                 "One JSON object: \"fields\" (key, a, b, and a_code/b_code for values with no name) and "
                 "\"bytes\" (byte, a, b)");
  diff->callback([first, second, diffJson, &exitCode] {
    if (IsStandardStream(*first) && IsStandardStream(*second)) {
      throw Exit{kExitUsage, "A and B are both standard input; give at most one of them as -"};
    }
    const FileLock firstLock = UseImageFile(*first, LockMode::Shared);
    const FileLock secondLock = UseImageFile(*second, LockMode::Shared);
    const PagerImage a = LoadWholeImage(*first);
    const PagerImage b = LoadWholeImage(*second);
    if (Diff(a, b, *diffJson) > 0) exitCode = kExitFailed;
  });

  auto* keys = app.add_subcommand("keys", "List the keys of show and set, with their values and ranges");
  keys->callback([] { std::fputs(KeysTable().c_str(), stdout); });

  for (CLI::App* verb : {show, set, diff}) verb->footer(KeysHelp());
}

}  // namespace zelpaq::cli
