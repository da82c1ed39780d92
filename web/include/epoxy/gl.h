#pragma once
// The browser build's stand-in for libepoxy: WebGL 2 is OpenGL ES 3.0, whose functions
// emscripten links directly, so only epoxy's two questions about the context are answered here.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }

// Desktop-only names the renderer uses behind an epoxy_is_desktop_gl() check (GL ES always
// takes the point size from the shader).
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
