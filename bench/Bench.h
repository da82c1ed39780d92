#pragma once
// Benchmarks register themselves by name; `shelfshot-bench NAME [args]` runs one.
// Each prints its figures last, on one line: `NAME key=value key=value ...`.
#include <functional>
#include <string>
#include <vector>

namespace shelf::bench {

using BenchFn = std::function<int(const std::vector<std::string>& args)>;

/// Adds a benchmark under `name`; returns true so it can initialise a static.
bool registerBench(const std::string& name, const std::string& summary, BenchFn fn);

/// Median (p = 0.5), p99 (p = 0.99) ... of the samples, by nearest rank.
double percentile(std::vector<double> samples, double p);

}  // namespace shelf::bench

#define SHELF_BENCH(name, summary)                                                                            \
  static int shelfBench_##name(const std::vector<std::string>& args);                                         \
  static const bool shelfBenchReg_##name = ::shelf::bench::registerBench(#name, summary, &shelfBench_##name); \
  static int shelfBench_##name([[maybe_unused]] const std::vector<std::string>& args)
