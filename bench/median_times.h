// A console reporter that also keeps each benchmark's time per iteration
// (the median when runs are repeated), wall-clock and processor time, so that
// a benchmark program can end by comparing its benchmarks.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CMedianTimes : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double real;
    double processor;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
      m_Times[run.run_name.str()] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }

  // The times of a benchmark by its run name ("BM_Name/real_time"), when it ran.
  std::optional<Times> Of(const std::string& name) const {
    const auto found = m_Times.find(name);
    if (found == m_Times.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, Times> m_Times;
};
