/*
 * Finds, starts and measures the programs the benchmarks compare against, and prepares the folders
 * and files they need. Paths come from the arguments, the environment or the benchmark binary's
 * own folder, and are checked before use. Failures come back as values, not exceptions: an empty
 * string for a path, a negative number for a time or pid. Callers therefore have to test each
 * result before using it.
 */
#include "Reference.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "engine/prefs/PrefsStore.h"

extern char** environ;

namespace shelf::bench {

// The loop stops one short of the end, so a name given last without a value yields the fallback.
// The first match wins, and text that is not a number reads as 0.
int intArg(const std::vector<std::string>& args, const char* name, int fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return std::atoi(args[i + 1].c_str());
  return fallback;
}

std::string stringArg(const std::vector<std::string>& args, const char* name, const std::string& fallback) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == name) return args[i + 1];
  return fallback;
}

// The first source that gives a path decides: if that path is not executable the search ends
// there, without trying the next one.
std::string glrefPath(const std::vector<std::string>& args) {
  std::string path = stringArg(args, "--glref", "");
  if (path.empty())
    if (const char* env = std::getenv("SHELF_GLREF")) path = env;
  if (path.empty()) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) path = (self.parent_path() / "glref").string();
  }
  if (path.empty() || access(path.c_str(), X_OK) != 0) {
    std::fprintf(stderr,
                 "no reference program at \"%s\": build glref (see its header) and pass --glref PATH "
                 "or set SHELF_GLREF\n",
                 path.c_str());
    return "";
  }
  return path;
}

double glrefPassMs(const std::string& glref, int width, int height, int frames, const std::string& waitsPreload,
                   ShelfTaskSwitches* waits, long* waitFrames) {
  std::string cmd;
  // glref swaps 30 warm-up frames before the ones it times.
  if (waits) cmd = "LD_PRELOAD='" + waitsPreload + "' SHELF_THREAD_WAITS_SKIP=30 ";
  // The command goes through a shell, so the quotes keep a path with spaces in one piece. Only
  // stdout is read back.
  cmd += "'" + glref + "' " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(frames) +
         " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1.0;
  double ms = -1.0;
  bool counted = false;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    double v = 0;
    if (std::sscanf(line, "glref frame_ms=%lf", &v) == 1) ms = v;
    long n = 0;
    // Parsed into a local and copied out only when all ten fields match, so the caller's struct is
    // never half filled.
    ShelfTaskSwitches w{};
    if (waits && std::sscanf(line,
                             "thread-waits frames=%ld main=%ld main_preempted=%ld raster=%ld raster_preempted=%ld "
                             "raster_threads=%d other=%ld other_preempted=%ld main_ns=%lld raster_ns=%lld",
                             &n, &w.mainWaits, &w.mainPreempted, &w.rasterWaits, &w.rasterPreempted,
                             &w.rasterThreads, &w.otherWaits, &w.otherPreempted, &w.mainRunNs, &w.rasterRunNs) == 10) {
      *waits = w;
      if (waitFrames) *waitFrames = n;
      counted = true;
    }
  }
  // A failing exit discards a time already printed, and so does a missing count when waits were
  // asked for. If no time line was read, ms is still -1.
  if (pclose(p) != 0 || (waits && !counted)) return -1.0;
  return ms;
}

std::string threadWaitsPreload() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string path = ec ? std::string() : (self.parent_path() / "shelfshot-thread-waits.so").string();
  if (path.empty() || access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "no thread-wait counter at \"%s\": build the shelfshot-thread-waits target\n", path.c_str());
    return "";
  }
  return path;
}

// argv[0] has to be a path, since posix_spawn does not search PATH. The pointers borrow argv's
// strings, which only need to last until the call returns. The caller has to wait for the child,
// as timeProcessMs does.
pid_t spawnQuiet(const std::vector<std::string>& argv, int logFd) {
  std::vector<char*> cargs;
  for (const std::string& a : argv) cargs.push_back(const_cast<char*>(a.c_str()));
  cargs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // File actions run in the child in the order they were added; the parent's own descriptors stay
  // as they are.
  if (logFd >= 0) posix_spawn_file_actions_adddup2(&actions, logFd, 3);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

double timeProcessMs(const std::vector<std::string>& argv, long* peakKb) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = spawnQuiet(argv);
  if (pid < 0) return -1.0;
  int status = 0;
  struct rusage usage {};
  // wait4 rather than waitpid, because it also returns this one child's resource usage. Linux
  // gives ru_maxrss in KB, and it is stored even when the child exits with a failure.
  if (wait4(pid, &status, 0, &usage) != pid) return -1.0;
  if (peakKb) *peakKb = usage.ru_maxrss;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

std::string makeTempDir(const std::string& prefix) {
  std::error_code ec;
  const std::filesystem::path root = std::filesystem::temp_directory_path(ec);  // TMPDIR first
  if (ec) return {};
  std::string pattern = (root / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's inside pattern itself, so pattern then holds the real name.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The inner block releases the store once it is saved, before a program started on dataDir could
// open it.
std::string prepareReturningPlayer(const std::string& dataDir) {
  {
    auto prefs = PrefsStore::open(dataDir);
    prefs->setInt("IsCheckTerms", 1);
    prefs->save();
  }
  const std::string settings = (std::filesystem::path(dataDir) / "returning.toml").string();
  std::ofstream(settings) << "[notifications]\npermission = \"allowed\"\n";
  return settings;
}

std::string rasteriserThreads() {
  const char* v = std::getenv("LP_NUM_THREADS");
  // A variable that is set but empty counts as unset.
  return v && *v ? v : "unset";
}

// An empty set gives 0 instead of dividing by zero.
double mean(const std::vector<double>& samples) {
  if (samples.empty()) return 0.0;
  return std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
}

}  // namespace shelf::bench
