#pragma once
// One portrait cell of the portrait picker: the picture, the selection mark
// and the button that chooses it. Made from "UIInterface/SelfProfile/HeadIconItem".
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Button;
class Image;
class Sprite;
}  // namespace eng

namespace outbreak {

class HeadIconItem : public eng::Component {
 public:
  static constexpr const char* kTemplate = "UIInterface/SelfProfile/HeadIconItem";

  int _imageIndex = 0;
  eng::Ref<eng::Image> imageHead, imageChoose;
  eng::Ref<eng::Button> buttonChoose;
  // Told the cell's index when it is chosen.
  std::function<void(int)> onChosen;

  void Awake() override;
  void Init(int index, std::shared_ptr<eng::Sprite> sprite, bool chosen);
  void SetChosen(bool chosen);
  bool chosen() const;

 private:
  void FindParts();
  bool _found = false;
};

}  // namespace outbreak
