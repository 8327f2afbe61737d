/*
 * Builds the running engine inside a world the caller owns: component types go into the global
 * registry first, then systems are added to the world one after another, from window and input
 * through simulation and audio to rendering and scenes. The presence of a window and the sound
 * flag decide between real and null backends, so headless and windowed runs share one path. The
 * pointers handed back through EngineServices are borrowed; systems added as owned belong to the
 * world and are gone once it is. Scenes are registered here but none is loaded, which is left to
 * the caller after a true return.
 */
#include "game/run/EngineBoot.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioAnimComponents.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/nav/NavComponents.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/FocusPause.h"
#include "engine/platform/FullscreenToggle.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/MenuFocus.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/bots/BotComponents.h"
#include "game/combat/CombatComponents.h"
#include "game/core/AudioManager.h"
#include "game/core/GameUtility.h"
#include "game/core/Localization.h"
#include "game/combat/PlayerWeapons.h"
#include "game/combat/WeaponBehavior.h"
#include "game/data/WeaponManager.h"
#include "game/fps/ai/FpsAiComponents.h"
#include "game/fps/effects/EffectsComponents.h"
#include "game/fps/player/FpsPlayerComponents.h"
#include "game/hud/customize/CustomizeComponents.h"
#include "game/hud/indicators/IndicatorComponents.h"
#include "game/hud/ControlsComponents.h"
#include "game/hud/CrosshairComponents.h"
#include "game/hud/HudComponents.h"
#include "game/match/FinishComponents.h"
#include "game/match/MatchComponents.h"
#include "game/match/pickups/PickupComponents.h"
#include "game/progression/ProgressionComponents.h"
#include "game/services/ads/AdsSetup.h"
#include "game/progression/LeaderBoardComponents.h"
#include "game/services/games/GamesSetup.h"
#include "game/ui/settings/SettingsComponents.h"
#include "game/ui/UiFramework.h"
#include "game/ui/bindings/KeyBindingsPlane.h"
#include "game/ui/characters/CharacterComponents.h"
#include "game/ui/hub/HubComponents.h"
#include "game/ui/levels/LevelSelectComponents.h"
#include "game/ui/profile/ProfileComponents.h"
#include "game/ui/notices/NoticeComponents.h"
#include "game/ui/shop/ShopComponents.h"
#include "game/startup/GameManager.h"
#include "game/run/Sandbox.h"
#include "game/startup/StartupComponents.h"
#include "game/startup/SceneSettings.h"

namespace outbreak {

// A function-local flag makes repeat calls return at once, so a second world in the same process
// reuses the registry as already filled. The flag goes up before the first registration.
void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = eng::ComponentRegistry::Global();
  eng::RegisterPhysicsComponents(r);
  eng::RegisterNavComponents(r);
  eng::RegisterRenderComponents(r);
  eng::RegisterUiComponents(r);
  eng::RegisterAudioAnimComponents(r);
  RegisterFpsAiComponents(r);
  RegisterFpsPlayerComponents(r);
  RegisterBotComponents(r);
  RegisterMatchComponents(r);
  RegisterPickupComponents(r);
  RegisterCombatComponents(r);
  RegisterWeaponDataComponents(r);
  RegisterWeaponBehaviorComponents(r);
  RegisterPlayerWeaponsComponents(r);
  RegisterEffectsComponents(r);
  RegisterFinishComponents(r);
  RegisterAdsComponents(r);
  RegisterGamesComponents(r);
  RegisterLeaderBoardComponents(r);
  RegisterProfileComponents(r);
  RegisterControlsComponents(r);
  RegisterCrosshairComponents(r);
  RegisterHudComponents(r);
  RegisterCustomizeComponents(r);
  RegisterIndicatorComponents(r);
  RegisterUiFrameworkComponents(r);
  RegisterHubComponents(r);
  RegisterLevelSelectComponents(r);
  RegisterNoticeComponents(r);
  RegisterProgressionComponents(r);
  RegisterBindingsComponents(r);
  RegisterShopComponents(r);
  RegisterCharacterComponents(r);
  RegisterSettingsComponents(r);
  RegisterLocalizationComponents(r);
  RegisterStartupComponents(r);
  RegisterSandboxComponents(r);
  GameManager::Reflect(r);
  AudioManager::Reflect(r);
  GameUtility::Reflect(r);
}

