#pragma once
// What the player controller needs from the rest of a match, as small
// interfaces: the match controller, the HUD, the weapon inventory and the
// advertising service plug themselves in when they exist. Each is held with
// the liveness of the object that implements it, so a destroyed HUD or
// controller reads as absent instead of dangling.
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "game/fps/ai/KillType.h"

namespace eng {
class GameObject;
}

namespace outbreak {

// The rewarded-video side of the advertising service.
class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;
  // True when a video is loaded and can be shown now.
  virtual bool IsRewardLoaded() = 0;
  // Shows the video; callBack(true) once the reward is earned, callBack(false)
  // when nothing could be shown.
  virtual void ShowRewardAd(std::function<void(bool)> callBack) = 0;
};

// Local stand-in until the advertising service is wired in: never has a video.
class NoRewardedVideo : public IRewardedVideo {
 public:
  bool IsRewardLoaded() override { return false; }
  void ShowRewardAd(std::function<void(bool)> callBack) override;
};

// The service the game uses now; the stand-in unless one was installed.
IRewardedVideo& RewardedVideo();
// Installs a service (nullptr goes back to the stand-in). The caller keeps it alive.
void SetRewardedVideo(IRewardedVideo* service);

// The match controller, as the player controller sees it. A zombie level
// offers a revival against a rewarded video; a team or solo match counts the
// death as a participant's and always lets the player respawn.
class IPlayerRevivalHost {
 public:
  virtual ~IPlayerRevivalHost() = default;
  virtual bool IsTeamOrSoloMatch() const { return false; }
  // Zombie level: asked when the player's health runs out; may a revival be offered now?
  virtual bool OfferRevival() { return false; }
  // Team or solo match: the player (id 0) was killed by killerId.
  virtual void OnEnemyDeath(int dierId, int killerId, KillType killType) {}
  // Team or solo match: the killer's object, for the camera to follow; nullptr when gone.
  virtual eng::GameObject* GetParticipantObject(int id) { return nullptr; }
  // Called after a revival has restored the player.
  virtual void RespawnPlayer() = 0;
};

// The HUD's revival panels.
class IRevivalPanel {
 public:
  virtual ~IRevivalPanel() = default;
  // Zombie level: callback(true) revives, callback(false) lets the player die.
  virtual void ShowNormalRevivalPlane(std::function<void(bool)> callback) = 0;
  // Team or solo match, after the countdown: callback(true) respawns.
  virtual void ShowRevivalPlane(int targetId, std::function<void(bool)> callback) = 0;
};

// The player's weapon inventory, re-armed on revival.
class IPlayerArsenal {
 public:
  virtual ~IPlayerArsenal() = default;
  // Refills every weapon and puts the first weapon in hand.
  virtual void RefillAndDrawFirstWeapon() = 0;
};

// An interface pointer that reads as empty once the object that implements it
// (its owner) is destroyed. Without an owner it is trusted as long as it is set.
template <class I>
class ServiceRef {
 public:
  ServiceRef() = default;
  ServiceRef(I* service, const eng::Object* owner = nullptr)
      : service_(service), life_(owner ? owner->life() : nullptr), owned_(owner != nullptr) {}
  I* get() const {
    if (!service_) return nullptr;
    if (owned_ && !(life_ && life_->alive)) return nullptr;
    return service_;
  }
  I* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = ServiceRef(); }

 private:
  I* service_ = nullptr;
  std::shared_ptr<eng::Liveness> life_;
  bool owned_ = false;
};

}  // namespace outbreak
