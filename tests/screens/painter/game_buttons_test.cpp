// The painting scenes' controls driven by touch: press, drag and tap, the dispatch table, the Fun
// mode's abort, the start of the scene and the delayed return to painting.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/scenes/template.h"
#include "engine/ui/scroll_rect.h"

#include "painting/PaintStampPanel.h"
#include "painting/StickerItem.h"
#include "tests/screens/painter/game_buttons_fixture.h"
#include "uikit/ScrollBase.h"

namespace zp_tests {
namespace {

// Synthetic presses and releases drive a GameButtons component in a built scene, and the checks
// read what reached the painter, the panels, the button animations, the sound and the log. Build()
// has to run before the scene is touched, because it provides the buttons, painter and panels used
// afterwards. Tests then write panel states directly: shownNow stands for a panel at rest, show
// for one still sliding in, which is the state that makes a tool button refuse. Down and Up give
// separate control of press and release, while Tap goes by button name and TapAt by position. Time
// moves on through StepFrames and StepSeconds, so delayed work can be examined before and after it
// is due.
TEST_F(GameButtonsTest, TheSceneStartsWithRedWidthTenThePencilTickedAndTheGuideFound) {
    Build();
    EXPECT_EQ(GameButtons::instance.get(), buttons);
    EXPECT_EQ(painter->col, engine::Color(1, 0, 0, 1));
    EXPECT_EQ(painter->brush.width, 10.0f);
    EXPECT_EQ(buttons->tibboController.get(), guide);
    EXPECT_FALSE(buttons->isTutorial || buttons->isDragNow || buttons->isColorPanel || buttons->isQuitDialog);
    EXPECT_EQ(buttons->skipCount, 0);
}

// Needs no Build(), since the type is looked up in the registry by its name and no instance is
// involved.
TEST_F(GameButtonsTest, TheTypeIsRegisteredWithTheSceneFieldsByTheirNames) {
    const engine::ComponentType* type = engine::TypeRegistry::Instance().Find("GameButtons");
    ASSERT_NE(type, nullptr);
    // The vectors are compared whole, so the order of the fields counts as well as their names,
    // and an additional field fails the check too.
    EXPECT_EQ(type->FieldNames(),
              (std::vector<std::string>{"isTutorialsEnabled", "currentSelectedPaintColorPanel",
                                        "currentSelectedSizePanel", "menuSkipButtons", "skipButton", "zundaAnim",
                                        "bramelAnim", "zundaMathersAnim", "zundaFatherAnim", "touchDistance"}));
    // Only presence is checked here, so further registered methods do not disturb the test.
    // Streaming the name tells which entry failed, as the loop goes on after a failed EXPECT.
    for (const char* method :
         {"ShowColorPicker", "ShowSizePicker", "ShowStampsPanel", "ShowStickersWhitePanel", "ShowStickersColorPanel",
          "OnColorPicker", "OnQuitDialog", "EnablePaint", "SetColor", "StartPhrases", "SaveTutorial", "StopTutorial"}) {
        EXPECT_TRUE(type->HasMethod(method)) << method;
    }
}

// Release offsets from the press on "Button_Pencil" (0.8 wide): 0.3 is a tap on it, 0.45 a tap
// beside it, 0.5 and more a drag.
TEST_F(GameButtonsTest, PressDragAndTapAreToldApartAtHalfAWorldUnit) {
    // The offset is added to x only, in world units. A case with neither flag set is a release
    // that is still a tap but lands on no button.
    struct Case {
        float offset;
        bool picksPencil;
        bool drag;
    };
    // With the button 0.8 wide its edge lies 0.4 from the centre: 0.3 is inside, 0.45 is outside
    // but still short of the drag distance. The case 0.5 pins the limit as inclusive, since
    // exactly half a unit already counts as a drag.
    for (const Case c : {Case{0.0f, true, false}, Case{0.3f, true, false}, Case{0.45f, false, false},
                         Case{0.5f, false, true}, Case{2.0f, false, true}}) {
        SCOPED_TRACE(c.offset);
        Build();
        // The panel starts at rest and open, so that its closing can be seen after both a drag and
        // a tap beside the button.
        Panel("All_Tools_Panel")->currentPanelState = PanelAlign::PanelState::shownNow;
        painter->tool = Tool::None;
        const Vector2 at = Where("Button_Pencil");
        Down(at);
        EXPECT_TRUE(Anim("Button_Pencil")->scaleUp) << "a press grows the button under it";
        // Sound and log are emptied between press and release, so what is found below comes from
        // the release alone.
        Nuvik::SoundEffectsController::StopAll();
        tw().ClearLogs();
        Up({at.x + c.offset, at.y});
        EXPECT_EQ(painter->tool == Tool::Brush, c.picksPencil);
        EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "HIDE ALL PANELS!!!"), c.drag ? 1 : 0);
        // Only the start of the message is given because the number of hits differs. The tap at
        // 0.45 picks no button and still writes the line once, which is how it is told from a
        // drag.
        EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Hits count: "), c.drag ? 0 : 1);
        if (c.drag) {
            EXPECT_TRUE(Anim("Button_Pencil")->scaleDown) << "a drag sets every button down";
            EXPECT_FALSE(ClickPlaying()) << "without its sound";
            EXPECT_FALSE(Shown("All_Tools_Panel"));
        } else if (!c.picksPencil) {
            // Beside every button: the panels close and the pressed button stays enlarged.
            EXPECT_TRUE(Anim("Button_Pencil")->scaleUp);
            EXPECT_EQ(Panel("All_Tools_Panel")->currentPanelState, PanelAlign::PanelState::hide);
        } else {
            EXPECT_TRUE(Anim("Button_Pencil")->scaleDown);
            EXPECT_TRUE(ClickPlaying());
        }
        // The next tap on the enlarged button sets it down.
        TapAt(at);
        // This matters most for offset 0.45, where the button was left enlarged by a release
        // beside it. After the other offsets it is an ordinary second tap.
        EXPECT_TRUE(Anim("Button_Pencil")->scaleDown);
        // The fixture is torn down and set up by hand so that the next offset gets a fresh scene.
        // The loop ends on SetUp because the test framework calls TearDown once more after the
        // body; ending on TearDown would run it twice in a row.
        TearDown();
        SetUp();
    }
}

