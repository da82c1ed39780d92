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
}  // namespace

ShadowPass::ShadowPass() = default;
ShadowPass::~ShadowPass() = default;

bool ShadowPass::ready(std::string& error) {
  if (m_depth) return true;
  m_depth = ShaderProgram::build(shaders::kDepthVertex, shaders::kDepthFragment, error);
  if (m_depth) m_mvp = m_depth->location("uModelLightViewProj");
  return m_depth != nullptr;
}

bool ShadowPass::moves(const Mat4& change, const Bounds& box) const {
  // A quarter of a texel across the map (which spans 2 in clip space) and a sliver of depth,
  // far below the filter's width and the depth bias.
  const float across = 0.5f / float(std::max(1, m_live.size()));
  const float depth = 1e-4f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                      (i & 4) ? box.max.z : box.min.z);
    const Vec4 d = change * Vec4(corner, 1.0f);
    if (std::abs(d.x) > across || std::abs(d.y) > across || std::abs(d.z) > depth) return true;
  }
  return false;
}

void ShadowPass::cover(const Mesh& mesh, const Mat4& model, int* rect) const {
  const Bounds b = mesh.bounds();
  const int size = m_live.size();
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    const Vec4 c = m_lightViewProj * model * Vec4(corner, 1.0f);  // orthographic: w is 1
    // Two texels more each way for the filtered lookups beside an edge.
    const float x = (c.x * 0.5f + 0.5f) * float(size), y = (c.y * 0.5f + 0.5f) * float(size);
    rect[0] = std::min(rect[0], std::max(0, int(std::floor(x)) - 2));
    rect[1] = std::min(rect[1], std::max(0, int(std::floor(y)) - 2));
    rect[2] = std::max(rect[2], std::min(size, int(std::ceil(x)) + 2));
    rect[3] = std::max(rect[3], std::min(size, int(std::ceil(y)) + 2));
  }
}

void ShadowPass::draw(const ShadowMap& map, bool baked, FrameStats& stats, const int* rect) const {
  map.bind();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // thin planes and open shapes cast from both sides
  glDisable(GL_BLEND);
  if (rect) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  m_depth->use();
  for (const Tracked& c : m_casters) {
    if (c.baked != baked) continue;
    ShaderProgram::set(m_mvp, m_lightViewProj * c.drawnModel);
    c.mesh->bind();
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += int(c.indexCount / 3);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
}

bool ShadowPass::update(const std::vector<Caster>& casters, const Mat4& fit, const Bounds& casterBox, int mapSize,
                        Mat4& lightViewProj, FrameStats& stats) {
  if (!m_depth || !m_live.ensure(mapSize) || !m_baked.ensure(mapSize)) return false;
  bool same = m_live.texture() == m_liveTexture && casters.size() == m_casters.size() &&
              !moves(fit - m_lightViewProj, casterBox);
  for (size_t i = 0; same && i < casters.size(); ++i)
    same = casters[i].mesh == m_casters[i].mesh && casters[i].mesh->indices().size() == m_casters[i].indexCount;
  bool rebake = !same, redraw = !same;
  if (!same) {
    // Start over with a new fit or a new set of casters (prizes come and go). One that was
    // here last frame, unmoved, keeps its count of still frames; on the very first frame
    // everything is taken as still (what moves comes out of the bake next frame).
    const bool first = m_casters.empty();
    std::vector<Tracked> old = std::move(m_casters);
    m_casters.clear();
    m_liveTexture = m_live.texture();
    m_lightViewProj = fit;
    for (const Caster& c : casters) {
      int still = first ? kSettleFrames : 0;
      for (const Tracked& o : old)
        if (o.mesh == c.mesh && !moves(fit * (c.model - o.lastModel), c.mesh->bounds())) {
          still = o.stillFrames + 1;
          break;
        }
      m_casters.push_back({c.mesh, c.mesh->indices().size(), c.model, c.model, still, still >= kSettleFrames});
    }
  } else {
    for (size_t i = 0; i < casters.size(); ++i) {
      Tracked& t = m_casters[i];
      const Mat4& now = casters[i].model;
      const Bounds& local = t.mesh->bounds();
      t.stillFrames = moves(m_lightViewProj * (now - t.lastModel), local) ? 0 : t.stillFrames + 1;
      t.lastModel = now;
      const bool away = moves(m_lightViewProj * (now - t.drawnModel), local);
      if (t.baked && away) rebake = true;                             // it left a shadow behind in the bake
      if (!t.baked && away) redraw = true;                            // a mover moved
      if (!t.baked && t.stillFrames == kSettleFrames) rebake = true;  // it came to rest
    }
  }
  if (rebake) {
    for (Tracked& t : m_casters) {
      t.baked = t.stillFrames >= kSettleFrames;
      if (t.baked) t.drawnModel = t.lastModel;
    }
    m_baked.begin();
    draw(m_baked, true, stats);
  }
  if (rebake) {
    for (Tracked& t : m_casters)
      if (!t.baked) t.drawnModel = t.lastModel;
    m_live.copyFrom(m_baked);
    draw(m_live, false, stats);
  } else if (redraw) {
    // Only the movers changed: the texels where they were and where they are now are put back
    // from the bake and drawn again; the rest of the map holds.
    const int size = m_live.size();
    int rect[4] = {size, size, 0, 0};
    for (Tracked& t : m_casters) {
      if (t.baked || !moves(m_lightViewProj * (t.lastModel - t.drawnModel), t.mesh->bounds())) continue;
      cover(*t.mesh, t.drawnModel, rect);
      t.drawnModel = t.lastModel;
      cover(*t.mesh, t.drawnModel, rect);
    }
    if (rect[0] < rect[2] && rect[1] < rect[3]) {
      m_live.copyFrom(m_baked, rect[0], rect[1], rect[2], rect[3]);
      draw(m_live, false, stats, rect);
    }
  }
  lightViewProj = m_lightViewProj;
  return true;
}

}  // namespace shelf
