/*
 * Tells a component registry which UI and touch components a template can name, and how each
 * template key reaches a C++ member. Enum names are registered ahead of the component types whose
 * fields use them. A plain key maps to a member pointer, while a key that needs work runs a
 * setter, such as an image source string that becomes a shared sprite or a font path that becomes
 * a loaded font. Keys that several widgets share sit in small templates that are applied to each
 * concrete type's builder. The key strings are the contract with template data: a member can be
 * renamed freely, but changing its string breaks templates that use it.
 */
#include "engine/ui/UiComponents.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Content.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/touch/TouchControls.h"

namespace eng {

namespace {

// Declared ahead because SpriteFromSource calls it before its definition below.
std::shared_ptr<Sprite> DrawnSprite(const std::string& source);

// "circle:64", "rounded:64x64:12", "Icons/Fire@96x96", "Icons/Fire".
// Pictures drawn by code are made once per source and shared: a window full
// of rounded buttons would otherwise rasterise the same corners for every
// button each time it is created. (SVG pictures are cached by FromSvg.)
std::shared_ptr<Sprite> SpriteFromSource(const std::string& source) {
  // An empty source clears the image's sprite without logging an error.
  if (source.empty()) return nullptr;
  static std::mutex mutex;
  // Keyed by the full source string, so "circle" and "circle:64" are two entries although both
  // draw a 64 circle. Nothing erases entries, so a drawn sprite stays alive for the rest of the
  // run.
  static std::map<std::string, std::shared_ptr<Sprite>> drawn;
  {
    // The scope ends the lock before any drawing starts, so a slow rasterisation does not hold up
    // other threads' lookups.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = drawn.find(source); it != drawn.end()) return it->second;
  }
  // Runs unlocked, so two threads that miss on the same source may both draw it. Each then returns
  // its own picture, and later callers share the one that was stored first.
  std::shared_ptr<Sprite> sprite = DrawnSprite(source);
  if (sprite) {
    std::lock_guard<std::mutex> lock(mutex);
    // emplace leaves an existing entry alone, so a sprite already handed out from the cache is not
    // swapped for a second copy.
    drawn.emplace(source, sprite);
    return sprite;
  }
  // From here on the source is treated as a resource path, which includes a shape string that
  // DrawnSprite could not parse.
  std::string path = source;
  int w = 0, h = 0;
  // Searching from the end means the last '@' starts the size, so a path may itself contain an
  // earlier '@'.
  if (size_t at = source.rfind('@'); at != std::string::npos) {
    // Both numbers are required. "Icons/Fire@96x96" yields w = 96 and h = 96, while
    // "Icons/Fire@96" matches one number and is reported.
    if (std::sscanf(source.c_str() + at + 1, "%dx%d", &w, &h) != 2) {
      Log::Error(Str("Image: sprite \"", source, "\": size after '@' must be WxH"));
      // A half-parsed size has already written w, for example 96 from "@96", so both are reset to
      // the same 0 x 0 that a source without '@' passes on.
      w = h = 0;
    }
    // The suffix is cut even when its size was malformed, so the picture itself can still be
    // looked up by "Icons/Fire".
    path = source.substr(0, at);
  }
  // The lookup uses the bare path, since the size is a drawing request and not part of the
  // resource's name.
  ResourcePath found = Content::Find(path, AssetKind::Sprite);
  // Not found: FromSvg logs the failure and gives the stand-in picture.
  return Sprite::FromSvg(found.found() ? found.file : path, w, h);
}

// The pictures drawn by code; null for anything else.
std::shared_ptr<Sprite> DrawnSprite(const std::string& source) {
  // Shared by the scans below. A failed scan may leave a value behind, but it is used only after a
  // scan that matched its full count.
  int a = 0, b = 0;
  float r = 0;
  if (source == "solid") return Sprite::Solid(Color::White());
  // Needs its own test because the "circle:%d" scan does not match without the colon and number.
  if (source == "circle") return Sprite::Circle(64, Color::White());
  if (std::sscanf(source.c_str(), "circle:%d", &a) == 1) return Sprite::Circle(a, Color::White());
  // The count check demands both numbers: "ring:128:8" gives a = 128 and r = 8, while "ring:128"
  // matches one and falls through to null, so the caller looks for a file of that name.
  if (std::sscanf(source.c_str(), "ring:%d:%f", &a, &r) == 2) return Sprite::Ring(a, r, Color::White());
  // "rounded:64x64:12" gives a 64 by 64 picture with radius 12. sscanf stops after the last
  // number, so text following it is ignored here, though it still makes a separate cache key.
  if (std::sscanf(source.c_str(), "rounded:%dx%d:%f", &a, &b, &r) == 3)
    return Sprite::RoundedRect(a, b, r, Color::White());
  return nullptr;
}

// Returns null for an empty or missing path, which Text treats as a request for the default font,
// so a bad path costs the typeface and not the text.
std::shared_ptr<Font> FontFromPath(const std::string& path) {
  if (path.empty()) return nullptr;
  std::error_code ec;
  // Absolute paths are used as given; others are resolved through the content folders, and an
  // empty result is handled as not found.
  std::string file = std::filesystem::path(path).is_absolute() ? path : Content::ResolveFile(path);
  // The error_code overload makes a file system error count as a missing file instead of throwing
  // while a template loads.
  if (file.empty() || !std::filesystem::exists(file, ec)) {
    Log::Error(Str("Text: font \"", path, "\" not found; using the default fonts"));
    return nullptr;
  }
  return Font::Load(file);
}

// The helpers are templates because a builder is typed by its concrete component, while the member
// pointers come from the shared base. The builder is taken by reference so the fields join that
// component's own registration.
template <class T>
void GraphicFields(ComponentTypeBuilder<T>& b) {
  b.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

// The colours live inside the nested colors struct, which a plain member pointer from the
// component cannot reach, so each gets a setter that flattens it to a top-level key. A setter
// writes one entry: giving just "pressedColor" leaves the other colours at their defaults. The
// "template" keyword is required because the builder's type depends on T.
template <class T>
void SelectableFields(ComponentTypeBuilder<T>& b) {
  b.Field("interactable", &Selectable::interactable)
      .Field("transition", &Selectable::transition)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .template Property<Color>("normalColor", [](T& s, Color c) { s.colors.normalColor = c; })
      .template Property<Color>("highlightedColor", [](T& s, Color c) { s.colors.highlightedColor = c; })
      .template Property<Color>("pressedColor", [](T& s, Color c) { s.colors.pressedColor = c; })
      .template Property<Color>("selectedColor", [](T& s, Color c) { s.colors.selectedColor = c; })
      .template Property<Color>("disabledColor", [](T& s, Color c) { s.colors.disabledColor = c; })
      .template Property<float>("fadeDuration", [](T& s, float f) { s.colors.fadeDuration = f; });
}

template <class T>
void LayoutGroupFields(ComponentTypeBuilder<T>& b) {
  // The vector is copied by position, so the order of the padding struct's members must stay in
  // step with the template's order. [8, 8, 4, 2] means 8 left, 8 right, 4 top and 2 bottom.
  b.template Property<Vec4>("padding", [](T& g, Vec4 v) {
     g.padding = {v.x, v.y, v.z, v.w};
   }).Field("childAlignment", &LayoutGroup::childAlignment);
}

// For the two single-line groups, which share a base class. The grid takes just LayoutGroupFields,
// as its spacing is a member of its own.
template <class T>
void LineLayoutFields(ComponentTypeBuilder<T>& b) {
  LayoutGroupFields(b);
  using G = HorizontalOrVerticalLayoutGroup;
  b.Field("spacing", &G::spacing)
      .Field("childForceExpandWidth", &G::childForceExpandWidth)
      .Field("childForceExpandHeight", &G::childForceExpandHeight)
      .Field("childControlWidth", &G::childControlWidth)
      .Field("childControlHeight", &G::childControlHeight)
      .Field("childScaleWidth", &G::childScaleWidth)
      .Field("childScaleHeight", &G::childScaleHeight)
      .Field("reverseArrangement", &G::reverseArrangement);
}

// Applied to the joystick, the touch pad and the touch button, so a key added here appears on all
// three.
template <class T>
void TouchControlFields(ComponentTypeBuilder<T>& b) {
  b.Field("controlName", &TouchControl::controlName)
      .Field("swipeIn", &TouchControl::swipeIn)
      .Field("swipeOut", &TouchControl::swipeOut);
}

}  // namespace

// Names here are flat strings, so some nested enums get a prefix to tell them apart, such as
// "ImageType" for Image::Type and "GridCorner" for GridLayoutGroup::Corner. A new enumerator needs
// a line here before templates can use it by name.
void RegisterUiComponents(ComponentRegistry& r) {
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});
  r.Enum<HorizontalWrapMode>("HorizontalWrapMode",
                             {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
  r.Enum<VerticalWrapMode>("VerticalWrapMode",
                           {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
  r.Enum<Image::Type>(
      "ImageType", {{"Simple", Image::Type::Simple}, {"Sliced", Image::Type::Sliced}, {"Filled", Image::Type::Filled}});
  r.Enum<Image::FillMethod>("FillMethod",
                            {{"Horizontal", Image::FillMethod::Horizontal}, {"Vertical", Image::FillMethod::Vertical}});
  r.Enum<RenderMode>("RenderMode",
                     {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay}, {"WorldSpace", RenderMode::WorldSpace}});
  r.Enum<CanvasScaler::ScaleMode>("ScaleMode", {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                                {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  r.Enum<CanvasScaler::ScreenMatchMode>("ScreenMatchMode",
                                        {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                                         {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                                         {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}});
  r.Enum<Selectable::Transition>(
      "Transition", {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});
  r.Enum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                {"RightToLeft", Slider::Direction::RightToLeft},
                                                {"BottomToTop", Slider::Direction::BottomToTop},
                                                {"TopToBottom", Slider::Direction::TopToBottom}});
  r.Enum<InputField::ContentType>("ContentType", {{"Standard", InputField::ContentType::Standard},
                                                  {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                  {"Password", InputField::ContentType::Password}});
  r.Enum<GridLayoutGroup::Corner>("GridCorner", {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                 {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                 {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                 {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  r.Enum<GridLayoutGroup::StartAxis>("GridAxis", {{"Horizontal", GridLayoutGroup::StartAxis::Horizontal},
                                                  {"Vertical", GridLayoutGroup::StartAxis::Vertical}});
  r.Enum<GridLayoutGroup::Constraint>("GridConstraint",
                                      {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                       {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                       {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  r.Enum<ContentSizeFitter::FitMode>("FitMode", {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                 {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                 {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  r.Enum<ScrollRect::MovementType>("MovementType", {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                                    {"Clamped", ScrollRect::MovementType::Clamped}});

  // Visual elements need this beside them: UiSystem gives a child object without one an empty
  // default rectangle, and skips its layout group.
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("pivot", &RectTransform::pivot);
  // On a canvas nested in a world-space canvas, a sortingOrder other than 0 sets its draw order
  // within that canvas, and 0 keeps the surrounding order. World-space canvases receive no pointer
  // hits.
  r.Register<Canvas>("Canvas").Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);
  r.Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  // Alpha multiplies down the hierarchy: a group at 0.5 inside another at 0.5 draws at 0.25. With
  // ignoreParentGroups it starts afresh from its own 0.5.
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  // The builder is kept in a variable so the shared helper can add its fields before the image's
  // own.
  auto image = r.Register<Image>("Image");
  GraphicFields(image);
  // The string is turned into a sprite when the property is set, so images naming the same drawn
  // shape end up holding the same sprite object.
  image.Property<std::string>("sprite", [](Image& i, std::string source) { i.sprite = SpriteFromSource(source); })
      .Field("imageType", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);

  // Image and Text are both graphics, and UiSystem uses the first graphic it finds on an object,
  // so a label over a picture belongs on a child object.
  auto text = r.Register<Text>("Text");
  GraphicFields(text);
  text.Field("text", &Text::text)
      .Property<std::string>("font", [](Text& t, std::string path) { t.font = FontFromPath(path); })
      .Field("fontSize", &Text::fontSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);

  auto button = r.Register<Button>("Button");
  SelectableFields(button);

  auto toggle = r.Register<Toggle>("Toggle");
  SelectableFields(toggle);
  // isOn goes through the setter that does not notify, so applying a template is kept apart from a
  // user's change. The group arrives as a reference and is passed to SetGroup as a plain pointer.
  toggle.Field("graphic", &Toggle::graphic)
      .Property<bool>("isOn", [](Toggle& t, bool on) { t.SetIsOnWithoutNotify(on); })
      .Property<Ref<ToggleGroup>>("group", [](Toggle& t, Ref<ToggleGroup> g) { t.SetGroup(g.get()); });
  r.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

  // The value uses the setter without notification, as the toggle does, while the range and
  // whole-number settings are written straight to their members.
  auto slider = r.Register<Slider>("Slider");
  SelectableFields(slider);
  slider.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Property<float>("value", [](Slider& s, float v) { s.SetValueWithoutNotify(v); });

  // Unlike Text, whose string is a plain field, the text here goes through a setter, so the widget
  // can process it as it is assigned.
  auto input = r.Register<InputField>("InputField");
  SelectableFields(input);
  input.Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("contentType", &InputField::contentType)
      .Field("readOnly", &InputField::readOnly)
      .Field("caretColor", &InputField::caretColor)
      .Property<std::string>("text", [](InputField& f, std::string s) { f.SetTextWithoutNotify(s); });

  // Registered by name alone: a template can add it but has no keys to set through this
  // registration. RectMask2D below is the same.
  r.Register<EventTrigger>("EventTrigger");
  // Turning showMaskGraphic off hides the mask's own picture, but its rectangle still clips the
  // children and the graphic can still be hit by the pointer.
  r.Register<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);
  r.Register<RectMask2D>("RectMask2D");

  // Both builders exist before the shared fields are applied, and each gets its own copy of the
  // same keys.
  auto vertical = r.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  auto horizontal = r.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  LineLayoutFields(vertical);
  LineLayoutFields(horizontal);

  auto grid = r.Register<GridLayoutGroup>("GridLayoutGroup");
  LayoutGroupFields(grid);
  grid.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);

  // The size keys drop the Value suffix that the members carry, and "layoutPriority" maps to
  // priority, so match keys against this list and not against the class.
  r.Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidthValue)
      .Field("minHeight", &LayoutElement::minHeightValue)
      .Field("preferredWidth", &LayoutElement::preferredWidthValue)
      .Field("preferredHeight", &LayoutElement::preferredHeightValue)
      .Field("flexibleWidth", &LayoutElement::flexibleWidthValue)
      .Field("flexibleHeight", &LayoutElement::flexibleHeightValue)
      .Field("layoutPriority", &LayoutElement::priority);
  // UiSystem applies the fit before it resolves the element's rectangle, so the fitted size
  // already counts when that object's layout group arranges its children.
  r.Register<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
  r.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

  // The touch controls follow the same pattern as the widgets: shared keys first, then those of
  // the concrete type.
  auto joystick = r.Register<Joystick>("Joystick");
  TouchControlFields(joystick);
  joystick.Field("knob", &Joystick::knob)
      .Field("background", &Joystick::background)
      .Field("radius", &Joystick::radius)
      .Field("deadZone", &Joystick::deadZone)
      .Field("dynamicOrigin", &Joystick::dynamicOrigin);
  auto pad = r.Register<TouchPad>("TouchPad");
  TouchControlFields(pad);
  pad.Field("sensitivity", &TouchPad::sensitivity);
  auto touchButton = r.Register<TouchButton>("TouchButton");
  TouchControlFields(touchButton);
  touchButton.Field("toggleMode", &TouchButton::toggleMode).Field("pressedTint", &TouchButton::pressedTint);
}

}  // namespace eng