// Expected state of painter->paint after an accepted tap. The value unchanged is compared with
// what the flag held before the tap rather than with a fixed value.
enum class PaintAfter { on, off, unchanged };

// One expected outcome for a named button. The test looks at the first character of refusedWhile
// and shows: a terminator there skips the refused pass or the check for a shown panel.
struct RowCase {
    const char* name;
    Tool tool;  // Tool::None: unchanged
    // Panel that blocks the button while its state is show; a panel at rest in shownNow does not
    // block it.
    const char* refusedWhile;
    PaintAfter paint;
    const char* shows;
    // Judged by ButtonColorPickerPanel, which no row here opens, so its closing can only come from
    // a general hide.
    bool hidesAll;
    // Whether the tap makes the colour buttons non-interactable, sampled on the red one.
    bool colourOff;
    int familyAwake;  // index of the family animator left enabled, -1 when untouched
};

// The table is a function-local static, built on the first call and then kept, so the returned
// reference stays valid for the rest of the run.
const std::vector<RowCase>& RowCases() {
    using P = PaintAfter;
    // Read Button_Pencil as: refused while Pencil_Line_Panel slides in, otherwise the tool becomes
    // Brush, painting goes on and the open panels close. The first four rows open a group panel,
    // turn painting off and leave one family animator awake, index 3 down to 0. Tool::None works
    // as "unchanged" because the test sets the tool to None before the tap.
    static const std::vector<RowCase> rows = {
        {"Button_Pencil_Line", Tool::None, "", P::off, "Pencil_Line_Panel", true, false, 3},
        {"Button_Bucket_Eraser", Tool::None, "", P::off, "Bucket_Eraser_Panel", true, false, 2},
        {"Button_Spray_Katana", Tool::None, "", P::off, "Spray_Katana_Panel", true, false, 1},
        {"Button_Stamps", Tool::None, "", P::off, "Stamp_Panel", true, false, 0},
        {"Button_Pencil_Line_Other", Tool::None, "", P::off, "All_Tools_Panel", true, false, -1},
        {"Button_Pencil", Tool::Brush, "Pencil_Line_Panel", P::on, "", true, false, -1},
        {"Button_Multipencil", Tool::Multipencil, "Pencil_Line_Panel", P::on, "", true, false, -1},
        {"Button_Line", Tool::Line, "Pencil_Line_Panel", P::on, "", true, false, -1},
        {"Button_Bucket", Tool::Bucket, "Bucket_Eraser_Panel", P::on, "", true, false, -1},
        {"Button_Eraser", Tool::Eraser, "Bucket_Eraser_Panel", P::on, "", true, false, -1},
        {"Button_Spray", Tool::Spray, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Katana", Tool::None, "", P::unchanged, "", true, false, -1},
        {"Button_Blot", Tool::Blot, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Pistol", Tool::Pistol, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Gun", Tool::Gun, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_MachineGun", Tool::MachineGun, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_MagicStick", Tool::MagicStick, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Toy", Tool::Toy, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_MedInstrument", Tool::MedInstrument, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_HalloweenItem", Tool::HalloweenItem, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Candy", Tool::Candy, "Spray_Katana_Panel", P::on, "", true, false, -1},
        {"Button_Stamp", Tool::Stamp, "Stamp_Panel", P::on, "Stamp_Panel_Items", false, true, -1},
        {"Button_Sticker", Tool::Sticker, "Stamp_Panel", P::off, "Sticker_Panel_Items_Colorful", false, true, -1},
        {"Button_StickerWhite", Tool::Sticker, "StickerTypePanel", P::off, "Sticker_Panel_Items_White", false, true,
         -1},
        {"Button_StickerColorful", Tool::Sticker, "StickerTypePanel", P::off, "Sticker_Panel_Items_Colorful", false,
         true, -1},
        {"Button_SizeSmall", Tool::None, "", P::unchanged, "", false, false, -1},
        {"Button_SizeMedium", Tool::None, "", P::unchanged, "", false, false, -1},
        {"Button_SizeBig", Tool::None, "", P::unchanged, "", false, false, -1},
    };
    return rows;
}

TEST_F(GameButtonsTest, EveryRowOfTheDispatchTableActsAndIsRefusedWhileItsPanelSlidesIn) {
    Build();
    // A row added to the dispatch table without a case here stops the test at once. Only the
    // counts are compared; the names are exercised by the taps below.
    ASSERT_EQ(RowCases().size(), GameButtons::DispatchTable().size());
    auto* red = engine::GameObject::Find("Button_Color_Red")->GetComponent<engine::Button>();
    for (const RowCase& row : RowCases()) {
        for (const bool refused : {false, true}) {
            if (refused && row.refusedWhile[0] == '\0') continue;
            SCOPED_TRACE(std::string(row.name) + (refused ? " refused" : ""));
            // Panels left open by the previous row could refuse this one or pass for its result,
            // so they are closed before the states under test are set.
            HideEveryPanel();
            Panel("ButtonColorPickerPanel")->currentPanelState = PanelAlign::PanelState::shownNow;
            if (refused) Panel(row.refusedWhile)->currentPanelState = PanelAlign::PanelState::show;
            // Animators and the red button are switched on again, since an earlier row may have
            // turned them off and the expectations below assume they start enabled.
            for (engine::Animator* a : family) a->SetEnabled(true);
            red->SetInteractable(true);
            painter->tool = Tool::None;
            // The flag starts opposite to the expected result, so a tap that does nothing cannot
            // pass: a row with P::on starts at false, one with P::off at true. For P::unchanged it
            // starts at true and has to remain so.
            const bool paintBefore = row.paint != PaintAfter::on;
            painter->paint = paintBefore;
            Nuvik::SoundEffectsController::StopAll();

            Tap(row.name);

            EXPECT_TRUE(Anim(row.name)->scaleDown) << "the button animates either way";
            EXPECT_TRUE(ClickPlaying()) << "and clicks";
            // Refusal stops the action but not the feedback: animation and click were checked
            // above for both passes, while tool, painting and the open picker panel must be as
            // they were.
            if (refused) {
                EXPECT_EQ(painter->tool, Tool::None);
                EXPECT_EQ(painter->paint, paintBefore);
                EXPECT_EQ(Panel("ButtonColorPickerPanel")->currentPanelState, PanelAlign::PanelState::shownNow);
                continue;
            }
            EXPECT_EQ(painter->tool, row.tool);
            EXPECT_EQ(painter->paint, row.paint == PaintAfter::unchanged ? paintBefore : row.paint == PaintAfter::on);
            if (row.shows[0] != '\0') {
                EXPECT_TRUE(Shown(row.shows));
            }
            EXPECT_EQ(Panel("ButtonColorPickerPanel")->currentPanelState,
                      row.hidesAll ? PanelAlign::PanelState::hide : PanelAlign::PanelState::shownNow);
            EXPECT_EQ(red->interactable(), !row.colourOff);
            if (row.familyAwake >= 0) {
                // Exactly one animator may remain enabled. For Button_Bucket_Eraser, familyAwake
                // is 2, so indices 0, 1 and 3 must be off.
                for (int i = 0; i < 4; ++i) EXPECT_EQ(family[i]->enabled(), i == row.familyAwake) << i;
            } else {
                for (int i = 0; i < 4; ++i) EXPECT_TRUE(family[i]->enabled()) << i;
            }
        }
    }
}

// Stamp_Panel would refuse the sticker button while sliding in, so it is put at rest in shownNow,
// which lets the tap through and still leaves something to close.
TEST_F(GameButtonsTest, TheStickerRowsHideOnlyTheirPanels) {
    Build();
    for (const char* name : {"Stamp_Panel", "Sticker_Panel_Items_White", "StickerTypePanel"}) {
        Panel(name)->currentPanelState = PanelAlign::PanelState::shownNow;
    }
    Tap("Button_Sticker");
    EXPECT_EQ(Panel("Stamp_Panel")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_EQ(Panel("Sticker_Panel_Items_White")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_EQ(Panel("StickerTypePanel")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_TRUE(Shown("Sticker_Panel_Items_Colorful"));

    // Sticker_Panel_Items_Colorful is still open from the first tap, so both sticker lists have to
    // close now. Stamp_Panel_Items is already open and must stay so, although the same tap closes
    // other panels.
    Panel("Sticker_Panel_Items_White")->currentPanelState = PanelAlign::PanelState::shownNow;
    Panel("Stamp_Panel_Items")->currentPanelState = PanelAlign::PanelState::shownNow;
    Tap("Button_Stamp");
    EXPECT_EQ(Panel("Sticker_Panel_Items_White")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_EQ(Panel("Sticker_Panel_Items_Colorful")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_EQ(Panel("Stamp_Panel")->currentPanelState, PanelAlign::PanelState::hide);
    EXPECT_TRUE(Shown("Stamp_Panel_Items"));
}

// Kept as the game has it: the small button sets the width 7, while its tick goes to the entry of
// size 10, the width the scene starts with.
TEST_F(GameButtonsTest, TheSizeButtonsSetTheWidthAndMoveTheTickAndTheSmallOneSetsSeven) {
    Build();
    // Reads the tick's own active flag rather than its visibility in the hierarchy, so the answer
    // does not depend on whether the size panel is open. The entry and its imgOK child must exist,
    // as the lookups are dereferenced unchecked.
    auto tick = [this](const char* entry) {
        return sizePanel->transform().Find(entry)->Find("imgOK")->gameObject().activeSelf();
    };
    struct Case {
        const char* button;
        float width;
        const char* ticked;
    };
    // The cases share one scene, so each tap also has to clear the tick set by the one before it.
    // The inner loop checks the three entries, not just the new one.
    for (const Case c :
         {Case{"Button_SizeBig", 25, "Button_SizeBigTick"}, Case{"Button_SizeMedium", 17, "Button_SizeMediumTick"},
          Case{"Button_SizeSmall", 7, "Button_SizeSmallTick"}}) {
        SCOPED_TRACE(c.button);
        // A non-zero point is stored first, otherwise the reset to the origin would not show.
        painter->dragEnd = {3, 3};
        Tap(c.button);
        EXPECT_EQ(painter->brush.width, c.width);
        EXPECT_EQ(painter->dragEnd, Vector2(0, 0));
        for (const char* entry : {"Button_SizeSmallTick", "Button_SizeMediumTick", "Button_SizeBigTick"}) {
            EXPECT_EQ(tick(entry), std::string(entry) == c.ticked) << entry;
        }
    }
}

TEST_F(GameButtonsTest, ATapOverTwoButtonsDispatchesBothInQueryOrderAndAFreshGroupPanelRefusesItsTool) {
    Build();
    // The size button lies nearer to the camera, so the query returns it first.
    Button("Button_SizeBig", {0, -3}, -1.0f);
    Button("Button_Pencil", {0, -3}, 0.0f);
    tw().ClearLogs();
    // The tap goes by position because the scene already has its own buttons with these names
    // elsewhere. Width and tool both change, which proves that the first hit does not end the
    // dispatch.
    TapAt({0, -3});
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "Hits count: 2"));
    EXPECT_EQ(painter->brush.width, 25.0f);
    EXPECT_EQ(painter->tool, Tool::Brush);

    // The group button first: it shows its panel, which refuses the pencil of the same tap.
    Button("Button_Pencil_Line", {2, -3}, -1.0f);
    Button("Button_Pencil", {2, -3}, 0.0f);
    painter->tool = Tool::None;
    TapAt({2, -3});
    EXPECT_TRUE(Shown("Pencil_Line_Panel"));
    EXPECT_EQ(painter->tool, Tool::None);
}

// These objects carry names that are not in the row table, so what catches them is the component
// attached to each.
TEST_F(GameButtonsTest, TheComponentRowsCatchColourStampAndStickerItems) {
    Build();
    engine::GameObject* colour = Button("Colour_Blue", {0, -3});
    colour->AddComponent<ColorItem>();
    engine::GameObject* stamp = Button("StampThumb", {1, -3});
    stamp->AddComponent<PaintStampPanelItem>()->stampName = "Heart";
    engine::GameObject* sticker = Button("StickerThumb", {2, -3});
    auto* thumb = sticker->AddComponent<StickerItem>();
    // The template's name, TestSticker, differs from the thumbnail's object name, and that lets
    // placed() below tell a placed sticker from the thumbnail it came from.
    thumb->RecieveParams_Panel(engine::Template::FromJson(
        {{"name", "TestSticker"},
         {"components", {{{"type", "StickerItem"}}, {{"type", "BoxCollider2D"}, {"fields", {{"size", {1.0, 1.0}}}}}}}},
        "TestSticker"));
    StepFrames(1);
    painter->tool = Tool::None;

    TapAt({0, -3});
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "collider ColorItem"));
    // A colour item is caught and logged, yet the tap selects no tool.
    EXPECT_EQ(painter->tool, Tool::None);

    Panel("StickerTypePanel")->currentPanelState = PanelAlign::PanelState::show;
    TapAt({1, -3});
    EXPECT_EQ(painter->tool, Tool::None) << "refused while the sticker type panel slides in";
    Panel("StickerTypePanel")->currentPanelState = PanelAlign::PanelState::shownNow;
    // Painting is switched on first so that the stamp item turning it off can be seen;
    // Button_Stamp in the row table turns it on instead.
    painter->paint = true;
    Panel("All_Tools_Panel")->currentPanelState = PanelAlign::PanelState::shownNow;
    TapAt({1, -3});
    EXPECT_EQ(painter->tool, Tool::Stamp);
    EXPECT_FALSE(painter->paint);
    EXPECT_EQ(Panel("All_Tools_Panel")->currentPanelState, PanelAlign::PanelState::hide);

    // Counts stickers by object name. The thumbnail is a StickerItem as well, but its object is
    // called StickerThumb and so does not count.
    auto placed = [] {
        int n = 0;
        for (StickerItem* s : engine::Object::FindObjectsOfType<StickerItem>(false)) {
            n += s->gameObject().name() == "TestSticker" ? 1 : 0;
        }
        return n;
    };
    Panel("Sticker_Panel_Items_Colorful")->currentPanelState = PanelAlign::PanelState::show;
    Panel("Sticker_Panel_Items_White")->currentPanelState = PanelAlign::PanelState::show;
    TapAt({2, -3});
    EXPECT_EQ(placed(), 0) << "refused while both sticker lists slide in";
    // One list at rest is enough to lift the refusal, although the colourful one is still in its
    // sliding state. The accepted tap then closes that one too.
    Panel("Sticker_Panel_Items_White")->currentPanelState = PanelAlign::PanelState::shownNow;
    TapAt({2, -3});
    EXPECT_EQ(placed(), 1);
    EXPECT_EQ(Panel("Sticker_Panel_Items_Colorful")->currentPanelState, PanelAlign::PanelState::hide);
}

TEST_F(GameButtonsTest, AMissingRefusingPanelCountsAsNotSlidingIn) {
    Build();
    engine::Object::Destroy(&Panel("Pencil_Line_Panel")->gameObject());
    // The fixture's entry is removed along with the panel, so that panels does not go on naming a
    // destroyed object.
    panels.erase("Pencil_Line_Panel");
    StepFrames(1);
    Tap("Button_Pencil");
    EXPECT_EQ(painter->tool, Tool::Brush);
    tw().ClearLogs();
    // Choosing the tool works without the panel, but the group button has to show it, and that
    // failure is reported as an error carrying the panel's name.
    Tap("Button_Pencil_Line");
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "Панель с таким именем не найдена: Pencil_Line_Panel"));
}

