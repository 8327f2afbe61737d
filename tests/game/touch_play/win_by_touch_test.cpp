// A whole zombie level played the way a person plays it on a phone: fingers on
// the on-screen stick, the look pad and the fire button, nothing else. The test
// only watches (where the zombies are, where the view points) and moves its
// fingers; no field of the game is set by hand. Level 0 of "ZombieNormal1" must
// be won, and the results panel must show the kills and pay them exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/GameWorld.h"
#include "tests/support/PointerEvents.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/random/Random.h"
#include "engine/resources/Content.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/combat/CharacterDamage.h"
#include "game/data/ArchiveData.h"
#include "game/fps/ai/AI.h"
#include "game/fps/ai/NPCRegistry.h"
#include "game/fps/player/FPSPlayer.h"
#include "game/fps/player/SmoothMouseLook.h"
#include "game/match/GameControllerNormalMode.h"
#include "game/match/UIFinishNormal.h"
#include "game/run/EngineBoot.h"
#include "game/startup/GameManager.h"
#include "game/startup/MatchSelection.h"

using namespace eng;
using namespace outbreak;

namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int64_t kLookFinger = 1, kFireFinger = 2, kStickFinger = 3;

class TouchPlay : public testsupport::GameWorldTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SelectMatchForScene("ZombieNormal1", 0));
    ASSERT_TRUE(services.scenes->LoadScene("ZombieNormal1"));
    Step();
    Step();
    GameObject* p = world.FindWithTag("Player");
    ASSERT_NE(p, nullptr);
    player = p->GetComponent<FPSPlayer>();
    look = p->GetComponentInChildren<SmoothMouseLook>();
    ASSERT_TRUE(player && look);
  }
  void TearDown() override { TouchControls::ClearBindings(); }

  void Step() { world.Step(kDt); }
  void Touch(InputEventType type, int64_t finger, Vec2 p) { testsupport::FeedPointer(services.input, type, p, finger); }
  Vec2 Centre(const char* control) {
    TouchControl* c = TouchControls::Find(control);
    return c ? c->GetComponent<RectTransform>()->worldRect().center() : Vec2(-1);
  }

  // The zombie a player would shoot at: the nearest one in plain sight.
  AI* Target(bool& visible) const {
    visible = false;
    AI* best = nullptr;
    float bestDist = 1e9f;
    Vec3 eye = look->transform()->position();
    for (AI* z : NPCRegistry::instance->NpcsOfFaction(2)) {
      auto* d = z->GetComponent<CharacterDamage>();
      if (!d || d->hitPoints <= 0) continue;
      Vec3 chest = z->transform()->position() + Vec3(0, 1.2f, 0);
      float dist = glm::distance(eye, chest);
      RaycastHit hit;
      bool seen =
          !Physics::Raycast(eye, (chest - eye) / dist, hit, dist, ~(1 << 11), QueryTriggerInteraction::Ignore) ||
          (hit.collider && hit.collider->gameObject()->GetComponentInParent<AI>() == z);
      if ((seen && !visible) || (seen == visible && dist < bestDist)) {
        best = z;
        bestDist = dist;
        visible = seen;
      }
    }
    return best;
  }

  World& world = game.world();
  EngineServices& services = game.services();
  FPSPlayer* player = nullptr;
  SmoothMouseLook* look = nullptr;
};

