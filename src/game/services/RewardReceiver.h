#pragma once
// Who grants the reward on offer once an advert has earned it. The adverts call back through
// this, so the advert folder never needs the reward manager's (which calls the adverts to show).
namespace shelf {

class RewardReceiver {
 public:
  /// Grants the reward on offer (the advert is over).
  virtual void GetReward() = 0;

 protected:
  ~RewardReceiver() = default;
};

}  // namespace shelf
