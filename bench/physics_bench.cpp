// The booth's physics, stepped through the engine and, body for body, in a bare Bullet
// world: how long a step takes and what the engine adds on top of Bullet. The bare world runs
// the same simulation the engine asks of Bullet: the same bodies in the same order, the same
// solver settings, damping and combining rules, and triggers handled as the engine handles them
// (no pair of two triggers or two unmoving objects, no contact manifold for a trigger pair but
// one distance query per pair of convex parts unless a primitive's centre lies inside a box, a
// new trigger put to sleep after its first step).
// Both worlds must then agree to the last bit: where any body of one stands more than 0.1 mm
// from its twin after the run, the benchmark fails, since its ratio would compare two different
// simulations. Steps alternate between the worlds (which goes first, too). A pair is one run of
// the whole simulation in fresh worlds (--steps, 600 by default); its ratio is the engine's
// median step over the bare world's. The figures are the minimum, median and maximum over
// --pairs such runs (7 by default). Every run must also deliver the same contact events in the
// same order (their digest is printed, to compare builds by): a run that differs fails.
// --events FILE writes each event of the first run, with its point, normal and impulse exactly,
// one a line. The handlers only note what they hear; the digest is made after the run.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Bench.h"
#include "Reference.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace shelf::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kShelves = 3;
constexpr int kPrizesPerShelf = 11;
constexpr int kShots = 20;
constexpr int kShotLife = 90;    // steps between two launches of one projectile (1.5 s)
constexpr double kAgree = 1e-4;  // metres: farther apart than this, the worlds have parted

// Every contact event of a run, folded into one digest (FNV-1a): which event, at which step,
// to which object from which, in delivery order.
struct EventLog {
  // Noted as they come (a handler's share of the engine's time stays small), folded after.
  struct Noted {
    char type;
    int step;
    const GameObject* self;
    const GameObject* other;
    int contactCount;
    float impulse;
    Vec3 point, normal;
  };
  std::vector<Noted> noted;
  int step = 0;

  void note(char type, const GameObject& self, const Collider& other, const Collision* c = nullptr) {
    noted.push_back({type, step, &self, &other.gameObject(), c ? c->contactCount : -1, c ? c->impulse : 0.0f,
                     c ? c->point : Vec3(0.0f), c ? c->normal : Vec3(0.0f)});
  }
  /// The digest over every event with the objects by creation order (`ids`); with `out`, each
  /// event in full.
  uint64_t digest(const std::unordered_map<const GameObject*, uint32_t>& ids, std::FILE* out) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
      for (int k = 0; k < 8; ++k) {
        h ^= (v >> (8 * k)) & 0xffu;
        h *= 1099511628211ull;
      }
    };
    auto id = [&ids](const GameObject* o) -> uint32_t {
      const auto it = ids.find(o);
      return it == ids.end() ? 0 : it->second;
    };
    for (const Noted& e : noted) {
      mix(static_cast<uint64_t>(e.type));
      mix(static_cast<uint64_t>(e.step));
      mix(id(e.self));
      mix(id(e.other));
      if (!out) continue;
      std::fprintf(out, "%d %c %u %u", e.step, e.type, id(e.self), id(e.other));
      if (e.contactCount >= 0)
        std::fprintf(out, " n=%d i=%a p=%a,%a,%a nrm=%a,%a,%a", e.contactCount, e.impulse, e.point.x, e.point.y,
                     e.point.z, e.normal.x, e.normal.y, e.normal.z);
      std::fprintf(out, "\n");
    }
    return h;
  }
};
EventLog* g_events = nullptr;

