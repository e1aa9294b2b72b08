// Shared by the benchmark programs: a console reporter that keeps, for each benchmark, the
// median time over its repetitions (Google Benchmark's "median" aggregate when it reports one,
// else the median of the repetitions it saw), and default arguments that ask for repetitions.
#ifndef QV_BENCH_COMMON_MEDIAN_REPORT_H
#define QV_BENCH_COMMON_MEDIAN_REPORT_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

constexpr int kDefaultRepetitions = 5;

// The arguments with --benchmark_repetitions=5 and --benchmark_report_aggregates_only=true
// added unless the command line sets repetitions or aggregate reporting itself. The strings
// are static: Google Benchmark keeps pointers into them.
inline std::vector<char*> with_default_repetitions(int argc, char** argv) {
  static char repetitions[] = "--benchmark_repetitions=5";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  static_assert(kDefaultRepetitions == 5, "keep the default argument in step");
  std::vector<char*> args(argv, argv + argc);
  auto given = [&](const char* prefix) {
    return std::any_of(args.begin(), args.end(), [&](const char* a) {
      return std::strncmp(a, prefix, std::strlen(prefix)) == 0;
    });
  };
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_report_aggregates_only") && !given("--benchmark_display_aggregates_only"))
    args.push_back(aggregates);
  args.push_back(nullptr);  // argv[argc] stays null
  return args;
}

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const double seconds =
          r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const std::string name = r.run_name.str();
      if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
      if (r.run_type == Run::RT_Iteration) {
        samples_[name].push_back(seconds);
        repetitions_[name] = std::max(repetitions_[name], r.repetitions);
      } else if (r.aggregate_name == "median") {
        reported_[name] = seconds;
        repetitions_[name] = std::max(repetitions_[name], r.repetitions);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds an iteration, the median over the repetitions, for each benchmark in the order run.
  std::vector<std::pair<std::string, double>> medians() const {
    std::vector<std::pair<std::string, double>> out;
    for (const std::string& name : order_) {
      if (const auto it = reported_.find(name); it != reported_.end()) {
        out.emplace_back(name, it->second);
        continue;
      }
      const auto it = samples_.find(name);
      if (it == samples_.end()) continue;
      std::vector<double> s = it->second;
      std::sort(s.begin(), s.end());
      const std::size_t m = s.size() / 2;
      out.emplace_back(name, s.size() % 2 == 1 ? s[m] : 0.5 * (s[m - 1] + s[m]));
    }
    return out;
  }

  // The medians grouped by case: a benchmark named <case>/<library> gives the time of that
  // library in that case. Cases and libraries in the order run.
  struct Case {
    std::string name;
    std::map<std::string, double> seconds;  // by library
  };
  std::vector<Case> cases() const {
    std::vector<Case> out;
    for (const auto& [full, seconds] : medians()) {
      // A manually or real-time timed benchmark's name ends in its time kind: not a library.
      std::string name = full;
      for (const char* kind : {"/manual_time", "/real_time"})
        if (name.size() > std::strlen(kind) &&
            name.compare(name.size() - std::strlen(kind), std::string::npos, kind) == 0)
          name.erase(name.size() - std::strlen(kind));
      const auto cut = name.rfind('/');
      const std::string c = name.substr(0, cut);
      auto it = std::find_if(out.begin(), out.end(), [&c](const Case& e) { return e.name == c; });
      if (it == out.end()) it = out.insert(out.end(), Case{c, {}});
      it->seconds[name.substr(cut + 1)] = seconds;
    }
    return out;
  }

  // The closing table's first line, with the repetitions and the units; false when nothing was
  // timed (no table then).
  bool print_heading(const char* units) const {
    if (order_.empty()) return false;
    std::printf("\nMedian of %lld repetitions (%s); ours over the faster peer:\n",
                static_cast<long long>(repetitions()), units);
    return true;
  }

  // The fewest repetitions any benchmark had (what the medians are taken over).
  int64_t repetitions() const {
    int64_t least = 0;
    for (const auto& entry : repetitions_)
      if (least == 0 || entry.second < least) least = entry.second;
    return least;
  }

 private:
  std::map<std::string, std::vector<double>> samples_;
  std::map<std::string, double> reported_;
  std::map<std::string, int64_t> repetitions_;
  std::vector<std::string> order_;
};

}  // namespace bench

#endif
