// Camera rigs without any GL: the blend runs in the late phase of headless scenes too.
#include <gtest/gtest.h>

#include "engine/core/Accessibility.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/RenderSystem.h"

namespace shelf {
namespace {

struct Booth {
  Scene scene{1};
  Camera* camera = nullptr;
  GameObject* standby = nullptr;
  GameObject* shooting = nullptr;

  Booth() {
    GameObject& cam = scene.createObject("Main Camera");
    camera = &cam.addComponent<Camera>();
    standby = &scene.createObject("standbyVcamera");
    standby->transform().setPosition(Vec3(0, 2, -10));
    standby->addComponent<CameraRig>().setPriority(10);
    shooting = &scene.createObject("shootingVcamera");
    shooting->transform().setPosition(Vec3(6, 2, -10));
    shooting->transform().setRotation(angleAxis(90.0f, Vec3(0, 1, 0)));
    CameraRig& rig = shooting->addComponent<CameraRig>();
    rig.setPriority(20);
    rig.setFieldOfView(40.0f);
    shooting->setActive(false);
  }
  Vec3 at() const { return camera->transform().position(); }
};

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

TEST(CameraRig, CameraCutsToTheFirstRigThenEasesToANewlyActivatedOne) {
  Booth b;
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(0, 2, -10));  // the first view is a cut
  EXPECT_FALSE(b.camera->isBlending());

  b.shooting->setActive(true);
  std::vector<float> xs;
  for (int i = 1; i <= 6; ++i) {
    b.scene.frame(0.1f);
    xs.push_back(b.at().x);
    EXPECT_NEAR(b.at().x, 6.0f * smooth(float(i) / 6.0f), 1e-4f) << "frame " << i;
    EXPECT_NEAR(b.camera->pose().fieldOfView, 60.0f - 20.0f * smooth(float(i) / 6.0f), 1e-3f);
  }
  // Ease in-out: small steps at both ends, the largest in the middle.
  EXPECT_LT(xs[0], xs[2] - xs[1]);
  EXPECT_NEAR(xs[0], 6.0f - xs[4], 1e-4f);
  EXPECT_EQ(b.at(), Vec3(6, 2, -10));
  const Quat q = b.camera->transform().rotation();
  EXPECT_NEAR(std::abs(glm::dot(q, angleAxis(90.0f, Vec3(0, 1, 0)))), 1.0f, 1e-5f);
  EXPECT_FALSE(b.camera->isBlending());

  // Once there, the camera follows the rig as it moves.
  b.shooting->transform().setPosition(Vec3(7, 2, -10));
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(7, 2, -10));

  // Deactivating it blends back to the standby rig.
  b.shooting->setActive(false);
  b.scene.frame(0.3f);
  EXPECT_NEAR(b.at().x, 7.0f * (1.0f - smooth(0.5f)), 1e-4f);
  b.scene.frame(0.3f);
  EXPECT_EQ(b.at(), Vec3(0, 2, -10));
  EXPECT_NEAR(b.camera->pose().fieldOfView, 60.0f, 1e-4f);
}

TEST(CameraRig, WithReducedMotionEveryChangeOfViewIsACut) {
  Booth b;
  Accessibility::setReducedMotion(true);
  b.scene.frame(0.1f);
  for (const bool on : {true, false}) {
    b.shooting->setActive(on);
    b.scene.frame(0.1f);
    EXPECT_EQ(b.at(), on ? Vec3(6, 2, -10) : Vec3(0, 2, -10));
    EXPECT_FALSE(b.camera->isBlending());
  }
  Accessibility::setReducedMotion(false);
}

TEST(CameraRig, InterruptedBlendStartsFromWhereTheCameraIs) {
  Booth b;
  b.scene.frame(0.1f);
  b.shooting->setActive(true);
  b.scene.frame(0.3f);
  const Vec3 halfway = b.at();
  b.shooting->setActive(false);
  b.scene.frame(0.0f);
  EXPECT_NEAR(glm::length(b.at() - halfway), 0.0f, 1e-5f);  // no jump back
  b.scene.frame(0.6f);
  EXPECT_EQ(b.at(), Vec3(0, 2, -10));
}

TEST(CameraRig, HighestPriorityWinsAndTheLatestActivatedBreaksTies) {
  Booth b;
  b.camera->setRigBlendSeconds(0.0f);  // cuts, to read the choice directly
  GameObject& other = b.scene.createObject("other");
  other.transform().setPosition(Vec3(-4, 0, 0));
  CameraRig& otherRig = other.addComponent<CameraRig>();
  otherRig.setPriority(10);  // ties with standby, activated later
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(-4, 0, 0));
  b.standby->setActive(false);
  b.standby->setActive(true);  // re-activated: now the latest
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(0, 2, -10));
  otherRig.setPriority(30);
  b.shooting->setActive(true);
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(-4, 0, 0));
  EXPECT_EQ(b.scene.system<RenderSystem>().liveRig(), &otherRig);
  // A rig's own blend time overrides the camera's.
  otherRig.setBlendSeconds(1.0f);
  other.setActive(false);
  other.setActive(true);
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(-4, 0, 0));  // still live: nothing changed
  b.scene.destroy(other);
  b.scene.frame(0.1f);  // destroyed mid-life: the camera moves on to the best remaining rig
  EXPECT_EQ(b.at(), Vec3(6, 2, -10));
}

TEST(CameraRig, CameraNotFollowingRigsKeepsItsOwnPose) {
  Booth b;
  b.camera->setFollowRigs(false);
  b.camera->transform().setPosition(Vec3(1, 1, 1));
  b.scene.frame(0.1f);
  EXPECT_EQ(b.at(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace shelf

namespace shelf {
namespace {

// Screen points and rays agree, inside a viewport that does not cover the whole screen.
TEST(CameraProjection, RayThroughAProjectedPointPassesThroughIt) {
  Screen::setSize(2400, 1080);
  Scene scene(1);
  GameObject& o = scene.createObject("Main Camera");
  const CameraPose p = CameraPose::lookAt(Vec3(1, 4, -7), Vec3(0, 1, 2));
  o.transform().setPositionAndRotation(p.position, p.rotation);
  Camera& cam = o.addComponent<Camera>();
  cam.setRect(ViewportRect{0.1f, 0.0f, 0.8f, 1.0f});
  EXPECT_NEAR(cam.aspect(), 1920.0f / 1080.0f, 1e-5f);
  const Vec3 centre = cam.worldToScreenPoint(Vec3(0, 1, 2));
  EXPECT_NEAR(centre.x, 240.0f + 960.0f, 1e-2f);  // the middle of the viewport
  EXPECT_NEAR(centre.y, 540.0f, 1e-2f);
  for (const Vec3 w : {Vec3(0, 1, 2), Vec3(3, 0, 5), Vec3(-2, 3, 0.5f), Vec3(0, 0, 40)}) {
    const Vec3 s = cam.worldToScreenPoint(w);
    EXPECT_NEAR(s.z,
                glm::length(w - Vec3(1, 4, -7)) * glm::dot(glm::normalize(w - Vec3(1, 4, -7)), o.transform().forward()),
                1e-3f);
    Vec3 origin, dir;
    cam.screenPointToRay(Vec2(s), origin, dir);
    const Vec3 toPoint = w - origin;
    EXPECT_NEAR(glm::length(toPoint - dir * glm::dot(toPoint, dir)), 0.0f, 2e-3f);
  }
  Screen::resetToVirtual();
}

}  // namespace
}  // namespace shelf
