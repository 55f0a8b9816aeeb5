/*
 * Checks what decides where and in which order things are drawn: the sort of draw items, the named
 * sorting layers, and the mapping between screen pixels and world units. Draw items hold plain
 * layer numbers, the same kind of value that the layer list derives from its names. That list is
 * static and stays as the last load left it, so each layer test loads its own before asking about
 * names. The view tests need no world, since the mapping depends only on the fields set on the
 * view.
 */
#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/orthographic_view.h"
#include "engine/render/sorting_layer.h"

using namespace engine;

namespace {
// The tag is stored as the texture index, so an item can be recognised after sorting.
DrawItem Item(int tag, int layer, int order, float depth) {
    DrawItem item = DrawItem::Quad({}, {}, Rect(0, 0, 1, 1));
    item.texture = TextureHandle{static_cast<std::uint32_t>(tag), 1};
    item.layer = layer;
    item.order = order;
    item.depth = depth;
    return item;
}
}  // namespace

TEST(DrawList, SortsByLayerThenOrderThenFartherFirstKeepingInsertionOrderOnTies) {
    DrawList list;
    list.Add(Item(1, 1, 0, 0.0f));
    list.Add(Item(2, 0, 5, 0.0f));
    list.Add(Item(3, 0, 5, 2.0f));  // same layer and order, farther: drawn before 2
    list.Add(Item(4, 0, -3, 0.0f));
    list.Add(Item(5, 0, 5, 0.0f));  // ties with 2: stays after it
    list.Add(Item(6, -1, 100, 0.0f));
    list.Add(Item(7, 1, 0, 0.0f));  // ties with 1: stays after it
    list.Sort();
    std::vector<std::uint32_t> tags;
    for (const auto& i : list.items) tags.push_back(i.texture.index);
    // Item 6 comes first because its layer is -1, whatever its order of 100. In layer 0, order -3
    // puts 4 ahead of the three items with order 5, and layer 1 comes last.
    EXPECT_EQ(tags, (std::vector<std::uint32_t>{6, 4, 3, 2, 5, 1, 7}));
}

TEST(DrawList, QuadCornersFollowTheSourceCorners) {
    DrawItem q = DrawItem::Quad({}, {}, Rect(10, 20, 30, 40));
    // The rectangle is position and size, so the far corner is (10 + 30, 20 + 40).
    EXPECT_EQ(q.quad[0], Vector2(10, 20));
    EXPECT_EQ(q.quad[1], Vector2(40, 20));
    EXPECT_EQ(q.quad[2], Vector2(40, 60));
    EXPECT_EQ(q.quad[3], Vector2(10, 60));
    EXPECT_TRUE(q.IsAxisAligned());
    // Swapping left and right corners keeps the edges parallel to the axes. The check therefore
    // depends on corner order, not just on the shape.
    std::swap(q.quad[0], q.quad[1]);
    std::swap(q.quad[2], q.quad[3]);
    EXPECT_FALSE(q.IsAxisAligned()) << "mirrored";
}

TEST(SortingLayer, ValuesCountFromDefaultAndUnknownNamesReadAsDefault) {
    LogCapture logs;
    // A layer's value is its place minus that of "Default": "Back" gets -1 and "UI" gets 2. The
    // repeated and the empty name are dropped and take no place, so 3 is not a valid value.
    SortingLayer::SetLayerNames({"Back", "Default", "Characters", "UI", "Characters", ""});
    EXPECT_EQ(SortingLayer::layers().size(), 4u);
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Back"), -1);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("UI"), 2);
    EXPECT_EQ(SortingLayer::IDToName(1), "Characters");
    // An unknown name gives the same 0 as "Default"; only Find tells the two apart.
    EXPECT_EQ(SortingLayer::NameToID("Nope"), 0);
    EXPECT_FALSE(SortingLayer::Find("Nope").has_value());
    EXPECT_FALSE(SortingLayer::IsValid(3));
    EXPECT_EQ(logs.Count(LogType::Error, "SortingLayers"), 2) << "a repeated and an empty name";

    logs.Clear();
    EXPECT_FALSE(SortingLayer::LoadFromJson("{\"UI\": 1}", "broken.json"));
    EXPECT_TRUE(logs.Contains(LogType::Error, "\"broken.json\" is not a JSON list"));
    // A failed load does not keep the earlier four layers.
    EXPECT_EQ(SortingLayer::layers().size(), 1u);

    logs.Clear();
    // False does not mean that nothing was loaded: "UI" is kept, and it ranks at 1 because a
    // "Default" layer is supplied below it.
    EXPECT_FALSE(SortingLayer::LoadFromJson("[\"UI\", 3]", "odd.json"));
    EXPECT_TRUE(logs.Contains(LogType::Error, "entry 1 is not a text"));
    EXPECT_TRUE(logs.Contains(LogType::Error, "no \"Default\" layer"));
    EXPECT_EQ(SortingLayer::NameToID("UI"), 1);
}

