// The guide's first-use tutorials, one-line hints, scene-triggered lines and the skip.
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/routines/routine.h"

#include "audio/SoundEffectsController.h"
#include "screens/characters/PlayerController.h"
#include "screens/painter/GameButtons.h"
#include "uikit/Helpers.h"

namespace {

// Seconds between the steps of a tutorial. Opening waits this long before the first line, and the
// list form of TalkDelayed waits it after each phrase.
constexpr double kStepPause = 0.5;
constexpr float kHintDelay = 0.5f;
/// A clip name no language provides: the colour-pick tutorial's silent talk. The localization
/// logs it as not found, and the talk ends within two frames.
const char* const kSilentClip = "qv-silent";

// A key that was never stored reads as 0, so its tutorial or hint counts as not yet seen.
bool Done(std::string_view key) { return engine::PlayerPrefs::GetInt(std::string(key), 0) != 0; }

void MarkDone(std::string_view key) { engine::PlayerPrefs::SetInt(std::string(key), 1); }

}  // namespace

// StopTutorial marks this whole list done at the second skip, so a key left out of it could still
// start its tutorial or hint afterwards. The vector is built on the first call and kept, so the
// returned reference stays valid.
const std::vector<std::string>& GameButtons::kTutorialKeys() {
    static const std::vector<std::string> keys = {
        "PencilLineTutorial", "BucketEraserTutorial",  "SprayKatanaTutorial",   "StampStickerTutorial",
        "ColorPickTutorial",  "MultipencilTutorial",   "LineTutorial",          "StickerTutorial",
        "StampTutorial",      "BucketTutorial",        "EraserTutorial",        "BlotTutorial",
        "PistolTutorial",     "GunTutorial",           "MachineGunTutorial",    "MagicStickTutorial",
        "ToyTutorial",        "MedInstrumentTutorial", "HalloweenItemTutorial", "CandyTutorial"};
    return keys;
}

// ---- Starting ----------------------------------------------------------------------------------

void GameButtons::FollowUp(const Row& row) {
    // A row without a key has nothing to follow up. A row with a routine gets the full tutorial,
    // even if it also carries a hint clip.
    if (row.key.empty()) return;
    if (row.tutorial != nullptr) {
        StartTutorial(row.key, row.tutorial);
    } else {
        StartHint(row.key, row.hintClip);
    }
}

void GameButtons::StartTutorial(std::string_view key, Row::Tutorial routine) {
    // The key is not marked done here. Closing marks it at the end and StopTutorial marks it on a
    // skip, so a tutorial cut short in another way can start again.
    if (!isTutorialsEnabled || Done(key)) return;
    if (isTutorial) {
        // Two tutorial buttons under one tap: the second waits for a later visit.
        engine::Debug::Log("GameButtons: a tutorial runs; \"" + std::string(key) + "\" waits");
        return;
    }
    // StopTutorial needs both of these: the handle to stop the steps, and the name to mark the
    // skipped tutorial done.
    currentTutorialName = std::string(key);
    currentRoutine = StartCoroutine((this->*routine)(), currentTutorialName);
}

void GameButtons::StartHint(std::string_view key, std::string_view clip) {
    // A hint leaves isTutorial, currentRoutine and the skip buttons alone, so it does not block a
    // tutorial from starting.
    if (!isTutorialsEnabled || Done(key)) return;
    (void)StartCoroutine(TalkDelayed(std::string(clip), kHintDelay), "Hint " + std::string(clip));
    // The key is set before the line's delay: leaving the scene in that half second loses the hint.
    MarkDone(key);
}

// ---- Steps -------------------------------------------------------------------------------------

void GameButtons::PlayOn(std::string_view object, std::string_view state) {
    // A missing object or animator costs just the gesture: a warning is logged and the caller goes
    // on, so a tutorial still speaks its lines and reaches Closing.
    engine::GameObject* go = Helpers::Find(object);
    if (go == nullptr) {
        engine::Debug::LogWarning("GameButtons: no object \"" + std::string(object) + "\" for \"" + std::string(state) +
                                  "\"");
        return;
    }
    auto* animator = go->GetComponentInChildren<engine::Animator>(true);
    if (animator == nullptr) {
        engine::Debug::LogWarning("GameButtons: \"" + std::string(object) + "\" has no animator for \"" +
                                  std::string(state) + "\"");
        return;
    }
    animator->Play(state);
}

void GameButtons::Hand(std::string_view object, std::string_view state) { PlayOn(object, state); }

void GameButtons::PlaySkipButtons(std::string_view state) {
    if (engine::Animator* anim = menuSkipButtons.get()) {
        anim->Play(state);
    } else {
        engine::Debug::LogWarning("GameButtons: no skip buttons animator for \"" + std::string(state) + "\"");
    }
}