// One reading of the abort: none of the tap's hits is dispatched and none is set down.
TEST_F(GameButtonsTest, InTheFunModeATapOverTheMenuSkipOrClearButtonDispatchesNothing) {
    for (const char* abort : {"SkipButton", "MenuButton", "ClearButton"}) {
        // The Clear mode is the control: the same overlapping buttons and the same tap, but there
        // the pencil must be picked.
        for (const PaintMode mode : {PaintMode::Fun, PaintMode::Clear}) {
            SCOPED_TRACE(std::string(abort) + (mode == PaintMode::Fun ? " fun" : " clear"));
            Build(mode);
            Button(abort, {0, -3}, -1.0f);
            Button("Button_Pencil", {0, -3}, 0.0f);
            StepFrames(1);
            painter->tool = Tool::None;
            tw().ClearLogs();
            TapAt({0, -3});
            const bool fun = mode == PaintMode::Fun;
            EXPECT_EQ(tw().CountLogs(engine::LogType::Log, "Button abort"), fun ? 1 : 0);
            EXPECT_EQ(painter->tool, fun ? Tool::None : Tool::Brush);
            for (const char* name : {abort, "Button_Pencil"}) {
                engine::GameObject* go = nullptr;
                // The objects are looked up among the colliders at the tapped point, because a
                // search by the name Button_Pencil could return the scene's own button, which this
                // tap never touched.
                for (engine::Collider2D* c : engine::Physics2D::OverlapPointAll({0, -3})) {
                    if (c->gameObject().name() == name) go = &c->gameObject();
                }
                ASSERT_NE(go, nullptr);
                EXPECT_EQ(go->GetComponent<ButtonAnimation>()->scaleDown, !fun) << name;
                // The press enlarged both buttons before the release was aborted, so in the Fun
                // mode scaleUp is still set. In the Clear mode the release sets both down.
                EXPECT_EQ(go->GetComponent<ButtonAnimation>()->scaleUp, fun) << name << " stays pressed";
            }
            TearDown();
            SetUp();
        }
    }
}

