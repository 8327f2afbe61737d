#include "game/fps/ai/CharacterLook.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace outbreak {

void MarkAsCharacter(eng::GameObject& root) {
  for (eng::MeshRenderer* r : root.GetComponentsInChildren<eng::MeshRenderer>(true)) r->character = true;
}

}  // namespace outbreak