// What the booth's components do with contacts, at about the same cost, and the log.
class SlotCounter : public Component {
 public:
  void onTriggerEnter(Collider& other) override {
    count += other.gameObject().root().compareTag("Goods");
    if (g_events) g_events->note('E', gameObject(), other);
  }
  void onTriggerExit(Collider& other) override {
    count -= other.gameObject().root().compareTag("Goods");
    if (g_events) g_events->note('X', gameObject(), other);
  }
  int count = 0;
};
class FloorCounter : public Component {
 public:
  void onCollisionEnter(const Collision& c) override {
    hits += c.root().compareTag("Goods");
    if (g_events) g_events->note('F', gameObject(), *c.collider, &c);
  }
  int hits = 0;
};
class ShotSound : public Component {
 public:
  void onCollisionEnter(const Collision& c) override {
    sounded |= c.root().compareTag("Goods");
    if (g_events) g_events->note('S', gameObject(), *c.collider, &c);
  }
  bool sounded = false;
};

GameObject& staticBox(Scene& scene, const char* name, const Vec3& pos, const Vec3& size) {
  GameObject& o = scene.createObject(name);
  o.transform().setPosition(pos);
  o.addComponent<BoxCollider>(size);
  return o;
}

// `pos` is the point the prize stands on: the collider offsets lift the shapes above it, as with
// the 0.16 high box centred at 0.08.
void addPrize(Scene& scene, int kind, const Vec3& pos) {
  GameObject& o = scene.createObject("prize");
  o.setTag("Goods");
  o.transform().setPositionAndRotation(pos, angleAxis(180.0f, Vec3(0, 1, 0)));
  switch (kind % 4) {
    case 0: o.addComponent<BoxCollider>(Vec3(0.12f, 0.16f, 0.12f), Vec3(0, 0.08f, 0)); break;
    case 1: o.addComponent<CylinderCollider>(0.06f, 0.18f, 1, Vec3(0, 0.09f, 0)); break;
    case 2: o.addComponent<CapsuleCollider>(0.05f, 0.2f, 1, Vec3(0, 0.1f, 0)); break;
    default: {  // a figure: a body and a head on a child object
      o.addComponent<BoxCollider>(Vec3(0.1f, 0.12f, 0.08f), Vec3(0, 0.06f, 0));
      GameObject& head = scene.createObject("head", &o);
      // The head's centre is one radius above the body's top (0.12 + 0.05), so the two shapes just
      // touch.
      head.transform().setLocalPosition(Vec3(0, 0.17f, 0));
      head.addComponent<SphereCollider>(0.05f);
    }
  }
  o.addComponent<RigidBody>(0.2f + 0.05f * static_cast<float>(kind % 5));
}

struct Launch {
  btTransform at;
  btVector3 velocity;
};

// Depends on its arguments alone, so each run repeats the same shots. Shot 5 in round 2 aims at
// level 7 % 3 = 1 with speed 40 + 41 % 21 = 60, the top of the 40 to 60 range.
Launch launchFor(int shot, int round) {
  // Muzzles along the counter, aimed at the prizes with a little spread.
  const float x = -1.2f + 0.125f * static_cast<float>(shot);
  const int level = (shot + round) % kShelves;
  const float speed = 40.0f + static_cast<float>((shot * 7 + round * 3) % 21);
  const btVector3 from(x, 1.2f, -4.0f);
  // The shelf tops are at 0.6, 1.2 and 1.8, so the aim is 0.1 above the chosen one, at prize
  // height.
  const btVector3 target(x * 0.9f + 0.05f * static_cast<float>(round % 3), 0.7f + 0.6f * level, 3.0f);
  Launch l;
  l.at = btTransform(btQuaternion::getIdentity(), from);
  l.velocity = (target - from).normalized() * speed;
  return l;
}

