/*
 * Looks up the benchmark named by the first argument in a table filled through registerBench, and
 * exits with the value it returns.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "Bench.h"

namespace shelf::bench {
namespace {
struct Entry {
  std::string summary;
  BenchFn fn;
};
std::map<std::string, Entry>& registry() {
  // Built on the first call, so a registration made during another file's static initialisation
  // finds it ready.
  static std::map<std::string, Entry> r;
  return r;
}
}  // namespace

bool registerBench(const std::string& name, const std::string& summary, BenchFn fn) {
  registry()[name] = Entry{summary, std::move(fn)};
  return true;
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  // Nearest rank, counted from 1: four samples at p = 0.5 give 2, the second smallest; p = 0 is
  // clamped up to 1.
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(samples.size())));
  return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

}  // namespace shelf::bench

int main(int argc, char** argv) {
  auto& reg = shelf::bench::registry();
  if (argc < 2 || reg.find(argv[1]) == reg.end()) {
    std::fprintf(stderr, "usage: shelfshot-bench NAME [args]\nbenchmarks:\n");
    for (const auto& [name, e] : reg) std::fprintf(stderr, "  %-10s %s\n", name.c_str(), e.summary.c_str());
    return argc < 2 ? 0 : 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  return reg[argv[1]].fn(args);
}
