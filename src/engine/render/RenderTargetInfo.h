#pragma once
// What an overlay draws into: the frame the renderer is building, in pixels.
namespace shelf {

struct RenderTargetInfo {
  int width = 0;   ///< pixels
  int height = 0;  ///< pixels
};

}  // namespace shelf
