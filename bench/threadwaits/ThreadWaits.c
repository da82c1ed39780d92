/* Preloaded into glref (LD_PRELOAD) by the booth benchmark: counts how often glref's threads
   waited over its measured frames, the way the benchmark counts the game's (TaskSwitches.c).
   The count starts after swap number SHELF_THREAD_WAITS_SKIP (glref's warm-up frames; 1 when
   unset) and ends at the program's exit, so it covers the frames swapped after that one, and is printed to stdout beside glref's own line as
   "thread-waits frames=N main=V main_preempted=I raster=V raster_preempted=I raster_threads=K
   other=V other_preempted=I main_ns=T raster_ns=T" (T: time on a core). */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../RealSwap.h"

#include "TaskSwitches.h"


static long s_swaps, s_skip = -1;
static int s_started;
static ShelfTaskSwitches s_begin;

void SDL_GL_SwapWindow(SDL_Window* window) {
  shelfRealSwap(window);
  if (s_skip < 0) {
    const char* skip = getenv("SHELF_THREAD_WAITS_SKIP");
    s_skip = skip && atol(skip) > 0 ? atol(skip) : 1;
  }
  if (++s_swaps == s_skip) s_started = shelf_task_switches(&s_begin);
}

__attribute__((destructor)) static void reportWaits(void) {
  if (!s_started) return;
  ShelfTaskSwitches end;
  if (!shelf_task_switches(&end)) return;
  const ShelfTaskSwitches d = shelf_task_switches_since(&s_begin, &end);
  char line[256];
  const int n = snprintf(line, sizeof line,
                         "thread-waits frames=%ld main=%ld main_preempted=%ld raster=%ld raster_preempted=%ld "
                         "raster_threads=%d other=%ld other_preempted=%ld main_ns=%lld raster_ns=%lld\n",
                         s_swaps - s_skip, d.mainWaits,
                         d.mainPreempted, d.rasterWaits, d.rasterPreempted, d.rasterThreads, d.otherWaits,
                         d.otherPreempted, d.mainRunNs, d.rasterRunNs);
  if (n > 0 && write(1, line, (size_t)n) != n) _exit(3);
}
