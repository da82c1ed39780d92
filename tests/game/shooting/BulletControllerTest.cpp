// The projectile's hit sound: once, on the first prize contact, within 0.8 s of its creation.
#include <gtest/gtest.h>

#include "ShootingFixture.h"
#include "engine/physics/BoxCollider.h"

namespace shelf {
namespace {

using test::ShootingScene;

enum class First { Nothing, Plain, Prize, PrizeChild };

// A static slab whose top is at y = 0 around (x, z); a prize is tagged on its root object,
// and `asChild` puts the collider on an untagged child, as on a prize built from parts.
GameObject& slab(ShootingScene& s, const std::string& name, float x, const char* tag, bool asChild) {
  GameObject& root = s.scene.createObject(name);
  root.transform().setPosition(Vec3(x, -0.1f, 30.0f));
  if (tag) root.setTag(tag);
  GameObject& holder = asChild ? s.scene.createObject("part", &root) : root;
  holder.addComponent<BoxCollider>(Vec3(2.0f, 0.2f, 2.0f));
  return root;
}

// Drops a fresh projectile from `height` above (x, 30).
GameObject& drop(ShootingScene& s, float x, float height) {
  return s.scene.instantiate(*s.fire->bullet, Vec3(x, 0.05f + height, 30.0f), quatIdentity());
}

TEST(BulletController, SoundsOnceOnTheFirstPrizeContactWhileFresh) {
  struct Case {
    const char* name;
    First first;
    float height;    // drop onto the first slab: ~0.3 s for 0.45 m, ~1.1 s for 6 m
    bool thenPrize;  // afterwards moved onto a second prize, still inside the window
    int sounds;
  };
  const Case cases[] = {
      {"prize within the window", First::Prize, 0.45f, false, 1},
      {"prize through an untagged part", First::PrizeChild, 0.45f, false, 1},
      {"two prizes", First::Prize, 0.45f, true, 1},
      {"plain surface, then a prize", First::Plain, 0.45f, true, 1},
      {"plain surface only", First::Plain, 0.45f, false, 0},
      {"first prize contact after 0.8 s", First::Prize, 6.0f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShootingScene s;
    s.prefs->setFloat("SEVolume", 0.5f);
    const char* tag = c.first == First::Plain ? nullptr : "Goods";
    slab(s, "first", 0.0f, tag, c.first == First::PrizeChild);
    slab(s, "second", 10.0f, "Goods", false);
    GameObject& b = drop(s, 0.0f, c.height);
    const double fired = s.scene.time();
    BulletController& bc = *b.getComponent<BulletController>();
    EXPECT_EQ(bc.SE_VOLUME_KEY, "SEVolume");

    s.wait(c.height > 1.0f ? 1.3 : 0.4);  // has landed on the first slab
    ASSERT_LT(b.transform().position().y, 0.2f);
    if (c.thenPrize) {
      b.transform().setPosition(Vec3(10.0f, 0.12f, 30.0f));
      s.wait(0.2);
      ASSERT_LT(s.scene.time() - fired, 0.8);
    }
    const auto hits = s.plays("hit");
    ASSERT_EQ(int(hits.size()), c.sounds);
    if (!hits.empty()) {
      EXPECT_FLOAT_EQ(hits[0].volume, 0.4f * 0.5f);
    }
  }
}

TEST(BulletController, TheWindowClosesAtCreationPlusEightTenths) {
  ShootingScene s;
  GameObject& b = drop(s, 0.0f, 100.0f);
  BulletController& bc = *b.getComponent<BulletController>();
  s.frames(47);
  EXPECT_FALSE(bc.isHit);
  s.frames(1);  // 0.8 s after the frame it was made in
  EXPECT_TRUE(bc.isHit);
}

}  // namespace
}  // namespace shelf
