// Stickers on the painting scene: placing from a thumbnail, pressing, dragging, two-finger scaling,
// recolouring, deleting and the bake into the layer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/textures/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui.h"

#include "painting/ColorItem.h"
#include "painting/PaintStickerPanel.h"
#include "painting/PictureStore.h"
#include "painting/StickerController.h"
#include "painting/StickerItem.h"
#include "tests/painting/painter_fixture.h"
#include "uikit/ScrollBase.h"

namespace zp_tests {
namespace {

using engine::Color;
using engine::Input;
using engine::TouchEvent;
using engine::Vector2;
using State = StickerItem::StickerState;
using CState = StickerController::StickerControllerState;

// The screen point of a world point on `on`'s canvas: through the main camera on a world-space canvas
// (the painting scenes' picture canvas), as it is on a screen-space one (world units are pixels).
Vector2 ScreenOf(const engine::GameObject& on, engine::Vector3 world) {
    const engine::Canvas* canvas = engine::Canvas::Find(on);
    // The null check comes first: an object without a canvas counts as screen-space and leaves the
    // main camera out. The mode is read from the root canvas rather than from the one that was
    // found.
    const bool inWorld = canvas != nullptr && canvas->rootCanvas()->renderMode() == engine::RenderMode::WorldSpace;
    return engine::RectTransformUtility::WorldToScreenPoint(inWorld ? engine::Camera::main() : nullptr, world);
}
// Where a placed sticker (or a part of it) is on the screen.
Vector2 ScreenOf(const engine::Transform& t) { return ScreenOf(t.gameObject(), t.position()); }
Vector2 ScreenOf(const StickerItem& si) { return ScreenOf(si.transform()); }

// Builds one template node. Each node gets the same 110 by 110 rectangle, so a smaller part such
// as the delete button differs in its collider alone. `children` defaults to an empty array for
// leaf nodes, and both lists are taken by value so they can be moved into the result.
engine::Json Node(const std::string& name, engine::Json components, engine::Json children = engine::Json::array()) {
    return {{"name", name},
            {"rectTransform", {{"sizeDelta", {110.0, 110.0}}}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

// A sticker small enough to reason about: a 110-unit collider on the root and a 30-unit one on the
// delete button, with no offset given between them. A test that wants to press just the button has
// to move it away first. The tests reach the button and the main image through StickerItem fields
// with the same names as the nodes.
std::shared_ptr<const engine::Template> StickerTemplate(bool editable) {
    engine::Json image = {{"type", "Image"}, {"fields", {{"sprite", "Stamps/Images/Heart"}, {"raycastTarget", false}}}};
    engine::Json root =
        Node("TestSticker",
             {{{"type", "StickerItem"}, {"fields", {{"isColorEditable", editable}}}},
              {{"type", "BoxCollider2D"}, {"fields", {{"size", {110.0, 110.0}}}}}},
             {Node("StickerFrame", engine::Json::array()),
              Node("DeleteCurrentSticker", {{{"type", "BoxCollider2D"}, {"fields", {{"size", {30.0, 30.0}}}}}}),
              Node("StickerMainImage", {image}), Node("StickerMainImage_BG", engine::Json::array())});
    return engine::Template::FromJson(root, "TestSticker");
}

// Opens a painting scene and adds its own controller and one hand-made thumbnail, so placement
// doesn't depend on the scene's panels. Open must run before Place, which uses the thumbnail. The
// 1280 by 720 target set here is where the expected centre of (640, 360) and the bounds in
// EmptySpot come from.
class StickersTest : public PainterSceneTest {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        engine::EnableRendering(tw(), 1280, 720);
    }
    Painter& Open(bool editable = true) {
        Painter& p = Load("Painter_Fun");
        auto* go = engine::GameObject::Create("StickerController");
        go->AddComponent<StickerController>();
        auto* thumb = engine::GameObject::Create("Thumb");
        thumbnail = thumb->AddComponent<StickerItem>();
        thumbnail->RecieveParams_Panel(StickerTemplate(editable));
        StepFrames(1);
        return p;
    }
    // Selects the thumbnail, lets one frame pass and returns whatever the controller then holds as
    // active, which is null if nothing was placed. The raw pointer is good only while the sticker
    // exists; tests that outlive a bake or a delete watch it through engine::Ref.
    StickerItem* Place() {
        thumbnail->SelectSticker();
        StepFrames(1);
        return StickerController::instance->currentActiveStickerItem.get();
    }
    // Press and release get a frame each, so code that looks at input once a frame sees the finger
    // down before it lifts.
    void Tap(Vector2 at) {
        Input::InjectTouch(1, TouchEvent::Down, at);
        StepFrames(1);
        Input::InjectTouch(1, TouchEvent::Up, at);
        StepFrames(1);
    }
    // A screen point with no collider under it, neither in the world nor on the canvas.
    static Vector2 EmptySpot() {
        // Tries a 40-pixel grid of 32 by 18 points, row by row. Each point is checked twice,
        // because colliders on a world-space canvas lie at the camera's world point, while those
        // on a screen-space canvas lie at the pixel coordinates themselves.
        for (float y = 20; y < 720; y += 40) {
            for (float x = 20; x < 1280; x += 40) {
                const engine::Vector3 w = engine::Camera::main()->ScreenToWorldPoint({x, y, 0});
                if (engine::Physics2D::OverlapPointAll({w.x, w.y}).empty() &&
                    engine::Physics2D::OverlapPointAll({x, y}).empty())
                    return {x, y};
            }
        }
        // ADD_FAILURE marks the test as failed but doesn't stop it, so a value still has to be
        // returned.
        ADD_FAILURE() << "no empty spot";
        return {};
    }
    StickerItem* thumbnail = nullptr;
};

TEST_F(StickersTest, PlacingFromAThumbnailPutsANewEditedStickerAtTheScreenCentre) {
    Painter& p = Open();
    // Turned on beforehand so that the check for false below shows that placing a sticker turns it
    // off.
    p.paint = true;
    StickerItem* a = Place();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->currentStickerState, State::onSceneEditNow);
    EXPECT_EQ(&a->transform().parent()->gameObject(), engine::GameObject::Find("Contour"));
    EXPECT_TRUE(a->DeleteCurrentSticker->activeSelf());
    EXPECT_FALSE(p.paint);
    const Vector2 at = ScreenOf(*a);
    EXPECT_NEAR(at.x, 640.0f, 1.0f);
    EXPECT_NEAR(at.y, 360.0f, 1.0f);
    EXPECT_EQ(thumbnail->currentStickerState, State::onPanel) << "the thumbnail stays on the panel";
    // Counted before the second placement, so the expected single line belongs to the first one.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "isColorEditable True"), 1);

    // One sticker is edited at a time: placing the second sends the first to idle and hides its
    // delete button.
    StickerItem* b = Place();
    EXPECT_NE(a, b);
    EXPECT_EQ(a->currentStickerState, State::onSceneIdle);
    EXPECT_FALSE(a->DeleteCurrentSticker->activeSelf());
}

TEST_F(StickersTest, HoldingDragsTheStickerUntilReleaseAndAButtonStopsTheDrag) {
    Open();
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    const Vector2 start = ScreenOf(*si);
    Input::InjectTouch(1, TouchEvent::Down, start);
    StepFrames(1);
    // The finger rests on the sticker for this wait, which is long enough for the hold to turn
    // into a drag.
    StepSeconds(0.1);
    EXPECT_EQ(StickerController::instance->currentStickerControllerState, CState::dragNow);
    EXPECT_EQ(si->currentStickerState, State::onSceneDragNow);
    // Twenty moves of 5 pixels carry the finger 100 pixels to the right, one move a frame.
    for (int i = 1; i <= 20; ++i) {
        Input::InjectTouch(1, TouchEvent::Move, {start.x + 5.0f * i, start.y});
        StepFrames(1);
    }
    // The sticker may trail behind the finger, so it gets a second to catch up and has to cover
    // just 80 of the 100 pixels.
    StepSeconds(1.0);
    EXPECT_GT(ScreenOf(*si).x, start.x + 80.0f) << "the sticker follows the finger";
    Input::InjectTouch(1, TouchEvent::Up, {start.x + 100.0f, start.y});
    StepFrames(1);
    EXPECT_EQ(StickerController::instance->currentStickerControllerState, CState::editNow);
    EXPECT_EQ(si->currentStickerState, State::onSceneEditNow);

    // A finger that moved away before the hold time starts no drag.
    const Vector2 here = ScreenOf(*si);
    Input::InjectTouch(1, TouchEvent::Down, here);
    StepFrames(1);
    Input::InjectTouch(1, TouchEvent::Move, {here.x + 200.0f, here.y});
    // Twice the wait that started the drag above, so it is the 200-pixel move and not a lack of
    // time that keeps the controller in editNow.
    StepSeconds(0.2);
    EXPECT_EQ(StickerController::instance->currentStickerControllerState, CState::editNow);
    Input::InjectTouch(1, TouchEvent::Up, {here.x + 200.0f, here.y});
    StepFrames(1);
}

TEST_F(StickersTest, TwoFingersScaleTheEditedStickerWithinOneToThree) {
    Open();
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    // Short frames: the fingers act before a hold could start a drag.
    tw().SetDeltaTime(0.002);
    // The first finger lands on the sticker and the second 100 pixels to its right. The frame that
    // follows lets the controller take this spread as its starting point before either finger
    // moves.
    Input::InjectTouch(1, TouchEvent::Down, ScreenOf(*si));
    Input::InjectTouch(2, TouchEvent::Down, ScreenOf(*si) + Vector2(100, 0));
    StepFrames(1);
    const float before = si->transform().localScale().x;
    const Vector2 c = ScreenOf(*si);
    Input::InjectTouch(2, TouchEvent::Move, c + Vector2(200, 0));
    StepFrames(1);
    // The spread grows from 100 to 200 pixels and the scale is expected to gain 1.0, so 100 pixels
    // are worth one unit: a sticker at 1 goes to 2. The min covers a sticker that starts above 2,
    // where the upper limit cuts the gain short.
    EXPECT_NEAR(si->transform().localScale().x, std::min(3.0f, before + 1.0f), 1e-4f);
    EXPECT_EQ(si->transform().localScale().x, si->transform().localScale().y);
    // At 600 pixels the same rate would go far past the limit, and at 1 pixel, further down, it
    // would fall below 1. Both results are compared exactly because a clamped scale equals its
    // bound.
    Input::InjectTouch(2, TouchEvent::Move, c + Vector2(600, 0));
    StepFrames(1);
    EXPECT_EQ(si->transform().localScale().x, 3.0f);
    Input::InjectTouch(2, TouchEvent::Move, c + Vector2(1, 0));
    StepFrames(1);
    EXPECT_EQ(si->transform().localScale().x, 1.0f);
    Input::InjectTouch(1, TouchEvent::Up, c);
    Input::InjectTouch(2, TouchEvent::Up, c + Vector2(1, 0));
    StepFrames(1);
}

TEST_F(StickersTest, AColourPressTintsOnlyAnEditableEditedSticker) {
    Painter& p = Open(true);
    p.tool = Tool::Sticker;
    const Color before = p.col;
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    auto* red = engine::GameObject::Find("Canvas/ColorPanel/Colors/Button_Color_Red");
    // Falls back to whichever colour button is found when the scene has none at this path. The
    // checks compare with `ci->col`, so they don't depend on which button it is.
    ColorItem* ci = red != nullptr ? red->GetComponent<ColorItem>() : engine::Object::FindObjectOfType<ColorItem>();
    ASSERT_NE(ci, nullptr);
    ci->Select(true, false);
    EXPECT_EQ(si->StickerMainImage->color(), ci->col);
    EXPECT_EQ(p.col, before) << "the painting colour stays";

    si->isColorEditable = false;
    // The first press left the image tinted, so it is put back to a known colour before pressing
    // with editing switched off.
    si->StickerMainImage->SetColor(Color::white());
    ci->Select(true, false);
    EXPECT_EQ(si->StickerMainImage->color(), Color::white());
}

TEST_F(StickersTest, TheDeleteButtonFadesTheStickerAwayAndAPressElsewhereDeselects) {
    Open();
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    // Tells at the end whether the sticker still exists; `si` can't be used for that once the
    // object has been destroyed.
    engine::Ref<StickerItem> ref(si);
    // Looked up after placing, so the sticker's own collider is among those avoided.
    const Vector2 e = EmptySpot();
    Tap(e);
    EXPECT_EQ(si->currentStickerState, State::onSceneIdle);
    EXPECT_EQ(StickerController::instance->currentStickerControllerState, CState::enabled);
    // Selecting it again is needed for the rest of the test as well: an idle sticker hides its
    // delete button.
    Tap(ScreenOf(*si));
    EXPECT_EQ(si->currentStickerState, State::onSceneEditNow) << "a press on an idle sticker selects it";

    // Only the delete button: moved off the sticker's own box.
    si->DeleteCurrentSticker->transform().SetPosition(si->transform().position() + engine::Vector3(200.0f, 0, 0));
    // At scale 1 the sticker's box reaches 55 units from its centre and the button's box 15, so an
    // offset of 200 keeps them well apart and the tap meets the button alone.
    Tap(ScreenOf(si->DeleteCurrentSticker->transform()));
    EXPECT_FALSE(StickerController::instance->timer);
    // Leaves time for the fade to finish, since the object is destroyed after it and not at the
    // press.
    StepSeconds(2.5);
    EXPECT_FALSE(ref) << "the deleted sticker is gone";
}

TEST_F(StickersTest, FiveIdleSecondsBakeEveryStickerOnceWithoutAnUndoStepOfTheirOwn) {
    Painter& p = Open();
    StickerItem* a = Place();
    StickerItem* b = Place();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Moved aside so that the two pictures don't lie exactly on top of each other.
    b->transform().SetPosition(b->transform().position() + engine::Vector3(60.0f, 0, 0));
    engine::Ref<StickerItem> ra(a), rb(b);
    // Copied into a vector of its own, because the bake changes the texture this is compared with.
    const auto before = std::vector<engine::Color32>(p.currentTex->pixels().begin(), p.currentTex->pixels().end());
    const int steps = p.steps;
    // The two waits stand on either side of the five-second mark: nothing is baked after 4.5
    // seconds, and both stickers are after 5.5.
    StepSeconds(4.5);
    EXPECT_FALSE(a->baked);
    StepSeconds(1.0);
    // The stickers leave differently. The idle one is destroyed as soon as it is baked, while the
    // edited one, placed last, stays for its fade with `baked` and `destroying` set.
    EXPECT_FALSE(ra) << "the other is in the picture now: no sticker is left without its images";
    ASSERT_TRUE(rb) << "the edited one fades first";
    EXPECT_TRUE(rb->baked);
    EXPECT_TRUE(rb->destroying);
    EXPECT_EQ(p.steps, steps) << "the placements are the undo steps";
    int changed = 0;
    const auto after = p.currentTex->pixels();
    for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_GT(changed, 100) << "the stickers are in the layer";
    StepSeconds(2.5);
    EXPECT_FALSE(rb) << "the edited sticker fades and goes";

    // A later bake and a colour press touch nothing baked or destroyed.
    const auto baked = std::vector<engine::Color32>(after.begin(), after.end());
    // With no live sticker left, a bake still reports success and must not draw the fading ones a
    // second time.
    EXPECT_TRUE(p.BakeStickers(false));
    EXPECT_TRUE(std::equal(baked.begin(), baked.end(), p.currentTex->pixels().begin()));
    p.tool = Tool::Sticker;
    if (auto* ci = engine::Object::FindObjectOfType<ColorItem>()) ci->Select(true, false);
    StepFrames(1);
}

TEST_F(StickersTest, AScaledStickerIsBakedAtItsScaleAroundWhereItStands) {
    Painter& p = Open();
    // The width of the layer's changes a bake makes, in canvas pixels.
    auto bakedWidth = [&](float scale) {
        StickerItem* si = Place();
        // The ASSERT macros return without a value and so can't be used in a lambda that returns
        // an int. A width of 0 fails the expectations below instead.
        if (si == nullptr) return 0;
        si->transform().SetLocalScale({scale, scale, 1.0f});
        // On the second call this snapshot already holds the smaller baked sticker. The measured
        // width is still right, since the outermost changed pixels belong to the larger one around
        // the same centre.
        const auto before = std::vector<engine::Color32>(p.currentTex->pixels().begin(), p.currentTex->pixels().end());
        EXPECT_TRUE(p.BakeStickers(false));
        const auto after = p.currentTex->pixels();
        // Starts as an empty range, so any changed column replaces both ends. If nothing changed,
        // the width comes out as -xSize and fails the size check.
        int x0 = p.xSize, x1 = -1;
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] == after[i]) continue;
            // Pixels are stored row by row, so the remainder is the column: with a width of 853,
            // index 1000 is column 147 of the second row.
            const int x = static_cast<int>(i % static_cast<std::size_t>(p.xSize));
            x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
        EXPECT_NEAR((x0 + x1) / 2.0f, p.xSize / 2.0f, 3.0f) << "centred where it stood";
        StepFrames(1);
        return x1 - x0 + 1;
    };
    const int one = bakedWidth(1.0f);
    const int two = bakedWidth(2.0f);
    EXPECT_GT(one, 50);
    // The tolerance is a tenth of the single width: for 100 pixels, the doubled sticker may
    // measure from 190 to 210.
    EXPECT_NEAR(two, 2 * one, 0.1 * one);
}

TEST_F(StickersTest, APanelWithoutTemplatesKeepsItsOneThumbnailAndPlacingFromItDoesNothing) {
    Open();
    auto* panelGo = engine::GameObject::Create("Sticker_Panel_Test");
    auto* thumb = engine::GameObject::Create("Thumb");
    thumb->transform().SetParent(&panelGo->transform());
    auto* item = thumb->AddComponent<StickerItem>();
    // The panel stays inactive while its component is added and given a path, so the path is in
    // place when it is switched on. The list is checked straight after that, with no frame in
    // between, so activation itself has to fill it.
    panelGo->SetActive(false);
    auto* panel = panelGo->AddComponent<PaintStickerPanel>();
    panel->path = "NoSuchStickerFolder";
    panelGo->SetActive(true);
    EXPECT_EQ(panel->list_PaintStickerPanelItem.size(), 1u);
    EXPECT_EQ(panelGo->transform().childCount(), 1);
    item->SelectSticker();
    StepFrames(1);
    // The fixture's own thumbnail was not selected here, so an active sticker could only have come
    // from the panel's item.
    EXPECT_FALSE(StickerController::instance->currentActiveStickerItem);
}

// Stands in for the picture store: the first save returns an empty name, which the bake reports as
// a failure, and later saves keep the bytes in memory and return a name. `calls` shows how many
// bakes got as far as the store.
class FailingThenSavingStore : public PictureStore {
public:
    std::string SaveImage(const std::vector<std::uint8_t>& bytes) override {
        ++calls;
        if (calls == 1) return {};
        saved = bytes;
        return "saved.png";
    }
    int calls = 0;
    std::vector<std::uint8_t> saved;
};

TEST_F(StickersTest, AFailedSaveLeavesTheLayerAndTheLiveStickersAsTheyAreAndTheNextSaveKeepsThem) {
    Painter& p = Open();
    FailingThenSavingStore store;
    PictureStore::current = &store;
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    engine::Ref<StickerItem> placed(si);
    const auto before = p.currentTex->GetPixels32();
    const int steps = p.steps;
    // Passing true sends the picture to the store, unlike the BakeStickers(false) calls elsewhere.
    // When the store refuses, the call must leave the layer, the sticker's flags and image, and
    // the step count as they were, or a retry would lose the sticker or draw it twice.
    EXPECT_FALSE(p.BakeStickers(true)) << "the store refuses the first save";
    StepFrames(1);
    EXPECT_EQ(p.currentTex->GetPixels32(), before);
    ASSERT_TRUE(placed) << "the sticker is still the child's to move";
    EXPECT_FALSE(placed->baked);
    EXPECT_TRUE(placed->fillImage);
    EXPECT_EQ(p.steps, steps);
    EXPECT_TRUE(p.BakeStickers(true)) << "a second save succeeds";
    EXPECT_EQ(store.calls, 2);
    engine::Bitmap saved;
    std::string error;
    ASSERT_TRUE(engine::DecodePng(store.saved, saved, error)) << error;
    int changed = 0;
    // Stops at the shorter of the two pictures, so a saved picture of another size can't cause a
    // read past the end.
    for (std::size_t i = 0; i < before.size() && i < saved.pixels.size(); ++i) changed += saved.pixels[i] != before[i];
    EXPECT_GT(changed, 1000) << "the saved picture has the sticker";
    PictureStore::current = nullptr;
}

// Each undo takes back the latest action and shows a picture that was on screen before it, when
// stickers are placed among strokes and fills and baked on the way.
TEST_F(StickersTest, EachUndoTakesBackExactlyTheLatestActionAroundStickers) {
    Painter& p = Open();
    p.col = Color(0.1f, 0.3f, 0.9f, 1);
    p.brush.width = 6.0f;
    p.brush.hardness = 1.0f;
    const auto blank = p.currentTex->GetPixels32();
    // Tool and paint are set for each stroke, because placing a sticker switches paint off and the
    // bucket action below changes the tool.
    auto stroke = [&](float y) {
        p.tool = Tool::Brush;
        p.paint = true;
        engine::Drag(tw(), Over(40, y), Over(200, y), 6);
        StepFrames(1);
    };
    // Counts the stickers a child could still move: not a panel thumbnail, not baked, and active
    // together with its parents.
    auto live = [&] {
        int n = 0;
        for (StickerItem* si : engine::Object::FindObjectsOfType<StickerItem>()) {
            n += si->currentStickerState != State::onPanel && !si->baked && si->gameObject().activeInHierarchy();
        }
        return n;
    };

    // A sticker, then a stroke; the sticker is baked five seconds later.
    StickerItem* si = Place();
    ASSERT_NE(si, nullptr);
    // The stroke runs from x 40 to 200 at y 60, while the sticker stands in the middle of the
    // canvas, so they share no pixels. That lets the loop below tell stroke pixels from the rest
    // by comparing `stroked` with `blank`.
    stroke(60);
    const auto stroked = p.currentTex->GetPixels32();
    StepSeconds(5.5);
    EXPECT_EQ(live(), 0) << "baked";
    const auto baked = p.currentTex->GetPixels32();
    // The bake came after the stroke but is not an action of its own, so the stroke is the one to
    // go.
    p.Undo();
    // The stroke is gone, the sticker stays where it was when the stroke began.
    int strokePixels = 0, stickerPixels = 0;
    const auto undone = p.currentTex->GetPixels32();
    // Where the stroke was, the canvas must be blank again; elsewhere it must match the baked
    // picture, sticker included. The two counters make sure that neither case passes for lack of
    // pixels.
    for (std::size_t i = 0; i < blank.size(); ++i) {
        if (stroked[i] != blank[i]) {
            ++strokePixels;
            EXPECT_EQ(undone[i], blank[i]) << i;
        } else {
            stickerPixels += baked[i] != blank[i];
            EXPECT_EQ(undone[i], baked[i]) << i;
        }
    }
    EXPECT_GT(strokePixels, 100);
    EXPECT_GT(stickerPixels, 100);
    p.Undo();
    EXPECT_EQ(p.currentTex->GetPixels32(), blank) << "the second undo takes the sticker away";
    // Nothing is left to take back, and a further undo must leave the picture alone.
    p.Undo();
    EXPECT_EQ(p.currentTex->GetPixels32(), blank);

    // A run of nine actions, the stickers still live: every undo steps back one, the ninth too.
    std::vector<std::pair<std::vector<engine::Color32>, int>> shown{{blank, 0}};
    // `shown[0]` is the blank start and `shown[n + 1]` the state after action n. Actions 1 and 4
    // place stickers, 6 is a bucket fill and the other six are strokes at different heights, so
    // each stroke adds pixels of its own.
    for (int action = 0; action < 9; ++action) {
        if (action == 1 || action == 4) {
            Place();
        } else if (action == 6) {
            p.tool = Tool::Bucket;
            p.paint = true;
            Tap(Over(20, 480));
        } else {
            stroke(40.0f + 20.0f * action);
        }
        shown.emplace_back(p.currentTex->GetPixels32(), live());
    }
    // Also shows that the run stayed within the idle time: a bake on the way would have lowered
    // the live count.
    ASSERT_EQ(shown.back().second, 2);
    // The first undo takes back action 8 and must show `shown[8]`, the state after action 7.
    // Taking back action 4 goes from `shown[5]` to `shown[4]`, where the live count drops from 2
    // to 1; the picture alone would not reveal that, as live stickers are not in its pixels.
    for (int back = 8; back >= 0; --back) {
        p.Undo();
        StepFrames(1);
        EXPECT_EQ(p.currentTex->GetPixels32(), shown[static_cast<std::size_t>(back)].first) << back;
        EXPECT_EQ(live(), shown[static_cast<std::size_t>(back)].second) << back;
    }
    EXPECT_FALSE(StickerController::instance->currentActiveStickerItem);

    // A sticker the child deleted leaves no undo that does nothing.
    stroke(300);
    const auto first = p.currentTex->GetPixels32();
    StickerItem* gone = Place();
    ASSERT_NE(gone, nullptr);
    gone->DeleteCurrentSticker->transform().SetPosition(gone->transform().position() + engine::Vector3(200.0f, 0, 0));
    Tap(ScreenOf(gone->DeleteCurrentSticker->transform()));
    StepSeconds(2.5);
    // This stroke follows the deleted sticker's placement in time, so the undos below have to step
    // over that placement to reach the first stroke.
    stroke(320);
    p.Undo();
    EXPECT_EQ(p.currentTex->GetPixels32(), first);
    p.Undo();
    EXPECT_EQ(p.currentTex->GetPixels32(), blank) << "past the deleted sticker's placement to the stroke before";
    EXPECT_EQ(p.history.Count(), 0);
}

// The painting scenes' own sticker panels, filled from the generated templates.
class SceneStickerPanelsTest : public PainterSceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PainterSceneTest::SetUp();
        engine::EnableRendering(tw(), 1280, 720);
    }
    // The canvas pixel under a screen point (the inverse of `Over`).
    static engine::Vector2Int CanvasAt(Vector2 screen) {
        // The canvas is shown from screen point (160, 72), 960 pixels wide for 853 canvas pixels
        // and 1.125 screen pixels per canvas pixel in height. The casts cut off fractions: the
        // screen centre (640, 360) gives (426.5, 256) and so canvas pixel (426, 256).
        return {static_cast<int>((screen.x - 160.0f) * 853.0f / 960.0f), static_cast<int>((screen.y - 72.0f) / 1.125f)};
    }
    static std::vector<engine::Color32> Pixels(const Painter& p) {
        return std::vector<engine::Color32>(p.currentTex->pixels().begin(), p.currentTex->pixels().end());
    }
};

