// The prize collection of the controller: a grid entry per prize, pictured and named once the
// prize has been won, and a detail panel with its wins and what one win pays.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/data/Localization.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GameManager.h"
#include "game/data/GoodsData.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"
#include "game/data/BalanceTables.h"
#include "game/data/StoredValues.h"

namespace shelf {
namespace {

// Gives null for a number outside the list or an empty slot. The result points into the template's
// prototype, so callers read the prize's name and picture without spawning one.
const GoodsData* goodsOf(const std::vector<const ObjectTemplate*>& templates, int i) {
  if (i < 0 || i >= int(templates.size()) || !templates[size_t(i)]) return nullptr;
  return templates[size_t(i)]->prototype().getComponent<GoodsData>();
}

// A prize that was never won has no stored counter and reads as 0.
int timesWon(int i) { return PrefsStore::current().getInt(PlayerRecord::goodsWonKey(i), 0); }

}  // namespace

// Entry i stands for prize i, so goodsButtons must keep the order of goodsTemplates. Both branches
// set picture, name and button again, so an entry that was unknown at an earlier opening changes
// over once its counter is above 0.
void GameManager::GetCollectionData() {
  const MasterData& m = md();
  Localization& loc = Localization::current();
  for (int i = 0; i < int(goodsButtons.size()); ++i) {
    GameObject* entry = goodsButtons[size_t(i)];
    if (!entry) continue;
    const std::vector<Image*> images = entry->getComponentsInChildren<Image>(true);
    Label* name = entry->getComponentInChildren<Label>(true);
    // The picture is the entry's second image; an entry with fewer images still gets its name and
    // button set.
    Image* picture = images.size() > 1 ? images[1] : nullptr;
    Button* button = entry->getComponent<Button>();
    const GoodsData* goods = goodsOf(goodsTemplates, i);
    // A won prize without its record also stays unknown, because there is no picture or name to
    // show. The test also guarantees that goods is not null in the else branch.
    if (timesWon(i) <= 0 || !goods) {
      if (picture) picture->texture = questionMark;
      if (name) name->text = "???";
      if (button) button->setInteractable(false);
    } else {
      if (picture) picture->texture = goods->GOODSIMAGE;
      if (name) name->text = loc.get(m.LOCALIZATION_GOODS_NAME_STRING_TABLENAME, goods->GOODSNAMEKEY);
      if (button) button->setInteractable(true);
    }
  }
}

// Fills the detail panel for one prize and shows it last, so its texts are set while it is still
// hidden.
void GameManager::PushGoodsButton(int buttonNumber) {
  const int i = buttonNumber;
  const GoodsData* goods = goodsOf(goodsTemplates, i);
  if (goodsInfoTotalValueText) goodsInfoTotalValueText->text = std::to_string(timesWon(i));
  if (goods) {
    if (goodsInfoImage) goodsInfoImage->texture = goods->GOODSIMAGE;
    if (goodsInfoName)
      goodsInfoName->text =
          Localization::current().get(md().LOCALIZATION_GOODS_NAME_STRING_TABLENAME, goods->GOODSNAMEKEY);
  }
  // The table holds only the EXP of a win, and the points shown are twice that: a row with Exp 50
  // shows 50 EXP and 100 points. A missing table reads as 0 for both.
  const int exp = tableRow(entity_GoodsExpAndPointData, i).Exp;
  if (goodsInfoGetPointValueText) goodsInfoGetPointValueText->text = std::to_string(exp * 2);
  if (goodsInfoGetExpValueText) goodsInfoGetExpValueText->text = std::to_string(exp);
  playSE(SE_OpenUpgradePanel, 0.8f);
  setActive(GoodsInfoPanel, true);
}

// The grid is filled at each opening, which is how wins since the last opening get into it.
void GameManager::PushCollectionButton() {
  GetCollectionData();
  playSE(SE_OpenUpgradePanel, 0.8f);
  setActive(collectionPanel, true);
}

void GameManager::PushCloseCollectionButton() {
  setActive(collectionPanel, false);
  playSE(SE_CloseUpgradePanel, 0.6f);
}

void GameManager::PushGoodsInfoCloseButton() {
  setActive(GoodsInfoPanel, false);
  playSE(SE_CloseUpgradePanel, 0.6f);
}

}  // namespace shelf
