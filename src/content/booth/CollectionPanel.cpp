// The collection: a grid of the 24 prizes (a question mark and "???" until a prize is won),
// and the detail panel of a won prize with its picture, its wins and what one win pays.
#include <fmt/format.h>

#include "content/booth/BoothParts.h"
#include "content/booth/MenuKit.h"
#include "content/booth/MenuPictures.h"
#include "content/booth/UiKit.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HandlerBinding.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace shelf::booth {

// The string keys that modal and sys are given below; a key added to these panels belongs here
// too.
SHELF_LOOKS_UP("SystemStringTable", "Collection-Title", "Collection-TimesWon", "Collection-PointPerWin",
               "Collection-ExpPerWin");
namespace {

using namespace ui;
namespace pal = ui::palette;

// With 24 prizes this makes three rows.
constexpr int kColumns = 8;

// Grid entry i: the button's own picture first, the prize picture second, the name its first label.
void gridEntry(Scene& scene, GameObject& grid, int i, GameManager& gm) {
  // Entry 10 gives column 2, row 1, so its centre is at x = -665 + 380 = -285 and y = 212 - 212 =
  // 0. Columns run from -665 to 665, centred on the grid; changing kColumns means changing these
  // offsets as well.
  const int col = i % kColumns, rowIndex = i / kColumns;
  const Vec2 size(176, 198);
  Button& entry = button(scene, grid, fmt::format("goodsButtons{}", i), kCentre,
                         Vec2(-665.0f + 190.0f * float(col), 212.0f - 212.0f * float(rowIndex)), size, "", pal::kCream,
                         22.0f, pal::kInk);
  entry.colors.disabledColor = Color(0.85f, 0.85f, 0.85f, 1.0f);  // a locked entry is grey, still legible
  GameObject& e = entry.gameObject();
  // The caption is the name: the entry's only label (the picture is an image, not a label).
  Label& name = *caption(entry);
  name.gameObject().setName("goodsName");
  name.gameObject().getComponent<RectTransform>()->place(kBottom, Vec2(0, 36), Vec2(170, 60));
  name.text = "???";
  name.shows = {"GoodsNameStringTable:*"};
  name.lineSpacing = 1.0f;
  Image& picture = panel(scene, e, "picture", kTop, Vec2(0, -72), Vec2(132, 132), Color(1.0f), 16);
  picture.texture = gm.questionMark;
  picture.preserveAspect = true;
  // The picture covers much of the button, so it must let clicks through to it.
  picture.raycastTarget = false;
  // The index is bound into the handler, so it has to stay the prize's index in goodsTemplates.
  onClick<&GameManager::PushGoodsButton>(entry, gm, i);
  // Appended in call order: the caller counts i up from 0, which keeps entry i at the same place
  // in this list as its template.
  gm.goodsButtons.push_back(&e);
}

// Lays out the detail panel and hands its labels and picture to the GameManager through pointers;
// no prize's values are filled in here.
void detailPanel(Scene& scene, GameObject& canvas, GameManager& gm) {
  GameObject& card = modal(scene, canvas, "GoodsInfoPanel", Vec2(1120, 720), "Collection-Title", &gm.GoodsInfoPanel);
  // The modal's own title label is reused for the prize name, so the heading passed above is only
  // its first text. The path must match the names modal gives its children.
  GameObject* title = card.findChild("titleBand/title");
  title->setName("goodsInfoName");
  gm.goodsInfoName = title->getComponent<Label>();
  gm.goodsInfoName->shows = {"GoodsNameStringTable:*"};
  Image& frame = panel(scene, card, "pictureFrame", kCentre, Vec2(-320, 20), Vec2(360, 360), pal::kCream, 30);
  frame.raycastTarget = false;
  // 330 inside the 360 frame leaves a cream border of 15 on each side.
  Image& picture = panel(scene, frame.gameObject(), "goodsInfoImage", kCentre, Vec2(0), Vec2(330, 330), Color(1.0f), 0);
  picture.preserveAspect = true;
  picture.raycastTarget = false;
  gm.goodsInfoImage = &picture;
  const Vec2 rowSize(620, 96);
  // The rows sit 110 apart (130, 20, -90) and are 96 high, which leaves gaps of 14.
  gm.goodsInfoTotalValueText = &figureRow(scene, card, "timesWonRow", Vec2(205, 130), rowSize,
                                          sys("Collection-TimesWon"), "goodsInfoTotalValueText", 52.0f);
  gm.goodsInfoGetPointValueText = &figureRow(scene, card, "pointRow", Vec2(205, 20), rowSize,
                                             sys("Collection-PointPerWin"), "goodsInfoGetPointValueText", 52.0f);
  // Parented to the row that holds the value label, so the coin keeps its place beside the figure
  // if the row is moved.
  pointCoin(scene, *gm.goodsInfoGetPointValueText->gameObject().parent(), "pointIcon", kCentre, Vec2(104, 0), 50.0f);
  gm.goodsInfoGetExpValueText = &figureRow(scene, card, "expRow", Vec2(205, -90), rowSize, sys("Collection-ExpPerWin"),
                                           "goodsInfoGetExpValueText", 52.0f);
  onClick<&GameManager::PushGoodsInfoCloseButton>(closeButton(scene, card, "PushGoodsInfoCloseButton"), gm);
}

}  // namespace

// Needs the canvas and the filled goodsTemplates beforehand, since their count decides how many
// entries are made. Handlers can be bound to the GameManager already, because a staged component
// keeps its address when it is attached later.
void buildCollectionPanels(Scene& scene, BoothParts& parts) {
  GameManager& gm = *parts.gameManager;
  // Set before the loop, because each gridEntry copies this picture into its image.
  gm.questionMark = questionMarkPicture();
  GameObject& card =
      modal(scene, *parts.canvas, "collectionPanel", Vec2(1600, 940), "Collection-Title", &gm.collectionPanel);
  GameObject& grid = node(scene, card, "goodsGrid", kCentre, Vec2(0, 14), Vec2(1540, 660));
  for (int i = 0; i < int(gm.goodsTemplates.size()); ++i) gridEntry(scene, grid, i, gm);
  onClick<&GameManager::PushCloseCollectionButton>(closeButton(scene, card, "PushCloseCollectionButton"), gm);
  detailPanel(scene, *parts.canvas, gm);
}

}  // namespace shelf::booth
