/*
 * Drives the input state with injected events and checks what a game would read from it in each
 * frame. Injected events wait until Input::BeginFrame() applies them, so a test injects first,
 * begins the frame and then reads touches, keys and mouse. Touches and the mouse can each stand in
 * for the other, and several tests check that this does not loop back or count one press twice.
 * The last tests feed SDL events through SdlInput, which ends in the same state and needs the same
 * BeginFrame() call.
 */
#include "engine/input/input.h"

#include <cstdio>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/sdl_input.h"
#include "engine/log/log.h"

using namespace engine;

namespace {

// Input is static and shared by the whole process, so it is reset on both sides of a test: held
// keys, live touches or changed settings would otherwise reach the next one.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// Gives the phases in the order of Input::touches(). Comparing the whole vector checks the number
// of touches and their phases at once.
std::vector<TouchPhase> Phases() {
    std::vector<TouchPhase> out;
    for (const auto& t : Input::touches()) out.push_back(t.phase);
    return out;
}

}  // namespace

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
    // One step is one frame: its events are injected, the frame begins, and the remaining fields
    // are what must then be read. A step without events still advances the touch, which is how
    // Began becomes Stationary.
    struct Step {
        std::vector<std::pair<TouchEvent, Vector2>> events;
        int count;
        TouchPhase phase;
        Vector2 position;
        // Measured from the position of the frame before, not from the last event. In the third
        // step the touch goes from (10, 20) through (13, 18) to (15, 25), and the delta is (5, 5).
        Vector2 delta;
    };
    // A move to the place where the touch already is counts as Stationary, as in the fourth step.
    // The Up event carries a position too, so the Ended frame still has a delta, here (1, 0). In
    // the last step only the count is compared, because there is no touch left to read.
    const Step steps[] = {
        {{{TouchEvent::Down, {10, 20}}}, 1, TouchPhase::Began, {10, 20}, {0, 0}},
        {{}, 1, TouchPhase::Stationary, {10, 20}, {0, 0}},
        {{{TouchEvent::Move, {13, 18}}, {TouchEvent::Move, {15, 25}}}, 1, TouchPhase::Moved, {15, 25}, {5, 5}},
        {{{TouchEvent::Move, {15, 25}}}, 1, TouchPhase::Stationary, {15, 25}, {0, 0}},
        {{{TouchEvent::Up, {16, 25}}}, 1, TouchPhase::Ended, {16, 25}, {1, 0}},
        {{}, 0, TouchPhase::Began, {}, {}},
    };
    int frame = 0;
    for (const auto& step : steps) {
        for (const auto& [kind, pos] : step.events) Input::InjectTouch(7, kind, pos);
        Input::BeginFrame();
        ASSERT_EQ(Input::touchCount(), step.count) << "frame " << frame;
        if (step.count == 1) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.phase, step.phase) << "frame " << frame;
            EXPECT_EQ(t.position, step.position) << "frame " << frame;
            EXPECT_EQ(t.deltaPosition, step.delta) << "frame " << frame;
            // The id given to the game is numbered from 0 and is not the id 7 that the events
            // carry.
            EXPECT_EQ(t.fingerId, 0);
        }
        ++frame;
    }
}

