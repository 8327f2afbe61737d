#pragma once
// Shows a scene picture (SceneArt) on this object's Image: a map card, the
// key art behind the splash and the loading screen. Until a picture is there
// (no renderer, nothing cached) the Image and its stand-in children stay as
// they were drawn in the template.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class ComponentRegistry;
class Image;
}  // namespace eng

namespace outbreak {

class SceneArtImage : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);

  std::string shot;                                // the picture's name in the shot list
  std::vector<eng::Ref<eng::GameObject>> standIn;  // hidden while the picture shows
  // Fills the parent's rectangle, cropping the picture's sides or top and
  // bottom (its aspect kept), instead of filling its own rectangle.
  bool cover = false;

  bool showingPicture() const { return showing_; }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Cover();
  bool showing_ = false;
};

}  // namespace outbreak