// A copy of every Bullet object of `from` in `to`: same shapes, mass, inertia, material,
// damping, thresholds, CCD and flags, added in the same order.
std::vector<btRigidBody*> mirror(btDiscreteDynamicsWorld& from, btDiscreteDynamicsWorld& to) {
  // Entry i of the result is the copy of object i in `from`; the caller relies on this to find the
  // shots and to compare the worlds. The caller also owns the bodies.
  std::vector<btRigidBody*> out;
  btCollisionObjectArray& objects = from.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    // Every object in `from` has to be a rigid body: upcast gives null for other kinds.
    const btRigidBody* src = btRigidBody::upcast(objects[i]);
    const btScalar invMass = src->getInvMass();
    const btVector3 invI = src->getInvInertiaDiagLocal();
    // Bullet keeps inverses, with 0 for what cannot move or turn. A 0.2 kg prize is stored as 5
    // and comes back as 0.2, while 0 stays 0, which the constructor takes as static.
    btVector3 inertia(invI.x() ? 1 / invI.x() : 0, invI.y() ? 1 / invI.y() : 0, invI.z() ? 1 / invI.z() : 0);
    // The shape is shared, not copied, so the source world's shapes must outlive these bodies.
    // With no motion state, the start transform below is what places the body.
    btRigidBody::btRigidBodyConstructionInfo info(invMass ? 1 / invMass : 0, nullptr,
                                                  const_cast<btCollisionShape*>(src->getCollisionShape()), inertia);
    info.m_startWorldTransform = src->getWorldTransform();
    info.m_friction = src->getFriction();
    info.m_restitution = src->getRestitution();
    info.m_linearDamping = src->getLinearDamping();
    info.m_angularDamping = src->getAngularDamping();
    info.m_linearSleepingThreshold = src->getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = src->getAngularSleepingThreshold();
    auto* b = new btRigidBody(info);
    // Set before the body is added, because addRigidBody reads the static and kinematic flags to
    // choose its collision filter.
    b->setCollisionFlags(src->getCollisionFlags());
    b->setCcdMotionThreshold(src->getCcdMotionThreshold());
    b->setCcdSweptSphereRadius(src->getCcdSweptSphereRadius());
    to.addRigidBody(b);
    // A new trigger is awake for its first step, to see what already sleeps inside it.
    if (!src->hasContactResponse()) b->forceActivationState(ACTIVE_TAG);
    out.push_back(b);
  }
  return out;
}

// A trigger is an object without contact response; an unmoving one has no mass.
bool isTrigger(const btCollisionObject* o) { return !o->hasContactResponse(); }
bool isMoving(const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); }

// The engine's pair rule: two triggers never pair, two unmoving objects only when one of them
// is a trigger and the other a body (neither happens among static colliders).
struct BareFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (isTrigger(a) && isTrigger(b)) return false;
    if (!isMoving(a) && !isMoving(b)) return false;
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
           (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
  }
};

