/* Preloaded into a program (LD_PRELOAD) by the start-up benchmark, the game and glref alike, so
   both are timed the same way: the first SDL_GL_SwapWindow is passed on, then glFinish waits
   until that frame is drawn, and the moment (CLOCK_MONOTONIC, nanoseconds) is written as
   "first-frame NS\n" to the descriptor named by SHELF_FIRST_FRAME_FD. With SHELF_FIRST_FRAME_EXIT
   set the program ends there (glref's later frames are not part of its start). */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "../RealSwap.h"

typedef void (*FinishFn)(void);

static int s_done;

void SDL_GL_SwapWindow(SDL_Window* window) {
  shelfRealSwap(window);
  if (s_done) return;
  s_done = 1;
  void* finishSym = SDL_GL_GetProcAddress("glFinish");
  FinishFn finish;
  memcpy(&finish, &finishSym, sizeof finish);
  if (finish) finish();
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* fd = getenv("SHELF_FIRST_FRAME_FD");
  if (fd && *fd) {
    char line[64];
    const int n = snprintf(line, sizeof line, "first-frame %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    if (write(atoi(fd), line, (size_t)n) != n) _exit(3);
  }
  if (getenv("SHELF_FIRST_FRAME_EXIT")) _exit(0);
}
