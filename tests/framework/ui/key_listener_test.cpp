/*
 * Injects key presses into a framework world and checks which of them KeyListener passes to its
 * handlers. The key list, the event and the agent component are static members, so every caller
 * adds to the same list and hears the same keys. A press needs stepped frames to be noticed, and
 * the agent is enabled only while there is at least one handler and one listed key.
 */
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_hook.h"

#include "../core/framework_world_test.h"
#include "framework/ui/KeyListener.h"

namespace zp_tests {
namespace {

using engine::KeyCode;
using Nuvik::KeyListener;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Records the keys it hears.
struct KeyRecorder {
    std::vector<KeyCode> heard;
    void Hear(KeyCode key) { heard.push_back(key); }
    // Makes a new handler at each call. Handlers bound to the same recorder and method compare
    // equal, which is why -= can remove one added earlier. The recorder must live as long as it is
    // subscribed.
    KeyListener::Handler Handler() { return KeyListener::Handler::Bind<&KeyRecorder::Hear>(this); }
};

class KeyListenerTest : public FrameworkWorldTest {
protected:
    void SetUp() override {
        FrameworkWorldTest::SetUp();
        // Input is attached to the world, so the base SetUp has to run first.
        engine::AttachInput(tw().world());
    }
    // One frame sees the key down and the next sees it released; without the second a later press
    // of the same key would not count as new.
    void Press(KeyCode key) {
        engine::Input::InjectKey(key, true);
        tw().StepFrames(1);
        engine::Input::InjectKey(key, false);
        tw().StepFrames(1);
    }
    // The agent does not exist before the first handler is added, so its presence is tested before
    // it is used.
    static bool Enabled() { return KeyListener::IsPresent(KeyListener::agent) && KeyListener::agent->enabled(); }
};

TEST_F(KeyListenerTest, TheBackKeyIsListedFromTheStartAndAHandlerHearsItOncePerPress) {
    EXPECT_THAT(KeyListener::keys_to_check, ElementsAre(KeyCode::Escape));
    KeyRecorder r;
    KeyListener::AddKey(KeyCode::Escape, r.Handler());
    EXPECT_THAT(KeyListener::keys_to_check, ElementsAre(KeyCode::Escape)) << "a listed key is not added twice";
    Press(KeyCode::Escape);
    Press(KeyCode::Space);
    EXPECT_THAT(r.heard, ElementsAre(KeyCode::Escape));
}

TEST_F(KeyListenerTest, HandlersHearEveryListedKeyAndFilterThemselves) {
    KeyRecorder back, other;
    KeyListener::AddKey(KeyCode::Escape, back.Handler());
    KeyListener::AddKey(KeyCode::Space, other.Handler());
    Press(KeyCode::Space);
    Press(KeyCode::Escape);
    // AddKey does not tie a handler to its key: it extends the shared list and subscribes to the
    // shared event.
    EXPECT_THAT(back.heard, ElementsAre(KeyCode::Space, KeyCode::Escape));
    EXPECT_THAT(other.heard, ElementsAre(KeyCode::Space, KeyCode::Escape));
}

TEST_F(KeyListenerTest, TheComponentIsEnabledOnlyWhileItHasAHandlerAndKeys) {
    KeyRecorder r;
    EXPECT_FALSE(KeyListener::IsPresent(KeyListener::agent)) << "nothing is created before a handler";
    KeyListener::OnKeyPressed += r.Handler();
    EXPECT_TRUE(Enabled());
    KeyListener::RemoveKey(KeyCode::Escape);
    EXPECT_FALSE(Enabled());
    // This press, with no key listed, and the later one, with no handler left, must both go
    // unheard; the check at the end covers both.
    Press(KeyCode::Escape);
    KeyListener::AddKey(KeyCode::Escape);
    EXPECT_TRUE(Enabled());
    KeyListener::OnKeyPressed -= r.Handler();
    EXPECT_FALSE(Enabled());
    Press(KeyCode::Escape);
    EXPECT_THAT(r.heard, IsEmpty());
}

TEST_F(KeyListenerTest, AHandlerThatRemovesTheNextKeyWhileItRunsIsSafe) {
    KeyRecorder r;
    KeyListener::AddKey(KeyCode::Space, r.Handler());
    KeyListener::OnKeyPressed += KeyListener::Handler(this, [](KeyCode) { KeyListener::RemoveKey(KeyCode::Space); });
    // Both keys go down in the same frame and Escape comes first in the list. Its handler removes
    // Space while the listener is still going through the keys, so the recorder hears Escape
    // alone.
    engine::Input::InjectKey(KeyCode::Escape, true);
    engine::Input::InjectKey(KeyCode::Space, true);
    tw().StepFrames(1);
    EXPECT_THAT(r.heard, ElementsAre(KeyCode::Escape)) << "the removed key is not checked any more";
    EXPECT_THAT(KeyListener::keys_to_check, ElementsAre(KeyCode::Escape));
}

}  // namespace
}  // namespace zp_tests
