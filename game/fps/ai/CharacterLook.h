#pragma once
// Characters (zombies, partners, bots) are drawn with the scene's character
// light and less fog than scenery, so they stand out on dark and foggy maps.
namespace eng {
class GameObject;
}

namespace outbreak {

// Marks every mesh under `root` (inactive ones too) as a character's.
void MarkAsCharacter(eng::GameObject& root);

}  // namespace outbreak
