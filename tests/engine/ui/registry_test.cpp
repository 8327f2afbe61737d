// UI components built from a template: fields by name, references, and a
// button that works once built.
#include "engine/log/Log.h"
#include "engine/resources/ObjectTree.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/touch/TouchControls.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;
using uitest::ExpectRect;

namespace {

using UiTemplate = uitest::UiFixture;

// The JSON goes through parse, compile and build, and the result is then drawn and touched like a
// hand-made UI, so a field lost at any stage shows up as a wrong rectangle, tint or click count.
TEST_F(UiTemplate, WindowTemplateBuildsAWorkingButton) {
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  auto doc = Json::Parse(R"({
    "name": "Window",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "CanvasGroup", "alpha": 0.5}
    ],
    "children": [
      {"name": "Button_Close",
       "components": [
         {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "anchoredPosition": [-10, -10], "sizeDelta": [80, 40]},
         {"type": "Image", "sprite": "rounded:32x32:8", "imageType": "Sliced", "color": "#FF8000"},
         {"type": "Button", "targetGraphic": "Button_Close", "pressedColor": [0.5, 0.5, 0.5], "fadeDuration": 0}
       ],
       "children": [
         {"name": "Text_Title", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "关闭", "fontSize": 20, "alignment": "MiddleCenter", "raycastTarget": false}
         ]}
       ]},
      {"name": "Fire", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [100, 100]},
        {"type": "Image", "sprite": "circle:64"},
        {"type": "TouchButton", "swipeIn": true}
      ]}
    ]
  })");
  ASSERT_TRUE(doc);
  // The lookup callback returns an empty TemplatePtr and adds no error, which is enough here
  // because the JSON names no other template.
  ObjectTreeCompiler compiler(registry, "window.json",
                              [](const std::string&, std::vector<std::string>&) { return TemplatePtr(); });
  ObjectTree tree;
  // Building needs a compiled tree, so a failure stops the test here and prints the first compile
  // error, if there is one.
  ASSERT_TRUE(compiler.CompileTemplate(*doc, "Window", tree))
      << (compiler.errors().empty() ? "" : compiler.errors()[0]);
  // The whole tree is built inside one construction bracket, and its objects are looked up only
  // after the bracket closes.
  w.BeginConstruction();
  std::vector<GameObject*> objs = BuildObjectTree(w, tree, canvasObj);
  w.EndConstruction();
  ASSERT_FALSE(objs.empty());
  GameObject* window = objs[0];
  GameObject* close = window->transform()->Find("Button_Close")->gameObject();
  auto* button = close->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // The JSON gives targetGraphic as an object name, which must resolve to the Image on that
  // object.
  EXPECT_EQ(button->targetGraphic.get(), close->GetComponent<Image>());
  EXPECT_EQ(close->GetComponent<Image>()->type, Image::Type::Sliced);
  auto* title = window->transform()->Find("Button_Close/Text_Title")->gameObject()->GetComponent<Text>();
  EXPECT_EQ(title->text, "关闭");
  EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
  // The control is found by its object's name; the null check comes first so that a missing one
  // fails the test instead of crashing it.
  EXPECT_TRUE(TouchControls::GetTouchButton("Fire") && TouchControls::GetTouchButton("Fire")->swipeIn);

  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frame();
  // Top right corner of the screen, 10 in from both edges.
  ExpectRect(close->GetComponent<RectTransform>()->worldRect(), 1280 - 90, 720 - 50, 80, 40);
  // The button spans x 1190 to 1270 and y 670 to 710, so this point is its exact centre.
  TouchDown(0, {1230, 690});  // on the title text, which lets touches through
  Frame();
  // With fadeDuration 0 the full pressed tint is there after a single frame, and the three-number
  // pressedColor gets alpha 1.
  EXPECT_EQ(close->GetComponent<Image>()->tint(), Color(0.5f, 0.5f, 0.5f, 1));
  TouchUp(0, {1230, 690});
  Frame();
  EXPECT_EQ(clicks, 1);
  // The window's group halves every quad's alpha.
  for (const Quad2D& q : drawList().quads()) EXPECT_LE(q.color.a, 0.5f + 1e-6f);
}

// Fill runs on a bare Image, with no world or game object.
TEST(UiRegistry, BadValuesAreReportedByField) {
  ComponentRegistry registry;
  RegisterUiComponents(registry);
  Image img;
  std::vector<std::string> errors;
  auto fields = Json::Parse(R"({"imageType": "Radial", "fillAmount": "half"})");
  ASSERT_TRUE(fields);
  // Fill returns false but carries on past the first bad field, so one call reports both.
  EXPECT_FALSE(registry.Fill(img, *registry.Find("Image"), *fields, errors));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("imageType"), std::string::npos);
  EXPECT_NE(errors[1].find("fillAmount"), std::string::npos);
  EXPECT_EQ(img.type, Image::Type::Simple);  // nothing changed
}

}  // namespace
