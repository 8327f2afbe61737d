// The held model's view motion: the pose roll's targets and the roll it gives the model
// (about the muzzle), the return to its place while aiming, and the shade from the sun line.
#include <cmath>

#include "WeaponRig.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/fps/weapons/WeaponPivot.h"

namespace weapon_test {
namespace {

class ViewMotionTest : public WeaponRig {
 protected:
  // A weapon with a model ("Model", a renderer of `color`) and a muzzle 0.4 ahead of it.
  WeaponBehavior* MakeModelWeapon(const std::function<void(WeaponBehavior&)>& configure, bool withMuzzle = true) {
    return MakeWeapon([&](WeaponBehavior& wb) {
      GameObject* model = w.CreateObject("Model", wb.gameObject());
      model->transform()->localPosition = {0.1f, -0.1f, 0.2f};
      auto* mr = model->AddComponent<MeshRenderer>();
      mr->sharedMaterial = std::make_shared<Material>(ShaderKind::Lit, color);
      wb.weaponMesh = model;
      if (withMuzzle) {
        GameObject* muzzle = w.CreateObject("Muzzle", wb.gameObject());
        muzzle->transform()->localPosition = {0.1f, -0.05f, 0.6f};
        wb.muzzleFlash = muzzle->AddComponent<MeshRenderer>();
      }
      configure(wb);
    });
  }
  float ModelRoll(WeaponBehavior* wb) const {
    return eng::DeltaAngle(0, wb->weaponMesh->transform()->localEulerAngles().z);
  }
  Color color{0.4f, 0.6f, 0.8f, 1};
};

struct RollCase {
  const char* name;
  bool zoomIsBlock, zoomed, canBackstab, justShot;
  float expected;
};

TEST_F(ViewMotionTest, PoseRollTargetsBlockBackstabAndNothingRightAfterAShot) {
  WeaponBehavior* wb = MakeModelWeapon([](WeaponBehavior& b) {
    b.blockRoll = 20;
    b.backstabRoll = 35;
    b.fireRate = 0.5f;
  });
  const RollCase cases[] = {
      {"idle", false, false, false, false, 0},
      {"backstab possible", false, false, true, false, 35},
      {"aiming a gun", false, true, false, false, 0},
      {"aiming a gun, backstab possible", false, true, true, false, 35},
      {"blocking", true, true, false, false, 20},
      {"blocking, backstab possible", true, true, true, false, 35},
      {"block button up", true, false, false, false, 0},
      {"a swing within fireRate", true, true, true, true, 0},
  };
  for (const RollCase& c : cases) {
    SCOPED_TRACE(c.name);
    wb->zoomIsBlock = c.zoomIsBlock;
    fp->zoomed = c.zoomed;
    fp->canBackstab = c.canBackstab;
    wb->shootStartTime = c.justShot ? Now() - 0.3f : -16;
    Frames(1);
    EXPECT_FLOAT_EQ(wb->weapRollAmt, c.expected);
  }
  // The swing's straightening ends once fireRate has passed: the backstab roll comes back.
  Step(0.25f);
  EXPECT_FLOAT_EQ(wb->weapRollAmt, 35);
}

TEST_F(ViewMotionTest, TheModelRollsBySmoothedPoseSwayAndStrafeAboutTheMuzzle) {
  GameObject* pivotObj = w.CreateObject("Pivot", player);
  auto* pivot = Disabled(pivotObj->AddComponent<WeaponPivot>());
  aim->WeaponPivotComponent = pivot;
  WeaponBehavior* wb = MakeModelWeapon([](WeaponBehavior&) {});
  Draw(wb);
  ASSERT_EQ(wb->WeaponPivotComponent.get(), pivot);
  Transform* mesh = wb->weaponMesh->transform();
  Transform* muzzle = wb->muzzleFlash->transform();
  const Vec3 muzzleInModel = mesh->InverseTransformPoint(muzzle->position());

  // Backstab roll 30, eased with 0.1 s: a little over half way after 0.1 s.
  fp->canBackstab = true;
  Step(0.1f);
  EXPECT_GT(wb->weapRollAmtSmoothed, 15.f);
  EXPECT_LT(wb->weapRollAmtSmoothed, 21.f);
  EXPECT_NEAR(ModelRoll(wb), wb->rollRot, 0.01f);
  Step(1.f);
  EXPECT_NEAR(ModelRoll(wb), 30.f, 0.1f);

  // Sideways input is smoothed by 7 per second: one frame takes 7/60 of it.
  walker->inputX = 1;
  Frames(1);
  EXPECT_NEAR(wb->strafeSmoothed, 7.f / 60.f, 1e-4f);
  // Sway 0.1 × 30, strafe 1 × 0.5, the pivot's roll offset 4, the angle animation's roll 2 × 0.5.
  aim->side = 0.1f;
  aim->rollBobAmt = 0.5f;
  pivot->animOffset.z = 4;
  pivot->angleAnim.z = 2;
  Step(2.f);
  EXPECT_NEAR(ModelRoll(wb), 30 + 3 - 0.5f + 4 - 1, 0.1f);
  EXPECT_LT(glm::distance(mesh->TransformPoint(muzzleInModel), muzzle->position()), 1e-4f) << "rolled about the muzzle";

  // Strafing the other way rolls the other way.
  walker->inputX = -1;
  Step(2.f);
  EXPECT_NEAR(ModelRoll(wb), 30 + 3 + 0.5f + 4 - 1, 0.1f);
}

TEST_F(ViewMotionTest, AimingBringsTheModelBackToItsPlaceAtFiveCentimetresASecond) {
  for (bool block : {false, true}) {
    SCOPED_TRACE(block);
    WeaponBehavior* wb = MakeModelWeapon([&](WeaponBehavior& b) { b.zoomIsBlock = block; }, false);
    Transform* mesh = wb->weaponMesh->transform();
    const Vec3 home = wb->weaponMeshInitalPos;
    mesh->localPosition = home + Vec3(0.1f, 0, 0);
    for (int i = 0; i < 60; ++i) {
      fp->zoomed = true;  // held (the weapon's own pass may let go of an aim nothing asked for)
      Frames(1);
    }
    EXPECT_NEAR(glm::distance(mesh->localPosition, home), block ? 0.1f : 0.05f, 1e-3f);
    EXPECT_FLOAT_EQ(ModelRoll(wb), 0.f) << "no muzzle and no shot origin: no roll";
    fp->zoomed = false;
    wb->gameObject()->SetActive(false);
  }
}

TEST_F(ViewMotionTest, WeaponAnglesEaseTheShortWayWithThePivotsVerticalOffsetAndDrawingJumps) {
  GameObject* pivotObj = w.CreateObject("Pivot", player);
  auto* pivot = Disabled(pivotObj->AddComponent<WeaponPivot>());
  aim->WeaponPivotComponent = pivot;
  WeaponBehavior* wb = MakeModelWeapon([](WeaponBehavior&) {});
  Draw(wb);
  wb->gunAnglesTarget = Vec3(10, -20, 350);  // z: 10 degrees the other way round
  pivot->animOffsetTarget.y = 5;
  Step(0.14f);
  const Vec3 mid = wb->gunAngles;
  EXPECT_GT(mid.x, 3.f);  // the smoothing time of 0.14 s: well on the way, not there
  EXPECT_LT(mid.x, 8.f);
  EXPECT_LT(mid.z, 0.f) << "eased through 355, not up through 180";
  EXPECT_GT(mid.z, -10.f);
  Step(2.f);
  const Vec3 node = wb->transform()->localEulerAngles();
  EXPECT_NEAR(eng::DeltaAngle(node.x, 10), 0.f, 0.05f);
  EXPECT_NEAR(eng::DeltaAngle(node.y, -15), 0.f, 0.05f) << "the target plus the pivot's vertical offset";
  EXPECT_NEAR(eng::DeltaAngle(node.z, 350), 0.f, 0.05f);

  // Drawing takes the target at once.
  wb->gunAnglesTarget = Vec3(0);
  Draw(wb);
  EXPECT_EQ(wb->gunAngles, Vec3(0));

  // The empty hands keep their node as it is.
  WeaponBehavior* hands = MakeWeapon([](WeaponBehavior& b) { b.unarmed = true; }, 0);
  hands->gunAnglesTarget = Vec3(30, 0, 0);
  Step(0.5f);
  EXPECT_NEAR(eng::DeltaAngle(0, hands->transform()->localEulerAngles().x), 0.f, 1e-4f);
}

class ShadeTest : public ViewMotionTest {
 protected:
  void SetUp() override {
    ViewMotionTest::SetUp();
    GameObject* sunObj = w.CreateObject("Sun");
    sunObj->transform()->SetRotation(AngleAxis(70, Vec3(1, 0, 0)));  // shining down, slightly north
    sun = sunObj->AddComponent<Light>();
    sun->type = LightType::Directional;
    pw->sunLightObj = sunObj->transform();
    pw->shadeColor = Color(0.3f, 0.35f, 0.4f, 1);
    roof = w.CreateObject("Roof");
    roof->transform()->SetPosition({0, 6, 0});
    roof->AddComponent<BoxCollider>()->size = {30, 0.5f, 30};
  }
  Color Drawn(WeaponBehavior* wb) const {
    return wb->weaponMesh->GetComponent<MeshRenderer>()->activeMaterial()->color();
  }
  static void ExpectColor(const Color& c, const Color& e) {
    EXPECT_NEAR(c.r, e.r, 1e-3f);
    EXPECT_NEAR(c.g, e.g, 1e-3f);
    EXPECT_NEAR(c.b, e.b, 1e-3f);
    EXPECT_NEAR(c.a, e.a, 1e-3f);
  }
  bool RunUntilShaded(WeaponBehavior* wb, bool want, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      if (wb->shaded == want) return true;
    }
    return false;
  }
  Light* sun = nullptr;
  GameObject* roof = nullptr;
};

TEST_F(ShadeTest, UnderARoofTheModelEasesToTheShadeColourAndBackInTheSunTestedEveryQuarterSecond) {
  WeaponBehavior* wb = MakeModelWeapon([](WeaponBehavior& b) { b.shadeWeapon = true; });
  Draw(wb);
  ExpectColor(wb->shadeColor, pw->shadeColor);
  ASSERT_TRUE(RunUntilShaded(wb, true, 0.3f));
  // Eased by min(5 × frame time, 1) from white: each frame goes 5/60 of the rest of the way
  // (the frame of the test and the next).
  Frames(1);
  const float k = 1 - (1 - 5.f / 60.f) * (1 - 5.f / 60.f);
  ExpectColor(wb->smoothedColor, Color(1 - (1 - 0.3f) * k, 1 - (1 - 0.35f) * k, 1 - (1 - 0.4f) * k, 1));
  Step(2.f);
  // The model's own colour, darkened: a shade of it, not the shade colour itself.
  ExpectColor(Drawn(wb), Color(0.4f * 0.3f, 0.6f * 0.35f, 0.8f * 0.4f, 1));
  EXPECT_NEAR(glm::distance(wb->litPos, camObj->transform()->position() - Vec3(0, 0.25f, 0)), 0.f, 1e-4f);

  // Out in the sun: the line is tested again within a quarter second, then the colour eases back.
  const float tested = wb->lastUpdate;
  roof->SetActive(false);
  ASSERT_TRUE(RunUntilShaded(wb, false, 0.3f));
  EXPECT_NEAR(wb->lastUpdate - tested, 0.25f, 1.5f / 60.f);
  Step(2.f);
  ExpectColor(Drawn(wb), color);
}

TEST_F(ShadeTest, ManualModeNoShadeWeaponAndTheIgnoredRenderer) {
  // Manual mode: the line is never tested, `shaded` is what the game sets.
  WeaponBehavior* manual = MakeModelWeapon([](WeaponBehavior& b) {
    b.shadeWeapon = true;
    b.manualShadingMode = true;
  });
  Draw(manual);
  Step(1.f);
  EXPECT_FALSE(manual->shaded) << "under the roof, but not tested";
  manual->shaded = true;
  Step(2.f);
  ExpectColor(manual->smoothedColor, pw->shadeColor);
  manual->gameObject()->SetActive(false);

  // Without shadeWeapon: eased back to white and never shaded.
  WeaponBehavior* plain = MakeModelWeapon([](WeaponBehavior&) {}, false);
  plain->shaded = true;
  plain->smoothedColor = Color(0.5f, 0.5f, 0.5f, 1);
  Step(2.f);
  EXPECT_FALSE(plain->shaded);
  ExpectColor(plain->smoothedColor, Color::White());
  ExpectColor(Drawn(plain), color);
  plain->gameObject()->SetActive(false);

  // The renderer named ignoreMeshShading keeps its colour in the shade.
  WeaponBehavior* sight = MakeModelWeapon([&](WeaponBehavior& b) {
    b.shadeWeapon = true;
    GameObject* dot = w.CreateObject("RedDot", b.weaponMesh.get());
    auto* mr = dot->AddComponent<MeshRenderer>();
    mr->sharedMaterial = std::make_shared<Material>(ShaderKind::Lit, Color(1, 0, 0, 1));
    b.ignoreMeshShading = mr;
  });
  Draw(sight);
  ASSERT_TRUE(RunUntilShaded(sight, true, 0.3f));
  Step(2.f);
  ExpectColor(sight->weaponMesh->transform()
                  ->Find("RedDot")
                  ->gameObject()
                  ->GetComponent<MeshRenderer>()
                  ->activeMaterial()
                  ->color(),
              Color(1, 0, 0, 1));
  ExpectColor(Drawn(sight), Color(0.4f * 0.3f, 0.6f * 0.35f, 0.8f * 0.4f, 1));
}

}  // namespace
}  // namespace weapon_test
