// The settings sliders, each moved as a player moves it: its own key takes the value and no
// other slider's key moves; the music slider also turns the music to three tenths of it.
#include "MenuFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"

namespace shelf::test {
namespace {

struct SliderCase {
  const char* slider;
  const char* key;
  float value;
  float music;  // the music's volume after the move; < 0: as it was
};

const SliderCase kSliders[] = {
    {"bgmSlider", "BGMVolume", 0.5f, 0.15f},
    {"seSlider", "SEVolume", 0.25f, -1.0f},
    {"sensitivitySlider", "CameraSensitivity", 0.2f, -1.0f},
};

void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.slider; }

class SettingsSlider : public MenuTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SettingsSlider, StoresItsOwnKeyOnly) {
  const SliderCase& c = GetParam();
  start();
  ASSERT_TRUE(tap("settingButton"));
  ASSERT_TRUE(shown("settingPanel"));
  AudioSource& music = *gameManager().bgmAudioSource;
  const float musicBefore = music.volume();
  std::map<std::string, float> before;
  for (const SliderCase& other : kSliders) before[other.key] = prefs->getFloat(other.key, -1.0f);

  object(c.slider).getComponent<Slider>()->setValue(c.value);
  frame();
  EXPECT_FLOAT_EQ(prefs->getFloat(c.key, -1.0f), c.value);
  for (const SliderCase& other : kSliders)
    if (other.key != std::string(c.key)) {
      EXPECT_FLOAT_EQ(prefs->getFloat(other.key, -1.0f), before[other.key]) << other.key << " moved too";
    }
  EXPECT_FLOAT_EQ(music.volume(), c.music < 0.0f ? musicBefore : c.music);
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsSlider, ::testing::ValuesIn(kSliders),
                         [](const auto& row) { return std::string(row.param.slider); });

}  // namespace
}  // namespace shelf::test
