#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/GameObject.h"
#include "platform/Layers.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tests/ui/SoftwareRaster.h"
#include "tests/ui/UiWorld.h"

namespace {

using namespace engine;

class CanvasRendererTest : public ui_testing::UiWorld {
 protected:
  // A plain-colour image; its red channel tells draws apart.
  Image& Solid(const std::string& name, Transform& parent, Vector2 centre, Vector2 size, float id) {
    Image& i = MakeBox(name, parent, centre, size).gameObject().AddComponent<Image>();
    i.SetColor({id, 0, 0, 1});
    return i;
  }
  // The draws in order: the red id of each plain quad, or -1 for an object command.
  std::vector<float> Order(const DrawList2D& list) {
    std::vector<float> out;
    for (const auto& c : list.commands()) {
      if (c.object) {
        out.push_back(-1);
        continue;
      }
      for (uint32_t v = c.firstVertex; v < c.firstVertex + c.vertexCount; v += 6)
        out.push_back(list.vertices()[v].color.x);
    }
    return out;
  }
  DrawList2D list;
};

TEST_F(CanvasRendererTest, ChildrenDrawAboveParentsAndLaterSiblingsAboveEarlier) {
  Canvas& c = MakeCanvas();
  Image& panel = Solid("Panel", c.transform(), {0, 0}, {800, 800}, 0.1f);
  Solid("Title", panel.transform(), {0, 300}, {400, 100}, 0.2f);
  Image& button = Solid("Button", panel.transform(), {0, -200}, {300, 120}, 0.3f);
  Solid("Icon", button.transform(), {0, 0}, {60, 60}, 0.4f);
  Solid("Badge", c.transform(), {300, 300}, {50, 50}, 0.5f);
  BuildCanvasDrawList(*engine, list);
  EXPECT_EQ(Order(list), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));

  // Moving the title last among its siblings brings it above the button.
  panel.transform().Find("Title")->SetAsLastSibling();
  button.gameObject().SetActive(false);
  BuildCanvasDrawList(*engine, list);
  EXPECT_EQ(Order(list), (std::vector<float>{0.1f, 0.2f, 0.5f}));
}

TEST_F(CanvasRendererTest, CanvasesDrawBySortingOrder) {
  Canvas& popups = MakeCanvas("Popups", 3);
  Canvas& hud = MakeCanvas("Hud", 0);
  Canvas& off = MakeCanvas("Off", 1);
  Solid("Popup", popups.transform(), {0, 0}, {10, 10}, 0.3f);
  Solid("Hud", hud.transform(), {0, 0}, {10, 10}, 0.1f);
  Solid("Off", off.transform(), {0, 0}, {10, 10}, 0.2f);
  off.SetEnabled(false);
  BuildCanvasDrawList(*engine, list);
  EXPECT_EQ(Order(list), (std::vector<float>{0.1f, 0.3f}));
}

TEST_F(CanvasRendererTest, GroupsMultiplyAlphaDownTheTree) {
  Canvas& c = MakeCanvas();
  Image& popup = Solid("Popup", c.transform(), {0, 0}, {600, 600}, 0.1f);
  Image& row = Solid("Row", popup.transform(), {0, 0}, {500, 100}, 0.2f);
  row.SetColor({0.2f, 0, 0, 0.8f});
  popup.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  row.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
  BuildCanvasDrawList(*engine, list);
  ASSERT_EQ(list.vertices().size(), 12u);
  EXPECT_FLOAT_EQ(list.vertices()[0].color.w, 0.5f);
  EXPECT_FLOAT_EQ(list.vertices()[6].color.w, 0.8f * 0.25f);

  // A group that ignores those above starts afresh; a faded-out group hides its subtree.
  row.GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  BuildCanvasDrawList(*engine, list);
  EXPECT_FLOAT_EQ(list.vertices()[6].color.w, 0.8f * 0.5f);
  popup.GetComponent<CanvasGroup>()->SetAlpha(0);
  BuildCanvasDrawList(*engine, list);
  EXPECT_TRUE(list.commands().empty());
}

