// A save found damaged at start is moved aside, and the player is told so in the booth: the
// notice stands at the top, over the terms the damage made the game ask again, until the player
// closes it, readies the gun or its time is up. A whole save shows no notice.
#include <fstream>

#include "BoothFixture.h"
#include "engine/platform/ScriptUi.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/core/SaveNotice.h"

namespace shelf::test {
namespace {

class SaveNoticeTest : public BoothTest {
 protected:
  // Replaces the save with bytes that are no database, as a torn copy or another program leaves.
  void damageTheSave() {
    PrefsStore::setCurrent(nullptr);
    prefs.reset();
    std::ofstream(saveFile.file(), std::ios::binary | std::ios::trunc) << "PlayerLevel=12\n" << std::string(5000, 'x');
    prefs = saveFile.open();
    PrefsStore::setCurrent(prefs.get());
  }
  // The box a dump gives the element at `path`: x, y (bottom), width, heigh
  std::vector<float> rectOf(const std::string& path) {
    scene->system<UiSystem>().layout();
    for (const nlohmann::json& e : dumpUi(*scene))
      if (e["path"] == path) return e["rect"].get<std::vector<float>>();
    ADD_FAILURE() << "no " << path << " in the dump";
    return {0, 0, 0, 0};
  }
  bool shown() const { return object("damagedSaveNotice").activeInHierarchy(); }
};

TEST_F(SaveNoticeTest, ADamagedSaveIsToldInTheBoothUntilClosedTheGunIsReadiedOrItsTimeIsUp) {
  struct Case {
    const char* how;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"OK", [this] { tap("PushDamagedNoticeOkButton"); }},
      {"the gun readied",
       [this] {
         prefs->setInt("IsCheckTerms", 1);  // the terms answered, the booth's controls free
         object("checkTermsPanel").setActive(false);
         tap("bulletButton");
       }},
      {"time", [this] { run(SaveNotice::kDamagedShownFor + 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    scene.reset();
    damageTheSave();
    ASSERT_FALSE(prefs->damage().empty());
    build();
    run(1.0f);
    ASSERT_TRUE(shown());
    EXPECT_EQ(object("damagedSaveNoticeText").getComponent<Label>()->text,
              strings.get("SystemStringTable", "Error-SaveDamaged"));
    EXPECT_TRUE(object("checkTermsPanel").activeSelf()) << "the damage took the terms' answer";
    // Clear of the terms' card (and over their dimmer: the OK case taps through it).
    const std::vector<float> notice = rectOf("NoticeCanvas/damagedSaveNotice");
    const std::vector<float> card = rectOf("Canvas/checkTermsPanel/card");
    EXPECT_GE(notice[1], card[1] + card[3]) << "the terms card lies over the notice";
    EXPECT_FALSE(object("saveNotice").activeSelf()) << "the file moved aside, the fresh save works";

    c.close();
    run(0.5f);
    EXPECT_FALSE(shown());
    EXPECT_EQ(log.countContaining("save notice shown: the save was damaged and put aside"), 1);
    EXPECT_EQ(log.countContaining("damaged-save notice hidden"), 1);
    log.clear();
  }

  // The next start finds a whole save: no notice.
  scene.reset();
  PrefsStore::setCurrent(nullptr);
  prefs = saveFile.open();
  PrefsStore::setCurrent(prefs.get());
  build();
  run(1.0f);
  EXPECT_TRUE(prefs->damage().empty());
  EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace shelf::test
