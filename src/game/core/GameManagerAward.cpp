// The prize award pipeline: one won prize every getItemInterval seconds, in landing order.
#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/platform/ProgressLog.h"
#include "game/core/GameManager.h"
#include "game/core/PrizeAward.h"
#include "game/data/BalanceTables.h"
#include "game/data/GoodsData.h"
#include "game/data/MasterData.h"
#include "game/data/StoredValues.h"
#include "game/stamina/RewardAdManager.h"
#include "game/stamina/StaminaManager.h"

namespace shelf {

// Turns queued prizes into points, EXP, on-screen messages and win counters. GetGoods takes one
// prize while isGetGoodsProcessing keeps a second run out, has PrizeAward compute the figures,
// then starts GetPoint and GetEXP as routines of their own beside it. Those two update the
// in-memory totals, store them and redraw the HUD. Once its interval is over, GetGoods starts
// itself again if more prizes wait, and then refills the shelves.
SHELF_LOOKS_UP("SystemStringTable", "Point", "Bonus");
namespace {

Label* labelIn(GameObject* obj) { return obj ? obj->getComponentInChildren<Label>(true) : nullptr; }

}  // namespace

Routine GameManager::GetGoods() {
  if (isGetGoodsProcessing) co_return;
  isGetGoodsProcessing = true;
  // An award cut short (its floor deactivated, an error) must not hold back every later one.
  OnCancel released([] { isGetGoodsProcessing = false; });
  debugLog("パネルを表示します");

  // The queue may hold a prize that was destroyed meanwhile (a new scene, a test tearing
  // down); such an entry has nothing left to award.
  GameObject* prize = nullptr;
  while (!prize && !getGoods.empty()) {
    prize = getGoods.front().get();
    getGoods.pop_front();
  }
  GoodsData* g = prize ? prize->getComponent<GoodsData>() : nullptr;
  if (!g) {
    isGetGoodsProcessing = false;
    co_return;
  }
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();
  Random& random = scene().random();
  const int n = g->GOODSNUMBER;

  PrizeAward::Input in;
  in.baseExp = tableRow(entity_GoodsExpAndPointData, n).Exp;
  in.boosting = RewardAdManager::isBoosting;
  const int won = prefs.getInt(PlayerRecord::goodsWonKey(n), 0);
  in.timesWonBefore = won;

  in.tripleRoll = random.range(0.0f, 100.0f);
  logInfo("TripleChance Number is {}", in.tripleRoll);
  in.tripleProbability =
      levelRow(entity_TripleChanceLevel, m.TRIPLE_CHANCE_LEVEL, prefs.getInt(m.TRIPLE_CHANCE_LEVEL, 0)).Probability;
  in.doubleRoll = random.range(0.0f, 100.0f);
  logInfo("DoubleChance Number is {}", in.doubleRoll);
  in.doubleProbability =
      levelRow(entity_DoubleChanceLevel, m.DOUBLE_CHANCE_LEVEL, prefs.getInt(m.DOUBLE_CHANCE_LEVEL, 0)).Probability;

  const PrizeAward::Result award = PrizeAward::compute(in);
  // The bonus lines report it before the chance multiplies it.
  logInfo("ボーナスEXPは{}です", award.bonusExp / award.multiplier());
  logInfo("ボーナスポイントは{}です", award.bonusPoint / award.multiplier());
  getEXP = award.exp;
  getBonusEXP = award.bonusExp;
  getPoint = award.point;
  getBonusPoint = award.bonusPoint;
  const bool triple = award.isTriple;
  const bool isDouble = award.isDouble;

  // Everything the award changes is written before the routines' first waits: the points and
  // EXP by the two routines, the win count and the bullet back below. The batch makes the
  // saves among them (the EXP's, the refund's) one transaction at its end: a kill leaves all
  // of the award or none of it.
  std::optional<PrefsStore::Batch> wholeAward(std::in_place, prefs);
  startRoutine(GetPoint(getPoint, getBonusPoint, award.bonusCount, isDouble, triple));
  startRoutine(GetEXP(getEXP, getBonusEXP));

  if (triple) playSE(SE_TripleChance, 0.6f);
  else if (isDouble) playSE(SE_DoubleChance, 0.9f);
  else playSE(SE_GetGoods, 0.8f);

  const std::string name = Localization::current().get(m.LOCALIZATION_GOODS_NAME_STRING_TABLENAME, g->GOODSNAMEKEY);
  if (won > 0) {
    ShowGetItemRow(g->GOODSIMAGE, name);
  } else {
    if (getItemName) getItemName->text = name;
    if (getItemImage) getItemImage->texture = g->GOODSIMAGE;
    startRoutine(ShowNewGoodsPanel());
  }
  scene().destroy(*prize);
  progressLog::record("award", {{"prize", n},
                                {"wins", won + 1},
                                {"exp", award.exp + award.bonusExp},
                                {"point", award.point + award.bonusPoint},
                                {"multiplier", award.multiplier()},
                                {"boosting", in.boosting}});
  if (staminaManager) staminaManager->IncreaseStamina(1);
  prefs.setInt(PlayerRecord::goodsWonKey(n), won + 1);
  prefs.save();  // with a booth without a bullet counter too
  wholeAward.reset();

  co_await seconds(getItemInterval);

  released.dismiss();
  isGetGoodsProcessing = false;
  if (!getGoods.empty()) {
    debugLog("続けて表示します");
    startRoutine(GetGoods());
  }
  IndividuallySpawnGoods();
}

Routine GameManager::GetPoint(int getPointValue, int getBonusPointValue, int bonusCount, bool isGetDoubleChanceValue,
                              bool isGetTripleChanceValue) {
  const MasterData& m = md();
  Localization& loc = Localization::current();
  std::vector<int> free;
  for (int s = 0; s < static_cast<int>(getPointMessageGroup.size()); ++s)
    if (getPointMessageGroup[s] && !getPointMessageGroup[s]->activeSelf()) free.push_back(s);

  // With every slot busy the messages are skipped; the points are added all the same.
  const int i = free.empty() ? -1 : free[scene().random().range(0, static_cast<int>(free.size()))];
  // The four slot arrays are authored with the same length; a shorter one just lacks a part.
  auto at = [i](const auto& v) { return (i >= 0 && i < static_cast<int>(v.size())) ? v[i] : nullptr; };
  if (i < 0) logInfo("no free point-message slot: {} points added without a message", getPointValue);

  // The new total goes into the store now, with the rest of the award; the HUD and
  // playerPoint take it after the message's 0.4 s.
  PrefsStore& prefs = PrefsStore::current();
  const int storedBefore = prefs.getInt(m.PLAYER_POINT_KEY, 0);
  const int storedAfter = PrizeAward::addPoints(storedBefore, getPointValue, getBonusPointValue);
  const long long notShown = static_cast<long long>(storedAfter) - storedBefore;
  prefs.setInt(m.PLAYER_POINT_KEY, storedAfter);
  m_pointsNotShown += notShown;

  if (i >= 0) {
    // The badge reads 3 for a triple, else 2 for a double.
    Label* rate = at(chanceRateTexts);
    if (rate && (isGetTripleChanceValue || isGetDoubleChanceValue))
      rate->text.assign(1, isGetTripleChanceValue ? '3' : '2');
    setActive(at(chanceTextGroups), isGetTripleChanceValue || isGetDoubleChanceValue);
    if (Label* label = labelIn(getPointMessageGroup[i]))
      label->text = fmt::format("{}{}\nGET!", getPointValue, loc.get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, "Point"));
    setActive(getPointMessageGroup[i], true);
  }
  co_await seconds(0.4f);

