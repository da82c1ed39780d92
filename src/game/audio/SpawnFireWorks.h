#pragma once
// Launches the festival's fireworks far behind the booth, without end and whatever the player
// does: one clone of a random template at a random place every 0.1 to 2 seconds, each gone
// six seconds after its launch.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace shelf {

class ObjectTemplate;

class SpawnFireWorks : public Component {
 public:
  /// The firework templates to choose from.
  std::vector<const ObjectTemplate*> fireWorks;
  /// Template chosen for the next launch.
  const ObjectTemplate* selectedObject = nullptr;
  /// World position chosen for the next launch, metres.
  Vec3 randomPosition{0.0f};
  /// The most recently launched clone (empty once it is gone).
  Handle<GameObject> generatedObject;

  /// Seconds a launched firework lives.
  static constexpr float kLifeSeconds = 6.0f;

  /// One launch after a random wait, then the next, for as long as the spawner lives.
  Routine SpawnObject();

  void onStart() override;
};

}  // namespace shelf