// A primitive whose centre lies a millimetre inside a box's core overlaps it, as the engine
// takes it without a distance query.
bool bareCentreInsideBoxCore(const btConvexShape* box, const btTransform& boxAt, const btConvexShape* other,
                             const btTransform& otherAt) {
  if (box->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const int t = other->getShapeType();
  if (t != BOX_SHAPE_PROXYTYPE && t != SPHERE_SHAPE_PROXYTYPE && t != CAPSULE_SHAPE_PROXYTYPE &&
      t != CYLINDER_SHAPE_PROXYTYPE)
    return false;
  const btVector3 at = boxAt.invXform(otherAt.getOrigin());
  const btVector3& half = static_cast<const btBoxShape*>(box)->getHalfExtentsWithoutMargin();
  return btFabs(at.x()) <= half.x() - 0.001f && btFabs(at.y()) <= half.y() - 0.001f &&
         btFabs(at.z()) <= half.z() - 0.001f;
}

// Trigger pairs get one distance query per pair of convex parts whose bounds come within reach
// (none for a primitive centred inside a box), as a sensor that only needs to know "touching or
// not"; other pairs go to Bullet as usual.
struct BareDispatcher : btCollisionDispatcher {
  explicit BareDispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) { setNearCallback(&near); }
  int touching = 0;

  static void parts(const btCollisionObject* o, std::vector<std::pair<const btConvexShape*, btTransform>>& out) {
    out.clear();
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
      const auto* c = static_cast<const btCompoundShape*>(s);
      for (int i = 0; i < c->getNumChildShapes(); ++i)
        if (c->getChildShape(i)->isConvex())
          out.emplace_back(static_cast<const btConvexShape*>(c->getChildShape(i)),
                           o->getWorldTransform() * c->getChildTransform(i));
    } else if (s->isConvex()) {
      out.emplace_back(static_cast<const btConvexShape*>(s), o->getWorldTransform());
    }
  }
  static void near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!isTrigger(o0) && !isTrigger(o1)) {
      defaultNearCallback(pair, d, info);
      return;
    }
    if (!d.needsCollision(o0, o1)) return;
    thread_local std::vector<std::pair<const btConvexShape*, btTransform>> a, b;
    parts(o0, a);
    parts(o1, b);
    const btScalar reach = 0.01f;
    for (const auto& [sa, ta] : a)
      for (const auto& [sb, tb] : b) {
        btVector3 alo, ahi, blo, bhi;
        sa->getAabb(ta, alo, ahi);
        sb->getAabb(tb, blo, bhi);
        const btVector3 r(reach, reach, reach);
        if (!TestAabbAgainstAabb2(alo - r, ahi + r, blo, bhi)) continue;
        if (bareCentreInsideBoxCore(sa, ta, sb, tb) || bareCentreInsideBoxCore(sb, tb, sa, ta)) {
          ++static_cast<BareDispatcher&>(d).touching;
          continue;
        }
        btGjkEpaSolver2::sResults res;
        const btScalar margins = sa->getMargin() + sb->getMargin();
        const bool apart = btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), res);
        if (!apart || res.distance - margins <= reach) ++static_cast<BareDispatcher&>(d).touching;
      }
  }
};

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One run of the simulation in fresh worlds, both timed step by step.
struct PhysicsRun {
  std::vector<double> engineMs, bareMs;
  double divergence = 0.0;
  int objects = 0, fallen = 0, bareTouches = 0;
  size_t touching = 0;
  uint64_t digest = 0;
  long events = 0;
};

