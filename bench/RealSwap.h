/* For a module preloaded in front of SDL (LD_PRELOAD) that wraps SDL_GL_SwapWindow: the real
   one, looked up once in the libraries after this module. */
#ifndef SHELF_BENCH_REAL_SWAP_H
#define SHELF_BENCH_REAL_SWAP_H
#include <SDL.h>
#include <dlfcn.h>
#include <string.h>

typedef void (*ShelfSwapFn)(SDL_Window*);

static inline void shelfRealSwap(SDL_Window* window) {
  static ShelfSwapFn real;
  if (!real) {
    void* sym = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    memcpy(&real, &sym, sizeof real);
  }
  real(window);
}

#endif
