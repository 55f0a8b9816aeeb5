/*
 * Turns pointer presses and releases into painting choices on the scene's Painter. Update hands a
 * press to Press and its release to Release; a short move goes on to Tap, which sends the objects
 * under the pointer to Dispatch, where a table keyed by object name picks an effect and its
 * follow-up, and stamp and sticker items are recognised by component. A long move only sets the
 * buttons down and may close the panels. The flags isDragNow, isColorPanel and isQuitDialog hold
 * that closing back until EnablePaint clears them.
 */
#include "screens/painter/GameButtons.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/scroll_rect.h"

#include "framework/screen/ScreenHelpers.h"
#include "painting/ColorItem.h"
#include "painting/PainSizePanel.h"
#include "painting/PaintStampPanel.h"
#include "painting/Painter.h"
#include "painting/StickerController.h"
#include "painting/StickerItem.h"
#include "screens/characters/PlayerController.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/Helpers.h"
#include "uikit/PanelAlign.h"
#include "uikit/PointerInput.h"
#include "uikit/ScrollBase.h"

namespace {

constexpr float kEnablePaintDelay = 0.1f;

using pointer_input::HitsAt;
using pointer_input::Pointer;
using pointer_input::ReadPointer;

// A scene may have no Painter, so the callers test for null; a tap then still moves panels but
// changes no tool.
Painter* ThePainter() { return Painter::instance; }

void PaintOn(bool on) {
    if (Painter* p = ThePainter()) p->paint = on;
}

void ClearDragEnd() {
    if (Painter* p = ThePainter()) p->dragEnd = {0.0f, 0.0f};
}

void HideAll() { PanelAlign::HideAllPanels(); }

void Show(const char* panel) { (void)PanelAlign::ShowPanel(panel); }

void Hide(const char* panel) { PanelAlign::HidePanel(panel); }

// ---- Row effects -------------------------------------------------------------------------------

/// A tool of a group panel: the tool, all panels hidden, painting on, the drag end cleared.
template <void (Painter::*Setter)()>
void PickTool(GameButtons&) {
    // The setter is a template argument, so each tool gets a plain function that fits Row::Effect
    // without stored state. PickTool<&Painter::SetToolLine>, for example, picks the line tool,
    // hides the panels and sets `paint` again, which PencilLineGroup had cleared when it opened
    // the panel.
    if (Painter* p = ThePainter()) (p->*Setter)();
    HideAll();
    PaintOn(true);
    ClearDragEnd();
}

// The group effects keep painting off while their panel is open; the tool picked from it switches
// painting on again. HideAll has to come before Show, or the new panel would be hidden with the
// rest.
void PencilLineGroup(GameButtons& g) {
    g.ResetAnimations(g.zundaFatherAnim.get());
    HideAll();
    Show("Pencil_Line_Panel");
    ClearDragEnd();
    PaintOn(false);
}

void BucketEraserGroup(GameButtons& g) {
    g.ResetAnimations(g.zundaMathersAnim.get());
    HideAll();
    PaintOn(false);
    ClearDragEnd();
    Show("Bucket_Eraser_Panel");
}

void SprayKatanaGroup(GameButtons& g) {
    g.ResetAnimations(g.bramelAnim.get());
    HideAll();
    Show("Spray_Katana_Panel");
    PaintOn(false);
}

void StampsGroup(GameButtons& g) {
    g.ResetAnimations(g.zundaAnim.get());
    HideAll();
    Show("Stamp_Panel");
    PaintOn(false);
}

void AllToolsGroup(GameButtons&) {
    HideAll();
    Show("All_Tools_Panel");
    ClearDragEnd();
    PaintOn(false);
}

void Katana(GameButtons&) { HideAll(); }

void Pistol(GameButtons& g) {
    PickTool<&Painter::SetToolPistol>(g);
    engine::Debug::Log("Button pistol");
}

void Stamp(GameButtons& g) {
    if (Painter* p = ThePainter()) p->SetToolStamp();
    Show("Stamp_Panel_Items");
    g.ColorPanelStatus(false);
    PaintOn(true);
    ClearDragEnd();
    // These panels are hidden by name because HideAll at this point would also take away
    // "Stamp_Panel_Items", shown a few lines above.
    Hide("Sticker_Panel_Items_White");
    Hide("Sticker_Panel_Items_Colorful");
    Hide("Stamp_Panel");
}

// Starts with the colourful set and therefore passes true to SetToolSticker, as StickerColorful
// does; StickerWhite passes false. The colour buttons go off here and come back when the picture
// is pressed or when a drag ends with none of the three flags set.
void Sticker(GameButtons& g) {
    Hide("Stamp_Panel");
    Show("Sticker_Panel_Items_Colorful");
    Hide("Sticker_Panel_Items_White");
    Hide("StickerTypePanel");
    if (Painter* p = ThePainter()) p->SetToolSticker(true);
    g.ColorPanelStatus(false);
}

void StickerWhite(GameButtons& g) {
    Show("Sticker_Panel_Items_White");
    Hide("Sticker_Panel_Items_Colorful");
    Hide("StickerTypePanel");
    if (Painter* p = ThePainter()) p->SetToolSticker(false);
    g.ColorPanelStatus(false);
}

void StickerColorful(GameButtons& g) {
    Show("Sticker_Panel_Items_Colorful");
    Hide("Sticker_Panel_Items_White");
    Hide("StickerTypePanel");
    if (Painter* p = ThePainter()) p->SetToolSticker(true);
    g.ColorPanelStatus(false);
}

// `size` selects the tick entry and leaves the brush alone. The callers have already set the
// width, so a missing panel costs only the tick.
void SelectSizeTick(GameButtons& g, float size) {
    engine::GameObject* panel = g.currentSelectedSizePanel.get();
    PainSizePanel* ticks = panel != nullptr ? panel->GetComponent<PainSizePanel>() : nullptr;
    if (ticks != nullptr) {
        ticks->Select(size);
    } else {
        engine::Debug::LogWarning("GameButtons: no size panel with a PainSizePanel; the size tick stays");
    }
}

// The small button sets width 7 while its tick is the entry of size 10, as the game always did.
void SizeSmall(GameButtons& g) {
    g.SetSize(7.0f);
    engine::Debug::Log("SetSize");
    SelectSizeTick(g, 10.0f);
}

void SizeMedium(GameButtons& g) {
    g.SetSize(17.0f);
    SelectSizeTick(g, 17.0f);
}

void SizeBig(GameButtons& g) {
    g.SetSize(25.0f);
    SelectSizeTick(g, 25.0f);
}

using Row = GameButtons::Row;

// Rows keep string_views and copy no text, so the arguments must outlive the table, as string
// literals do. The three builders fix what FollowUp receives: a key with a routine, a key with a
// clip and a null routine, or an empty key.
Row Tutorial(std::string_view name, std::string_view refused, Row::Effect effect, std::string_view key,
             Row::Tutorial routine) {
    return Row{name, refused, effect, key, routine, {}};
}

Row Hint(std::string_view name, std::string_view refused, Row::Effect effect, std::string_view key,
         std::string_view clip) {
    return Row{name, refused, effect, key, nullptr, clip};
}

Row Plain(std::string_view name, std::string_view refused, Row::Effect effect) {
    return Row{name, refused, effect, {}, nullptr, {}};
}

}  // namespace

