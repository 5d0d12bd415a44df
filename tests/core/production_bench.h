// SPDX-License-Identifier: GPL-3.0-or-later
// A production run on the bench (the virtual pager on the virtual clock), and
// a scratch folder with a production log whose rows are timed by a counter.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image/FormFields.h"
#include "ops/ProductionLog.h"
#include "ops/ProductionRun.h"
#include "ops_test_support.h"
#include "temp_dir_test.h"

namespace zelpaq::test {

struct ProductionBench {
  explicit ProductionBench(WireFaults faults = {}, ProtocolConfig config = {}) : bench(config, faults) {
    image = NewImage();
    WriteId(image, 0, 12340);
    options.port = kBase;
    options.password = kPassword;
    options.autoIdStep = 10;
  }
  // The number of pagers written; the whole result in `result`.
  int go() {
    result = RunProduction(bench.ops, bench.lport, bench.host, image, options, stop, [&](const PassReport& r) {
      reports.push_back(r);
      passEnds.push_back(bench.clock.now());
      pumpsAtEnd.push_back(bench.host.pumps());
      if (stopAtPass && r.pass == *stopAtPass) stop.requestAfterPass();
      if (also) also(r);
    });
    return result.written;
  }
  // Virtual time and pumps between the end of pass n (1-based) and the start of the next.
  Nanos pauseAfter(int n) const { return bench.host.resetTimes().at(n) - passEnds.at(n - 1); }
  int pumpsAfter(int n) const { return bench.host.resetPumps().at(n) - pumpsAtEnd.at(n - 1); }

  Bench bench;
  PagerImage image;
  ProductionOptions options;
  Stop stop;
  std::optional<int> stopAtPass;
  std::function<void(const PassReport&)> also;  // after each pass, before its row
  std::vector<PassReport> reports;
  std::vector<Nanos> passEnds;
  std::vector<int> pumpsAtEnd;
  ProductionResult result;
};

class ProductionLogRun : public TempDirTest {
 protected:
  // Times from a counter, so that each row's time is known.
  std::unique_ptr<ProductionLog> OpenLog() {
    return std::make_unique<ProductionLog>(path("run.csv"), [this] { return "t" + std::to_string(++rowsTimed_); });
  }
  std::string LogText() const {
    std::ifstream in(path("run.csv"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A run of `count` pagers from `start` with step 10 and the log.
  ProductionResult Run(std::uint32_t start, int count, WireFaults faults = {}, int stopAtPass = 0) {
    auto log = OpenLog();
    ProductionBench run(faults);
    WriteId(run.image, 0, start);
    run.options.count = count;
    run.options.log = log.get();
    if (stopAtPass > 0) run.stopAtPass = stopAtPass;
    run.go();
    return run.result;
  }
  int rowsTimed_ = 0;
};

}  // namespace zelpaq::test