engine::Routine GameButtons::Talk(std::string clip) {
    // Without a guide the talk ends at once, and a tutorial runs through its hands and pauses
    // unvoiced.
    PlayerController* guide = tibboController.get();
    if (guide == nullptr) {
        engine::Debug::LogWarning("GameButtons: no guide to speak \"" + clip + "\"");
        co_return;
    }
    // The talk runs as a routine of its own, so stopping a tutorial leaves it to StopTalking.
    const engine::RoutineHandle talk = StartCoroutine(guide->IeTalk(clip), "IeTalk " + clip);
    // Polls until the runner no longer reports the talk as running. A null runner also ends the
    // wait, so the caller cannot hang on it.
    co_await engine::WaitUntil([talk] {
        const engine::RoutineRunner* runner = engine::RoutineRunner::Current();
        return runner == nullptr || !runner->IsRunning(talk);
    });
}

engine::Routine GameButtons::Opening() {
    PlaySkipButtons("SkipIn");
    // Set before the pause, so that a second StartTutorial during that half second is turned away.
    isTutorial = true;
    co_await engine::WaitSeconds(kStepPause);
    // Comes after the pause, so sounds begun by the tap or during the half second are cut before
    // the guide's first line.
    Nuvik::SoundEffectsController::StopAll();
}

void GameButtons::Closing(const char* key) {
    // The key passed in must equal the row key that StartTutorial checked. If the two differ, the
    // finished tutorial would start again on the next tap.
    MarkDone(key);
    isTutorial = false;
    PlaySkipButtons("SkipOut");
}

engine::Routine GameButtons::TalkDelayed(std::string phrase, float delay) {
    co_await engine::WaitSeconds(delay);
    co_await Talk(std::move(phrase));
}

engine::Routine GameButtons::TalkDelayed(std::vector<std::string> phrases, float delay) {
    co_await engine::WaitSeconds(delay);
    // The pause follows the last phrase too. With a delay of 1.0 and two phrases the routine takes
    // 1.0 s, the first talk, 0.5 s, the second talk and another 0.5 s.
    for (std::string& phrase : phrases) {
        co_await Talk(std::move(phrase));
        co_await engine::WaitSeconds(kStepPause);
    }
}

// The pointed lines of the tutorials that show their buttons one after another.
constexpr GameButtons::PointedLine kPencilLineLines[] = {
    {"Button_Pencil", "qv-30"}, {"Button_Multipencil", "qv-31"}, {"Button_Line", "qv-32"}};
constexpr GameButtons::PointedLine kBucketEraserLines[] = {{"Button_Bucket", "qv-40"}, {"Button_Eraser", "qv-41"}};
// The second object is Button_Blot, although the tutorial's key says Katana.
constexpr GameButtons::PointedLine kSprayKatanaLines[] = {{"Button_Spray", "qv-44"}, {"Button_Blot", "qv-45"}};
// The sticker button is pointed at before the stamp button, the reverse of the order in the key.
constexpr GameButtons::PointedLine kStampStickerLines[] = {{"Button_Sticker", "qv-48"}, {"Button_Stamp", "qv-49"}};

// For each line in order: the hand shows over its object while the guide speaks it, then half a
// second passes and the hand leaves. The next hand comes in the frame the previous one leaves.
engine::Routine GameButtons::PointAndTalk(std::span<const PointedLine> lines) {
    // The span does not own its lines. The arrays passed in have static storage, so they outlive
    // the waits in this loop; a local array in a caller that ends early would not.
    for (const PointedLine& line : lines) {
        Hand(line.object, "Hand");
        co_await Talk(std::string(line.clip));
        co_await engine::WaitSeconds(kStepPause);
        Hand(line.object, "HandOut");
    }
}

// ---- Tutorials ---------------------------------------------------------------------------------

engine::Routine GameButtons::PencilLineTutorial() {
    co_await Opening();
    co_await PointAndTalk(kPencilLineLines);
    Closing("PencilLineTutorial");
}

engine::Routine GameButtons::BucketEraserTutorial() {
    co_await Opening();
    co_await PointAndTalk(kBucketEraserLines);
    Closing("BucketEraserTutorial");
}

engine::Routine GameButtons::SprayKatanaTutorial() {
    co_await Opening();
    co_await PointAndTalk(kSprayKatanaLines);
    Closing("SprayKatanaTutorial");
}

engine::Routine GameButtons::StampStickerTutorial() {
    co_await Opening();
    co_await PointAndTalk(kStampStickerLines);
    Closing("StampStickerTutorial");
}

engine::Routine GameButtons::ColorPickTutorial() {
    co_await Opening();
    co_await Talk("qv-33");
    co_await engine::WaitSeconds(kStepPause);
    // The silent talk sits between two pauses, so the gap between "qv-33" and "qv-34" is a little
    // over one second.
    co_await Talk(kSilentClip);
    co_await engine::WaitSeconds(kStepPause);
    PlayOn("ColorPanel", "HandUpDown");
    co_await Talk("qv-34");
    co_await engine::WaitSeconds(kStepPause);
    // "HandOut" ends the "HandUpDown" state as well as the plain "Hand" one, so each gesture on an
    // object is closed the same way.
    Hand("ColorPanel", "HandOut");
    co_await Talk("qv-35");
    co_await engine::WaitSeconds(kStepPause);
    Hand("ButtonSize", "Hand");
    co_await Talk("qv-36");
    co_await engine::WaitSeconds(kStepPause);
    Hand("ButtonSize", "HandOut");
    co_await Talk("qv-37");
    Closing("ColorPickTutorial");
}

