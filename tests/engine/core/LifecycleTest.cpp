/*
 * Pins down the order in which a Scene calls its components and systems, from creation to
 * destruction. Probe components write each hook they receive into a journal, and a test compares
 * the whole journal with the expected sequence, so a missing, extra or misplaced call fails it.
 * Tests often clear the journal between steps to look at one transition alone. Others check what
 * follows from the same life cycle: activity through the hierarchy, handles, lookup, templates and
 * class-wide state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/StaticState.h"

namespace shelf {
namespace {

// Records every hook it receives into a shared journal, prefixed with its label.
class Probe : public Component {
 public:
  // The journal is held by reference. Tests declare it before the Scene, so it is destroyed after
  // the components that write to it.
  Probe(std::vector<std::string>& log, std::string label) : m_log(log), m_label(std::move(label)) {}
  void onCreate() override { m_log.push_back(m_label + ".create"); }
  void onStart() override { m_log.push_back(m_label + ".start"); }
  void onEnable() override { m_log.push_back(m_label + ".enable"); }
  void onDisable() override { m_log.push_back(m_label + ".disable"); }
  void update(float) override { m_log.push_back(m_label + ".update"); }
  void onDestroy() override { m_log.push_back(m_label + ".destroy"); }
  void onAppPause(bool p) override { m_log.push_back(m_label + (p ? ".pause" : ".resume")); }

 private:
  std::vector<std::string>& m_log;
  std::string m_label;
};

using Log = std::vector<std::string>;

TEST(Lifecycle, SceneStartRunsEveryCreateBeforeAnyEnableThenStartsBeforeFirstUpdate) {
  Log log;
  Scene scene;
  scene.createObject("a").addComponent<Probe>(log, "a");
  scene.createObject("b").addComponent<Probe>(log, "b");
  scene.start();
  // start() runs create and enable only. The start hooks wait for the first frame, where all of
  // them come before any update.
  EXPECT_EQ(log, (Log{"a.create", "b.create", "a.enable", "b.enable"}));
  log.clear();
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"a.start", "b.start", "a.update", "b.update"}));
  log.clear();
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"a.update", "b.update"}));
}

TEST(Lifecycle, InactiveAtStartRunsCreateAndStartOnFirstActivation) {
  Log log;
  Scene scene;
  GameObject& parent = scene.createObject("view");
  GameObject& child = scene.createObject("camera", &parent);
  child.addComponent<Probe>(log, "cam");
  parent.setActive(false);
  scene.start();
  scene.frame(0.1f);
  // Not even create has run: an object under an inactive parent is left alone by both start() and
  // frame().
  EXPECT_TRUE(log.empty());

  parent.setActive(true);
  EXPECT_EQ(log, (Log{"cam.create", "cam.enable"}));
  log.clear();
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"cam.start", "cam.update"}));
  log.clear();

  // Deactivating an ancestor disables; reactivating enables again without a second create.
  parent.setActive(false);
  parent.setActive(true);
  scene.frame(0.1f);
  // The start hook is not repeated either; it belongs to the first activation alone.
  EXPECT_EQ(log, (Log{"cam.disable", "cam.enable", "cam.update"}));
}

TEST(Lifecycle, ChildFlagInsideInactiveParentChangesNothingUntilParentActivates) {
  Log log;
  Scene scene;
  GameObject& parent = scene.createObject("p");
  GameObject& child = scene.createObject("c", &parent);
  child.addComponent<Probe>(log, "c");
  scene.start();
  log.clear();
  parent.setActive(false);
  child.setActive(false);
  child.setActive(true);
  // Only the parent's change is journalled. Switching the child's own flag off and on under an
  // inactive parent leaves its effective state as it was, so no hook runs.
  EXPECT_EQ(log, (Log{"c.disable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_EQ(log, (Log{"c.disable", "c.enable"}));
}

// What the leaf reads of itself while it is being destroyed.
class ActivityWhenDestroyed : public Component {
 public:
  // Writes its finding into the test's own variable, because the component is gone by the time the
  // test can look.
  explicit ActivityWhenDestroyed(bool& seen) : m_seen(seen) {}
  void onDestroy() override { m_seen = gameObject().activeInHierarchy(); }

 private:
  bool& m_seen;
};

TEST(Lifecycle, ActiveInHierarchyFollowsEveryChangeAboveAnObject) {
  Scene scene;
  GameObject& top = scene.createObject("top");
  GameObject& mid = scene.createObject("mid", &top);
  GameObject& leaf = scene.createObject("leaf", &mid);
  GameObject& other = scene.createObject("other");
  scene.start();
  struct Step {
    const char* what;
    std::function<void()> change;
    bool leafActive;
  };
  // The steps build on each other: each change applies to the hierarchy the previous one left, so
  // their order matters. For example, setting the leaf's own flag gives false only because the
  // grandparent is still off from the step before.
  const Step steps[] = {
      {"as built", [] {}, true},
      {"grandparent off", [&] { top.setActive(false); }, false},
      {"own flag set again under it", [&] { leaf.setActive(true); }, false},
      {"grandparent on", [&] { top.setActive(true); }, true},
      {"other off", [&] { other.setActive(false); }, true},
      {"parent moved under the inactive other", [&] { mid.setParent(&other); }, false},
      {"other on", [&] { other.setActive(true); }, true},
      {"parent moved to the root", [&] { mid.setParent(nullptr); }, true},
      {"own flag off", [&] { leaf.setActive(false); }, false},
      {"own flag on", [&] { leaf.setActive(true); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(leaf.activeInHierarchy(), s.leafActive) << s.what;
  }
  // Starts as true, so the false expected below also proves that the destroy hook ran. The leaf
  // goes because its parent, mid, is destroyed.
  bool whenDestroyed = true;
  leaf.addComponent<ActivityWhenDestroyed>(whenDestroyed);
  scene.destroy(mid);
  scene.flushDestroys();
  EXPECT_FALSE(whenDestroyed);

  // A template's prototype never counts as active, nor does an instance while it is built.
  bool activeWhileBuilt = true;
  // The builder runs here for the prototype and again for each instance, and each run overwrites
  // the flag.
  const ObjectTemplate& t = scene.addTemplate(
      "t", [&](GameObject& root) { activeWhileBuilt = root.scene().createObject("part", &root).activeInHierarchy(); });
  EXPECT_FALSE(t.prototype().findChild("part")->activeInHierarchy());
  // Set back to true so that the next check sees what the instance's build wrote, not what the
  // prototype's left behind.
  activeWhileBuilt = true;
  GameObject& copy = scene.instantiate(t);
  EXPECT_FALSE(activeWhileBuilt);
  EXPECT_TRUE(copy.findChild("part")->activeInHierarchy());
}

TEST(Lifecycle, UpdatesRunInCreationOrderWhateverOrderTheyStartedIn) {
  Log log;
  Scene scene;
  // Created first but switched off, so it starts after the object called b while still holding the
  // earlier place in creation order.
  GameObject& late = scene.createObject("late");
  late.addComponent<Probe>(log, "first");
  late.setActive(false);
  scene.createObject("plain").addComponent<Component>();  // no update of its own
  scene.createObject("b").addComponent<Probe>(log, "second");
  scene.frame(0.1f);
  scene.frame(0.1f);
  late.setActive(true);  // starts two frames after the one made after it
  log.clear();
  scene.frame(0.1f);
  scene.frame(0.1f);
  // On its first active frame the late object gets its start and then updates ahead of the second
  // probe, which has been running for two frames. The plain component leaves no trace.
  EXPECT_EQ(log, (Log{"first.start", "first.update", "second.update", "first.update", "second.update"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNeitherEnabledNorUpdated) {
  Log log;
  Scene scene;
  Probe& p = scene.createObject("a").addComponent<Probe>(log, "a");
  p.setEnabled(false);
  scene.start();
  scene.frame(0.1f);
  // Being disabled holds back enable, start and update, but not create, which depends on the
  // object being active.
  EXPECT_EQ(log, (Log{"a.create"}));
  p.setEnabled(true);
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"a.create", "a.enable", "a.start", "a.update"}));
}

TEST(Lifecycle, ObjectCreatedDuringAFrameStartsAtOnceAndUpdatesFromTheNextFrame) {
  Log log;
  Scene scene;
  struct Spawner : Component {
    Log& log;
    explicit Spawner(Log& l) : log(l) {}
    void update(float) override {
      // The count already reads 1 during the first frame's update, so exactly one object is
      // spawned, in the middle of the update pass.
      if (scene().clock().frameCount == 1) scene().createObject("late").addComponent<Probe>(log, "late");
    }
  };
  scene.createObject("spawner").addComponent<Spawner>(log);
  scene.start();
  scene.frame(0.1f);
  // Create and enable run inside the spawning call itself. Start and update both wait for the next
  // frame, so an object never updates in the frame that made it.
  EXPECT_EQ(log, (Log{"late.create", "late.enable"}));
  scene.frame(0.1f);
  EXPECT_EQ(log, (Log{"late.create", "late.enable", "late.start", "late.update"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoStale) {
  Log log;
  Scene scene;
  GameObject& obj = scene.createObject("prize");
  scene.createObject("part", &obj).addComponent<Probe>(log, "part");
  scene.start();
  Handle<GameObject> h = handleOf(obj);
  // Taken from the child to show that destroying the parent makes handles to everything beneath it
  // stale too.
  Handle<GameObject> child = handleOf(*obj.children()[0]);
  scene.destroy(obj);
  EXPECT_EQ(h.get(), &obj) << "still alive until the end of the frame";
  scene.frame(0.1f);
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(child.get(), nullptr);
  EXPECT_EQ(scene.find("prize"), nullptr);
  // The part is never destroyed by name; its hook runs because its parent goes.
  EXPECT_EQ(log.back(), "part.destroy");

  // A new object reusing the slot is not reachable through the old handle.
  GameObject& fresh = scene.createObject("fresh");
  EXPECT_EQ(h.get(), nullptr);
  EXPECT_EQ(handleOf(fresh).get(), &fresh);
}

// A system journalling what the scene tells it, into the same log as the probes.
class SystemProbe : public SceneSystem {
 public:
  // Reads the object's name in every callback, including objectDestroyed, so the object must still
  // be intact when that last call is made.
  explicit SystemProbe(Log& log) : m_log(log) {}
  void objectDestroying(GameObject& o) override { m_log.push_back(o.name() + ".destroying"); }
  void objectDeactivated(GameObject& o) override { m_log.push_back(o.name() + ".deactivated"); }
  void objectDestroyed(GameObject& o) override { m_log.push_back(o.name() + ".destroyed"); }

 private:
  Log& m_log;
};

// Systems learn whether an object is going for good or only for now, below a parent too.
TEST(Lifecycle, SystemsAreToldADeactivationFromADestruction) {
  Log log;
  Scene scene;
  scene.addSystem<SystemProbe>(log);
  GameObject& parent = scene.createObject("p");
  scene.createObject("c", &parent).addComponent<Probe>(log, "cc");
  scene.start();
  log.clear();

  parent.setActive(false);
  // The walk goes from the parent down. Within one object, its components are disabled before the
  // systems hear that it was deactivated.
  EXPECT_EQ(log, (Log{"p.deactivated", "cc.disable", "c.deactivated"}));
  // Switched on again so that the destruction below begins from an active branch and has a
  // deactivation to report.
  parent.setActive(true);
  log.clear();

  scene.destroy(parent);
  scene.flushDestroys();
  // The whole branch is first announced and deactivated, then components get their destroy hook,
  // and only then are the objects reported as destroyed, parent first. The destroying call is what
  // sets this apart from the plain deactivation above.
  EXPECT_EQ(log, (Log{"p.destroying", "p.deactivated", "cc.disable", "c.destroying", "c.deactivated", "cc.destroy",
                      "p.destroyed", "c.destroyed"}));
}

TEST(Lifecycle, DestroyAfterDelayUsesGameTime) {
  Scene scene;
  GameObject& obj = scene.createObject("projectile");
  Handle<GameObject> h = handleOf(obj);
  scene.start();
  scene.destroy(obj, 1.5f);
  // The delay counts the time passed to frame(), not the wall clock: 14 steps of 0.1 s make 1.4 s,
  // and the fifteenth reaches 1.5 s.
  for (int i = 0; i < 14; ++i) scene.frame(0.1f);
  EXPECT_TRUE(h) << "1.4 s: still flying";
  scene.frame(0.1f);
  EXPECT_FALSE(h) << "1.5 s: gone";
}

TEST(Lifecycle, FindByNameAndTagSeeOnlyActiveObjects) {
  Scene scene;
  GameObject& shelf = scene.createObject("shelf");
  GameObject& a = scene.createObject("duck", &shelf);
  a.setTag("Goods");
  GameObject& b = scene.createObject("bear", &shelf);
  b.setTag("Goods");
  scene.createObject("hidden", &shelf).setActive(false);
  // Lookup works on a scene that has not been started; only the active flags decide.
  EXPECT_EQ(scene.find("duck"), &a);
  EXPECT_EQ(scene.find("hidden"), nullptr);
  EXPECT_NE(scene.findIncludingInactive("hidden"), nullptr);
  EXPECT_EQ(scene.findAllWithTag("Goods").size(), 2u);
  b.setActive(false);
  EXPECT_EQ(scene.findAllWithTag("Goods"), std::vector<GameObject*>{&a});
  EXPECT_EQ(shelf.findChild("duck"), &a);
  EXPECT_EQ(a.path(), "shelf/duck");
}

TEST(Lifecycle, TemplatesKeepAReadablePrototypeAndInstantiateFreshCopies) {
  Log log;
  Scene scene;
  struct Data : Component {
    int number = 0;
  };
  // Counts builder runs: one for the prototype, made by addTemplate, and one for each of the two
  // instances, hence 3 below.
  int built = 0;
  const ObjectTemplate& tmpl = scene.addTemplate("duck", [&](GameObject& root) {
    ++built;
    root.setTag("Goods");
    root.addComponent<Data>().number = 7;
    root.addComponent<Probe>(log, "duck");
    root.scene().createObject("beak", &root);
  });
  ASSERT_NE(tmpl.get<Data>(), nullptr);
  EXPECT_EQ(tmpl.get<Data>()->number, 7);
  EXPECT_EQ(scene.find("duck"), nullptr) << "the prototype is not in the live hierarchy";
  scene.start();
  EXPECT_TRUE(log.empty()) << "the prototype never runs";

  GameObject& a = scene.instantiate(tmpl, Vec3(1, 2, 3), quatIdentity());
  GameObject& b = scene.instantiate(tmpl);
  EXPECT_EQ(built, 3);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.transform().position(), Vec3(1, 2, 3));
  EXPECT_NE(a.findChild("beak"), nullptr);
  // In a started scene each instance is created and enabled before instantiate returns, so the
  // first copy's hooks come complete before the second's.
  EXPECT_EQ(log, (Log{"duck.create", "duck.enable", "duck.create", "duck.enable"}));
  // The prototype carries the same tag but is not found, so the count is 2 and not 3.
  EXPECT_EQ(scene.findAllWithTag("Goods").size(), 2u);
}

TEST(Lifecycle, AppPauseReachesActiveComponents) {
  Log log;
  Scene scene;
  scene.createObject("a").addComponent<Probe>(log, "a");
  scene.createObject("b").addComponent<Probe>(log, "b");
  // Switched off before start(), so this probe receives neither the pause nor the resume.
  scene.find("b")->setActive(false);
  scene.start();
  log.clear();
  scene.appPause(true);
  scene.appPause(false);
  EXPECT_EQ(log, (Log{"a.pause", "a.resume"}));
}

int g_classWide = 0;
// The variable exists for its initialiser, which registers the reset before any test runs.
const bool g_reg = registerStaticReset([] { g_classWide = 0; });

TEST(Lifecycle, BuildingASceneResetsClassWideState) {
  // The scene's constructor must run the registered reset, so the value has to be spoiled before
  // the Scene is declared.
  g_classWide = 42;
  Scene scene;
  EXPECT_EQ(g_classWide, 0);
}

}  // namespace
}  // namespace shelf