TEST_F(GameButtonsTest, DuringATutorialPressesAndReleasesDoNothing) {
    Build();
    buttons->isTutorial = true;
    painter->tool = Tool::None;
    painter->paint = false;
    Nuvik::SoundEffectsController::StopAll();
    Tap("Button_Pencil");
    EXPECT_EQ(painter->tool, Tool::None);
    EXPECT_FALSE(Anim("Button_Pencil")->scaleUp);
    EXPECT_FALSE(ClickPlaying());
    // Outside a tutorial such a press brings painting back after a tenth of a second. Waiting 0.2
    // seconds goes well past that, so a return queued by mistake would be noticed.
    Down({0, -4});  // empty space
    StepSeconds(0.2);
    EXPECT_FALSE(painter->paint) << "no delayed return to painting either";
}

TEST_F(GameButtonsTest, APressOnEmptySpaceTurnsTheColoursOnAndPaintingOnATenthOfASecondLater) {
    Build();
    buttons->ColorPanelStatus(false);
    auto* red = engine::GameObject::Find("Button_Color_Red")->GetComponent<engine::Button>();
    EXPECT_FALSE(red->interactable());
    EXPECT_FALSE(colorPanel->GetComponent<engine::ScrollRect>()->enabled());
    // These calls leave painting off and flags raised, which gives the press something to undo.
    // The flags are checked together once the delay is over.
    buttons->OnColorPicker();
    buttons->OnQuitDialog();
    buttons->ScrollItem_OnDoDrag_Start();
    EXPECT_FALSE(painter->paint);
    painter->dragEnd = {4, 4};
    Down({0, -4});
    // The colours come back with the press itself, before time is advanced; only painting and the
    // flags wait.
    EXPECT_TRUE(red->interactable());
    EXPECT_TRUE(colorPanel->GetComponent<engine::ScrollRect>()->enabled());
    StepSeconds(0.05);
    EXPECT_FALSE(painter->paint);
    EXPECT_TRUE(buttons->isDragNow);
    // The steps add up to 0.11 seconds, just past the delay of 0.1, while the check at 0.05 falls
    // before it.
    StepSeconds(0.06);
    EXPECT_TRUE(painter->paint);
    EXPECT_FALSE(buttons->isDragNow || buttons->isColorPanel || buttons->isQuitDialog);
    EXPECT_EQ(painter->dragEnd, Vector2(0, 0));
}

