#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/render/GlName.h"
#include "engine/render/GpuResources.h"

namespace shelf {
namespace {

// Uploads and sub-uploads must not disturb whatever texture the caller has bound.
class KeepTextureBinding {
 public:
  // The query and the restore both act on the active texture unit, so that unit must not change
  // while this object lives.
  KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_name); }
  ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_name)); }

 private:
  GLint m_name = 0;
};

// Pictures from later() still to be made, oldest first; only the drawing thread touches it.
std::deque<std::weak_ptr<Texture>>& pending() {
  static std::deque<std::weak_ptr<Texture>> list;
  return list;
}

// Pictures whose pixels live on the GPU alone, to be read back before their context goes.
struct GpuOnly {
  std::mutex mutex;
  std::unordered_set<const Texture*> set;
};
GpuOnly& gpuOnly() {
  static GpuOnly* g = new GpuOnly;  // never destroyed: textures may outlive static teardown
  return *g;
}
// The set holds plain addresses, so a picture has to be taken out with forget() before it is
// destroyed.
void remember(const Texture* t) {
  std::lock_guard lock(gpuOnly().mutex);
  gpuOnly().set.insert(t);
}
void forget(const Texture* t) {
  std::lock_guard lock(gpuOnly().mutex);
  gpuOnly().set.erase(t);
}

// Once the last waiting picture is made or readied, the start-up's passing allocations (shader
// compiles, pictures drawn and dropped, decoded files) are long freed; the allocator would keep
// them for the run.
void trimFreedHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);  // about half a millisecond, once the pictures are through
#endif
}

}  // namespace

std::shared_ptr<Texture> Texture::later(int w, int h, std::function<std::shared_ptr<Texture>()> make,
                                       std::function<bool()> ahead) {
  auto t = std::make_shared<Texture>(w, h);
  t->m_make = std::move(make);
  t->m_ahead = std::move(ahead);
  pending().push_back(t);
  return t;
}

std::shared_ptr<Texture> Texture::whenShown(int w, int h, std::function<std::shared_ptr<Texture>()> make) {
  auto t = std::make_shared<Texture>(w, h);
  t->m_remake = make;
  t->m_make = std::move(make);
  return t;
}

void Texture::release() {
  if (!m_remake || m_make) return;
  if (m_onGpuOnly) forget(this);
  m_onGpuOnly = false;
  if (m_gl != 0 && m_context == gpu::contextGeneration()) gpu::release(gpu::Kind::Texture, m_gl);
  m_gl = 0;
  std::vector<uint8_t>().swap(m_pixels);
  m_dirty = true;
  m_filterDirty = true;
  m_make = m_remake;
}

bool Texture::makeNextPending() {
  auto& list = pending();
  if (list.empty()) return false;
  while (!list.empty()) {
    std::shared_ptr<Texture> t = list.front().lock();
    list.pop_front();
    if (!t || !t->m_make) continue;
    // Readied ahead, the picture is made by the frame that first shows it, if any does.
    if (auto ahead = std::move(t->m_ahead); !ahead || !ahead()) t->makeNow();
    t->m_ahead = nullptr;
    if (list.empty()) trimFreedHeap();
    return true;
  }
  trimFreedHeap();
  return false;
}

size_t Texture::pendingCount() {
  size_t n = 0;
  for (const auto& w : pending())
    if (auto t = w.lock(); t && t->m_make) ++n;
  return n;
}

void Texture::makeNow() const {
  auto make = std::move(m_make);
  m_make = nullptr;
  m_ahead = nullptr;
  std::shared_ptr<Texture> made = make ? make() : nullptr;
  if (!made) return;
  made->makeNow();  // a picture made of a later() one
  m_width = made->m_width;
  m_height = made->m_height;
  m_pixels = std::move(made->m_pixels);
  if (m_gl != 0 && m_context == gpu::contextGeneration()) gpu::release(gpu::Kind::Texture, m_gl);
  if (m_onGpuOnly) forget(this);
  m_gl = made->m_gl;
  m_context = made->m_context;
  m_adopted = made->m_adopted;
  m_onGpuOnly = made->m_onGpuOnly;
  if (m_onGpuOnly) {
    forget(made.get());
    remember(this);
    made->m_onGpuOnly = false;
  }
  made->m_gl = 0;  // ours now: its destructor must not free it
  m_dirty = !m_pixels.empty();
  m_filterDirty = true;
}

void Texture::saveAllToCpu() {
  std::vector<const Texture*> all;
  {
    std::lock_guard lock(gpuOnly().mutex);
    all.assign(gpuOnly().set.begin(), gpuOnly().set.end());
    gpuOnly().set.clear();
  }
  for (const Texture* t : all) {
    if (t->m_remake) {
      // Made again when next shown, rather than kept.
      const_cast<Texture*>(t)->release();
      continue;
    }
    t->m_onGpuOnly = false;
    if (!t->readBack(t->m_pixels)) continue;
    t->m_dirty = true;  // uploaded again by whatever context comes next
  }
}

void Texture::dropPixels() const {
  if (m_pixels.empty()) return;
  // clear() would keep the memory; swapping with an empty vector really frees it, and cpuBytes()
  // then reports 0.
  std::vector<uint8_t>().swap(m_pixels);
  if (!m_onGpuOnly) remember(this);
  m_onGpuOnly = true;
}

