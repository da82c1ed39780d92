/*
 * Registers two lambdas that fill the dump when it is made, so the values are those of that
 * moment. One reads the bullet counters from class-wide state plus a stored time, the other adds
 * to the entry of an object that carries GoodsData.
 */
#include "game/core/GameDump.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/ScriptRunner.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/GoodsData.h"
#include "game/data/PlayerRecord.h"
#include "game/stamina/RewardAdManager.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {
namespace {

// Leaning further than this from upright, a prize no longer stands: it lies or is falling.
const float kStandingCos = std::cos(glm::radians(35.0f));

}  // namespace

void registerGameDump() {
  registerDumpSection("bullets", [](Scene&) {
    nlohmann::json j = {{"count", StaminaManager::amountOfCurrentStamina},
                        {"max", StaminaManager::amountOfMaxStamina},
                        {"server_time", StaminaManager::currentServerTime},
                        {"boosting", RewardAdManager::isBoosting}};
    j["full_at"] = PrefsStore::current().getInt(std::string(PlayerRecord::kFullRecoveryTime), 0);
    return j;
  });
  registerObjectDumpFields("prize", [](const GameObject& o, nlohmann::json& e) {
    const GoodsData* g = o.getComponent<GoodsData>();
    if (!g) return;
    e["number"] = g->GOODSNUMBER;
    // Won is tested first, so a prize lying on the floor after its win reads "won". Otherwise
    // up().y is the cosine of the tilt: at 40 degrees it is about 0.77, below the limit of about
    // 0.82, hence "fallen".
    e["state"] = g->isGet ? "won" : o.transform().up().y < kStandingCos ? "fallen" : "standing";
  });
}

}  // namespace shelf