TEST_F(GameButtonsTest, TheDelayedReturnToPaintingNeverFiresAfterTheControlsAreGone) {
    Build();
    painter->paint = false;
    Down({0, -4});
    // The controls go while the return to painting is still pending. Half a second is five times
    // the delay, so a callback that outlived its owner would have set painter->paint by then.
    engine::Object::Destroy(&buttons->gameObject());
    StepSeconds(0.5);
    EXPECT_FALSE(painter->paint);
    EXPECT_EQ(GameButtons::instance.get(), nullptr);
}

// The cases differ in one call made on the controls. With none the release closes the open panel;
// after a list drag, the colour picker or the quit dialog it must leave it at rest.
TEST_F(GameButtonsTest, ADragClosesThePanelsUnlessAListThePickerOrTheQuitDialogIsInUse) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the cases capture nothing and take
        // the controls as their argument.
        void (*set)(GameButtons&);
        bool hides;
    };
    for (const Case c : {Case{"stroke", [](GameButtons&) {}, true},
                         Case{"list drag", [](GameButtons& g) { g.ScrollItem_OnDoDrag_Start(); }, false},
                         Case{"colour picker", [](GameButtons& g) { g.OnColorPicker(); }, false},
                         Case{"quit dialog", [](GameButtons& g) { g.OnQuitDialog(); }, false}}) {
        SCOPED_TRACE(c.what);
        Build();
        Panel("Spray_Katana_Panel")->currentPanelState = PanelAlign::PanelState::shownNow;
        buttons->ColorPanelStatus(false);
        c.set(*buttons);
        Down({0, -4});
        c.set(*buttons);  // the press on empty space queued a return to painting; the flag stands meanwhile
        // The release lies one unit from the press, beyond the half unit that separates a tap from
        // a drag.
        Up({1, -4});
        EXPECT_EQ(Panel("Spray_Katana_Panel")->currentPanelState,
                  c.hides ? PanelAlign::PanelState::hide : PanelAlign::PanelState::shownNow);
        TearDown();
        SetUp();
    }
}