// A game that looks once per frame would miss a tap if its start and end fell together. The first
// frame therefore shows Began, already at the last position (6, 5), the end is held back for the
// second frame, and the third frame is empty.
TEST_F(InputTest, AQuickTapInsideOneFrameStillBeginsThenEnds) {
    Input::InjectTouch(1, TouchEvent::Down, {5, 5});
    Input::InjectTouch(1, TouchEvent::Move, {6, 5});
    Input::InjectTouch(1, TouchEvent::Up, {6, 5});
    Input::BeginFrame();
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Began});
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(6, 5));
    Input::BeginFrame();
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Ended});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingerIdsAreTheLowestFreeNumbersInBeginOrder) {
    Input::InjectTouch(100, TouchEvent::Down, {1, 1});
    Input::InjectTouch(200, TouchEvent::Down, {2, 2});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The finger is still listed as Ended in the frame that handles its Up event, so its id 0
    // becomes free only with the next frame. That is why the new finger goes down after one more
    // BeginFrame().
    Input::InjectTouch(100, TouchEvent::Up, {1, 1});
    Input::BeginFrame();
    Input::InjectTouch(300, TouchEvent::Down, {3, 3});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Index and finger id are different things: finger 200 moves up to index 0 but keeps id 1,
    // while finger 300 is added behind it at index 1 with the freed id 0. Code that follows a
    // touch over several frames must go by fingerId.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "the freed id is taken again";
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::InjectTouch(200, TouchEvent::Cancel, {2, 2});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);

    Input::SetMultiTouchEnabled(false);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputTest, TheLeftMouseButtonActsAsTheFirstTouch) {
    // The position is set before the button goes down, because a button event has no position of
    // its own and the touch begins where the mouse is.
    Input::InjectMousePosition({50, 60});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0) << "moving without a press makes no touch";
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));

    Input::InjectMouseButton(0, true);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60));
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse0));

    Input::InjectMousePosition({70, 60});
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // The release gives one frame with an Ended touch and GetMouseButtonUp, and the touch is gone
    // in the frame after it, just as with a finger.
    Input::InjectMouseButton(0, false);
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // The right button is no touch; with the emulation off the left one is none either.
    Input::InjectMouseButton(1, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(1));
    Input::SetMouseActsAsTouch(false);
    Input::InjectMouseButton(0, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// The finger must have its own frame before the press. The count then stays at 1, and the type
// Direct shows that the touch left is the finger, since a touch made from the mouse has the type
// Indirect.
TEST_F(InputTest, NoMouseTouchStartsWhileARealFingerIsDown) {
    Input::InjectTouch(9, TouchEvent::Down, {1, 1});
    Input::BeginFrame();
    Input::InjectMouseButton(0, true);
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).type, TouchType::Direct);
}

TEST_F(InputTest, TheFirstRealTouchDrivesTheMouseButton) {
    Input::InjectTouch(4, TouchEvent::Down, {30, 40});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    Input::InjectTouch(5, TouchEvent::Down, {90, 90});  // a second finger does not move the mouse
    Input::InjectTouch(4, TouchEvent::Move, {35, 40});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(35, 40, 0));
    Input::InjectTouch(4, TouchEvent::Up, {35, 41});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The two touches are finger 4, in its Ended frame, and finger 5, which is still down. If the
    // simulated left button made a touch of its own, there would be three.
    EXPECT_EQ(Input::touchCount(), 2) << "the mouse touch is not made from a simulated button";
}

