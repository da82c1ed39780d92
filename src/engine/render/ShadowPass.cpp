#include "engine/render/ShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/RenderSystem.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/ShaderProgram.h"

namespace shelf {
namespace {
// Frames a caster stands still before it is baked: what is still knocked about keeps moving.
constexpr int kSettleFrames = 20;
// How far, in quarters of a texel, a caster that stands still from frame to frame may creep from
// where its shadow was baked before it is baked again: a texel, half the filter's width.
constexpr float kCreepSlack = 4.0f;
}  // namespace

ShadowPass::ShadowPass() = default;
ShadowPass::~ShadowPass() = default;

bool ShadowPass::ready(std::string& error) {
  if (m_depth) return true;
  m_depth = ShaderProgram::build(shaders::kDepthVertex, shaders::kDepthFragment, error);
  if (m_depth) m_mvp = m_depth->location("uModelLightViewProj");
  return m_depth != nullptr;
}

bool ShadowPass::moves(const Mat4& change, const Bounds& box, float slack) const {
  // A quarter of a texel across the map (which spans 2 in clip space) and a sliver of depth,
  // far below the filter's width and the depth bias.
  const float across = slack * 0.5f / float(std::max(1, m_live.size()));
  const float depth = slack * 1e-4f;
  for (int i = 0; i < 8; ++i) {
    const Vec4 d = change * Vec4(box.corner(i), 1.0f);
    if (std::abs(d.x) > across || std::abs(d.y) > across || std::abs(d.z) > depth) return true;
  }
  return false;
}

void ShadowPass::cover(const Mesh& mesh, const Mat4& model, int* rect) const {
  const Bounds b = mesh.bounds();
  const int size = m_live.size();
  for (int i = 0; i < 8; ++i) {
    const Vec4 c = m_lightViewProj * model * Vec4(b.corner(i), 1.0f);  // orthographic: w is 1
    // Two texels more each way for the filtered lookups beside an edge.
    const float x = (c.x * 0.5f + 0.5f) * float(size), y = (c.y * 0.5f + 0.5f) * float(size);
    rect[0] = std::min(rect[0], std::max(0, int(std::floor(x)) - 2));
    rect[1] = std::min(rect[1], std::max(0, int(std::floor(y)) - 2));
    rect[2] = std::max(rect[2], std::min(size, int(std::ceil(x)) + 2));
    rect[3] = std::max(rect[3], std::min(size, int(std::ceil(y)) + 2));
  }
}

void ShadowPass::draw(const ShadowMap& map, bool baked, FrameStats& stats, const int* rect, bool clear) const {
  map.bind();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin planes and open shapes cast from both sides
  glDisable(GL_BLEND);
  if (rect) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);  // within the scissor
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  m_depth->use();
  for (const Tracked& c : m_casters) {
    if (c.baked != baked) continue;
    // Into a square, only what covers some of it: mending a few texels of the bake does not
    // send the whole booth through the vertex stage.
    if (rect) {
      int r[4] = {m_live.size(), m_live.size(), 0, 0};
      cover(*c.mesh, c.drawnModel, r);
      if (r[2] <= rect[0] || r[0] >= rect[2] || r[3] <= rect[1] || r[1] >= rect[3]) continue;
    }
    ShaderProgram::set(m_mvp, m_lightViewProj * c.drawnModel);
    c.mesh->bind();
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += int(c.indexCount / 3);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
}

void ShadowPass::redrawAll(const std::vector<Caster>& casters, const Mat4& fit, FrameStats& stats) {
  // One that was here last frame, unmoved, keeps its count of still frames; on the very first
  // frame everything is taken as still (what moves comes out of the bake next frame).
  const bool first = m_casters.empty();
  std::vector<Tracked> old = std::move(m_casters);
  m_casters.clear();
  m_liveTexture = m_live.texture();
  m_lightViewProj = fit;
  for (const Caster& c : casters) {
    int still = first ? kSettleFrames : 0;
    for (const Tracked& o : old)
      if (o.id == c.id && o.mesh == c.mesh && o.indexCount == c.mesh->indices().size() &&
          !moves(fit * (c.model - o.lastModel), c.mesh->bounds())) {
        still = o.stillFrames + 1;
        break;
      }
    const bool baked = still >= kSettleFrames;
    m_casters.push_back({c.id, c.mesh, c.mesh->indices().size(), c.model, c.model, still, baked});
  }
  m_baked.begin();
  draw(m_baked, true, stats);
  m_live.copyFrom(m_baked);
  draw(m_live, false, stats);
}

bool ShadowPass::update(const std::vector<Caster>& casters, const Mat4& fit, const Bounds& casterBox, int mapSize,
                        Mat4& lightViewProj, FrameStats& stats) {
  if (!m_depth || !m_live.ensure(mapSize) || !m_baked.ensure(mapSize)) return false;
  if (m_live.texture() != m_liveTexture || m_casters.empty() || moves(fit - m_lightViewProj, casterBox)) {
    redrawAll(casters, fit, stats);
    lightViewProj = m_lightViewProj;
    return true;
  }
  // The same fit: work out the squares of texels that change. `bake`: where the baked map
  // changes (a baked caster moved away or left, one came to rest); `live`: where the live map
  // must be put back from the bake and the movers drawn again (the bake's square and wherever
  // a mover was or is now).
  const int size = m_live.size();
  int bake[4] = {size, size, 0, 0}, live[4] = {size, size, 0, 0};
  std::vector<Tracked> old = std::move(m_casters);
  m_casters.clear();
  std::vector<bool> kept(old.size(), false);
  size_t next = 0;  // casters mostly come in the same order as last frame
  for (const Caster& c : casters) {
    size_t at = old.size();
    for (size_t k = 0; k < old.size() && at == old.size(); ++k) {
      const size_t i = (next + k) % old.size();
      if (!kept[i] && old[i].id == c.id && old[i].mesh == c.mesh && old[i].indexCount == c.mesh->indices().size())
        at = i;
    }
    if (at == old.size()) {  // new here: a mover until it has stood still
      m_casters.push_back({c.id, c.mesh, c.mesh->indices().size(), c.model, c.model, 0, false});
      cover(*c.mesh, c.model, live);
      continue;
    }
    kept[at] = true;
    next = at + 1;
    Tracked t = old[at];
    const Bounds& local = t.mesh->bounds();
    t.stillFrames = moves(m_lightViewProj * (c.model - t.lastModel), local) ? 0 : t.stillFrames + 1;
    t.lastModel = c.model;
    const bool away = moves(m_lightViewProj * (c.model - t.drawnModel), local);
    // One that stands still from frame to frame but creeps (a body settling on a shelf) keeps
    // its baked shadow until it has strayed a texel from it, and is then baked again where it
    // is now, in this frame's square of the bake, not drawn as a mover first.
    const bool creeping = t.baked && away && t.stillFrames >= kSettleFrames;
    if (creeping) {
      if (moves(m_lightViewProj * (c.model - t.drawnModel), local, kCreepSlack)) {
        cover(*t.mesh, t.drawnModel, bake);
        t.drawnModel = c.model;
        cover(*t.mesh, t.drawnModel, bake);
      }
    } else if (t.baked && away) {
      // It leaves its shadow behind in the bake: out of the bake, drawn with the movers.
      cover(*t.mesh, t.drawnModel, bake);
      t.baked = false;
    } else if (!t.baked && t.stillFrames >= kSettleFrames) {
      cover(*t.mesh, t.drawnModel, live);  // where the live map last had it
      t.baked = true;
      t.drawnModel = c.model;
      cover(*t.mesh, t.drawnModel, bake);
    }
    if (!t.baked && away) {
      cover(*t.mesh, t.drawnModel, live);
      t.drawnModel = c.model;
      cover(*t.mesh, t.drawnModel, live);
    }
    m_casters.push_back(t);
  }
  for (size_t i = 0; i < old.size(); ++i)
    if (!kept[i]) cover(*old[i].mesh, old[i].drawnModel, old[i].baked ? bake : live);
  if (bake[0] < bake[2] && bake[1] < bake[3]) {
    draw(m_baked, true, stats, bake, true);
    for (int k = 0; k < 2; ++k) live[k] = std::min(live[k], bake[k]);
    for (int k = 2; k < 4; ++k) live[k] = std::max(live[k], bake[k]);
  }
  if (live[0] < live[2] && live[1] < live[3]) {
    m_live.copyFrom(m_baked, live[0], live[1], live[2], live[3]);
    draw(m_live, false, stats, live);
  }
  lightViewProj = m_lightViewProj;
  return true;
}

}  // namespace shelf