const std::vector<GameButtons::Row>& GameButtons::DispatchTable() {
    // Built on the first call and shared afterwards, so references to rows stay valid. Dispatch
    // takes the first row with a matching name, so a second row under the same name would never
    // run. Example: a tap on "Button_Line" does nothing while "Pencil_Line_Panel" slides in;
    // otherwise the line tool is set, the panels close, painting goes on and the row's tutorial is
    // passed to FollowUp.
    static const std::vector<Row> rows = {
        Tutorial("Button_Pencil_Line", "", &PencilLineGroup, "PencilLineTutorial", &GameButtons::PencilLineTutorial),
        Tutorial("Button_Bucket_Eraser", "", &BucketEraserGroup, "BucketEraserTutorial",
                 &GameButtons::BucketEraserTutorial),
        Tutorial("Button_Spray_Katana", "", &SprayKatanaGroup, "SprayKatanaTutorial",
                 &GameButtons::SprayKatanaTutorial),
        Tutorial("Button_Stamps", "", &StampsGroup, "StampStickerTutorial", &GameButtons::StampStickerTutorial),
        Plain("Button_Pencil_Line_Other", "", &AllToolsGroup),
        Tutorial("Button_Pencil", "Pencil_Line_Panel", &PickTool<&Painter::SetToolBrush>, "ColorPickTutorial",
                 &GameButtons::ColorPickTutorial),
        Tutorial("Button_Multipencil", "Pencil_Line_Panel", &PickTool<&Painter::SetToolMultipencil>,
                 "MultipencilTutorial", &GameButtons::MultipencilTutorial),
        Tutorial("Button_Line", "Pencil_Line_Panel", &PickTool<&Painter::SetToolLine>, "LineTutorial",
                 &GameButtons::LineTutorial),
        Hint("Button_Bucket", "Bucket_Eraser_Panel", &PickTool<&Painter::SetToolBucket>, "BucketTutorial", "qv-42"),
        Hint("Button_Eraser", "Bucket_Eraser_Panel", &PickTool<&Painter::SetToolEraser>, "EraserTutorial", "qv-43"),
        // The spray hint shares the eraser hint's key, so only one of the two ever plays.
        Hint("Button_Spray", "Spray_Katana_Panel", &PickTool<&Painter::SetToolSpray>, "EraserTutorial", "qv-46"),
        Plain("Button_Katana", "", &Katana),
        Hint("Button_Blot", "Spray_Katana_Panel", &PickTool<&Painter::SetToolBlot>, "BlotTutorial", "qv-47"),
        Hint("Button_Pistol", "Spray_Katana_Panel", &Pistol, "PistolTutorial", "qv-58"),
        Hint("Button_Gun", "Spray_Katana_Panel", &PickTool<&Painter::SetToolGun>, "GunTutorial", "qv-59"),
        Hint("Button_MachineGun", "Spray_Katana_Panel", &PickTool<&Painter::SetToolMachineGun>, "MachineGunTutorial",
             "qv-60"),
        Hint("Button_MagicStick", "Spray_Katana_Panel", &PickTool<&Painter::SetToolMagicStick>, "MagicStickTutorial",
             "qv-61"),
        Hint("Button_Toy", "Spray_Katana_Panel", &PickTool<&Painter::SetToolToy>, "ToyTutorial", "qv-62"),
        Hint("Button_MedInstrument", "Spray_Katana_Panel", &PickTool<&Painter::SetToolMedInstrument>,
             "MedInstrumentTutorial", "qv-63"),
        Hint("Button_HalloweenItem", "Spray_Katana_Panel", &PickTool<&Painter::SetToolHalloweenItem>,
             "HalloweenItemTutorial", "qv-64"),
        Hint("Button_Candy", "Spray_Katana_Panel", &PickTool<&Painter::SetToolCandy>, "CandyTutorial", "qv-65"),
        Tutorial("Button_Stamp", "Stamp_Panel", &Stamp, "StampTutorial", &GameButtons::StampTutorial),
        Tutorial("Button_Sticker", "Stamp_Panel", &Sticker, "StickerTutorial", &GameButtons::StickerTutorial),
        Plain("Button_StickerWhite", "StickerTypePanel", &StickerWhite),
        Plain("Button_StickerColorful", "StickerTypePanel", &StickerColorful),
        Plain("Button_SizeSmall", "", &SizeSmall),
        Plain("Button_SizeMedium", "", &SizeMedium),
        Plain("Button_SizeBig", "", &SizeBig),
    };
    return rows;
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void GameButtons::Awake() { instance.Claim(this); }

void GameButtons::OnDestroy() { instance.Release(this); }

void GameButtons::Start() {
    if (engine::Button* skip = skipButton.get()) {
        // The skip click arrives through the UI button and not through Press, so it still works
        // while Update ignores the pointer during a tutorial.
        skip->onClick.AddListener(engine::Delegate<void()>::Bind<&GameButtons::StopTutorial>(this));
    } else {
        engine::Debug::LogWarning("GameButtons: no skip button; tutorials cannot be skipped");
    }
    for (ScrollBase* list : engine::Object::FindObjectsOfType<ScrollBase>(false)) list->InitItems();

    if (ColorItem* red = Helpers::Find<ColorItem>("Button_Color_Red")) {
        red->Select(true, false);
    } else {
        engine::Debug::LogWarning("GameButtons: no colour button \"Button_Color_Red\"");
    }
    // The small size button is looked up as "ButtonSmall"; a scene whose size panel names it as the
    // dispatch table does ("Button_SizeSmall") gets its tick there instead of none at all.
    ButtonAnimation* small = Helpers::Find<ButtonAnimation>("ButtonSmall");
    if (small == nullptr) small = Helpers::Find<ButtonAnimation>("Button_SizeSmall");
    if (small != nullptr) small->ScaleDown(false, false);
    if (Painter* p = ThePainter()) p->SetBrushSize(10.0f);
    for (const char* name : {"Button_Pencil", "Button_Pencil_Line", "Button_Pencil_Line_Other"}) {
        if (ButtonAnimation* b = Helpers::Find<ButtonAnimation>(name)) b->ScaleDown(false, false);
    }

    if (engine::GameObject* tibbo = Helpers::Find("Tibbo")) tibboController = tibbo->GetComponent<PlayerController>();
    // Testing the Ref instead of the lookup also covers an object "Tibbo" that carries no
    // PlayerController.
    if (!tibboController) engine::Debug::LogWarning("GameButtons: no guide \"Tibbo\" in the scene; it stays silent");
}

void GameButtons::OnEnable() {
    // These events belong to the ScrollItem class and not to a single item, so they can outlive
    // this component. OnDisable has to remove the same two bindings, or a later drag would call
    // into an object that is disabled or gone.
    ScrollItem::OnDoDrag_Start += engine::Delegate<void()>::Bind<&GameButtons::ScrollItem_OnDoDrag_Start>(this);
    ScrollItem::OnDoDrag_End += engine::Delegate<void()>::Bind<&GameButtons::ScrollItem_OnDoDrag_End>(this);
}

void GameButtons::OnDisable() {
    ScrollItem::OnDoDrag_Start -= engine::Delegate<void()>::Bind<&GameButtons::ScrollItem_OnDoDrag_Start>(this);
    ScrollItem::OnDoDrag_End -= engine::Delegate<void()>::Bind<&GameButtons::ScrollItem_OnDoDrag_End>(this);
}

// ---- Input -------------------------------------------------------------------------------------

void GameButtons::Update() {
    const Pointer pointer = ReadPointer();
    // Frames without a press or release end here, so movement in between is not followed; whether
    // it was a drag is decided at the release alone.
    if (!pointer.down && !pointer.up) return;
    if (isTutorial) {
        // A press ignored during a tutorial has no release either, even when the tutorial ends
        // while the finger is down (the skip button's own click ends it on that release).
        pressHandled_ = false;
        return;
    }
    const engine::Vector3 w = Nuvik::GetScreen::ScreenToWorldPoint({pointer.screen.x, pointer.screen.y, 0.0f});
    const engine::Vector2 world(w.x, w.y);
    if (pointer.down) {
        pressHandled_ = true;
        Press(pointer.screen, world);
    }
    // When press and release fall in one frame, both run, the press first. The exchange clears the
    // flag while reading it, so a release counts once, and one whose press was not handled is
    // dropped.
    if (pointer.up && std::exchange(pressHandled_, false)) Release(world);
}

void GameButtons::Press(engine::Vector2 screen, engine::Vector2 world) {
    // Stored before the test for the picture, because Release measures its distance from here for
    // a press on the picture as well.
    clickPos = world;
    // A press on the picture ends any panel use: the colour buttons work again at once, and
    // EnablePaint follows after the short delay. It returns early, so no button grows and the drag
    // end is cleared only by that later call.
    if (pointer_input::ControlUnderPointer(screen, world).picture()) {
        ColorPanelStatus(true);
        EnablePaintLater();
        return;
    }
    ClearDragEnd();
    for (const engine::Ref<engine::GameObject>& hit : HitsAt(world)) {
        if (auto* button = hit ? hit->GetComponent<ButtonAnimation>() : nullptr) button->ScaleUp();
    }
}

void GameButtons::Release(engine::Vector2 world) {
    const float d = engine::Vector2::Distance(clickPos, world);
    // The limit itself counts as a drag: with touchDistance 0.5, a press at (0, 0) released at (0,
    // 0.5) gives d = 0.5 and lands here, while a release at (0, 0.4) goes on to Tap.
    if (!(d < touchDistance)) {
        // A drag may end far from the button that grew in Press, so the buttons are searched in
        // the whole scene and not only under the pointer.
        for (ButtonAnimation* button : engine::Object::FindObjectsOfType<ButtonAnimation>(false)) {
            button->ScaleDown(true, false);
        }
        // Any one of the flags keeps the panels open, so dragging a list or using the colour
        // picker does not close the panel being used.
        if (!isDragNow && !isColorPanel && !isQuitDialog) {
            engine::Debug::Log("HIDE ALL PANELS!!!");
            HideAll();
            ColorPanelStatus(true);
        }
        return;
    }
    Tap(world);
}

void GameButtons::Tap(engine::Vector2 world) {
    const std::vector<engine::Ref<engine::GameObject>> hits = HitsAt(world);
    engine::Debug::Log("Hits count: " + std::to_string(hits.size()));
    // A tap on empty space closes the panels even while isColorPanel or isQuitDialog is set; those
    // flags are consulted only in the drag branch of Release.
    if (hits.empty()) {
        HideAll();
        return;
    }
    Painter* painter = ThePainter();
    // All hits are checked before the first one is dispatched. Otherwise a tool button lying over
    // one of these three could take effect before the tap is called off.
    if (painter != nullptr && painter->paintMode == PaintMode::Fun) {
        for (const engine::Ref<engine::GameObject>& hit : hits) {
            const std::string& name = hit->name();
            if (name == "SkipButton" || name == "MenuButton" || name == "ClearButton") {
                // Nothing of this tap is dispatched and no button is set down.
                engine::Debug::Log("Button abort");
                return;
            }
        }
    }
    // Every hit is dispatched, not just the topmost, so overlapping buttons all act on one tap, in
    // the order HitsAt returns them.
    for (const engine::Ref<engine::GameObject>& ref : hits) {
        engine::GameObject* hit = ref.get();
        if (hit == nullptr) continue;
        Dispatch(*hit);
        // The effect may have destroyed the object, so the Ref is read again before its button is
        // set down. A refused tap reaches this step too, so the button shrinks back although
        // nothing was chosen.
        if (engine::GameObject* still = ref.get()) {
            if (auto* button = still->GetComponent<ButtonAnimation>()) button->ScaleDown(false, true);
        }
    }
}

bool GameButtons::SlidingIn(std::string_view panel) {
    // A panel the scene lacks counts as not sliding in.
    const PanelAlign* p = PanelAlign::GetPanel(std::string(panel));
    return p != nullptr && p->currentPanelState == PanelAlign::PanelState::show;
}

void GameButtons::Dispatch(engine::GameObject& hit) {
    for (const Row& row : DispatchTable()) {
        if (row.name != hit.name()) continue;
        // A refused row ends the search without falling through to the component checks. Neither
        // the effect nor the follow-up runs, so the tutorial or hint is still available for a
        // later tap.
        if (!row.refusedWhile.empty() && SlidingIn(row.refusedWhile)) return;
        row.effect(*this);
        FollowUp(row);
        return;
    }
    DispatchComponents(hit);
}

void GameButtons::DispatchComponents(engine::GameObject& hit) {
    // A colour button ends here with only a log line; the colour itself reaches the Painter
    // through SetColor. The return also keeps such an object from being treated as a stamp or
    // sticker.
    if (hit.GetComponent<ColorItem>() != nullptr) {
        engine::Debug::Log("collider ColorItem");
        return;
    }
    if (auto* stampItem = hit.GetComponent<PaintStampPanelItem>()) {
        if (SlidingIn("StickerTypePanel")) return;
        // The name is copied first, so it stays usable whatever SetToolStamp does to the item.
        const std::string stampName = stampItem->stampName;
        engine::Debug::Log(stampName);
        if (Painter* p = ThePainter()) {
            p->SetToolStamp();
            p->SetStampImage(stampName);
        }
        HideAll();
        return;
    }
    if (auto* sticker = hit.GetComponent<StickerItem>()) {
        // Only a sticker in the state onPanel can be selected from here. A tap on one in another
        // state returns before HideAll, so it closes no panels.
        if (sticker->currentStickerState != StickerItem::StickerState::onPanel) return;
        if (SlidingIn("Sticker_Panel_Items_Colorful") && SlidingIn("Sticker_Panel_Items_White")) return;
        sticker->SelectSticker();
        HideAll();
    }
}

// EnablePaint sets fixed values, so running it twice has the same result as once. It also clears a
// flag set during the wait: OnColorPicker called 0.05 s after a picture press loses its effect
// 0.05 s later.
void GameButtons::EnablePaintLater() { (void)StartCoroutine(DelayedEnablePaint(), "EnablePaint"); }

engine::Routine GameButtons::DelayedEnablePaint() {
    co_await engine::WaitSeconds(kEnablePaintDelay);
    EnablePaint();
}

// ---- Scene-bound operations --------------------------------------------------------------------

void GameButtons::ShowColorPicker() {
    engine::Debug::Log("ShowColorPicker");
    HideAll();
    Show("ButtonColorPickerPanel");
}

void GameButtons::ShowSizePicker() {
    HideAll();
    Show("Button_SizePanel");
}

// Unlike the "Button_Stamp" row, this and the two sticker operations below change only panels and
// colour buttons; they set no tool and leave `paint` alone.
void GameButtons::ShowStampsPanel() {
    ColorPanelStatus(false);
    HideAll();
    Show("Stamp_Panel_Items");
}

void GameButtons::ShowStickersWhitePanel() {
    ColorPanelStatus(false);
    HideAll();
    Show("Sticker_Panel_Items_White");
}

void GameButtons::ShowStickersColorPanel() {
    ColorPanelStatus(false);
    HideAll();
    Show("Sticker_Panel_Items_Colorful");
}

void GameButtons::OnColorPicker() { isColorPanel = true; }

void GameButtons::OnQuitDialog() { isQuitDialog = true; }

// The counterpart of OnColorPicker, OnQuitDialog and ScrollItem_OnDoDrag_Start. The three flags
// are cleared together, so one call ends all of these states, whichever of them was active.
void GameButtons::EnablePaint() {
    isQuitDialog = false;
    isDragNow = false;
    isColorPanel = false;
    PaintOn(true);
    ClearDragEnd();
}

void GameButtons::SetColor(ColorItem* item) {
    engine::Debug::Log("SetColor");
    if (item == nullptr) {
        engine::Debug::LogWarning("GameButtons: SetColor without a colour button");
        return;
    }
    Painter* p = ThePainter();
    // With the sticker tool the paint colour stays as it was, even when there is no
    // StickerController, because the return stands outside the inner test.
    if (p != nullptr && p->tool == Tool::Sticker) {
        if (StickerController* stickers = StickerController::instance.get()) stickers->SetColor(*item);
        return;
    }
    if (p != nullptr) p->col = item->col;
    const engine::GameObject* panel = currentSelectedPaintColorPanel.get();
    engine::Debug::Log("SetColor: " + (panel != nullptr ? panel->name() : std::string("null")));
}

// ---- Internal operations -----------------------------------------------------------------------

void GameButtons::ColorPanelStatus(bool status) {
    // The buttons are searched anew on each call, so colour items created since the last call are
    // included. An item without a Button is passed over, and a scene without "ColorPanel" still
    // gets its buttons switched.
    for (ColorItem* item : engine::Object::FindObjectsOfType<ColorItem>(true)) {
        if (auto* button = item->GetComponent<engine::Button>()) button->SetInteractable(status);
    }
    if (engine::GameObject* panel = Helpers::Find("ColorPanel")) {
        if (auto* scroll = panel->GetComponent<engine::ScrollRect>()) scroll->SetEnabled(status);
    }
}

void GameButtons::SetSize(float size) {
    if (Painter* p = ThePainter()) p->SetBrushSize(size);
    ClearDragEnd();
}

void GameButtons::ResetAnimations(engine::Animator* current) {
    for (engine::Animator* anim : {zundaAnim.get(), bramelAnim.get(), zundaMathersAnim.get(), zundaFatherAnim.get()}) {
        if (anim == nullptr) continue;
        // All four are reset and disabled first, `current` included; it is enabled after the loop,
        // since the loop would otherwise switch it off again. With a null `current` all four stay
        // disabled and only the warning follows.
        anim->Rebind();
        anim->SetEnabled(false);
    }
    if (current != nullptr) {
        current->SetEnabled(true);
    } else {
        engine::Debug::LogWarning("GameButtons: the tool group has no family character animator");
    }
}

void GameButtons::ScrollItem_OnDoDrag_Start() {
    // The flag stays set until the delayed EnablePaint, 0.1 s after the drag ends. The release
    // that finishes the drag therefore still finds it set, whether Update or the end event comes
    // first in that frame, and Release leaves the panels open.
    isDragNow = true;
    PaintOn(false);
}

void GameButtons::ScrollItem_OnDoDrag_End() { EnablePaintLater(); }

// ---- Registration ------------------------------------------------------------------------------

void GameButtons::Register(engine::TypeRegistry& registry) {
    // Scene data refers to fields and methods by these strings, so a member may be renamed in the
    // code, but its string has to stay the same or the scene's bindings no longer find it.
    registry.Register<GameButtons>("GameButtons")
        .Field("isTutorialsEnabled", &GameButtons::isTutorialsEnabled)
        .Field("currentSelectedPaintColorPanel", &GameButtons::currentSelectedPaintColorPanel)
        .Field("currentSelectedSizePanel", &GameButtons::currentSelectedSizePanel)
        .Field("menuSkipButtons", &GameButtons::menuSkipButtons)
        .Field("skipButton", &GameButtons::skipButton)
        .Field("zundaAnim", &GameButtons::zundaAnim)
        .Field("bramelAnim", &GameButtons::bramelAnim)
        .Field("zundaMathersAnim", &GameButtons::zundaMathersAnim)
        .Field("zundaFatherAnim", &GameButtons::zundaFatherAnim)
        .Field("touchDistance", &GameButtons::touchDistance)
        .Method("ShowColorPicker", &GameButtons::ShowColorPicker)
        .Method("ShowSizePicker", &GameButtons::ShowSizePicker)
        .Method("ShowStampsPanel", &GameButtons::ShowStampsPanel)
        .Method("ShowStickersWhitePanel", &GameButtons::ShowStickersWhitePanel)
        .Method("ShowStickersColorPanel", &GameButtons::ShowStickersColorPanel)
        .Method("OnColorPicker", &GameButtons::OnColorPicker)
        .Method("OnQuitDialog", &GameButtons::OnQuitDialog)
        .Method("EnablePaint", &GameButtons::EnablePaint)
        .Method("SetColor",
                std::function<void(GameButtons&, const engine::Json&)>([](GameButtons& g, const engine::Json& arg) {
                    // The colour button by its object name or path.
                    engine::GameObject* go = nullptr;
                    // Anything but a string leaves `go` null. That case, a name found by neither
                    // search and an object without a ColorItem all reach SetColor as null, which
                    // logs a warning and changes no colour.
                    if (arg.is_string()) {
                        const std::string name = arg.get<std::string>();
                        go = engine::GameObject::Find(name);
                        if (go == nullptr) go = Helpers::Find(name);
                    }
                    g.SetColor(go != nullptr ? go->GetComponent<ColorItem>() : nullptr);
                }))
        .Method("StartPhrases", &GameButtons::StartPhrases)
        .Method("SaveTutorial", &GameButtons::SaveTutorial)
        .Method("StopTutorial", &GameButtons::StopTutorial);
}
