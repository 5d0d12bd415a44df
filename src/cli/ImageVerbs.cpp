// SPDX-License-Identifier: GPL-3.0-or-later
// new, show, set, diff, keys: the verbs that work on image files and their keys.
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "Differences.h"
#include "ImageFiles.h"
#include "ImageKeys.h"
#include "StandardStreams.h"
#include "Verbs.h"

namespace zelpaq::cli {

namespace {

void PrintFields(const PagerImage& image) {
  for (const ShownField& shown : ShowFields(image)) {
    std::printf("%-22s %s\n", shown.field->key.c_str(), ShownFieldText(shown).c_str());
  }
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
    // Fields whose shown values differ, then every differing bit that those
    // fields' shown values do not account for, byte by byte.
    const ImageDifferences differences = CompareImages(a, b);
    if (*diffJson) {
      std::cout << DifferencesJson(differences).dump(2) << "\n";
    } else {
      PrintDifferences(differences, stdout);
    }
    if (!differences.empty()) exitCode = kExitFailed;
  });

  auto* keys = app.add_subcommand("keys", "List the keys of show and set, with their values and ranges");
  keys->callback([] { std::fputs(KeysTable().c_str(), stdout); });

  for (CLI::App* verb : {show, set, diff}) verb->footer(KeysHelp());
}

}  // namespace zelpaq::cli
