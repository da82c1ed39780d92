// The background fireworks: the spawner's draws and rhythm, each clone's six seconds, and the
// eight firework behaviours stopping their body and hiding their part after their wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/RigidBody.h"
#include "game/audio/FireWorkBehaviour.h"
#include "game/audio/SpawnFireWorks.h"

namespace shelf {
namespace {

// Exact in binary, so waits land on whole frames.
constexpr float kDt = 1.0f / 64.0f;

// Notes every clone's launch: when and where it came out.
struct Launch {
  double time;
  Vec3 position;
  Handle<GameObject> clone;
};
class LaunchLog : public Component {
 public:
  std::vector<Launch>* out = nullptr;
  void onCreate() override { out->push_back({scene().time(), transform().position(), handleOf(gameObject())}); }
};

using Carry = std::function<FireWorkBehaviour&(GameObject&)>;
template <class B>
Carry carries() {
  return [](GameObject& o) -> FireWorkBehaviour& { return o.addComponent<B>(); };
}

// A firework as the templates are built: a body pushed upwards, its behaviour, and the part
// it hides.
const ObjectTemplate& firework(Scene& scene, const char* name, Carry behaviour, std::vector<Launch>* log) {
  return scene.addTemplate(name, [behaviour, log](GameObject& root) {
    auto& body = root.addComponent<RigidBody>(1.0f);
    auto& cf = root.addComponent<ConstantForce>(Vec3(0, 30.0f, 0));
    FireWorkBehaviour& b = behaviour(root);
    b.rig = &body;
    b.cf = &cf;
    b.IsKinematic = &root.transform();
    root.scene().createObject(std::string(b.partName()), &root);
    root.scene().createObject("trail", &root);
    if (log) root.addComponent<LaunchLog>().out = log;
  });
}

struct FireworkScene {
  Scene scene{11};
  std::vector<Launch> launches;
  SpawnFireWorks* spawner = nullptr;

  void spawnerOf(std::vector<const ObjectTemplate*> templates) {
    spawner = &scene.createObject("SpawnFireWorks").addComponent<SpawnFireWorks>();
    spawner->fireWorks = std::move(templates);
  }
  void run(double seconds) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) scene.frame(kDt);
  }
};

TEST(SpawnFireWorks, LaunchPositionsAreWholeMetresInRangeAndNeverTheUpperBounds) {
  FireworkScene f;
  f.spawnerOf({&f.scene.addTemplate("dud", [&](GameObject& o) { o.addComponent<LaunchLog>().out = &f.launches; })});
  while (f.launches.size() < 4000) f.run(60.0);
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Launch& l : f.launches) {
    for (int c = 0; c < 3; ++c) ASSERT_EQ(l.position[c], std::round(l.position[c])) << formatVec3(l.position, 3);
    lo = glm::min(lo, l.position);
    hi = glm::max(hi, l.position);
  }
  EXPECT_EQ(lo, Vec3(-50, -20, 200));
  EXPECT_EQ(hi, Vec3(24, 9, 349)) << "25, 10 and 350 never come out";

  // One after another, 0.1 to 2 s apart to the frame, over the whole range.
  double shortest = 1e9, longest = 0;
  for (size_t i = 1; i < f.launches.size(); ++i) {
    const double gap = f.launches[i].time - f.launches[i - 1].time;
    shortest = std::min(shortest, gap);
    longest = std::max(longest, gap);
  }
  EXPECT_GE(shortest, 0.1);
  EXPECT_LT(shortest, 0.1 + 2 * kDt);
  EXPECT_LT(longest, 2.0 + kDt);
  EXPECT_GT(longest, 2.0 - 2 * kDt);
}

TEST(SpawnFireWorks, EachLaunchTakesTheDrawnPlaceTemplateAndWaitAndLivesSixSeconds) {
  FireworkScene f;
  const ObjectTemplate& a =
      f.scene.addTemplate("a", [&](GameObject& o) { o.addComponent<LaunchLog>().out = &f.launches; });
  const ObjectTemplate& b =
      f.scene.addTemplate("b", [&](GameObject& o) { o.addComponent<LaunchLog>().out = &f.launches; });
  f.spawnerOf({&a, &b});
  Random& r = f.scene.random();
  // x, y, z, template, then the wait: twice.
  for (int v : {-50, 9, 349, 1, 24, -20, 200, 0}) r.queueInt(v);
  r.queueFloat(0.125f);
  r.queueFloat(2.0f);
  f.scene.start();
  f.run(kDt);  // the spawner begins in the first frame, at kDt
  f.run(0.125 - kDt);
  EXPECT_TRUE(f.launches.empty()) << "the first waits its 0.125 s";
  f.run(kDt);
  ASSERT_EQ(f.launches.size(), 1u);
  EXPECT_DOUBLE_EQ(f.launches[0].time, kDt + 0.125);
  EXPECT_EQ(f.launches[0].position, Vec3(-50, 9, 349));
  EXPECT_EQ(f.launches[0].clone->name(), "b");
  EXPECT_EQ(f.launches[0].clone->transform().rotation(), quatIdentity());
  EXPECT_EQ(f.spawner->generatedObject, f.launches[0].clone);
  f.run(2.0);
  ASSERT_EQ(f.launches.size(), 2u);
  EXPECT_DOUBLE_EQ(f.launches[1].time, kDt + 2.125) << "the next pass waits its own 2 s";
  EXPECT_EQ(f.launches[1].position, Vec3(24, -20, 200));
  EXPECT_EQ(f.launches[1].clone->name(), "a");
  // Six seconds of life, to the frame.
  f.run(6.125 - 2.125 - kDt);
  EXPECT_TRUE(f.launches[0].clone) << "alive until 6 s after its launch";
  f.run(kDt);
  EXPECT_FALSE(f.launches[0].clone) << "gone at 6 s";
  EXPECT_TRUE(f.launches[1].clone);
}

