#pragma once
// The lit programs of the 3D renderer: one per combination of what a draw needs (unlit,
// textured, shadowed, how many point lights reach it), each built on first use. A software
// rasteriser pays for every path of a shader whether a pixel takes it or not, so each variant
// holds only its own. Also keeps each program's per-view uniforms current, set once per view.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SceneShaders.h"

namespace shelf {

class ShaderProgram;

/// What a draw needs from the lit shader.
struct LitVariant {
  bool unlit = false;
  bool textured = false;
  bool shadowed = false;
  int pointLights = 0;        ///< 0..kMaxPointLights; ignored when unlit
  bool vertexLights = false;  ///< lit per vertex (all but the shadow) instead of per pixel
  /// With vertexLights and no pointLights: the lanterns' light comes from vertex attribute 4.
  bool bakedLights = false;
};

/// The uniforms every draw of one view shares.
struct LitView {
  Mat4 viewProj{1.0f};
  Vec3 ambient{0.0f};
  Vec3 sunDirection{0.0f, 1.0f, 0.0f};
  Vec3 sunColor{0.0f};
  Mat4 shadowMatrix{1.0f};
  float shadowStrength = 0.0f;
  float shadowTexel = 0.0f;
};

class LitPrograms {
 public:
  /// Uniform locations of one variant, for the per-draw values.
  struct Program {
    std::unique_ptr<ShaderProgram> program;
    int model = -1, normalMatrix = -1, baseColor = -1, emissive = -1, opaque = -1, doubleSided = -1, pointPosRange = -1,
        pointColor = -1;
    uint64_t viewStamp = 0;       // the view whose uniforms it holds
    uint64_t lightsStamp = 0;     // and the view whose lights...
    uint32_t lightsUploaded = 0;  // ...of which (bit per light of the view) it holds
  };

  LitPrograms();
  ~LitPrograms();

  /// Builds the plainest variant; false with the compiler's log if the GL refuses it.
  bool ready(std::string& error);
  /// One filtered shadow comparison per pixel instead of four (harder edges, a quarter of
  /// the cost); for software rasterisers. Set before the first draw.
  void setOneTapShadows(bool on) { m_oneTapShadows = on; }
  /// Starts a view: what every program used from now on gets before its first draw.
  void beginView(const LitView& view);
  /// Makes the variant current (building it if needed) with this view's uniforms set; null
  /// if it does not build (logged once).
  Program* use(const LitVariant& v);
  /// Sets the point lights of the current program: the lights of `positions` / `colors`
  /// whose bits are in `mask`, in order (as many as the variant takes).
  void setPointLights(Program& p, uint32_t mask, const Vec4* posInvRange2, const Vec3* colors);

 private:
  static int index(const LitVariant& v);
  std::unique_ptr<Program> build(const LitVariant& v, std::string& error) const;

  static constexpr int kVariants = 2 * 2 * 2 * 2 * 2 * (shaders::kMaxPointLights + 1);
  std::unique_ptr<Program> m_programs[kVariants];
  bool m_failed[kVariants] = {};
  LitView m_view;
  uint64_t m_viewStamp = 0;
  const Program* m_current = nullptr;
  bool m_oneTapShadows = false;
};

}  // namespace shelf
