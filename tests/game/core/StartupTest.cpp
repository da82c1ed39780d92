// Start-up, the equipped-weapon display, the terms gate, the gun button and the help pages.
#include "AwardFixture.h"

#include "engine/ui/Button.h"
#include "game/stamina/StaminaManager.h"

namespace shelf::test {
namespace {

// Adds the weapon tables and the interface objects that start-up reads and fills. Preferences have
// to be set before buildWithPanels(), because the tests look at what start-up made of them.
class StartupFixture : public AwardFixture {
 protected:
  // The manager stores the addresses of these tables, so they are members and not locals of
  // buildWithPanels().
  Entity_ShotGunStatus shotGun;
  Entity_MachineGunStatus machineGun;
  Entity_ShotMachineGunStatus shotMachineGun;
  std::vector<GameObject*> models;

  void buildWithPanels() {
    // The last two columns are the shots and the bullets one press costs: row 3 gives 5 shots for
    // 3. In the shot machine gun table three columns follow the weight, and the first two are
    // multiplied for the display.
    shotGun.sheets = {
        {"",
         {{0, 500, 1, 1, 3, 2}, {1, 600, 1, 1, 3, 2}, {2, 700, 1, 1, 4, 2}, {3, 800, 1, 1, 5, 3}, {4, 0, 1, 1, 6, 3}}}};
    machineGun.sheets = {{"", {{0, 500, 1, 1, 5, 3}, {1, 0, 1, 1, 5, 3}}}};
    shotMachineGun.sheets = {{"", {{0, 500, 1, 1, 4, 5, 6}, {1, 0, 1, 1, 4, 5, 6}}}};
    // The objects are wired in a callback handed to build() rather than after it, because start-up
    // already writes the weapon labels and switches the panels.
    build(5, [this] {
      GameObject& ui = scene->createObject("ui");
      auto object = [&](const char* n) { return &scene->createObject(n, &ui); };
      auto label = [&](const char* n) { return &object(n)->addComponent<Label>(); };
      gm->checkTermsPanel = object("checkTermsPanel");
      // The order matters: the position in this list is the shot mode whose model is shown.
      for (int w = 0; w < 4; ++w) models.push_back(object("gun"));
      gm->weapon3DModels = models;
      gm->entity_ShotGunStatus = &shotGun;
      gm->entity_MachineGunStatus = &machineGun;
      gm->entity_ShotMachineGunStatus = &shotMachineGun;
      gm->currentWeaponName = label("currentWeaponName");
      gm->currentWeaponLevel = label("currentWeaponLevel");
      gm->currentNumberOfShot = label("currentNumberOfShot");
      gm->currentNumberOfDecrease = label("currentNumberOfDecrease");
      gm->bulletButton = &object("bulletButton")->addComponent<Button>();
      gm->showAdButton = object("showAdButton");
      gm->helpPanel = object("helpPanel");
      gm->helpMenuPanel = object("helpMenuPanel");
      gm->helpTitle = label("helpTitle");
      gm->helpText = label("helpText");
      gm->helpNextButton = object("PushHelpPanelNextButton");
      gm->helpBackButton = object("PushHelpPanelBackButton");
      gm->basicPlayTutorialImages.resize(7);
      gm->shotGunTutorialImages.resize(3);
    });
  }
};

struct EquipCase {
  // A level of -1 means that no level is stored, which tests the default.
  int shotMode, level;
  const char* nameKey;
  const char* levelText;
  const char* shots;
  const char* cost;
};

void PrintTo(const EquipCase& c, std::ostream* os) { *os << "mode " << c.shotMode << " level " << c.level; }

class EquipmentDisplay : public StartupFixture, public ::testing::WithParamInterface<EquipCase> {};

TEST_P(EquipmentDisplay, ShowsTheEquippedWeaponsRow) {
  const EquipCase& c = GetParam();
  prefs->setInt("ShotMode", c.shotMode);
  // Indexed by shot mode, so the order has to match the modes 0 to 3.
  const char* levelKeys[] = {"NormalGunLevel", "ShotGunLevel", "MachineGunLevel", "ShotMachineGunLevel"};
  if (c.level >= 0) prefs->setInt(levelKeys[c.shotMode], c.level);
  buildWithPanels();
  EXPECT_EQ(gm->currentWeaponName->text, loc.get("SystemStringTable", c.nameKey));
  EXPECT_EQ(gm->currentWeaponLevel->text, c.levelText);
  EXPECT_EQ(gm->currentNumberOfShot->text, c.shots);
  EXPECT_EQ(gm->currentNumberOfDecrease->text, c.cost);
  // Exactly one model may be visible, so the three others are checked as hidden too.
  for (int w = 0; w < 4; ++w) EXPECT_EQ(models[w]->activeSelf(), w == c.shotMode);
}

// The unstored normal gun shows level 1 with one shot for one bullet. The shot machine gun at
// level 1 shows 4 × 5 = 20 shots for 6 bullets.
INSTANTIATE_TEST_SUITE_P(Cases, EquipmentDisplay,
                         ::testing::Values(EquipCase{0, -1, "Normalgun", "1", "1", "1"},
                                           EquipCase{1, 3, "Shotgun", "3", "5", "3"},
                                           EquipCase{3, 1, "Shotmachine Gun", "1", "20", "6"}));

TEST_F(StartupFixture, TheTermsShowUntilAgreedAndTheAgreementOpensTheFirstHelpTopic) {
  buildWithPanels();
  EXPECT_TRUE(gm->checkTermsPanel->activeSelf());
  EXPECT_FALSE(gm->helpPanel->activeSelf());
  EXPECT_FALSE(gm->getItemPanel->activeSelf()) << "award displays start hidden";
  EXPECT_EQ(activeSlots(gm->getPointMessageGroup), 0);

  // Agreeing closes the terms, records the agreement and goes straight on to help topic 0 without
  // the topic menu in between.
  gm->PushAgreeButton();
  EXPECT_FALSE(gm->checkTermsPanel->activeSelf());
  EXPECT_EQ(prefs->getInt("IsCheckTerms", 0), 1);
  // The value can be read back at once, but it is still waiting to be written.
  EXPECT_TRUE(prefs->hasPending()) << "the agreement waits for the next save";
  EXPECT_TRUE(gm->helpPanel->activeSelf());
  EXPECT_FALSE(gm->helpMenuPanel->activeSelf());
  EXPECT_EQ(gm->helpTitle->text, loc.get("HelpStringTable", "0-Title"));
  // Text keys are built as topic, dash, page, so this is the first page of topic 0. It has no Back
  // button because no page comes before it.
  EXPECT_EQ(gm->helpText->text, loc.get("HelpStringTable", "0-0"));
  EXPECT_FALSE(gm->helpBackButton->activeSelf());
  EXPECT_TRUE(gm->helpNextButton->activeSelf());
  // ASSERT protects the index in the next line, which checks the volume of the first of the two
  // plays.
  ASSERT_EQ(probe().count("SE_OpenUpgradePanel"), 2);
  EXPECT_FLOAT_EQ(probe().playsOf("SE_OpenUpgradePanel")[0].volume, 0.6f);
}

TEST_F(StartupFixture, AnAgreedPlayerNeverSeesTheTerms) {
  // The same key that PushAgreeButton() writes, here set before start-up reads it.
  prefs->setInt("IsCheckTerms", 1);
  buildWithPanels();
  EXPECT_FALSE(gm->checkTermsPanel->activeSelf());
}

TEST_F(StartupFixture, HelpPagesShowNextAndBackOnlyWhereAPageExists) {
  buildWithPanels();
  gm->PushHelpMenuButton(4);
  EXPECT_EQ(gm->helpText->text, loc.get("HelpStringTable", "4-0"));
  // Topic 4 has the pages 4-0 to 4-2, so two steps reach the last one, where Next has to
  // disappear.
  gm->PushHelpPanelNextButton();
  gm->PushHelpPanelNextButton();
  EXPECT_EQ(gm->helpText->text, loc.get("HelpStringTable", "4-2"));
  EXPECT_FALSE(gm->helpNextButton->activeSelf());
  EXPECT_TRUE(gm->helpBackButton->activeSelf());
  // Opened again from the last page, so a page number left over from before would show up here.
  gm->PushHelpMenuButton(4);
  EXPECT_EQ(gm->helpPageNo, 0) << "reopening a topic starts at its first page";
  EXPECT_FALSE(gm->helpBackButton->activeSelf());
}

struct GunCase {
  int shotMode, bullets;
  bool interactable;
};

void PrintTo(const GunCase& c, std::ostream* os) { *os << "mode " << c.shotMode << " bullets " << c.bullets; }

class GunButton : public StartupFixture, public ::testing::WithParamInterface<GunCase> {};

TEST_P(GunButton, IsPressableExactlyWhileTheBulletsCoverTheCost) {
  prefs->setInt("ShotMode", GetParam().shotMode);
  // Set for both modes, but it matters for shot mode 1 alone, as the normal gun costs 1 bullet.
  prefs->setInt("ShotGunLevel", 3);  // costs 3
  buildWithPanels();
  // Set after start-up and followed by an explicit check, so the button's state rests on this
  // amount and not on what start-up left there.
  StaminaManager::amountOfCurrentStamina = GetParam().bullets;
  gm->CheckCanPushBulletButton();
  EXPECT_EQ(gm->bulletButton->interactable(), GetParam().interactable);
  // The ad button takes the gun button's place: it shows when the bullets do not cover the cost.
  EXPECT_EQ(gm->showAdButton->activeSelf(), !GetParam().interactable);
}

// Each weapon is tested at its exact cost and one bullet below: 1 and 0 for the normal gun, 3 and
// 2 for the shotgun.
INSTANTIATE_TEST_SUITE_P(Cases, GunButton,
                         ::testing::Values(GunCase{0, 1, true}, GunCase{0, 0, false}, GunCase{1, 3, true},
                                           GunCase{1, 2, false}));

}  // namespace
}  // namespace shelf::test
