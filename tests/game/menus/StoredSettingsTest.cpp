// Stored volumes and the aiming sensitivity outside their sliders' ranges: every reader takes
// the nearest end of the range, and the save is mended to it at start, all three alike.
#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "game/data/PlayerRecord.h"

namespace shelf::test {
namespace {

TEST_F(MenuTest, StoredSettingsOutsideTheSlidersAreReadAndMendedAlike) {
  struct StoredCase {
    float bgm, se, sensitivity;  // stored
    float bgmRead, seRead, sensitivityRead;
  };
  const StoredCase cases[] = {
      {3.0f, -1.0f, 5.0f, 1.0f, 0.0f, 0.3f},
      {-2.0f, 7.5f, 0.0f, 0.0f, 1.0f, 0.02f},
      {0.4f, 0.6f, 0.2f, 0.4f, 0.6f, 0.2f},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(fmt::format("stored {} {} {}", c.bgm, c.se, c.sensitivity));
    scene.reset();
    prefs->setFloat("BGMVolume", c.bgm);
    prefs->setFloat("SEVolume", c.se);
    prefs->setFloat("CameraSensitivity", c.sensitivity);
    start();
    EXPECT_FLOAT_EQ(PlayerRecord::storedVolume("BGMVolume"), c.bgmRead);
    EXPECT_FLOAT_EQ(PlayerRecord::storedVolume("SEVolume"), c.seRead);
    EXPECT_FLOAT_EQ(PlayerRecord::storedCameraSensitivity(), c.sensitivityRead);
    EXPECT_FLOAT_EQ(prefs->getFloat("BGMVolume", -9), c.bgmRead) << "the save holds what the slider shows";
    EXPECT_FLOAT_EQ(prefs->getFloat("SEVolume", -9), c.seRead);
    EXPECT_FLOAT_EQ(prefs->getFloat("CameraSensitivity", -9), c.sensitivityRead);
    EXPECT_FLOAT_EQ(gameManager().bgmSlider->value(), c.bgmRead);
    EXPECT_FLOAT_EQ(gameManager().seSlider->value(), c.seRead);
    EXPECT_FLOAT_EQ(gameManager().sensitivitySlider->value(), c.sensitivityRead);
    EXPECT_LE(gameManager().bgmAudioSource->volume(), 0.3f + 1e-6f) << "the music never plays louder than at 1";
  }
}

}  // namespace
}  // namespace shelf::test