  if (i >= 0) {
    GameObject* bonusSlot = at(getBonusPointMessageGroup);
    if (bonusCount > 0) {
      playSE(SE_GetPoint, 0.5f);
      if (Label* label = labelIn(bonusSlot))
        label->text =
            fmt::format("{}\n{}Pt\nGET!", loc.get(m.LOCALIZATION_SYSTEM_STRING_TABLENAME, "Bonus"), getBonusPointValue);
      setActive(bonusSlot, true);
    }
    startRoutine(DeactiveAfterDelay(getPointMessageGroup[i], 1.5f));
    startRoutine(DeactiveAfterDelay(bonusSlot, 1.5f));
  } else if (bonusCount > 0) {
    playSE(SE_GetPoint, 0.5f);
  }

  m_pointsNotShown -= notShown;
  playerPoint = shownPoints();
  progressLog::record("points", {{"points", playerPoint}});
  prefs.save();
  SetEXPAndPointUI();
}

Routine GameManager::GetEXP(int getExpValue, int getBonusExpValue) {
  const MasterData& m = md();
  PrefsStore& prefs = PrefsStore::current();
  if (tableRow(entity_PlayerStatus, playerLevel).Exp == 0) {
    SetEXPAndPointUI();
    co_return;
  }
  debugLog("GetEXPが呼ばれました");
  const long long gained = static_cast<long long>(playerEXP) + getExpValue + getBonusExpValue;
  playerEXP = static_cast<int>(std::min<long long>(gained, 2147483647LL));
  if (playerEXP < nextLevelEXP) {
    prefs.setInt(m.PLAYER_EXP_KEY, playerEXP);
  } else {
    playerLevel += 1;
    prefs.setInt(m.PLAYER_LEVEL_KEY, playerLevel);
    progressLog::record("level", {{"level", playerLevel}});
    playerEXP -= nextLevelEXP;
    prefs.setInt(m.PLAYER_EXP_KEY, playerEXP);
    co_await seconds(1.5f);

    playSE(SE_PlayerLvUp, 0.8f);
    setActive(lvUpMessage, true);
    co_await seconds(1.3f);
    setActive(lvUpMessage, false);

    if (tableRow(entity_PlayerStatus, playerLevel - 2).UnlockedGoods !=
        tableRow(entity_PlayerStatus, playerLevel - 1).UnlockedGoods) {
      debugLog("新たな景品が開放されました");
      setActive(newGoodsMessage, true);
      co_await seconds(2.0f);
      setActive(newGoodsMessage, false);
    }
    if (playerLevel == 30) {
      setActive(untouchableScreen, true);
      setActive(reviewRequestPanel, true);
      co_await seconds(1.0f);
      setActive(untouchableScreen, false);
    }
  }
  prefs.save();
  SetEXPAndPointUI();
}

