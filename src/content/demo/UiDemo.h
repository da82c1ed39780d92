#pragma once
// The toolkit's visual check: a small lit booth with shadows behind a canvas that carries
// every widget — images (plain and textured), labels in Japanese and English with wrapping
// and alignments, buttons (one disabled), a ButtonEx, a slider, animators, TextFlicker and
// AspectKeeper. The render test and the render benchmark use it too.
namespace shelf {

class Scene;
class GameObject;

/// Names of the objects the render test looks at.
namespace uidemo {
inline constexpr const char* kTitle = "titleLabel";
inline constexpr const char* kButton = "PushCurtainButton";
inline constexpr const char* kCamera = "Main Camera";
inline constexpr const char* kShelf = "shelf";
}  // namespace uidemo

/// Builds the 3D booth: camera, lights, floor, shelves, prizes.
void buildDemoBooth(Scene& scene);
/// Builds the demo's canvas and widgets (needs the booth for the camera and the spinner).
void buildDemoCanvas(Scene& scene);
/// Both.
void buildUiDemo(Scene& scene);

}  // namespace shelf