engine::Routine GameButtons::MultipencilTutorial() {
    co_await Opening();
    // The same two lines and gesture close ColorPickTutorial. The keys are separate, so a player
    // can hear them once in each tutorial.
    Hand("ButtonSize", "Hand");
    co_await Talk("qv-36");
    co_await engine::WaitSeconds(kStepPause);
    Hand("ButtonSize", "HandOut");
    co_await Talk("qv-37");
    Closing("MultipencilTutorial");
}

engine::Routine GameButtons::LineTutorial() {
    co_await Opening();
    // Voice only: no hand is shown, so a skip here has just the talk and the buttons to clear.
    co_await Talk("qv-38");
    co_await engine::WaitSeconds(kStepPause);
    co_await Talk("qv-39");
    Closing("LineTutorial");
}

engine::Routine GameButtons::StickerTutorial() {
    co_await Opening();
    Hand("Sticker_Panel_Items_Colorful", "Hand");
    co_await Talk("qv-50");
    co_await engine::WaitSeconds(kStepPause);
    Hand("Sticker_Panel_Items_Colorful", "HandOut");
    co_await Talk("qv-51");
    co_await engine::WaitSeconds(kStepPause);
    co_await Talk("qv-52");
    co_await engine::WaitSeconds(kStepPause);
    // Object and state share the name "DoubleHand". StopTutorial finds this animator by its
    // object's name, so renaming the object affects both places.
    PlayOn("DoubleHand", "DoubleHand");
    co_await Talk("qv-53");
    co_await engine::WaitSeconds(kStepPause);
    PlayOn("DoubleHand", "DoubleHandOut");
    Closing("StickerTutorial");
}

engine::Routine GameButtons::StampTutorial() {
    co_await Opening();
    co_await Talk("qv-54");
    co_await engine::WaitSeconds(kStepPause);
    Hand("Stamp_Panel_Items", "Hand");
    co_await Talk("qv-55");
    co_await engine::WaitSeconds(kStepPause);
    Hand("Stamp_Panel_Items", "HandOut");
    co_await Talk("qv-56");
    co_await engine::WaitSeconds(kStepPause);
    // The first hand has already left the items panel, so one hand shows at a time.
    Hand("ButtonStamps", "Hand");
    co_await Talk("qv-57");
    co_await engine::WaitSeconds(kStepPause);
    Hand("ButtonStamps", "HandOut");
    Closing("StampTutorial");
}

// ---- Scene-triggered lines and the skip --------------------------------------------------------

engine::Routine GameButtons::StartPhrasesRoutine() {
    // The first line is awaited, but the next two run in a separate routine with its own delay of
    // one second. This routine therefore ends before "qv-17" is spoken.
    co_await TalkDelayed(std::string("qv-15"), 1.0f);
    (void)StartCoroutine(TalkDelayed(std::vector<std::string>{"qv-17", "qv-18"}, 1.0f), "TalkDelayed");
}

void GameButtons::StartPhrases() { (void)StartCoroutine(StartPhrasesRoutine(), "StartPhrases"); }

// No key is checked or set, so each call plays both lines.
void GameButtons::SaveTutorial() {
    (void)StartCoroutine(TalkDelayed(std::vector<std::string>{"qv-66", "qv-67"}, 0.1f), "SaveTutorial");
}

void GameButtons::StopTutorial() {
    PlaySkipButtons("SkipOut");
    // The steps stop first, so that the tutorial cannot start another line or show another hand
    // while the rest is cleared away. The default handle means that no tutorial has been started
    // yet.
    if (currentRoutine != engine::RoutineHandle{}) StopCoroutine(currentRoutine);
    if (PlayerController* guide = tibboController.get()) {
        // Stopping the tutorial's routine does not end the line being spoken, because Talk starts
        // it as a routine of its own.
        guide->StopTalking();
    } else {
        Nuvik::SoundEffectsController::StopAll();
    }
    // Closing is not reached after a skip, so its work is repeated here: the flag is cleared and
    // the key is marked done.
    isTutorial = false;
    if (!currentTutorialName.empty()) MarkDone(currentTutorialName);
    // The skip can come at any step, so the hand on show is not known. Each active animator on an
    // object with one of the two names is sent out.
    for (engine::Animator* anim : engine::Object::FindObjectsOfType<engine::Animator>(false)) {
        const std::string& name = anim->gameObject().name();
        if (name == "Hand") anim->Play("HandOut");
        if (name == "DoubleHand") anim->Play("DoubleHandOut");
    }
    ++skipCount;
    // The first skip raises the count to 1 and marks just the current tutorial. The second raises
    // it to 2 and marks the whole list, after which StartTutorial and StartHint return early for
    // those keys.
    if (skipCount >= 2) {
        for (const std::string& key : kTutorialKeys()) MarkDone(key);
    }
}