TEST_F(CanvasRendererTest, ModelsInsideButtonsTakeTheirPlaceInTheOrder) {
  Canvas& c = MakeCanvas();
  Image& button = Solid("Spawner", c.transform(), {0, 0}, {140, 140}, 0.1f);
  GameObject& anchor = MakeBox("BallAnchor", button.transform(), {0, 10}, {10, 10}).gameObject();
  GameObject& ball = Make("BallIcon", &anchor.transform());
  ball.layer = LayerMask::UI;
  ball.transform().SetLocalScale({60, 60, 60});
  GameObject& part = Make("Solid", &ball.transform());
  part.layer = LayerMask::UI;
  GameObject& helper = Make("Helper", &button.transform());  // a plain object, not on the UI layer
  Solid("Count", button.transform(), {40, -40}, {40, 40}, 0.3f);
  (void)helper;
  BuildCanvasDrawList(*engine, list);
  // One object command for the icon (the renderer draws its children with it), between the
  // button face and the count drawn above it.
  EXPECT_EQ(Order(list), (std::vector<float>{0.1f, -1, 0.3f}));
  EXPECT_EQ(list.commands()[1].object.Get(), &ball);
  // The icon's transform is in screen pixels: at the anchor, scaled by the canvas.
  EXPECT_NEAR(ball.transform().position().x, 270, 1e-3);
  EXPECT_NEAR(ball.transform().position().y, 480 + 5, 1e-3);
  EXPECT_NEAR(ball.transform().lossyScale().x, 30, 1e-3);
}

TEST_F(CanvasRendererTest, ButtonsTintTheirFace) {
  Canvas& c = MakeCanvas();
  Image& face = Solid("Button", c.transform(), {0, 0}, {300, 100}, 1);
  face.SetColor({1, 1, 1, 1});
  Button& b = face.gameObject().AddComponent<Button>();
  b.SetInteractable(false);
  BuildCanvasDrawList(*engine, list);
  EXPECT_EQ(list.vertices()[0].color, b.disabledColor);
  // A group switched off later is picked up by the layout pass.
  b.SetInteractable(true);
  c.gameObject().AddComponent<CanvasGroup>().SetInteractable(false);
  BuildCanvasDrawList(*engine, list);
  EXPECT_EQ(list.vertices()[0].color, b.disabledColor);
}