// Down and up are true only in the frame in which the change is applied, while GetKey tells
// whether the key is held once the events of that frame are done.
TEST_F(InputTest, KeysReportDownHeldAndUpInTheirFrames) {
    Input::InjectKey(KeyCode::Escape, true);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::InjectKey(KeyCode::Escape, true);  // a repeat changes nothing
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    Input::InjectKey(KeyCode::Escape, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Press and release inside one frame.
    Input::InjectKey(KeyCode::F12, true);
    Input::InjectKey(KeyCode::F12, false);
    Input::BeginFrame();
    // Both edges are kept although the key is already up again, so a quick press is not lost. Code
    // that asks only GetKey would not see it.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F12));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::F12));
    EXPECT_FALSE(Input::GetKey(KeyCode::F12));

    // Focus loss releases held keys and cancels touches.
    Input::InjectKey(KeyCode::Space, true);
    Input::InjectTouch(1, TouchEvent::Down, {0, 0});
    Input::BeginFrame();
    // This waits for BeginFrame() like the other events, so the release and the cancel can be read
    // in a normal frame.
    Input::InjectReleaseAll();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(Phases(), std::vector<TouchPhase>{TouchPhase::Canceled});
}

// A bad index gives a Touch and a logged error. Its fingerId 0 is also the id of a real first
// finger, so a caller has to check touchCount() beforehand and cannot tell from the result.
TEST_F(InputTest, GetTouchOutOfRangeIsLogged) {
    LogCapture logs;
    Touch t = Input::GetTouch(3);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(logs.Contains(LogType::Error, "index 3 is out of bounds"));
}

// Pins the numbers as well as the names, so reordering the enum or inserting a key without an
// explicit value shows up here. Letters have the code of the lowercase character, so A is 97.
TEST(KeyCode, UsesTheGamesNumbering) {
    struct Case {
        KeyCode key;
        int value;
        const char* name;
    };
    const Case cases[] = {{KeyCode::Escape, 27, "Escape"},
                          {KeyCode::Space, 32, "Space"},
                          {KeyCode::Return, 13, "Return"},
                          {KeyCode::Backspace, 8, "Backspace"},
                          {KeyCode::A, 97, "A"},
                          {KeyCode::Z, 122, "Z"},
                          {KeyCode::Alpha0, 48, "Alpha0"},
                          {KeyCode::Alpha9, 57, "Alpha9"},
                          {KeyCode::F1, 282, "F1"},
                          {KeyCode::F12, 293, "F12"},
                          {KeyCode::UpArrow, 273, "UpArrow"},
                          {KeyCode::DownArrow, 274, "DownArrow"},
                          {KeyCode::RightArrow, 275, "RightArrow"},
                          {KeyCode::LeftArrow, 276, "LeftArrow"},
                          {KeyCode::Mouse0, 323, "Mouse0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.key), c.value) << c.name;
        EXPECT_EQ(EnumNames<KeyCode>::Name(c.key), c.name);
    }
}

// Several SDL keys may share one code: both Escape and the Back key give Escape. A key without a
// counterpart, such as volume up, gives None.
TEST(SdlInput, TranslatesSdlKeysToTheGamesCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
                          {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},
                          {SDLK_0, KeyCode::Alpha0},      {SDLK_SPACE, KeyCode::Space},
                          {SDLK_RETURN, KeyCode::Return}, {SDLK_BACKSPACE, KeyCode::Backspace},
                          {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
                          {SDLK_UP, KeyCode::UpArrow},    {SDLK_LEFT, KeyCode::LeftArrow},
                          {SDLK_KP_5, KeyCode::Keypad5},  {SDLK_LSHIFT, KeyCode::LeftShift},
                          {SDLK_VOLUMEUP, KeyCode::None}};
    for (const auto& c : cases) EXPECT_EQ(SdlInput::TranslateKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST_F(InputTest, ReturnAndBackspaceInAWindowAreTypedTextAsWellAsKeys) {
    SdlInput sdl;
    // Builds a key event as SDL would send it. A nonzero repeat marks an event that comes from
    // holding the key, with no release in between.
    auto key = [&](SDL_Keycode sym, bool down, int repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.repeat = static_cast<Uint8>(repeat);
        EXPECT_TRUE(sdl.HandleEvent(e));
    };
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof typed.text.text, "48");
    EXPECT_TRUE(sdl.HandleEvent(typed));
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, true, 1);  // held: repeats delete too
    key(SDLK_BACKSPACE, false);
    key(SDLK_RETURN, true);
    key(SDLK_RETURN, true, 1);  // a held Return submits once
    key(SDLK_RETURN, false);
    key(SDLK_KP_ENTER, true);
    Input::BeginFrame();
    // The text event gives "48", Backspace adds one \b for the press and one for the repeat, and
    // Return and the keypad Enter add one \n each. The \b characters stay in the string, so it is
    // up to the reader to delete text for them.
    EXPECT_EQ(Input::inputString(), "48\b\b\n\n");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
}

TEST_F(InputTest, SdlEventsBecomeBottomLeftScreenInput) {
    SdlInput sdl;
    // SDL counts y downwards from the top and Input counts it upwards from the bottom, so the
    // height is needed to turn it over. Finger positions come as fractions of the screen and need
    // both sizes.
    sdl.SetScreenSize(200, 100);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;  // top row
    EXPECT_TRUE(sdl.HandleEvent(e));
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 5;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    EXPECT_TRUE(sdl.HandleEvent(f));
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEMOTION;
    // SDL also sends mouse events made from touches, marked with this id. They are accepted but
    // dropped, because the finger event already reports the same touch; otherwise the mouse would
    // end up at x 199.
    synthetic.motion.which = SDL_TOUCH_MOUSEID;
    synthetic.motion.x = 199;
    EXPECT_TRUE(sdl.HandleEvent(synthetic));
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_AC_BACK;
    EXPECT_TRUE(sdl.HandleEvent(k));
    Input::BeginFrame();

    // Row 0 of 100 becomes 100 - 1 - 0 = 99. The finger that came later does not move the mouse
    // either.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 99, 0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    ASSERT_EQ(Input::touchCount(), 2) << "the press came before the finger, so it made a touch too";
    EXPECT_EQ(Input::GetTouch(0).type, TouchType::Indirect);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 99));
    EXPECT_EQ(Input::GetTouch(1).type, TouchType::Direct);
    // The fractions are scaled by the screen size: 0.5 * 200 = 100, and (1 - 0.25) * 100 = 75.
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(100, 75));
}