// A false return comes only from the renderer step and leaves the world half built: input,
// physics, navigation and audio are already in it, while out.render and out.scenes have not been
// set. GameApp::RunWorld then drops the world and exits with 1.
bool InstallServices(eng::World& world, eng::Window* window, EngineServices& out, std::string* error,
                     const std::string& cacheDir, bool soundDevice) {
  RegisterAllComponents();
  out.window = window;
  if (window) {
    // Added without ownership, unlike the systems made below, because the caller holds the window
    // and destroys it after the world.
    world.AddSystem(window);
  }
  // Input, pointer events, touch controls and the canvas pass, in their order.
  eng::UiSystems ui = eng::InstallUi(world);
  out.input = ui.input;
  out.ui = ui.ui;
  if (window && out.input) {
    // The callback captures this pointer by value, so it does not depend on the caller's
    // EngineServices struct staying alive.
    eng::InputSystem* input = out.input;
    window->SetEventCallback([input](const eng::InputEvent& e) { input->Feed(e); });
  }
  // The desktop's conventions: a window in the background pauses the game; F11 / Alt+Enter.
  world.AddOwnedSystem(std::make_unique<eng::FocusPause>());
  world.AddOwnedSystem(std::make_unique<eng::MenuFocus>());
  if (window) world.AddOwnedSystem(std::make_unique<eng::FullscreenToggle>(window));
  out.physics = world.AddOwnedSystem(std::make_unique<eng::PhysicsWorld>());
  out.nav = world.AddOwnedSystem(std::make_unique<eng::NavigationSystem>());
  out.nav->cacheDirectory = cacheDir;
  world.AddOwnedSystem(std::make_unique<eng::AnimatorSystem>());
  world.AddOwnedSystem(std::make_unique<eng::TweenSystem>());
  out.audio = world.AddOwnedSystem(std::make_unique<eng::AudioSystem>(
      window && soundDevice ? eng::AudioBackendKind::Device : eng::AudioBackendKind::Null));
  // Exactly the negation of the condition above, so the two settings must change together. A
  // windowed run with a fixed step passes soundDevice as false: it gets the Null backend and true
  // here, just as a headless run does.
  eng::AudioLibrary::Global().SetRenderOnFirstUse(!(window && soundDevice));
  std::unique_ptr<eng::RenderSystem> render;
  if (window) {
    // Held in a local first, so a failed creation returns before any renderer reaches the world.
    render = eng::RenderSystem::CreateGL(*window, error);
    if (!render) return false;
  } else {
    render = eng::RenderSystem::CreateNull();
    render->SetPlanWithoutOutput(false);  // nothing is drawn: don't work out what would be
    if (out.ui) out.ui->SetDrawWithoutOutput(false);
  }
  // Must come before the move below, after which render.get() would be null. The raw pointer stays
  // good because the move passes on ownership without relocating the renderer.
  eng::InstallUiOverlay(world, out.ui, render.get());
  out.render = world.AddOwnedSystem(std::move(render));
  // Each scene file's look (fog, ambient, sky) when it becomes active.
  world.AddOwnedSystem(std::make_unique<SceneSettingsSystem>());
  out.scenes = &eng::SceneManager::Install(world);
  out.scenes->RegisterAllFromContent();
  // Content scenes and the sandbox are both registered by now, so the caller can check a requested
  // scene name with IsRegistered before loading it.
  RegisterSandboxScene(*out.scenes);
  // The advertising service outlives every scene; rewarded videos go through it.
  InstallAdvertising(world);
  return true;
}

}  // namespace outbreak