TEST_F(GameButtonsTest, ListDragsSwitchPaintingOffAndOnAgainOnlyWhileTheControlsAreEnabled) {
    Build();
    // The event is raised on ScrollItem itself, not by a call on the controls, so the change in
    // the flag shows that they are listening.
    ScrollItem::OnDoDrag_Start();
    EXPECT_TRUE(buttons->isDragNow);
    EXPECT_FALSE(painter->paint);
    // The end of a list drag does not restore painting at once. It takes the same tenth of a
    // second: still off at 0.05, on again at 0.11.
    ScrollItem::OnDoDrag_End();
    StepSeconds(0.05);
    EXPECT_FALSE(painter->paint);
    StepSeconds(0.06);
    EXPECT_TRUE(painter->paint);
    EXPECT_FALSE(buttons->isDragNow);

    // Once disabled, the controls must no longer react to the event, so the flag and painting keep
    // the values they had after the previous drag ended.
    buttons->SetEnabled(false);
    ScrollItem::OnDoDrag_Start();
    EXPECT_FALSE(buttons->isDragNow);
    EXPECT_TRUE(painter->paint);
}

TEST_F(GameButtonsTest, SetColorCopiesTheColourOrLeavesItToTheStickerTool) {
    Build();
    engine::GameObject* blue = engine::GameObject::Create("Button_Color_Blue");
    blue->AddComponent<ColorItem>()->col = engine::Color(0, 0, 1, 1);
    StepFrames(1);
    // Called through the registry with an object's name as text, whereas the direct call below
    // passes the ColorItem itself. The text therefore has to be resolved to the blue object's
    // component.
    engine::TypeRegistry::Instance().Find("GameButtons")->Invoke(*buttons, "SetColor", "Button_Color_Blue");
    EXPECT_EQ(painter->col, engine::Color(0, 0, 1, 1));
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "SetColor: ColorPanel"));

    painter->tool = Tool::Sticker;
    // The colour is put back to red first; it is blue from the call above, so a wrong copy would
    // otherwise go unseen.
    painter->col = engine::Color(1, 0, 0, 1);
    buttons->SetColor(blue->GetComponent<ColorItem>());
    EXPECT_EQ(painter->col, engine::Color(1, 0, 0, 1));
}

