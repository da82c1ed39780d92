#pragma once
// A light on a scene object. Directional: shines along its object's forward (+Z); the first
// active one with shadows casts them. Point: shines from its object's position out to `range`
// (paper lanterns; the nearest few to the camera count). Ambient: lights everything evenly.
// A scene without any light is drawn under a soft default light.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace shelf {

class Light : public Component {
 public:
  enum class Type { Directional, Point, Ambient };

  explicit Light(Type type = Type::Directional) : m_type(type) {}

  Type type() const { return m_type; }
  void setType(Type t) { m_type = t; }
  /// Colour (sRGB) and a multiplier.
  const Color& color() const { return m_color; }
  void setColor(const Color& c) { m_color = c; }
  float intensity() const { return m_intensity; }
  void setIntensity(float i) { m_intensity = i; }
  /// Reach of a point light in metres.
  float range() const { return m_range; }
  void setRange(float metres) { m_range = metres; }
  /// Whether a directional light casts shadows, and how dark they are (0 none, 1 black).
  bool shadows() const { return m_shadows; }
  void setShadows(bool on) { m_shadows = on; }
  float shadowStrength() const { return m_shadowStrength; }
  void setShadowStrength(float s) { m_shadowStrength = s; }
  /// Casters farther than this from the camera (metres) cast no shadow: it keeps the map's
  /// texels on the booth rather than on the far background.
  float shadowDistance() const { return m_shadowDistance; }
  void setShadowDistance(float metres) { m_shadowDistance = metres; }

  void onEnable() override;
  void onDisable() override;

 private:
  Type m_type;
  Color m_color{1.0f};
  float m_intensity = 1.0f;
  float m_range = 10.0f;
  bool m_shadows = true;
  float m_shadowStrength = 0.8f;
  float m_shadowDistance = 40.0f;
};

}  // namespace shelf