Routine GameManager::ShowNewGoodsPanel() {
  debugLog("初獲得の景品です。アニメーションの速度を1.0に設定します");
  setActive(getItemPanel, true);
  if (getItemPanelAnimator) getItemPanelAnimator->setFloat("Speed", 1.0f);
  co_await seconds(2.0f);
  setActive(getItemPanel, false);
}

void GameManager::ShowGetItemRow(const TexturePtr& goodsImage, const std::string& goodsName) {
  if (!getItemRowTemplate || !getItemGroup) return;
  GameObject& row = scene().instantiate(*getItemRowTemplate, getItemGroup);
  // The row's own image is skipped, so only the images below it take the prize picture.
  for (Image* image : row.getComponentsInChildren<Image>(true))
    if (&image->gameObject() != &row) image->texture = goodsImage;
  if (Label* label = row.getComponentInChildren<Label>(true)) label->text = goodsName;
  // Rows already queued for destruction still count as children until the frame ends.
  std::vector<GameObject*> rows;
  for (GameObject* child : getItemGroup->children())
    if (!child->destroyed()) rows.push_back(child);
  // The new row is already counted: with five live rows before it, the sixth pushes out the first
  // child and five remain.
  if (rows.size() >= 6) scene().destroy(*rows.front());
}

// A null obj is fine, as setActive ignores it; GetPoint relies on this when a slot has no bonus
// object.
Routine GameManager::DeactiveAfterDelay(GameObject* obj, float delayTime) {
  co_await seconds(delayTime);
  setActive(obj, false);
}

}  // namespace shelf
