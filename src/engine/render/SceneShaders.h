#pragma once
// GLSL bodies of the 3D renderer, written once for GL 3.3 and GL ES 3.0 (ShaderProgram adds
// the version line).
namespace shelf::shaders {

/// Maximum point lights a draw takes into account.
constexpr int kMaxPointLights = 8;

/// Put before both lit stages, after the variant's defines: the point-light sum.
extern const char* const kLitCommon;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

}  // namespace shelf::shaders
