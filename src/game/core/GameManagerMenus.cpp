// The settings sliders and the help pages of the controller.
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/data/Localization.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/GameManager.h"
#include "game/data/MasterData.h"
#include "game/data/PlayerRecord.h"

namespace shelf {
void GameManager::SetPlayerSetting() {
  PrefsStore& prefs = PrefsStore::current();
  const MasterData& m = md();
  // Setting a bound slider raises its change notification, which stores the same value again.
  if (bgmSlider) bgmSlider->setValue(PlayerRecord::storedVolume(m.BGM_VOLUME_KEY));
  if (seSlider) seSlider->setValue(PlayerRecord::storedVolume(m.SE_VOLUME_KEY));
  if (sensitivitySlider) sensitivitySlider->setValue(PlayerRecord::storedCameraSensitivity());
  // A stored value outside its slider's range is read as the nearest end by every reader; the
  // store gets that value too, whether or not the slider moved, so all three are mended alike.
  auto mend = [&](const std::string& key, float def, float shown) {
    if (prefs.hasKey(key) && prefs.getFloat(key, def) != shown) prefs.setFloat(key, shown);
  };
  mend(m.BGM_VOLUME_KEY, 1.0f, PlayerRecord::storedVolume(m.BGM_VOLUME_KEY));
  mend(m.SE_VOLUME_KEY, 1.0f, PlayerRecord::storedVolume(m.SE_VOLUME_KEY));
  mend(std::string(PlayerRecord::kCameraSensitivity), PlayerRecord::kSensitivityDefault,
       PlayerRecord::storedCameraSensitivity());
}

// Slider 0 is music, 1 effects and 2 camera sensitivity; other numbers are ignored.
void GameManager::OnSliderValueChanged(int sliderNumber) {
  PrefsStore& prefs = PrefsStore::current();
  const MasterData& m = md();
  switch (sliderNumber) {
    case 0:
      if (!bgmSlider) return;
      prefs.setFloat(m.BGM_VOLUME_KEY, bgmSlider->value());
      // The store keeps the raw slider value and only the source gets the scaled one: a slider at
      // 0.5 plays at 0.15. Effects need no such step, since playSE works from the stored volume.
      if (bgmAudioSource) bgmAudioSource->setVolume(bgmSlider->value() * 0.3f);
      break;
    case 1:
      if (seSlider) prefs.setFloat(m.SE_VOLUME_KEY, seSlider->value());
      break;
    case 2:
      if (sensitivitySlider) prefs.setFloat(std::string(PlayerRecord::kCameraSensitivity), sensitivitySlider->value());
      break;
    default: break;
  }
}

void GameManager::PushSettingButton() {
  setActive(settingPanel, true);
  playSE(SE_OpenUpgradePanel, 0.8f);
}

void GameManager::PushSettingPanelCloseButton() {
  setActive(settingPanel, false);
  playSE(SE_CloseUpgradePanel, 0.6f);
}

void GameManager::PushHelpButton() {
  playSE(SE_OpenUpgradePanel, 0.8f);
  setActive(helpMenuPanel, true);
}

void GameManager::PushHelpMenuPanelCloseButton() {
  playSE(SE_CloseUpgradePanel, 0.6f);
  setActive(helpMenuPanel, false);
}

void GameManager::PushHelpMenuButton(int buttonNumber) {
  helpNo = buttonNumber;
  helpPageNo = 0;
  // Needs both fields set first, because the text key is built from them: topic 2 opens with
  // "2-0", while its title is "2-Title".
  UpdateHelpPage();
  playSE(SE_OpenUpgradePanel, 0.8f);
  if (helpTitle)
    helpTitle->text =
        Localization::current().get(md().LOCALIZATION_HELP_STRING_TABLENAME, fmt::format("{}-Title", buttonNumber));
  setActive(helpPanel, true);
}

void GameManager::UpdateHelpPage() {
  if (helpText)
    helpText->text =
        Localization::current().get(md().LOCALIZATION_HELP_STRING_TABLENAME, fmt::format("{}-{}", helpNo, helpPageNo));
  const auto topics = helpPictureLists();
  // A number outside the six topics still gets its text looked up, but the picture and the next
  // button stay as they were.
  if (helpNo >= 0 && helpNo <= 5) {
    const std::vector<TexturePtr>& pictures = *topics[size_t(helpNo)];
    const int pages = static_cast<int>(pictures.size());
    if (descriptiveImage && helpPageNo >= 0 && helpPageNo < pages)
      descriptiveImage->texture = pictures[static_cast<size_t>(helpPageNo)];
    // Hidden on the last page: with four pictures it shows on pages 0 to 2 and disappears on page
    // 3.
    setActive(helpNextButton, helpPageNo + 1 != pages);
  }
  setActive(helpBackButton, helpPageNo != 0);
}

// The page number has no limit here; hiding the button on the last page is what keeps it in range.
void GameManager::PushHelpPanelNextButton() {
  helpPageNo += 1;
  UpdateHelpPage();
}

// Likewise relies on UpdateHelpPage hiding the back button on page 0.
void GameManager::PushHelpPanelBackButton() {
  helpPageNo -= 1;
  UpdateHelpPage();
}

void GameManager::PushHelpPanelCloseButton() {
  playSE(SE_CloseUpgradePanel, 0.6f);
  setActive(helpPanel, false);
  // The topic's pages are drawn again when it is next opened, rather than kept meanwhile.
  for (std::vector<TexturePtr>* pictures : helpPictureLists())
    for (const TexturePtr& picture : *pictures)
      if (picture) picture->release();
}

}  // namespace shelf
