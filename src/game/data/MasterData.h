#pragma once
// The shared configuration asset: the test switch, four shared sound clips, the preference-store
// key texts and the names of the three string tables. One instance, made by the booth and
// referenced as `masterData` by every component that needs it; read-only at run time.
#include <string>

#include "engine/audio/AudioClip.h"
#include "game/data/PlayerRecord.h"

namespace shelf {

class MasterData {
 public:
  bool isTestMode = false;
  AudioClipPtr SE_Open;
  AudioClipPtr SE_Close;
  AudioClipPtr SE_Unlocked;
  AudioClipPtr SE_EndBoost;
  std::string SE_VOLUME_KEY{PlayerRecord::kSEVolume};
  std::string BGM_VOLUME_KEY{PlayerRecord::kBGMVolume};
  std::string SHOT_MODE_KEY{PlayerRecord::kShotMode};
  std::string NORMAL_GUN_LEVEL{PlayerRecord::kNormalGunLevel};
  std::string SHOT_GUN_LEVEL{PlayerRecord::kShotGunLevel};
  std::string MACHINE_GUN_LEVEL{PlayerRecord::kMachineGunLevel};
  std::string SHOTMACHINE_GUN_LEVEL{PlayerRecord::kShotMachineGunLevel};
  std::string GOODS_SPAWN_TIME_REDUCTION_LEVEL{PlayerRecord::kGoodsSpawnTimeReductionLevel};
  std::string DOUBLE_CHANCE_LEVEL{PlayerRecord::kDoubleChanceLevel};
  std::string TRIPLE_CHANCE_LEVEL{PlayerRecord::kTripleChanceLevel};
  std::string PLAYER_LEVEL_KEY{PlayerRecord::kPlayerLevel};
  std::string PLAYER_POINT_KEY{PlayerRecord::kPlayerPoint};
  std::string PLAYER_EXP_KEY{PlayerRecord::kPlayerEXP};
  std::string FULL_RECOVERY_TIME_KEY{PlayerRecord::kFullRecoveryTime};
  std::string NOTIFICATION_SETTING_KEY{PlayerRecord::kNotificationSetting};
  std::string NOTIFICATION_AUTHORITY_KEY{PlayerRecord::kNotificationAuthority};
  std::string LOCALIZATION_SYSTEM_STRING_TABLENAME = "SystemStringTable";
  std::string LOCALIZATION_GOODS_NAME_STRING_TABLENAME = "GoodsNameStringTable";
  std::string LOCALIZATION_HELP_STRING_TABLENAME = "HelpStringTable";
};

}  // namespace shelf
