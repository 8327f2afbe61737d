/*
 * Lets notices load a picture by resource path and find the right parent for an overlay. Both
 * helpers report failure through their result, so callers must handle false or null.
 */
#include "game/ui/notices/NoticeArt.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "game/ui/UIMainController.h"

namespace outbreak {

bool SetImageSprite(eng::Image* image, const std::string& path, int width) {
  if (!image || path.empty()) return false;
  eng::ResourcePath found = eng::Content::Find(path, eng::AssetKind::Sprite);
  if (!found.found()) {
    // Nothing is hidden here; the caller has to act on the false result.
    eng::Log::Warning("Notice: sprite \"" + path + "\" not found; the picture stays hidden");
    return false;
  }
  image->sprite = eng::Sprite::FromSvg(found.file, width, 0);
  image->preserveAspect = true;
  return true;
}

eng::Transform* OverlayParent(eng::World* world) {
  if (!world) return nullptr;
  UIMainController* mc = UIMainController::instance;
  // The manager is a global instance, so its world is compared as well: otherwise an overlay could
  // land in the layer of another world.
  if (mc && mc->IsAlive() && mc->world() == world && mc->uiRootHelp) return mc->uiRootHelp->transform();
  if (eng::GameObject* root = world->FindWithTag("UIRoot")) return root->transform();
  return nullptr;
}

}  // namespace outbreak
