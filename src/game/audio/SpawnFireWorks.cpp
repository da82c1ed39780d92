#include "game/audio/SpawnFireWorks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace shelf {

void SpawnFireWorks::onStart() { startRoutine(SpawnObject()); }

Routine SpawnFireWorks::SpawnObject() {
  Random& random = scene().random();
  bool warned = false;
  for (;;) {
    // Whole metres: x in -50..24, y in -20..9, z in 200..349 (upper bounds exclusive).
    const int x = random.range(-50, 25);
    const int y = random.range(-20, 10);
    const int z = random.range(200, 350);
    randomPosition = Vec3(float(x), float(y), float(z));
    const int pick = random.range(0, int(fireWorks.size()));
    selectedObject = fireWorks.empty() ? nullptr : fireWorks[size_t(pick)];
    co_await seconds(random.range(0.1f, 2.0f));
    if (!selectedObject) {
      // A spawner without templates keeps its rhythm but launches nothing.
      if (!warned) logWarn("SpawnFireWorks on \"{}\": no firework templates", gameObject().name());
      warned = true;
      continue;
    }
    GameObject& clone = scene().instantiate(*selectedObject, randomPosition, quatIdentity());
    generatedObject = handleOf(clone);
    scene().destroy(clone, kLifeSeconds);
  }
}

}  // namespace shelf
