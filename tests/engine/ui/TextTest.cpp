// Text: UTF-8 decoding, line breaking (UAX #14 with the Japanese rules on top) and the atlas.
#include <gtest/gtest.h>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"
#include "engine/core/Accessibility.h"
#include "engine/ui/Label.h"

namespace shelf {
namespace {

TEST(Utf8, DecodesCharactersAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const Case cases[] = {
      {"Pt", U"Pt"},
      {"弾が満タン", U"弾が満タン"},
      {"\xF0\x9F\x8E\x86!", U"\U0001F386!"},    // four bytes
      {"a\xFFz", U"a\uFFFDz"},                  // stray byte
      {"\xE3\x81", U"\uFFFD\uFFFD"},            // cut short at the end
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
  };
  for (const Case& c : cases) {
    const auto cps = utf8::decode(c.in);
    EXPECT_EQ(std::u32string(cps.begin(), cps.end()), c.out) << c.in;
  }
  EXPECT_EQ(utf8::encode(U'弾') + utf8::encode(U'!'), "弾!");
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Font::defaultFont();
    ASSERT_TRUE(font) << "the game's font is missing";
  }
  // The text of each line, spaces included.
  std::vector<std::u32string> lines(const std::string& text, float widthInEms, TextAlignH align = TextAlignH::Left,
                                    bool cut = true) {
    TextLayoutOptions o;
    o.pixelSize = 32;
    o.maxWidth = widthInEms * 32;
    o.alignH = align;
    o.cutLongRuns = cut;
    last = layoutText(*font, text, o);
    std::vector<std::u32string> out;
    for (const TextLine& l : last.lines) {
      std::u32string s;
      for (size_t i = 0; i < l.glyphCount; ++i) s += last.glyphs[l.firstGlyph + i].codepoint;
      while (!s.empty() && s.back() == U' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }
  std::shared_ptr<Font> font;
  TextLayoutResult last;
};

TEST_F(Layout, JapaneseWrapsBetweenCharactersKeepingClosingMarksOnTheirLine) {
  // Kana and full-width marks are one em wide in this font.
  EXPECT_EQ(lines("あいうえおかきく", 3.2f), (std::vector<std::u32string>{U"あいう", U"えおか", U"きく"}));
  // "。" may not start a line: "う" goes down with it.
  EXPECT_EQ(lines("あいう。えお", 3.2f), (std::vector<std::u32string>{U"あい", U"う。え", U"お"}));
  // "「" may not end one.
  EXPECT_EQ(lines("あい「うえ」", 3.2f), (std::vector<std::u32string>{U"あい", U"「う", U"え」"}));
}

using Lines = std::vector<std::u32string>;

// The texts that broke badly, at widths that provoke each fault (kana are one em wide).
TEST_F(Layout, HardCasesBreakWhereAJapaneseReaderExpects) {
  struct Case {
    const char* text;
    float ems;
    Lines expected;
  };
  const Case cases[] = {
      // Filling to the edge leaves "い。" alone; the line ends at the sentence's end instead.
      {"リワード獲得！広告を閉じてください。", 16.5f, {U"リワード獲得！", U"広告を閉じてください。"}},
      // A sentence end is taken only where it costs no extra line.
      {"あ。いうえおかきくけこさしすせそ", 8.5f, {U"あ。いうえおかき", U"くけこさしすせそ"}},
      // Never inside the katakana word, though a break before "ン" would fill the line.
      {"新しいショットマシンガン", 10.5f, {U"新しい", U"ショットマシンガン"}},
      // "ポイント！" stays whole, and so does the lone line it would have made.
      {"お礼にポイントをプレゼント！", 12.5f, {U"お礼にポイントを", U"プレゼント！"}},
      // Where kana give way to a kanji word, rather than leaving "るよ。" behind.
      {"銃のボタンを押すと銃を構えるよ。", 15.2f, {U"銃のボタンを押すと銃を", U"構えるよ。"}},
      // Nothing better to take: "よ。" alone takes one more character along.
      {"あいうえおかきくけこさしすせそよ。", 16.2f, {U"あいうえおかきくけこさしすせ", U"そよ。"}},
      // A number keeps its unit and its separators.
      {"お礼に300000Ptをプレゼント", 6.5f, {U"お礼に", U"300000Ptを", U"プレゼント"}},
      {"123,456,789Pt", 4.0f, {U"123,456,789Pt"}},
      {"残り60秒です", 3.2f, {U"残り", U"60秒", U"です"}},
      // Closing punctuation and small kana never start a line.
      {"あいうえお。かきくけこ", 5.2f, {U"あいう", U"えお。", U"かきくけこ"}},
      {"あいうえっと", 4.2f, {U"あいう", U"えっと"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(c.text, c.ems, TextAlignH::Left, false), c.expected) << c.text << " in " << c.ems << " em";
  }
}

TEST_F(Layout, UnbreakableRunsOverflowOrAreCutAndMarkedBreaksArePreferredAndHidden) {
  // A katakana word wider than the line: whole and marked as overflowing for the caller to
  // shrink, or cut where it meets the edge when asked.
  EXPECT_EQ(lines("ショットマシンガン", 6.2f, TextAlignH::Left, false), Lines{U"ショットマシンガン"});
  EXPECT_TRUE(last.overflow);
  EXPECT_EQ(lines("ショットマシンガン", 6.2f, TextAlignH::Left, true), (Lines{U"ショットマシ", U"ンガン"}));
  EXPECT_FALSE(last.overflow);
  EXPECT_EQ(last.cutRuns, 1);

  // A zero-width space is where a designer wants the break: taken over later opportunities when
  // the line must break, ignored when it need not, and never drawn.
  EXPECT_EQ(lines("弾が足りないときは​動画広告を見てね", 12.2f), (Lines{U"弾が足りないときは", U"動画広告を見てね"}));
  EXPECT_EQ(lines("弾が足りない​ときは", 12.2f), Lines{U"弾が足りないときは"});
  for (const PlacedGlyph& g : last.glyphs) EXPECT_NE(g.codepoint, U'​');
  EXPECT_EQ(last.missingGlyphs, 0);
}

TEST_F(Layout, ALabelShrinksWhatDoesNotFitItsRectangleDownToItsFloor) {
  Label label;
  label.text = "1,999,999,999Pt";
  const TextLayoutResult number = label.layout(36, 200, 50);
  EXPECT_LT(number.pixelSize, 36.0f);
  EXPECT_GE(number.pixelSize, 36.0f * label.minFontScale);
  EXPECT_EQ(number.lines.size(), 1u) << "a number never breaks";
  EXPECT_LE(number.width, 200.0f);
  TextLayoutOptions bigger;
  bigger.pixelSize = number.pixelSize + 1;
  bigger.maxWidth = 200;
  bigger.cutLongRuns = false;
  EXPECT_FALSE(Label::fits(layoutText(*font, label.text, bigger), 50)) << "the largest size that fits is taken";

  // Too many lines for the height: smaller, until they fit.
  label.text = "弾が足りないときは、動画広告を見ると最大数の半分の弾が回復するよ。";
  const TextLayoutResult& tall = label.layout(40, 400, 130);
  EXPECT_LE(tall.height, 130.5f);
  EXPECT_LT(tall.pixelSize, 40.0f);

  // What fits keeps its size; past the floor the text stays at the floor with long runs cut.
  label.text = "GET!";
  EXPECT_EQ(label.layout(36, 200, 50).pixelSize, 36.0f);
  label.text = "ショットマシンガン";
  const TextLayoutResult& floor = label.layout(40, 120, 60);
  EXPECT_EQ(floor.pixelSize, 24.0f);
  EXPECT_GT(floor.cutRuns, 0);
  label.shrinkToFit = false;
  EXPECT_EQ(label.layout(40, 120, 60).pixelSize, 40.0f);
}

// The player's text size enlarges every label; what no longer fits shrinks by the same search,
// but never below the floor of the text's own size, so a larger setting is never smaller.
TEST_F(Layout, TheTextSizeSettingEnlargesLabelsAndKeepsTheirOwnFloor) {
  Label label;
  const struct {
    float scale;
    const char* text;
    float width, height;
    float expectLo, expectHi;  // the pixel size laid out
  } cases[] = {
      {1.5f, "GET!", 400, 80, 54, 54},                      // room to spare: the full 150 %
      {1.25f, "GET!", 400, 80, 45, 45},
      {1.5f, "1,999,999,999Pt", 260, 60, 36 * 0.6f, 53},  // shrunk, not past 60 % of 36
      {1.5f, "ショットマシンガン", 120, 60, 22, 22},            // at the floor of its own size, cut
  };
  for (const auto& c : cases) {
    Accessibility::setTextScale(c.scale);
    label.text = c.text;
    const TextLayoutResult& r = label.layout(36, c.width, c.height);
    EXPECT_GE(r.pixelSize, c.expectLo) << c.text << " at " << c.scale;
    EXPECT_LE(r.pixelSize, c.expectHi) << c.text << " at " << c.scale;
    Accessibility::setTextScale(1.0f);
    EXPECT_LE(label.layout(36, c.width, c.height).pixelSize, r.pixelSize) << "the cache follows the setting";
  }
}

TEST_F(Layout, LatinWrapsBetweenWordsAndSplitsOnlyWordsLongerThanTheLine) {
  const auto l = lines("Watch a short ad to refill", 6.0f);
  ASSERT_GE(l.size(), 2u);
  std::u32string joined;
  for (const auto& line : l) {
    EXPECT_FALSE(line.empty());
    EXPECT_NE(line.front(), U' ');
    joined += (joined.empty() ? U"" : U" ") + line;
  }
  EXPECT_EQ(joined, U"Watch a short ad to refill");  // every break fell on a space
  for (const TextLine& tl : last.lines) EXPECT_LE(tl.width, 6.0f * 32 + 0.01f);

  const auto longWord = lines("Supercalifragilistic", 3.0f);
  EXPECT_GT(longWord.size(), 1u);
  for (const TextLine& tl : last.lines) EXPECT_LE(tl.width, 3.0f * 32 + 0.01f);
}

TEST_F(Layout, MixedTextExplicitBreaksAndAlignment) {
  EXPECT_EQ(lines("100Pt\nGET!", 20.0f), (std::vector<std::u32string>{U"100Pt", U"GET!"}));
  // A Latin word next to Japanese may break at the script change.
  EXPECT_EQ(lines("Level MAXレベル", 5.0f).size(), 2u);

  lines("Pt", 10.0f, TextAlignH::Center);
  const float w = last.lines[0].width;
  EXPECT_NEAR(last.glyphs[0].x, (10.0f * 32 - w) / 2, 0.01f);
  lines("Pt", 10.0f, TextAlignH::Right);
  EXPECT_NEAR(last.glyphs[0].x, 10.0f * 32 - w, 0.01f);
  EXPECT_GT(last.lines[0].baseline, 0.0f);
  EXPECT_EQ(last.missingGlyphs, 0);
}

TEST(GlyphAtlasTest, PacksOnDemandAndStartsOverWhenFull) {
  auto font = Font::defaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas(128);
  const int glyph = font->glyphIndex(U'弾');
  const GlyphAtlas::Entry first = atlas.glyph(*font, glyph, 24);
  EXPECT_GT(first.width, 0);
  EXPECT_LT(first.u0, first.u1);
  const uint64_t version = atlas.version();
  atlas.glyph(*font, glyph, 24);  // cached: no new pixels
  EXPECT_EQ(atlas.version(), version);
  // Coverage really landed in the page, waiting to be uploaded where the entry says.
  ASSERT_EQ(atlas.pending().size(), 1u);
  const GlyphAtlas::Block& block = atlas.pending()[0];
  EXPECT_EQ(block.width, first.width);
  EXPECT_NEAR(block.x, first.u0 * 128.0f, 0.01f);
  EXPECT_NEAR(block.y, first.v0 * 128.0f, 0.01f);
  int lit = 0;
  for (uint8_t p : block.pixels) lit += p > 128;
  EXPECT_GT(lit, 20);
  atlas.markUploaded();
  EXPECT_TRUE(atlas.pending().empty());
  EXPECT_TRUE(atlas.uploadedBefore());

  const uint64_t generation = atlas.generation();
  for (char32_t c = U'あ'; c < U'あ' + 60; ++c) atlas.glyph(*font, font->glyphIndex(c), 24);
  EXPECT_GT(atlas.generation(), generation);  // a 128 px page holds far fewer than 60
  EXPECT_TRUE(atlas.wiped()) << "the GPU copy is cleared before the new page goes in";
  EXPECT_GT(atlas.glyphCount(), 0u);
  EXPECT_GT(atlas.glyph(*font, glyph, 24).width, 0);
}

TEST(GlyphAtlasTest, GrowsToItsLargestBeforeStartingOverAtThatSize) {
  auto font = Font::defaultFont();
  ASSERT_TRUE(font);
  GlyphAtlas atlas(64, 256);
  std::vector<int> sizes;  // the page's size after each start-over
  uint64_t generation = atlas.generation();
  for (char32_t c = U'一'; c < U'一' + 600 && sizes.size() < 4; ++c) {
    const int glyph = font->glyphIndex(c);
    if (glyph == 0) continue;  // not in the face: the one missing-glyph box, packed once
    const GlyphAtlas::Entry e = atlas.glyph(*font, glyph, 24);
    if (atlas.generation() != generation) {
      generation = atlas.generation();
      sizes.push_back(atlas.size());
      EXPECT_TRUE(atlas.wiped());
    }
    // Wherever the page is, the entry points at its own block.
    ASSERT_FALSE(atlas.pending().empty());
    EXPECT_NEAR(atlas.pending().back().x, e.u0 * float(atlas.size()), 0.01f);
    EXPECT_NEAR(atlas.pending().back().y, e.v0 * float(atlas.size()), 0.01f);
  }
  EXPECT_EQ(sizes, (std::vector<int>{128, 256, 256, 256}));
}

}  // namespace
}  // namespace shelf
