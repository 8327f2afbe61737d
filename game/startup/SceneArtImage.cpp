#include "game/startup/SceneArtImage.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/startup/SceneArt.h"

namespace outbreak {

void SceneArtImage::OnEnable() {
  // Once shown, the picture stays; until then each enable asks again.
  if (showing_) return;
  SceneArt* art = world() ? SceneArt::Of(*world()) : nullptr;
  auto picture = art ? art->Picture(shot) : nullptr;
  auto* image = gameObject()->GetComponent<eng::Image>();
  // Returning before anything is touched keeps the template's look intact.
  if (!picture || !image) return;
  image->sprite = picture;
  image->type = eng::Image::Type::Simple;
  image->preserveAspect = false;
  image->color = eng::Color::White();
  for (auto& o : standIn)
    if (o) o->SetActive(false);
  showing_ = true;
  Cover();
}

void SceneArtImage::LateUpdate() {
  if (showing_ && cover) Cover();
}

void SceneArtImage::Cover() {
  if (!cover) return;
  auto* rt = gameObject()->GetComponent<eng::RectTransform>();
  auto* image = gameObject()->GetComponent<eng::Image>();
  eng::Transform* up = transform()->parent();
  auto* parent = up ? up->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
  if (!rt || !parent || !image || !image->sprite) return;
  const eng::Vec2 pic = image->sprite->size();
  const float pw = parent->rect().width, ph = parent->rect().height;
  if (pic.x <= 0 || pic.y <= 0 || pw <= 0 || ph <= 0) return;
  // The larger ratio leaves no gap: a 320x200 picture in a 1600x900 parent gets max(5, 4.5) = 5,
  // so it becomes 1600x1000 and overflows by 50 above and below.
  const float scale = std::max(pw / pic.x, ph / pic.y);
  rt->anchorMin = rt->anchorMax = rt->pivot = eng::Vec2(0.5f);
  rt->anchoredPosition = eng::Vec2(0);
  rt->sizeDelta = pic * scale;
}

void SceneArtImage::Reflect(eng::ComponentRegistry& r) {
  r.Register<SceneArtImage>("SceneArtImage")
      .Field("shot", &SceneArtImage::shot)
      .Field("standIn", &SceneArtImage::standIn)
      .Field("cover", &SceneArtImage::cover);
}

}  // namespace outbreak
