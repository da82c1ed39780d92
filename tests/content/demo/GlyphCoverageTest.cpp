// Every character the game can show has a glyph in the shipped font.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "content/demo/UiDemo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/data/Localization.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Label.h"

namespace shelf {
namespace {

// A failed load is only an EXPECT here, so the function still returns whatever it got. Each caller
// must therefore ASSERT the pointer before using it.
std::shared_ptr<Font> shippedFont() {
  // The copy the build puts beside the binary, not whatever the system has.
  std::string error;
  auto font = Font::load(std::string(SHELF_BINARY_DIR) + "/assets/fonts/ipaexg.ttf", error);
  EXPECT_TRUE(font) << error;
  return font;
}

// The zero-width space marks a preferred line break and is never drawn.
bool needsGlyph(char32_t c) { return c > U' ' && c != 0x3000 && c != 0xFEFF && c != 0x200B; }

TEST(GlyphCoverage, EveryStringTableCharacterHasAGlyph) {
  auto font = shippedFont();
  ASSERT_TRUE(font);
  const Localization tables = Localization::loadDirectory(std::string(SHELF_SOURCE_DIR) + "/assets/strings");
  size_t checked = 0;
  // Misses are gathered into one string, so a single failure lists each gap with its file, line,
  // key and locale.
  std::string missing;
  for (const Localization::Entry& e : tables.entries()) {
    for (char32_t c : utf8::decode(e.text)) {
      if (!needsGlyph(c)) continue;
      ++checked;
      if (!font->hasGlyph(c))
        missing += fmt::format("{}:{} {} [{}] U+{:04X} '{}'\n", e.file, e.line, e.key, e.locale,
                               static_cast<uint32_t>(c), utf8::encode(c));
    }
  }
  EXPECT_GT(checked, 1000u);  // the tables really were read
  EXPECT_TRUE(missing.empty()) << missing;
}

TEST(GlyphCoverage, DemoLabelsHaveEveryGlyph) {
  auto font = shippedFont();
  ASSERT_TRUE(font);
  Scene scene;
  buildUiDemo(scene);
  int labels = 0;
  for (GameObject* root : scene.roots())
    for (Label* l : root->getComponentsInChildren<Label>(true)) {
      ++labels;
      for (char32_t c : utf8::decode(l->text)) {
        if (!needsGlyph(c)) continue;
        // The cast makes the code point print as a hexadecimal number.
        EXPECT_TRUE(font->hasGlyph(c)) << l->gameObject().path() << " U+" << std::hex << uint32_t(c);
      }
    }
  // Without this count the test would pass on a demo that built no labels at all.
  EXPECT_GT(labels, 5);
}

}  // namespace
}  // namespace shelf