TEST(SortingLayer, TheContentFileListsDefaultAndUI) {
    ASSERT_TRUE(SortingLayer::LoadFromFile(SortingLayer::DefaultFile()));
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
    ASSERT_TRUE(SortingLayer::Find("UI").has_value());
    // Only the rank above "Default" matters, so the file may hold other layers between them.
    EXPECT_GT(SortingLayer::GetLayerValueFromName("UI"), 0);
}

TEST(OrthographicView, MapsScreenPixelsToWorldUnitsBothWays) {
    OrthographicView view;
    view.position = {1.0f, 2.0f, -10.0f};
    view.orthographicSize = 5.0f;
    view.screenSize = {1280, 720};
    EXPECT_FLOAT_EQ(view.effectiveAspect(), 1280.0f / 720.0f);

    // The screen centre is the camera position; the bottom-left corner is size * aspect to the left.
    Vector3 centre = view.ScreenToWorldPoint({640, 360, 10});
    EXPECT_FLOAT_EQ(centre.x, 1.0f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
    // The z passed in is the distance in front of the camera: -10 + 10 = 0.
    EXPECT_FLOAT_EQ(centre.z, 0.0f);
    Vector3 corner = view.ScreenToWorldPoint({0, 0, 0});
    // Half the width is 5 * 1280 / 720, about 8.89, which puts the left edge near -7.89.
    EXPECT_NEAR(corner.x, 1.0f - 5.0f * 1280.0f / 720.0f, 1e-4f);
    EXPECT_FLOAT_EQ(corner.y, -3.0f);
    Vector3 top = view.ScreenToWorldPoint({1280, 720, 0});
    EXPECT_FLOAT_EQ(top.y, 7.0f);

    Vector3 back = view.WorldToScreenPoint({3.0f, 4.0f, 0.0f});
    // 720 pixels show 10 units, so one unit is 72 pixels, and the point lies 2 units right of and
    // above the camera.
    EXPECT_NEAR(back.x, 640.0f + 2.0f * 72.0f, 1e-3f);
    EXPECT_NEAR(back.y, 360.0f + 2.0f * 72.0f, 1e-3f);
    EXPECT_FLOAT_EQ(back.z, 10.0f);
    EXPECT_FLOAT_EQ(view.unitsPerPixel(), 10.0f / 720.0f);
}

TEST(OrthographicView, AViewportRectangleShiftsAndScalesTheMapping) {
    OrthographicView view;
    view.position = {0, 0, -10};
    view.orthographicSize = 1.0f;
    view.screenSize = {200, 100};
    view.viewportRect = Rect(0.5f, 0.0f, 0.5f, 1.0f);  // right half: 100 x 100 pixels
    EXPECT_EQ(view.pixelRect(), Rect(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(view.effectiveAspect(), 1.0f);
    Vector3 p = view.WorldToScreenPoint({1, 1, 0});
    // The 100 pixel square shows 2 units, so a unit is 50 pixels around the centre (150, 50).
    EXPECT_FLOAT_EQ(p.x, 200.0f);
    EXPECT_FLOAT_EQ(p.y, 100.0f);
    Vector3 vp = view.WorldToViewportPoint({0, -1, 0});
    // Viewport coordinates are relative to the rectangle, not to the whole screen: the camera's x
    // is at 0.5 of it.
    EXPECT_FLOAT_EQ(vp.x, 0.5f);
    EXPECT_FLOAT_EQ(vp.y, 0.0f);
    view.aspect = 2.0f;  // an explicit aspect stretches the width
    // Half the width is now 1 * 2, and pixel 200 is the right edge.
    EXPECT_FLOAT_EQ(view.ScreenToWorldPoint({200, 50, 0}).x, 2.0f);
}
