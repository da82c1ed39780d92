#pragma once
// How a surface looks: base colour (times the mesh's vertex colour and the texture), an
// emissive colour added on top, unlit (base colour as is), and transparency (alpha blended,
// drawn after the opaque objects, far to near). Colours are authored sRGB.
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace shelf {

struct Material {
  Color baseColor{1.0f};
  TexturePtr texture;        ///< optional; multiplies the base colour
  Color emissive{0.0f};      ///< rgb added after lighting; alpha unused
  bool unlit = false;        ///< ignore lights and shadows
  bool transparent = false;  ///< blend by alpha instead of writing opaque pixels
  bool doubleSided = false;  ///< draw back faces too (thin paper, flags)
  /// Lanterns summed per vertex (the sun and its shadow stay per pixel): for big still surfaces
  /// whose mesh is fine enough (meshes::subdivided) that the light between vertices looks the same.
  bool lightPerVertex = false;

  static Material color(const Color& c) {
    Material m;
    m.baseColor = c;
    m.transparent = c.a < 1.0f;
    return m;
  }
  static Material glowing(const Color& c, const Color& glow) {
    Material m;
    m.baseColor = c;
    m.emissive = glow;
    return m;
  }
};

}  // namespace shelf
