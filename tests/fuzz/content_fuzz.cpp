// Content JSON: the input is one content file, read by every loader the game
// has for such files, each the way the game reads its own: as an object
// template (Resources, with the component registry of the whole game and the
// real templates beside it for nested instances), as a scene (SceneManager's
// load of content/scenes/<name>.json), as the weapon catalogue and as the
// character list. A file that fits none is refused by each; that is fine.
//
// Beyond not crashing: whatever the parser accepts, it writes back as text it
// reads again to the same value.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/resources/Content.h"
#include "engine/resources/Json.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/data/WeaponManager.h"
#include "game/run/EngineBoot.h"
#include "game/data/CharacterItem.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTemplate = "Fuzz/Input";
constexpr const char* kScene = "FuzzScene";
constexpr const char* kTable = "data/FuzzTable.json";
constexpr const char* kController = "anim/FuzzController.json";

const fuzz::Scratch& Root() {
  static fuzz::Scratch dir("content");
  return dir;
}

void Put(const std::string& relative, std::string_view text) {
  fuzz::WriteFile(Root() / relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  fuzz::CopyContent(Root().path(), {"templates", "scenes", "data", "anim", "l10n"});
  eng::Content::SetRoot(Root().path().string());
  outbreak::RegisterAllComponents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto doc = eng::Json::Parse(text, nullptr, eng::Resources::ContentJsonOptions())) {
    const std::string dumped = doc->Dump();
    auto again = eng::Json::Parse(dumped);
    FUZZ_CHECK(again.has_value(), "JSON written by Dump does not parse");
    FUZZ_CHECK(again->Dump() == dumped, "JSON changes when written, read and written again");
  }

  // A template: the cached version is first set back to an empty object, so
  // that a run does not depend on the inputs before it.
  const std::string templateFile = std::string("templates/") + kTemplate + ".json";
  Put(templateFile, "{}");
  FUZZ_CHECK(eng::Resources::Reload(kTemplate) != nullptr, "an empty template is refused");
  Put(templateFile, text);
  eng::Resources::Reload(kTemplate);

  // A scene, read and checked; it is not switched to (that needs a frame).
  Put(std::string("scenes/") + kScene + ".json", text);
  {
    eng::World world;
    eng::SceneManager& scenes = eng::SceneManager::Install(world);
    if (scenes.Register(kScene)) scenes.LoadScene(kScene);
  }

  outbreak::WeaponManager::ParseCatalogue(text, "fuzz");
  Put(kTable, text);
  outbreak::LoadCharacterList(kTable);

  Put(kController, text);
  if (auto controller = eng::AnimatorController::LoadFile(Root() / kController)) {
    eng::World world;
    auto* animator = world.CreateObject("Animated")->AddComponent<eng::Animator>();
    animator->SetController(controller);
    for (int i = 0; i < 10; ++i) animator->Advance(1 / 30.f);
    for (const eng::AnimatorParameter& p : controller->parameters) {
      animator->SetTrigger(p.name);
      animator->SetBool(p.name, !p.defaultBool);
      animator->SetFloat(p.name, p.defaultFloat < 0 ? 2.f : -2.f);
      animator->SetInteger(p.name, p.defaultInt + 1);
      animator->Advance(0.25f);
    }
    for (const eng::AnimatorState& st : controller->states) {
      animator->CrossFade(st.name, 0.1f);
      animator->Advance(0.5f);
      animator->Play(st.name);
      animator->Advance(3.f);
    }
  }
  return 0;
}
