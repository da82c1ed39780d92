// What a sheet hides from a view: only boxes wholly behind it, within what it covers as the eye
// sees it, and only from in front; sheets side by side hide together what straddles them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/CameraPose.h"
#include "engine/render/SheetOcclusion.h"

namespace shelf {
namespace {

Bounds box(const Vec3& min, const Vec3& max) { return Bounds::spanning(min, max); }

// A sheet 2 m square, 0.1 m deep (folds in front of its back at local z = 0).
const Bounds kSheet = box(Vec3(-1, -1, -0.1f), Vec3(1, 1, 0));

Mat4 at(const Vec3& p, const Quat& r = quatIdentity(), const Vec3& s = Vec3(1)) {
  return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r) * glm::scale(Mat4(1.0f), s);
}

struct Sheet {
  Bounds local;
  Mat4 model;
};

TEST(SheetOcclusion, HidesOnlyWhatIsWhollyBehindWhatTheSheetsCover) {
  // The eye at the origin looking along +Z; the sheet 5 m ahead, facing it.
  const Mat4 ahead = at(Vec3(0, 0, 5));
  const Quat turned = glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0));
  // Two halves of a curtain drawn in from the sides, overlapping 10 cm in the middle.
  const Sheet left{box(Vec3(0, -1, -0.1f), Vec3(1.05f, 1, 0)), at(Vec3(-1, 0, 5))};
  const Sheet right{box(Vec3(-1.05f, -1, -0.1f), Vec3(0, 1, 0)), at(Vec3(1, 0, 5))};
  const Bounds centred = box(Vec3(-0.3f, -0.3f, 7), Vec3(0.3f, 0.3f, 7.5f));

  struct Case {
    std::string what;
    std::vector<Sheet> sheets;
    Bounds box;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {"a box behind the middle", {{kSheet, ahead}}, centred, true},
      {"a box behind, reaching past the edge",
       {{kSheet, ahead}},
       box(Vec3(0.5f, -0.3f, 6), Vec3(1.6f, 0.3f, 6.5f)),
       false},
      {"a box beside the sheet, far enough behind to be covered",
       {{kSheet, ahead}},
       box(Vec3(1.05f, -0.2f, 9), Vec3(1.2f, 0.2f, 9.5f)),
       true},
      {"a box whose front is among the folds",
       {{kSheet, ahead}},
       box(Vec3(-0.2f, -0.2f, 4.95f), Vec3(0.2f, 0.2f, 6)),
       false},
      {"a box in front of the sheet", {{kSheet, ahead}}, box(Vec3(-0.2f, -0.2f, 3), Vec3(0.2f, 0.2f, 3.5f)), false},
      {"a box reaching behind the eye", {{kSheet, ahead}}, box(Vec3(-0.2f, -0.2f, -1), Vec3(0.2f, 0.2f, 8)), false},
      {"a sheet seen from behind", {{kSheet, at(Vec3(0, 0, 5), turned)}}, centred, false},
      {"the eye among the folds", {{kSheet, at(Vec3(0, 0, 0.05f))}}, centred, false},
      {"a sheet cut by the near plane", {{kSheet, at(Vec3(0, 0, 0.15f))}}, centred, false},
      {"a box behind the seam, with both halves", {left, right}, centred, true},
      {"a box behind the seam, with the left half alone", {left}, centred, false},
      {"a box behind the seam, with the right half alone", {right}, centred, false},
      {"a box behind the left half alone", {left}, box(Vec3(-0.8f, -0.3f, 7), Vec3(-0.3f, 0.3f, 7.5f)), true},
      {"the halves drawn back to the sides",
       {{left.local, left.model * at(Vec3(0), quatIdentity(), Vec3(0.06f, 1, 1))},
        {right.local, right.model * at(Vec3(0), quatIdentity(), Vec3(0.06f, 1, 1))}},
       centred,
       false},
      {"a box out of view behind nothing", {{kSheet, ahead}}, box(Vec3(30, 0, 7), Vec3(31, 1, 8)), false},
  };

  const CameraPose eye;
  for (const Case& c : cases) {
    SheetOcclusion view(eye, 16.0f / 9.0f);
    for (const Sheet& s : c.sheets) view.addSheet(s.local, s.model);
    EXPECT_EQ(view.hides(c.box), c.hidden) << c.what;
  }
}

}  // namespace
}  // namespace shelf
