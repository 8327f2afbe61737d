/*
 * Registers the control canvas and the scope overlay so that templates can name them and set the
 * listed fields, with the localization components registered first. Plain fields bind a name
 * straight to a member. The two crouch pictures arrive as strings instead and go through a helper
 * that splits off the raster size and builds the sprite as the property is set.
 */
#include "game/hud/ControlsComponents.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/touch/TouchControls.h"
#include "game/core/Localization.h"
#include "game/hud/ChangeControlMotion.h"
#include "game/hud/ScopeOverlay.h"

namespace outbreak {

namespace {

// "UIInterface/Controls/CrouchOn@80x80": a sprite of the content folder.
std::shared_ptr<eng::Sprite> SpriteAt(const std::string& source) {
  if (source.empty()) return nullptr;
  std::string path = source;
  int w = 0, h = 0;
  // Only the last '@' splits, so an earlier one stays in the path. "Controls/CrouchOn@80x80" gives
  // the path "Controls/CrouchOn" and 80 by 80; without an '@' the size stays 0 by 0.
  if (size_t at = source.rfind('@'); at != std::string::npos) {
    if (std::sscanf(source.c_str() + at + 1, "%dx%d", &w, &h) != 2) {
      eng::Log::Error(eng::Str("Control picture \"", source, "\": size after '@' must be WxH"));
      // A half-read size such as "80x" has already filled w, so both are cleared. The path is
      // still cut at the '@'.
      w = h = 0;
    }
    path = source.substr(0, at);
  }
  eng::ResourcePath found = eng::Content::Find(path, eng::AssetKind::Sprite);
  // Not found: FromSvg logs it and gives the stand-in picture.
  return eng::Sprite::FromSvg(found.found() ? found.file : path, w, h);
}

}  // namespace

void RegisterControlsComponents(eng::ComponentRegistry& r) {
  RegisterLocalizationComponents(r);
  // ChangeControlMotion::Reflect holds the same list under the same type name, so a field added to
  // one belongs in the other too.
  r.Register<ChangeControlMotion>("ChangeControlMotion")
      .Field("rotatePad", &ChangeControlMotion::rotatePad)
      .Field("moveControl", &ChangeControlMotion::moveControl)
      .Field("sniperAimPic", &ChangeControlMotion::sniperAimPic)
      .Field("grendaText", &ChangeControlMotion::grendaText)
      .Field("healthText", &ChangeControlMotion::healthText)
      .Field("fireBtnImage", &ChangeControlMotion::fireBtnImage)
      .Field("crouchImg", &ChangeControlMotion::crouchImg)
      .Property<std::string>("crouchOn", [](ChangeControlMotion& c, std::string s) { c.crouchOn = SpriteAt(s); })
      .Property<std::string>("crouchOff", [](ChangeControlMotion& c, std::string s) { c.crouchOff = SpriteAt(s); })
      .Field("controlsGroup", &ChangeControlMotion::controlsGroup)
      .Field("capturedAlpha", &ChangeControlMotion::capturedAlpha)
      .Field("grenadeControl", &ChangeControlMotion::grenadeControl)
      .Field("healthControl", &ChangeControlMotion::healthControl);

  r.Register<ScopeOverlay>("ScopeOverlay")
      .Field("color", &eng::Graphic::color)
      .Field("raycastTarget", &eng::Graphic::raycastTarget)
      .Field("lensSize", &ScopeOverlay::lensSize)
      .Field("lineWidth", &ScopeOverlay::lineWidth)
      .Field("postWidth", &ScopeOverlay::postWidth)
      .Field("postGap", &ScopeOverlay::postGap);
}

}  // namespace outbreak