TEST_F(TouchPlay, FingersAloneWinLevelZeroAndThePanelPaysOnce) {
  GameControllerNormalMode* ctl = GameControllerNormalMode::instance.get();
  ASSERT_NE(ctl, nullptr);
  ASSERT_EQ(ctl->CurState(), GameStatu::INGAME);
  const Vec2 padHome(Screen::width() * 0.62f, Screen::height() * 0.55f);
  const Vec2 stick = Centre("moveJoystick"), fire = Centre("Fire");
  ASSERT_GT(stick.x, 0);
  ASSERT_GT(fire.x, 0);
  const float startYaw = look->rotationX;
  const Vec3 startPos = player->transform()->position();

  // A few steps forward on the stick first.
  Touch(InputEventType::TouchDown, kStickFinger, stick);
  Step();
  for (int i = 0; i < 40; ++i) {
    Touch(InputEventType::TouchMove, kStickFinger, stick + Vec2(0, 60));
    Step();
  }
  Touch(InputEventType::TouchUp, kStickFinger, stick + Vec2(0, 60));
  Step();
  EXPECT_GT(glm::distance(player->transform()->position(), startPos), 0.5f) << "the stick walks";

  Vec2 finger = padHome;
  bool lookDown = false, fireDown = false;
  for (int frame = 0; frame < 60 * 120 && !ctl->endSequenceDone(); ++frame) {
    bool visible = false;
    AI* z = ctl->CurState() == GameStatu::INGAME ? Target(visible) : nullptr;
    float yawErr = 0, pitchErr = 0;
    if (z) {
      Vec3 to = z->transform()->position() + Vec3(0, 1.2f, 0) - look->transform()->position();
      yawErr = std::remainder(std::atan2(to.x, to.z) * kRad2Deg - look->rotationX, 360.f);
      pitchErr = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kRad2Deg - look->rotationY;
    }
    // The look finger: slide toward the target, lift and put down again near
    // the middle of the pad when it runs out of room.
    if (!lookDown) {
      finger = padHome;
      Touch(InputEventType::TouchDown, kLookFinger, finger);
      lookDown = true;
    } else if (std::abs(yawErr) > 0.5f || std::abs(pitchErr) > 0.5f) {
      Vec2 step(std::clamp(yawErr * 1.5f, -30.f, 30.f), std::clamp(pitchErr * 1.5f, -20.f, 20.f));
      finger += step;
      Touch(InputEventType::TouchMove, kLookFinger, finger);
      if (finger.x < Screen::width() * 0.52f || finger.x > Screen::width() * 0.8f ||
          finger.y < Screen::height() * 0.25f || finger.y > Screen::height() * 0.8f) {
        Touch(InputEventType::TouchUp, kLookFinger, finger);
        lookDown = false;
      }
    }
    // The fire finger: tap while the view is on a zombie in sight (a pistol
    // fires once per tap).
    bool onTarget = z && visible && std::abs(yawErr) < 2.f && std::abs(pitchErr) < 3.f;
    if (fireDown) {
      Touch(InputEventType::TouchUp, kFireFinger, fire);
      fireDown = false;
    } else if (onTarget) {
      Touch(InputEventType::TouchDown, kFireFinger, fire);
      fireDown = true;
    }
    Step();
  }
  if (lookDown) Touch(InputEventType::TouchUp, kLookFinger, finger);
  ASSERT_EQ(ctl->CurState(), GameStatu::SUCCESS);
  ASSERT_TRUE(ctl->endSequenceDone());
  EXPECT_GT(std::abs(std::remainder(look->rotationX - startYaw, 360.f)) + 0.f, 1.f) << "the view turned";

  GameManager* gm = GameManager::Instance.get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->killEnemyNum, 4);
  const int headShots = gm->headShotNum;
  const int expected = 100 * 4 + 300 * headShots + 2000;
  GameObject* panelObj = world.Find("UIFinishNormal");
  ASSERT_NE(panelObj, nullptr);
  auto* panel = panelObj->GetComponent<UIFinishNormal>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->killNum);
  EXPECT_EQ(panel->killNum->text, "x4");
  EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), expected);
  // Hidden and shown again, and time passing: nothing more is paid.
  panelObj->SetActive(false);
  Step();
  panelObj->SetActive(true);
  for (int i = 0; i < 60 * 8; ++i) Step();
  EXPECT_EQ(ArchiveData::GetInstance().GetPlayerMoney(), expected);
  EXPECT_EQ(ArchiveData::GetInstance().GetMapLevel("NormalMap0"), 1);
}

}  // namespace