PhysicsRun runPhysics(int steps, std::FILE* eventsOut) {
  PhysicsRun run;
  EventLog log;
  log.noted.reserve(static_cast<size_t>(steps) * 8);
  g_events = &log;
  Scene scene;
  staticBox(scene, "floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20)).addComponent<FloorCounter>();
  staticBox(scene, "backWall", Vec3(0, 1.5f, 3.6f), Vec3(4, 3, 0.2f));
  for (int s = 0; s < kShelves; ++s) {
    const float y = 0.6f * static_cast<float>(s + 1);
    staticBox(scene, "shelf", Vec3(0, y - 0.02f, 3.0f), Vec3(3.0f, 0.04f, 0.5f));
    for (int i = 0; i < kPrizesPerShelf; ++i) {
      const Vec3 slotPos(-1.25f + 0.25f * static_cast<float>(i), y, 3.0f);
      GameObject& slot = staticBox(scene, "spawnPoint", slotPos + Vec3(0, 0.15f, 0), Vec3(0.22f, 0.3f, 0.4f));
      slot.getComponent<BoxCollider>()->setIsTrigger(true);
      slot.addComponent<SlotCounter>();
      addPrize(scene, s * kPrizesPerShelf + i, slotPos);
    }
  }
  std::vector<GameObject*> shots;
  for (int i = 0; i < kShots; ++i) {
    GameObject& shot = scene.createObject("bullet");
    const Launch l = launchFor(i, 0);
    const btVector3& o = l.at.getOrigin();
    shot.transform().setPosition(Vec3(o.x(), o.y(), o.z()));
    shot.addComponent<SphereCollider>(0.02f);
    shot.addComponent<RigidBody>(0.05f);
    shot.addComponent<ShotSound>();
    shots.push_back(&shot);
  }
  std::unordered_map<const GameObject*, uint32_t> ids;  // creation order
  std::vector<GameObject*> walk(scene.roots().begin(), scene.roots().end());
  for (size_t k = 0; k < walk.size(); ++k) {
    ids.emplace(walk[k], static_cast<uint32_t>(k + 1));
    walk.insert(walk.end(), walk[k]->children().begin(), walk[k]->children().end());
  }
  scene.start();
  PhysicsWorld& world = scene.system<PhysicsWorld>();
  world.raycast(Vec3(0), Vec3(0, 1, 0));  // builds every Bullet object now

  btDefaultCollisionConstructionInfo pools;  // the engine's pool sizes
  pools.m_defaultMaxPersistentManifoldPoolSize = 256;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  btDefaultCollisionConfiguration config(pools);
  BareDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  BareFilter filter;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld bare(&dispatcher, &broadphase, &solver, &config);
  bare.getPairCache()->setOverlapFilterCallback(&filter);
  bare.setGravity(world.bulletWorld().getGravity());
  bare.setForceUpdateAllAabbs(false);
  bare.getSolverInfo() = world.bulletWorld().getSolverInfo();
  std::vector<btRigidBody*> bareBodies = mirror(world.bulletWorld(), bare);
  std::vector<btRigidBody*> bareShots(bareBodies.end() - kShots, bareBodies.end());

  std::vector<double>& engineMs = run.engineMs;
  std::vector<double>& bareMs = run.bareMs;
  engineMs.reserve(steps);
  bareMs.reserve(steps);
  for (int step = 0; step < steps; ++step) {
    log.step = step;
    for (int i = 0; i < kShots; ++i) {
      const int age = step + i * (kShotLife / kShots);
      if (age % kShotLife != 0 && step != 0) continue;
      const Launch l = launchFor(i, age / kShotLife);
      const btVector3& o = l.at.getOrigin();
      const btVector3& v = l.velocity;
      shots[i]->transform().setPosition(Vec3(o.x(), o.y(), o.z()));
      shots[i]->transform().setRotation(quatIdentity());
      RigidBody& rb = *shots[i]->getComponent<RigidBody>();
      rb.setVelocity(Vec3(v.x(), v.y(), v.z()));
      rb.setAngularVelocity(Vec3(0.0f));
      btRigidBody* b = bareShots[i];
      b->setWorldTransform(l.at);
      b->setInterpolationWorldTransform(l.at);
      b->setLinearVelocity(v);
      b->setAngularVelocity(btVector3(0, 0, 0));
      b->activate(true);
    }
    // The engine's physics step as the scene runs it (sync, Bullet, contact events), and
    // the bare step; which goes first alternates so neither always finds the cache warm.
    auto timeEngine = [&] {
      const auto t0 = std::chrono::steady_clock::now();
      world.fixedStep(scene, kStep);
      engineMs.push_back(msSince(t0));
    };
    auto timeBare = [&] {
      if (step == 0)  // the engine sets each body's damping for the step length at its first step
        for (int i = 0; i < int(bareBodies.size()); ++i) {
          const btRigidBody* src = btRigidBody::upcast(world.bulletWorld().getCollisionObjectArray()[i]);
          bareBodies[i]->setDamping(src->getLinearDamping(), src->getAngularDamping());
        }
      const auto t0 = std::chrono::steady_clock::now();
      bare.stepSimulation(kStep, 0, kStep);
      if (step == 0)
        for (btRigidBody* b : bareBodies)
          if (isTrigger(b)) b->forceActivationState(ISLAND_SLEEPING);
      bareMs.push_back(msSince(t0));
    };
    if (step % 2 == 0) {
      timeEngine();
      timeBare();
    } else {
      timeBare();
      timeEngine();
    }
  }

  // Both worlds ran the same bodies through the same operations: they must agree.
  btCollisionObjectArray& ours = world.bulletWorld().getCollisionObjectArray();
  for (int i = 0; i < ours.size(); ++i)
    run.divergence = std::max<double>(
        run.divergence,
        (ours[i]->getWorldTransform().getOrigin() - bareBodies[i]->getWorldTransform().getOrigin()).length());
  for (GameObject* o : scene.findAllWithTag("Goods")) run.fallen += o->transform().position().y < 0.3f;
  run.objects = ours.size();
  run.touching = world.touchingPairCount();
  run.bareTouches = dispatcher.touching;
  run.digest = log.digest(ids, eventsOut);
  run.events = static_cast<long>(log.noted.size());
  for (btRigidBody* b : bareBodies) {
    bare.removeRigidBody(b);
    delete b;
  }
  g_events = nullptr;
  return run;
}

}  // namespace