// Builds a small popup with the game's sprites, draws it on the CPU and writes it next to
// the test binary (ui_popup.png) for a person to look at; checks a few pixels.
TEST_F(CanvasRendererTest, APopupDrawsWithItsSprites) {
  Canvas& c = MakeCanvas();
  Image& dim = MakeRect("Dim", c.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                   .gameObject()
                   .AddComponent<Image>();
  dim.SetColor({0, 0, 0, 0.6f});
  Image& panel =
      MakeBox("Panel", c.transform(), {0, 100}, {860, 900}).gameObject().AddComponent<Image>();
  panel.SetSprite(Sprite::Load("panel"));
  panel.SetType(ImageType::Sliced);
  panel.SetColor({1, 1, 1, 1});
  Label& title =
      MakeBox("Title", panel.transform(), {0, 330}, {760, 140}).gameObject().AddComponent<Label>();
  title.SetText("<b>LEVEL 12</b>");
  title.SetFontSize(84);
  title.SetColor({0.16f, 0.18f, 0.25f, 1});
  title.SetAlignment(TextAnchor::MiddleCenter);
  Label& reward =
      MakeBox("Reward", panel.transform(), {0, 140}, {760, 120}).gameObject().AddComponent<Label>();
  reward.SetText("<b>+30</b>  <sprite=0>");
  reward.SetFontSize(72);
  reward.SetColor({1, 0.62f, 0.11f, 1});
  reward.SetAlignment(TextAnchor::MiddleCenter);
  Image& bar =
      MakeBox("Bar", panel.transform(), {0, -20}, {640, 56}).gameObject().AddComponent<Image>();
  bar.SetSprite(Sprite::Load("pill"));
  bar.SetType(ImageType::Sliced);
  bar.SetColor({0.9f, 0.91f, 0.94f, 1});
  Image& fill =
      MakeBox("Fill", bar.transform(), {0, 0}, {640, 56}).gameObject().AddComponent<Image>();
  fill.SetSprite(Sprite::Load("pill"));
  fill.SetType(ImageType::Filled);
  fill.SetFillMethod(FillMethod::Horizontal);
  fill.SetFillAmount(0.6f);
  fill.SetColor({0.2f, 0.78f, 0.45f, 1});
  Image& next =
      MakeBox("Next", panel.transform(), {0, -250}, {520, 170}).gameObject().AddComponent<Image>();
  next.SetSprite(Sprite::Load("button"));
  next.SetType(ImageType::Sliced);
  next.SetColor({1, 0.62f, 0.11f, 1});
  next.gameObject().AddComponent<Button>();
  Label& label =
      MakeBox("Text", next.transform(), {0, 6}, {480, 140}).gameObject().AddComponent<Label>();
  label.SetText("<b>NEXT</b>");
  label.SetFontSize(64);
  label.SetAlignment(TextAnchor::MiddleCenter);
  Image& close =
      MakeRect("Close", panel.transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {120, 120})
          .gameObject()
          .AddComponent<Image>();
  close.SetSprite(Sprite::Load("circle"));
  close.SetColor({0.93f, 0.33f, 0.31f, 1});
  Image& cross =
      MakeBox("X", close.transform(), {0, 0}, {64, 64}).gameObject().AddComponent<Image>();
  cross.SetSprite(Sprite::Load("close"));
  Image& spinner = MakeBox("Timer", panel.transform(), {-330, -250}, {90, 90})
                       .gameObject()
                       .AddComponent<Image>();
  spinner.SetSprite(Sprite::Load("timer"));
  spinner.SetColor({0.16f, 0.18f, 0.25f, 1});
  Image& ring =
      MakeBox("Ring", panel.transform(), {330, -250}, {90, 90}).gameObject().AddComponent<Image>();
  ring.SetSprite(Sprite::Load("circle"));
  ring.SetType(ImageType::Filled);
  ring.SetFillAmount(0.7f);
  ring.SetColor({0.2f, 0.55f, 0.95f, 1});

  BuildCanvasDrawList(*engine, list);
  ui_testing::SoftwareRaster raster(540, 960, {0.36f, 0.75f, 0.95f, 1});
  raster.Draw(list);
  raster.SavePng(std::string(UI_TEST_OUTPUT) + "/ui_popup.png");

  const auto px = [&](float cx, float cy) {  // canvas units from the panel's centre
    return raster.At(static_cast<int>(270 + cx * 0.5f), static_cast<int>(480 + (cy + 100) * 0.5f));
  };
  const auto white = px(-300, 400);  // inside the panel
  EXPECT_GT(white[0], 0.98f);
  EXPECT_GT(white[2], 0.98f);
  const auto dimmed = px(0, -800);  // the dimmed sky outside the panel
  EXPECT_NEAR(dimmed[2], 0.95f * 0.4f, 0.02f);
  const auto button = px(-200, -250);
  EXPECT_NEAR(button[0], 1, 0.02f);
  EXPECT_NEAR(button[1], 0.62f, 0.03f);
  const auto filled = px(-250, -20);  // within the first 60% of the bar
  const auto empty = px(250, -20);
  EXPECT_NEAR(filled[1], 0.78f, 0.03f);
  EXPECT_NEAR(empty[1], 0.91f, 0.03f);
  // The panel's rounded corner is cut: dimmed sky at the very corner, white just inside.
  EXPECT_LT(px(-426, -446)[0], 0.5f);
  EXPECT_GT(px(-380, -400)[0], 0.98f);
  // The fill keeps the bar's rounded left cap: the panel shows beside the cap's curve.
  EXPECT_GT(px(-316, 4)[0], 0.9f);
  EXPECT_LT(px(-310, -20)[0], 0.3f);
}

// Every sprite of the game laid out by a grid, tinted as the game tints them (the coin keeps
// its own colours), written to ui_icons.png; each cell must show its picture.
TEST_F(CanvasRendererTest, EverySpriteDrawsInAGrid) {
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(POD_TEST_DATA_DIR) + "/sprites"))
    if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  ASSERT_LE(names.size(), 50u) << "more sprites than the sheet holds";
  Canvas& c = MakeCanvas();
  RectTransform& sheet =
      MakeRect("Sheet", c.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  GridLayoutGroup& grid = sheet.gameObject().AddComponent<GridLayoutGroup>();
  // Five columns of 160 fill the 1080 width exactly and leave room for up to 50 sprites.
  grid.SetCellSize({160, 160});
  grid.SetSpacing({40, 40});
  grid.SetPadding({60, 60, 60, 60});
  grid.SetConstraint(GridConstraint::FixedColumnCount);
  grid.SetConstraintCount(5);
  std::vector<Image*> images;
  for (size_t i = 0; i < names.size(); ++i) {
    Image& img = Make(names[i], &sheet.transform()).AddComponent<Image>();
    img.SetSprite(Sprite::Load(names[i]));
    img.SetPreserveAspect(true);
    img.SetColor(names[i] == "coin"
                     ? Color(1)
                     : (i % 2 ? Color(1, 0.62f, 0.11f, 1) : Color(0.16f, 0.18f, 0.25f, 1)));
    images.push_back(&img);
  }
  BuildCanvasDrawList(*engine, list);
  ui_testing::SoftwareRaster raster(540, 960, {0.93f, 0.95f, 0.97f, 1});
  raster.Draw(list);
  raster.SavePng(std::string(UI_TEST_OUTPUT) + "/ui_icons.png");
  for (Image* img : images) {
    const auto corners = img->rectTransform().GetWorldCorners();
    int changed = 0;
    for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); ++y)
      for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x)
        if (raster.At(x, y)[2] < 0.9f) ++changed;
    EXPECT_GT(changed, 100) << img->gameObject().name;
  }
}

}  // namespace
