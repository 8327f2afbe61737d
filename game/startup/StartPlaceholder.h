#pragma once
// Until the front-end exists, "Start" is a plain screen that says the menu
// comes later and shows the archive's coins, tickets and progress, so a match
// left through its results panel lands somewhere honest.
namespace eng {
class SceneManager;
class World;
}  // namespace eng

namespace outbreak {

// Registers the placeholder as "Start" unless a "Start" scene is registered
// already (the real menu scene file wins). Call after the content scenes are
// registered. True when the placeholder was registered.
bool RegisterStartPlaceholderScene(eng::SceneManager& scenes);
void BuildStartPlaceholder(eng::World& world);

}  // namespace outbreak
