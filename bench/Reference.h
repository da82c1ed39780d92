#pragma once
// The bare program the drawing figures are measured against, run beside them in the same run:
// `glref` (one full-screen lit, textured pass a frame through the same driver), found through
// --glref PATH, the SHELF_GLREF variable or beside the benchmark binary. Also the whole-process
// timing the start-up benchmark uses for both programs.
#include <sys/types.h>

#include <string>
#include <vector>

#include "threadwaits/TaskSwitches.h"

namespace shelf::bench {

/// The value after `name` in `args` (e.g. --frames 300), or `fallback`.
int intArg(const std::vector<std::string>& args, const char* name, int fallback);
std::string stringArg(const std::vector<std::string>& args, const char* name, const std::string& fallback);

/// The reference program's path; empty, with the reason printed, when there is none.
std::string glrefPath(const std::vector<std::string>& args);

/// Milliseconds of one glref pass at width x height over `frames` frames; < 0 when it fails.
/// With `waits` (and `waitsPreload`, the path of shelfshot-thread-waits.so), glref runs with
/// that preloaded and `waits` receives how often its threads waited over those frames (its
/// frame count in `waitFrames`), counted as the game's are.
double glrefPassMs(const std::string& glref, int width, int height, int frames,
                   const std::string& waitsPreload = {}, ShelfTaskSwitches* waits = nullptr,
                   long* waitFrames = nullptr);

/// The preloaded counter of glref's thread waits beside the benchmark binary; empty, with the
/// reason printed, when it is not there.
std::string threadWaitsPreload();

/// Starts argv with stdout and stderr to /dev/null and, with `logFd` >= 0, that descriptor as
/// the child's fd 3; the child's pid, or -1 when it cannot start.
pid_t spawnQuiet(const std::vector<std::string>& argv, int logFd = -1);

/// Runs argv to its end with stdout and stderr to /dev/null; wall milliseconds from the spawn
/// to the exit, < 0 when it cannot start or exits with a failure.
double timeProcessMs(const std::vector<std::string>& argv, long* peakKb = nullptr);
/// With `peakKb`, also the child's peak resident memory in KB.

/// A fresh directory named `prefix`-XXXXXX under TMPDIR (the system's temporary folder when
/// unset); empty when it cannot be made.
std::string makeTempDir(const std::string& prefix);

/// Makes `dataDir` a returning player's: the terms accepted in a real save file, the device's
/// notification question answered (in a settings file, whose path is returned for --settings).
std::string prepareReturningPlayer(const std::string& dataDir);

/// LP_NUM_THREADS as set, or "unset" (Mesa's llvmpipe then takes one thread per core).
std::string rasteriserThreads();

/// Mean of the samples.
double mean(const std::vector<double>& samples);

}  // namespace shelf::bench