SHELF_BENCH(physics,
            "booth physics (33 prizes, 3 shelves, 20 shots) through the engine vs bare Bullet [--steps N] [--pairs N] "
            "[--events FILE]") {
  const int steps = std::max(2, intArg(args, "--steps", 600));
  const int pairs = std::max(1, intArg(args, "--pairs", 7));
  const std::string eventsPath = stringArg(args, "--events", "");
  std::FILE* eventsOut = nullptr;
  if (!eventsPath.empty() && !(eventsOut = std::fopen(eventsPath.c_str(), "w"))) {
    std::fprintf(stderr, "physics: cannot write the events to %s\n", eventsPath.c_str());
    return 1;
  }

  std::vector<PhysicsRun> runs;
  std::vector<double> ratios, engineAll, bareAll;
  bool parted = false, differ = false;
  for (int r = 0; r < pairs; ++r) {
    runs.push_back(runPhysics(steps, r == 0 ? eventsOut : nullptr));
    const PhysicsRun& run = runs.back();
    const double e = percentile(run.engineMs, 0.5), b = percentile(run.bareMs, 0.5);
    ratios.push_back(b > 0 ? e / b : 0.0);
    engineAll.insert(engineAll.end(), run.engineMs.begin(), run.engineMs.end());
    bareAll.insert(bareAll.end(), run.bareMs.begin(), run.bareMs.end());
    parted |= !(run.divergence <= kAgree);
    differ |= run.digest != runs.front().digest || run.events != runs.front().events;
  }
  if (eventsOut) std::fclose(eventsOut);
  const PhysicsRun& first = runs.front();
  double divergence = 0.0;
  for (const PhysicsRun& run : runs) divergence = std::max(divergence, run.divergence);

  std::printf(
      "physics: %d steps, %d Bullet objects, %d prizes on the floor, %zu pairs touching (bare world: %d trigger "
      "touches found in all), %ld contact events (digest %016llx), worlds apart by %.3g m at most\n",
      steps, first.objects, first.fallen, first.touching, first.bareTouches, first.events,
      static_cast<unsigned long long>(first.digest), divergence);
  std::printf("physics: per pair, engine step median / bare Bullet step median (ms):");
  for (size_t r = 0; r < runs.size(); ++r)
    std::printf(" %.4f/%.4f=%.3f", percentile(runs[r].engineMs, 0.5), percentile(runs[r].bareMs, 0.5), ratios[r]);
  std::printf("\n");
  std::printf(
      "physics pairs=%d steps=%d step_ms_median=%.4f step_ms_p99=%.4f bare_ms_median=%.4f bare_ms_p99=%.4f "
      "overhead_ratio=%.3f overhead_ratio_min=%.3f overhead_ratio_max=%.3f reference=bare_bullet_same_simulation "
      "apart_m=%.3g events=%ld\n",
      pairs, steps, percentile(engineAll, 0.5), percentile(engineAll, 0.99), percentile(bareAll, 0.5),
      percentile(bareAll, 0.99), percentile(ratios, 0.5), *std::min_element(ratios.begin(), ratios.end()),
      *std::max_element(ratios.begin(), ratios.end()), divergence, first.events);
  if (parted)
    std::fprintf(stderr,
                 "physics: the engine's world and the bare one parted (%.3g m): the ratio compares two different "
                 "simulations\n",
                 divergence);
  if (differ) std::fprintf(stderr, "physics: runs of the same simulation delivered different contact events\n");
  return parted || differ ? 1 : 0;
}

}  // namespace shelf::bench