// The operations are called directly, without a tap. Those for stamps and stickers also turn the
// colour buttons off, the same result the row table expects from Button_Stamp and the sticker
// buttons.
TEST_F(GameButtonsTest, TheSceneBoundPanelOperationsShowTheirPanels) {
    Build();
    struct Case {
        void (*op)(GameButtons&);
        const char* panel;
        bool colourOff;
    };
    auto* red = engine::GameObject::Find("Button_Color_Red")->GetComponent<engine::Button>();
    const std::vector<Case> cases = {
        {[](GameButtons& g) { g.ShowColorPicker(); }, "ButtonColorPickerPanel", false},
        {[](GameButtons& g) { g.ShowSizePicker(); }, "Button_SizePanel", false},
        {[](GameButtons& g) { g.ShowStampsPanel(); }, "Stamp_Panel_Items", true},
        {[](GameButtons& g) { g.ShowStickersWhitePanel(); }, "Sticker_Panel_Items_White", true},
        {[](GameButtons& g) { g.ShowStickersColorPanel(); }, "Sticker_Panel_Items_Colorful", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        HideEveryPanel();
        Panel("All_Tools_Panel")->currentPanelState = PanelAlign::PanelState::shownNow;
        // The red button is switched on again for each case, because the stamp and sticker
        // operations leave it off and the cases share one scene.
        red->SetInteractable(true);
        c.op(*buttons);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(Panel("All_Tools_Panel")->currentPanelState, PanelAlign::PanelState::hide);
        EXPECT_EQ(red->interactable(), !c.colourOff);
    }
}

}  // namespace
}  // namespace zp_tests