// Each member placed on its own (not from the spawner, so its clone outlives every wait):
// until its wait it flies with its part shown; then its part is hidden, it stays where it is
// and its push is off.
TEST(FireWorkBehaviour, EachMemberStopsAndHidesItsPartAfterItsWait) {
  struct Case {
    const char* member;
    Carry carry;
    double wait;
    const char* part;
  };
  const Case cases[] = {
      {"Firecracker1", carries<Firecracker1>(), 7, "MeshRenderer1"},
      {"Firecracker2", carries<Firecracker2>(), 5, "MeshRenderer2"},
      {"Firecracker3", carries<Firecracker3>(), 10, "MeshRenderer3"},
      {"Rocket1", carries<Rocket1>(), 3, "MeshRenderer"},
      {"Rocket2", carries<Rocket2>(), 3, "MeshRenderer2"},
      {"Rocket3", carries<Rocket3>(), 2, "MeshRenderer3"},
      {"Rocket4", carries<Rocket4>(), 3, "MeshRenderer4"},
      {"Rocket5", carries<Rocket5>(), 3, "MeshRenderer5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    FireworkScene f;
    f.scene.start();
    GameObject& clone =
        f.scene.instantiate(firework(f.scene, c.member, c.carry, nullptr), Vec3(0, -10, 250), quatIdentity());
    auto& body = *clone.getComponent<RigidBody>();
    auto& cf = *clone.getComponent<ConstantForce>();
    GameObject& part = *clone.findChild(c.part);
    f.run(c.wait - kDt);
    EXPECT_TRUE(part.activeSelf());
    EXPECT_TRUE(cf.enabled());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_GT(body.velocity().y, 1.0f) << "pushed upwards";
    f.run(2 * kDt);
    EXPECT_FALSE(part.activeSelf()) << "hidden at " << c.wait << " s";
    EXPECT_TRUE(clone.findChild("trail")->activeSelf()) << "only the named part";
    EXPECT_TRUE(body.isKinematic());
    EXPECT_FALSE(cf.enabled());
    const Vec3 stopped = clone.transform().position();
    f.run(0.5);
    EXPECT_EQ(clone.transform().position(), stopped);
  }
}

// From the spawner: a Rocket3 stops 2 s after its launch and is gone 4 s later; the members
// that wait longer than the clone lives (Firecracker1 and Firecracker3) go at 6 s still flying.
TEST(FireWorkBehaviour, LaunchedClonesStopInTimeOrDieStillFlying) {
  struct Case {
    const char* member;
    Carry carry;
    bool stops;
  };
  const Case cases[] = {{"Rocket3", carries<Rocket3>(), true},
                        {"Firecracker1", carries<Firecracker1>(), false},
                        {"Firecracker3", carries<Firecracker3>(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    FireworkScene f;
    f.spawnerOf({&firework(f.scene, c.member, c.carry, &f.launches)});
    f.scene.random().queueFloat(0.5f);
    f.scene.start();
    f.run(0.5 + kDt);
    ASSERT_EQ(f.launches.size(), 1u);
    const Handle<GameObject> clone = f.launches[0].clone;
    RigidBody* body = clone->getComponent<RigidBody>();
    const std::string part = std::string(clone->getComponent<FireWorkBehaviour>()->partName());
    GameObject* shown = clone->findChild(part);
    f.run(2.0 + kDt);
    EXPECT_EQ(shown->activeSelf(), !c.stops) << "2 s after launch";
    EXPECT_EQ(body->isKinematic(), c.stops);
    f.run(4.0 - 2 * kDt);
    ASSERT_TRUE(clone);
    EXPECT_EQ(shown->activeSelf(), !c.stops) << "until it is removed";
    EXPECT_EQ(clone->getComponent<ConstantForce>()->enabled(), !c.stops);
    if (!c.stops) {
      EXPECT_GT(body->velocity().y, 1.0f) << "still under its push";
    }
    f.run(kDt);
    EXPECT_FALSE(clone) << "removed 6 s after launch";
  }
}

// Several fireworks in the sky carry the same part name: each hides its own. A search of the
// whole scene alone would hide the oldest one's part (a firecracker that never hides its own)
// and leave the rocket's shell hanging in the sky. A behaviour with no part of its own still
// finds one elsewhere in the scene.
TEST(FireWorkBehaviour, AFireworkHidesItsOwnPartBeforeAnotherOfTheSameName) {
  FireworkScene f;
  f.scene.start();
  GameObject& older = f.scene.instantiate(firework(f.scene, "cracker", carries<Firecracker3>(), nullptr),
                                          Vec3(-20, 0, 250), quatIdentity());
  GameObject& rocket =
      f.scene.instantiate(firework(f.scene, "rocket", carries<Rocket3>(), nullptr), Vec3(10, 0, 250), quatIdentity());
  f.run(2.0 + kDt);
  EXPECT_FALSE(rocket.findChild("MeshRenderer3")->activeSelf()) << "the rocket's own shell";
  EXPECT_TRUE(older.findChild("MeshRenderer3")->activeSelf()) << "the other firework keeps its part";

  GameObject& elsewhere = f.scene.createObject("MeshRenderer4");
  const ObjectTemplate& bare = f.scene.addTemplate("bare", [](GameObject& o) { o.addComponent<Rocket4>(); });
  f.scene.instantiate(bare, Vec3(0), quatIdentity());
  f.run(3.0 + kDt);
  EXPECT_FALSE(elsewhere.activeSelf()) << "no part of its own: the scene's first of that name";
}

}  // namespace
}  // namespace shelf