Texture::Texture(int w, int h) : m_width(std::max(1, w)), m_height(std::max(1, h)) {}

Texture::~Texture() {
  if (m_onGpuOnly) forget(this);
  if (m_gl != 0 && m_context == gpu::contextGeneration()) gpu::release(gpu::Kind::Texture, m_gl);
}

std::shared_ptr<Texture> Texture::fromRgba(int w, int h, const uint8_t* rgba) {
  auto t = std::make_shared<Texture>(w, h);
  const size_t bytes = size_t(t->m_width) * size_t(t->m_height) * 4;
  t->m_pixels.assign(bytes, 0);
  // The constructor raises sizes below 1 to 1, and then the source rows no longer match. A 0 x 5
  // request becomes 1 x 5, 20 bytes left transparent, and `rgba` is not read.
  if (rgba && w == t->m_width && h == t->m_height) std::memcpy(t->m_pixels.data(), rgba, bytes);
  if (gpu::contextAlive()) t->upload();
  return t;
}

std::shared_ptr<Texture> Texture::adoptGl(uint32_t glName, int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  t->m_gl = glName;
  t->m_adopted = true;
  t->m_dirty = false;
  t->m_context = gpu::contextGeneration();
  return t;
}

uint32_t Texture::glId() const {
  // Tested before the maker, so without a context a later() picture goes on waiting.
  if (!gpu::contextAlive()) return 0;
  if (m_make) makeNow();
  if (m_gl != 0 && m_context != gpu::contextGeneration()) {
    // Made under a context that is gone: the name means nothing now.
    m_gl = 0;
    m_dirty = true;
    m_filterDirty = true;
  }
  // An adopted texture has no CPU copy to send and keeps the filtering it came with. After its
  // context has gone this returns 0.
  if (m_adopted) return m_gl;
  if (m_gl == 0 || m_dirty || m_filterDirty) upload();
  return m_gl;
}

void Texture::upload() const {
  // Work remains only if there are pixels to send, or if the texture lives on the GPU alone and
  // just its filter changed.
  if (m_pixels.empty() && (m_gl == 0 || !m_onGpuOnly)) return;
  KeepTextureBinding keep;
  if (m_gl == 0) {
    GLuint name = 0;
    glGenTextures(1, &name);
    m_gl = name;
    m_context = gpu::contextGeneration();
    // A new name has neither storage nor filter settings, so both steps below must run.
    m_dirty = true;
    m_filterDirty = true;
  }
  glBindTexture(GL_TEXTURE_2D, m_gl);
  if (m_dirty && !m_pixels.empty()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_pixels.data());
    m_dirty = false;
    dropPixels();
  }
  if (m_filterDirty) {
    // There are no mipmaps, so the minifying filter must be one that does not ask for them; GL's
    // default does, and would leave the texture incomplete.
    const GLint filter = m_smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_filterDirty = false;
  }
}

void Texture::updateRegion(int x, int y, int w, int h, const uint8_t* rgba) {
  if (m_make) makeNow();
  if (m_adopted || !rgba) return;
  // Clip to the picture; the source rows keep their full width `w`.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // The far edges are exclusive. On a picture 100 wide, x = 95 with w = 10 gives x1 = 100, so 5
  // columns are written.
  const int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
  if (x0 >= x1 || y0 >= y1) return;
  if (m_onGpuOnly) {
    if (m_gl != 0 && gpu::contextAlive() && m_context == gpu::contextGeneration()) {
      KeepTextureBinding keep;
      glBindTexture(GL_TEXTURE_2D, m_gl);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0 - x);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, y0 - y);
      glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0 - x);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      return;
    }
    // Its context went without reading it back: the rest of the picture is lost.
    forget(this);
    m_onGpuOnly = false;
    m_pixels.assign(size_t(m_width) * size_t(m_height) * 4, 0);
  }
  for (int row = y0; row < y1; ++row) {
    // Skips the source pixels cut off on the left. With x = -3 and w = 10, x0 is 0 and each row is
    // read from its fourth pixel, while the step between rows stays 10.
    const uint8_t* src = rgba + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * 4;
    std::memcpy(&m_pixels[(size_t(row) * size_t(m_width) + size_t(x0)) * 4], src, size_t(x1 - x0) * 4);
  }
  m_dirty = true;  // uploaded whole by the next glId()
}

void Texture::setSmooth(bool smooth) {
  if (smooth == m_smooth) return;
  m_smooth = smooth;
  m_filterDirty = true;
}

std::vector<uint8_t> Texture::readRgba() const {
  if (m_make) makeNow();
  // The CPU copy comes first because readBack() goes through glId(), which would upload the pixels
  // and free them.
  if (!m_pixels.empty()) return m_pixels;
  std::vector<uint8_t> out;
  readBack(out);
  return out;
}

bool Texture::readBack(std::vector<uint8_t>& out) const {
  const uint32_t name = glId();
  if (name == 0) return false;
  GLint oldRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &oldRead);
  // The texture is read through a framebuffer of its own. Only the read binding changes, so the
  // caller's draw target stays as it was.
  GlFramebuffer fbo;
  glGenFramebuffers(1, fbo.out());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo.get());
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
  const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // If the framebuffer is incomplete, `out` is left untouched and the caller gets false.
  if (complete) {
    out.resize(size_t(m_width) * size_t(m_height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(oldRead));
  return complete;
}

}  // namespace shelf
