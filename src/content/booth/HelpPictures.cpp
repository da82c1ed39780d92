#include "content/booth/BackgroundPictures.h"
#include "content/booth/HelpPictures.h"

#include <fmt/format.h>

#include <string>

#include "content/booth/PixelCanvas.h"
#include "engine/data/LookedUpTexts.h"

namespace shelf::booth {
namespace {

struct Page {
  const char* symbol;  ///< the page's motif, drawn large
  const char* note;    ///< a short word under it
};

// Topic colours follow the menu: play red, EXP green, points gold, bonus purple, guns blue.
const Color32 kTopicColour[6] = {{200, 16, 46},  {42, 157, 95}, {224, 164, 32},
                                 {106, 76, 147}, {31, 42, 90},  {43, 89, 195}};

const std::vector<std::vector<Page>>& pages() {
  static const std::vector<std::vector<Page>> p = {
      {{"◎", "READY"}, {"→", "AIM"}, {"↑", "FIRE"}, {"★", "GET!"}, {"●", "BULLETS"}, {"▶", "AD"}, {"♪", "SETTINGS"}},
      {{"▲", "EXP"}, {"↑", "LEVEL UP"}, {"◆", "COLLECTION"}},
      {{"Pt", "POINTS"}, {"■", "WEAPONS"}, {"◎", "EQUIP"}, {"☆", "SHOP"}},
      {{"×", "BONUS"}, {"２", "CHANCE"}, {"▶", "BOOST"}},
      {{"∴", "SPREAD"}, {"●", "BULLETS"}, {"↑", "LEVEL UP"}},
      {{"≡", "BURST"}, {"→", "AIM"}, {"★", "UNLOCK"}},
  };
  return p;
}

// A topic's title and one text per picture, which the help panel looks up as "<topic>-Title"
// and "<topic>-<page>".
SHELF_LOOKS_UP_EACH([] {
  std::vector<LookedUpText> keys;
  for (size_t t = 0; t < pages().size(); ++t) {
    keys.push_back({"HelpStringTable", fmt::format("{}-Title", t), fmt::format("the title of help topic {}", t)});
    for (size_t page = 0; page < pages()[t].size(); ++page)
      keys.push_back({"HelpStringTable", fmt::format("{}-{}", t, page),
                      fmt::format("page {} of help topic {}, which has a picture", page + 1, t)});
  }
  return keys;
});

std::vector<uint8_t> picture(int topic, int page, int count, const Page& p) {
  const Color32 base = kTopicColour[topic];
  PixelCanvas c(480, 270, Color32(0, 0, 0, 0));
  c.roundedRect(0, 0, 480, 270, 28, base);
  // Soft festival dots in the background.
  for (int i = 0; i < 9; ++i)
    c.disc(40.0f + 52.0f * float(i), 40.0f + float((i * 53) % 190), 16.0f, Color32(255, 255, 255, 28));
  c.disc(240, 118, 86, Color32(255, 246, 229, 235));
  c.text(p.symbol, 110.0f, 240, 118, base);
  c.text(p.note, 34.0f, 240, 236, Color32(255, 246, 229));
  c.text(fmt::format("{}/{}", page + 1, count), 26.0f, 438, 30, Color32(255, 246, 229, 200));
  return c.glRows();
}

}  // namespace

std::vector<TexturePtr> helpPictures(int topic) {
  std::vector<TexturePtr> out;
  if (topic < 0 || topic >= int(pages().size())) return out;
  const auto& list = pages()[size_t(topic)];
  // Drawn in the background; uploaded when the page is first shown.
  for (size_t i = 0; i < list.size(); ++i)
    out.push_back(drawnInBackground(480, 270, [topic, i, count = int(list.size()), page = list[i]] {
      return picture(topic, int(i), count, page);
    }));
  return out;
}

}  // namespace shelf::booth
