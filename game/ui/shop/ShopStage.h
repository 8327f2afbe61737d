#pragma once
// A small lit stage, away from the scene, on which windows show 3D models:
// a camera drawing only the stage's layer into the part of the screen a UI
// rectangle shows, lights, a floor and one model per name under a turntable.
// The shop shows its weapons here, the character window its soldiers.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace eng {
class ComponentRegistry;
}

namespace outbreak {

class ShopStage : public eng::Component {
 public:
  static void Reflect(eng::ComponentRegistry& r);
  // The layer the stage's objects are on; only the stage camera draws it.
  static constexpr int kLayer = 21;

  // Builds a stage at `origin` in the window's world. `distance` is how far
  // the camera stands from the turntable, `height` where it looks.
  static ShopStage* Create(eng::World& world, const std::string& name, eng::Vec3 origin, float distance, float height);

  // The rectangle of the window the stage shows through; none: hidden.
  eng::Ref<eng::RectTransform> viewRect;
  eng::Ref<eng::Camera> camera;
  // Moved to the view's middle each frame; the turntable (models) and the
  // pedestal and lights of the template hang under it.
  eng::Ref<eng::GameObject> anchor, turntable;
  float distance = 2;
  std::vector<eng::Ref<eng::GameObject>> models;

  // Adds a model from a template under the turntable, named `name`, hidden,
  // its longest side `scale` long (0: its own size).
  // A missing template gives a logged, empty placeholder of that name.
  eng::GameObject* AddModel(const std::string& templatePath, const std::string& name, eng::Vec3 offset, float scale);
  // Shows only the model named `name` (none: all hidden); returns it.
  eng::GameObject* Show(const std::string& name);
  eng::GameObject* Find(const std::string& name) const;
  // Moves the pedestal so its top is at `y` below the anchor's middle.
  void SetFloor(float y);
  // Follows viewRect; the camera is on only while it is visible. While it is,
  // the scene's full-screen cameras below it are off: the stage covers all
  // they would draw.
  void SetVisible(bool visible);
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CoverScene(bool cover);
  bool _visible = false;
  bool _coverOn = false;
  std::vector<eng::Ref<eng::Camera>> _covered;
};

}  // namespace outbreak