TEST_P(SceneStickerPanelsTest, BothListsHoldEightStickersThatLayOutPlaceAndBakeWhereTheyStand) {
    Painter& p = Load(GetParam());
    // The game's service object carries the UI event system; here the test makes one.
    auto* events = engine::GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>()->SetForceModuleActive(true);
    // Unlike in StickersTest, no controller is created here; the one loaded with the scene must
    // serve.
    ASSERT_NE(StickerController::instance.get(), nullptr) << "the scene has its sticker controller";
    // The first colour button found is used, and the centre-pixel check near the end needs its
    // colour to have red well above green.
    auto* red = engine::Object::FindObjectOfType<ColorItem>();
    ASSERT_NE(red, nullptr);
    // Both lists are tried in one loaded scene, so the second sticker is baked over the first. The
    // snapshot taken inside the loop keeps their changes apart.
    for (const char* name : {"Sticker_Panel_Items_White", "Sticker_Panel_Items_Colorful"}) {
        SCOPED_TRACE(name);
        engine::GameObject* panelGo = engine::GameObject::Find(std::string("Panels/") + name);
        ASSERT_NE(panelGo, nullptr);
        auto* panel = panelGo->GetComponent<PaintStickerPanel>();
        auto* list = panelGo->GetComponent<ScrollBase>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_GE(panel->list_PaintStickerPanelItem.size(), 8u);

        list->InitItems();
        ASSERT_EQ(list->list_items.size(), panel->list_PaintStickerPanelItem.size()) << "every thumbnail scrolls";
        EXPECT_TRUE(list->scrollAllowedNow());
        const float x0 = list->list_items[0]->transform().position().x;
        for (std::size_t i = 0; i < list->list_items.size(); ++i) {
            // Items stand in a row at equal steps: item 3 is three times `distanceBetween` to the
            // right of item 0.
            EXPECT_NEAR(list->list_items[i]->transform().position().x, x0 + list->distanceBetween * i, 1e-3f);
            const StickerItem* thumb = panel->list_PaintStickerPanelItem[i].get();
            ASSERT_NE(thumb, nullptr);
            EXPECT_EQ(thumb->currentStickerState, State::onPanel);
            EXPECT_TRUE(thumb->srcGo) << "bound to a template";
            ASSERT_TRUE(thumb->StickerMainImage_panel);
            EXPECT_TRUE(thumb->StickerMainImage_panel->sprite) << "shows the template's picture";
            ASSERT_TRUE(thumb->StickerItemIMG_BG);
            EXPECT_TRUE(thumb->StickerItemIMG_BG->sprite) << "and its outline";
            EXPECT_NE(thumb->GetComponent<engine::BoxCollider2D>(), nullptr);
        }

        // A sticker from the list: placed at the screen centre, tinted when it may be, baked there.
        StickerItem* thumb = panel->list_PaintStickerPanelItem[0].get();
        // The panel's name decides what is expected: stickers from the White list take a colour,
        // those from the Colorful list keep their own.
        const bool editable = std::string(name).find("White") != std::string::npos;
        thumb->SelectSticker();
        StepFrames(1);
        StickerItem* si = StickerController::instance->currentActiveStickerItem.get();
        ASSERT_NE(si, nullptr);
        EXPECT_NE(si, thumb);
        EXPECT_EQ(si->isColorEditable, editable);
        ASSERT_TRUE(si->DeleteCurrentSticker);
        EXPECT_TRUE(si->DeleteCurrentSticker->activeSelf());
        const Vector2 at = ScreenOf(*si);
        EXPECT_NEAR(at.x, 640.0f, 1.0f);
        EXPECT_NEAR(at.y, 360.0f, 1.0f);
        // A tap on a colour button (a UI button without a collider) keeps the sticker edited.
        p.tool = Tool::Sticker;
        engine::Vector3 corners[4];
        red->gameObject().rectTransform()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so half their sum is the button's centre.
        const Vector2 button = ScreenOf(red->gameObject(), (corners[0] + corners[2]) * 0.5f);
        Input::InjectTouch(3, TouchEvent::Down, button);
        StepFrames(1);
        Input::InjectTouch(3, TouchEvent::Up, button);
        StepFrames(2);
        EXPECT_EQ(si->currentStickerState, State::onSceneEditNow);
        // One comparison covers both lists: an editable sticker must have the button's colour, and
        // a fixed one must not.
        EXPECT_EQ(si->StickerMainImage->color() == red->col, editable);

        const auto before = Pixels(p);
        const int steps = p.steps;
        engine::Ref<StickerItem> placed(si);
        StepSeconds(5.5);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(placed->baked);
        EXPECT_EQ(p.steps, steps) << "the placements are the undo steps";
        const auto after = Pixels(p);
        const engine::Vector2Int c = CanvasAt({640.0f, 360.0f});
        // Changes are sorted by a square around the centre pixel (426, 256): x from 347 to 505 and
        // y from 177 to 335 count as near, the rest as far. A sticker baked at the wrong place or
        // far too large shows up in `far`.
        int near = 0, far = 0;
        for (int y = 0; y < p.currentTex->height(); ++y) {
            for (int x = 0; x < p.currentTex->width(); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * p.currentTex->width() + x;
                if (before[i] == after[i]) continue;
                (std::abs(x - c.x) < 80 && std::abs(y - c.y) < 80 ? near : far) += 1;
            }
        }
        EXPECT_GT(near, 2000) << "the sticker is in the layer where it stood";
        EXPECT_EQ(far, 0) << "and nowhere else";
        if (editable) {
            const engine::Color32 mid = At(p, c.x, c.y);
            EXPECT_GT(mid.r, mid.g + 60) << "in the chosen colour";
        }
        // Lets the baked sticker finish its fade before the next list places one at the same spot.
        StepSeconds(2.5);
    }
}

// The screen-to-canvas numbers in CanvasAt are shared by all three scenes, so a scene added here
// must show its canvas at the same place and size.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneStickerPanelsTest, ::testing::Values("Painter", "Painter_Clear", "Painter_Fun"));

}  // namespace
}  // namespace zp_tests
