#include "content/booth/HelpPictures.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "content/booth/PixelCanvas.h"
#include "engine/data/Localization.h"
#include "engine/data/LookedUpTexts.h"
#include "engine/render/PictureWorker.h"

namespace shelf::booth {
namespace {

struct Page {
  const char* symbol;  ///< the page's motif, drawn large
  const char* note;    ///< the key of a short word under it (system table)
};

// Topic colours follow the menu: play red, EXP green, points gold, bonus purple, guns blue.
const Color32 kTopicColour[6] = {{200, 16, 46},  {42, 157, 95}, {224, 164, 32},
                                 {106, 76, 147}, {31, 42, 90},  {43, 89, 195}};

const std::vector<std::vector<Page>>& pages() {
  static const std::vector<std::vector<Page>> p = {
      {{"◎", "Help-Picture-Ready"},
       {"→", "Help-Picture-Aim"},
       {"↑", "Help-Picture-Fire"},
       {"★", "Help-Picture-Get"},
       {"●", "Help-Picture-Bullets"},
       {"▶", "Help-Picture-Ad"},
       {"♪", "Help-Picture-Settings"}},
      {{"▲", "Help-Picture-Exp"}, {"↑", "Help-Picture-LevelUp"}, {"◆", "Help-Picture-Collection"}},
      {{"Pt", "Help-Picture-Points"}, {"■", "Help-Picture-Weapons"}, {"◎", "Help-Picture-Equip"}, {"☆", "Help-Picture-Shop"}},
      {{"×", "Help-Picture-Bonus"}, {"２", "Help-Picture-Chance"}, {"▶", "Help-Picture-Boost"}},
      {{"∴", "Help-Picture-Spread"}, {"●", "Help-Picture-Bullets"}, {"↑", "Help-Picture-LevelUp"}},
      {{"≡", "Help-Picture-Burst"}, {"→", "Help-Picture-Aim"}, {"★", "Help-Picture-Unlock"}},
  };
  return p;
}

// A topic's title and one text per picture, which the help panel looks up as "<topic>-Title"
// and "<topic>-<page>".
SHELF_LOOKS_UP_EACH([] {
  std::vector<LookedUpText> keys;
  for (size_t t = 0; t < pages().size(); ++t) {
    keys.push_back({"HelpStringTable", fmt::format("{}-Title", t), fmt::format("the title of help topic {}", t)});
    for (size_t page = 0; page < pages()[t].size(); ++page) {
      keys.push_back({"HelpStringTable", fmt::format("{}-{}", t, page),
                      fmt::format("page {} of help topic {}, which has a picture", page + 1, t)});
      keys.push_back({"SystemStringTable", pages()[t][page].note,
                      fmt::format("the word in the picture of page {} of help topic {}", page + 1, t)});
    }
  }
  return keys;
});

// The note in the player's language, looked up on the main thread before a picture is drawn
// ahead in the background.
std::string noteText(const Page& p) { return Localization::current().get("SystemStringTable", p.note); }

std::vector<uint8_t> picture(int topic, int page, int count, const Page& p, const std::string& note) {
  const Color32 base = kTopicColour[topic];
  PixelCanvas c(480, 270, Color32(0, 0, 0, 0));
  c.roundedRect(0, 0, 480, 270, 28, base);
  // Soft festival dots in the background.
  for (int i = 0; i < 9; ++i)
    c.disc(40.0f + 52.0f * float(i), 40.0f + float((i * 53) % 190), 16.0f, Color32(255, 255, 255, 28));
  c.disc(240, 118, 86, Color32(255, 246, 229, 235));
  c.text(p.symbol, 110.0f, 240, 118, base);
  c.text(note, kHelpNoteSize, 240, 236, Color32(255, 246, 229), kHelpNoteWidth);
  c.text(fmt::format("{}/{}", page + 1, count), 26.0f, 438, 30, Color32(255, 246, 229, 200));
  return c.glRows();
}

// The page after the one last made, drawn ahead in the background so that turning to it does not
// wait: one page at a time, for whatever topic is open.
struct NextPage {
  int topic = -1, page = -1;
  std::shared_ptr<PixelsAhead> pixels;
};
NextPage& nextPage() {
  static NextPage* next = new NextPage;  // never destroyed: pictures may be made while the program exits
  return *next;
}

std::vector<uint8_t> pagePixels(int topic, int page) {
  const auto& list = pages()[size_t(topic)];
  const int count = int(list.size());
  NextPage& next = nextPage();
  std::vector<uint8_t> pixels;
  if (next.topic == topic && next.page == page && next.pixels) pixels = next.pixels->take();
  else pixels = picture(topic, page, count, list[size_t(page)], noteText(list[size_t(page)]));
  next = NextPage{};
  if (page + 1 < count)
    next = NextPage{topic, page + 1,
                    drawAhead([topic, page, count, p = list[size_t(page + 1)], note = noteText(list[size_t(page + 1)])] {
                      return picture(topic, page + 1, count, p, note);
                    })};
  return pixels;
}

}  // namespace

std::vector<std::string> helpPictureNoteKeys() {
  std::vector<std::string> keys;
  for (const auto& topic : pages())
    for (const Page& p : topic)
      if (std::find(keys.begin(), keys.end(), p.note) == keys.end()) keys.emplace_back(p.note);
  return keys;
}

std::vector<TexturePtr> helpPictures(int topic) {
  std::vector<TexturePtr> out;
  if (topic < 0 || topic >= int(pages().size())) return out;
  // Drawn when the page is shown (the next one meanwhile in the background) and let go again when
  // help closes: the pages cost nothing while nobody reads them.
  for (size_t i = 0; i < pages()[size_t(topic)].size(); ++i)
    out.push_back(Texture::whenShown(480, 270, [topic, page = int(i)] {
      const std::vector<uint8_t> pixels = pagePixels(topic, page);
      return Texture::fromRgba(480, 270, pixels.data());
    }));
  return out;
}

}  // namespace shelf::booth
