/*
 * Runs the album menu from building the pages to leaving for another scene. Awake hooks up the
 * page-turn buttons, and Start builds the album, greets the child and arms the idle hint if its
 * stored step is below 4. From then on Update feeds pointer presses to PressAt, which starts a
 * routine for the object hit, and counts down to Tutorial. OnButtonNext and OnButtonPrev form a
 * small state machine over `currentCounter` and `currentLastButtonState`. The speaking routines
 * nest: SwitchAfterTalk awaits TalkDelayed, which awaits Talk, so a scene switch waits for the
 * guide's line.
 */
#include "screens/menu/MenuController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/time/time.h"

#include "audio/AudioControllerBase.h"
#include "audio/AudioHandler.h"
#include "audio/StreamGroup.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/screen/ScreenHelpers.h"
#include "painting/PageRecords.h"
#include "screens/characters/PlayerController.h"
#include "screens/menu/ButtonMenuEvalible.h"
#include "screens/menu/MenuAlbum.h"
#include "screens/menu/MenuImageParams.h"
#include "screens/menu/MenuList.h"
#include "uikit/ButtonAnimation.h"
#include "uikit/Helpers.h"
#include "uikit/PointerInput.h"
#include "uikit/StaticParams.h"

namespace {

constexpr double kSwitchDelay = 0.3;
constexpr double kLinePause = 0.5;
constexpr double kHintStepDelay = 1.0;
constexpr float kButtonTalkDelay = 0.5f;
constexpr int kLayerStep = 20;
constexpr float kClickVolume = 0.5f;

/// The idle hint's steps: the cover button the hand points at and the guide's line.
struct HintStepData {
    const char* button;
    const char* clip;
};
// Indexed by the step stored under kMenuTutorialKey, so reordering rows changes where a
// half-finished hint resumes. If kHintSteps grows, rows must be added too, or the extra ones hold
// null pointers.
constexpr HintStepData kHintStepTable[MenuController::kHintSteps] = {
    {"ButtonFreeCreate", "qv-7"}, {"ButtonStoryMode", "qv-7"}, {"ButtonFun", "qv-8"}, {"ButtonGallery", "qv-9"}};

engine::Button* FindButton(const char* name) {
    engine::GameObject* go = Helpers::Find(name);
    if (go == nullptr) {
        engine::Debug::LogWarning(std::string("MenuController: the scene has no \"") + name + "\"");
        return nullptr;
    }
    auto* button = go->GetComponent<engine::Button>();
    if (button == nullptr) engine::Debug::LogWarning(std::string("MenuController: \"") + name + "\" has no button");
    return button;
}

void Switch(Scenes scene) { (void)SceneLoader::SwitchToScene(scene, -1.0f, engine::LoadSceneMode::Single); }

void Pulse(engine::GameObject& go) {
    if (auto* animation = go.GetComponent<ButtonAnimation>()) animation->Animate();
}

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------

void MenuController::Awake() {
    instance.Claim(this);
    ButtonNext = FindButton("ButtonNext");
    ButtonPrev = FindButton("ButtonPrev");
    if (engine::Button* next = ButtonNext.get()) {
        next->onClick.AddListener(engine::Delegate<void()>::Bind<&MenuController::OnButtonNext>(this));
    }
    if (engine::Button* prev = ButtonPrev.get()) {
        prev->onClick.AddListener(engine::Delegate<void()>::Bind<&MenuController::OnButtonPrev>(this));
    }
    ShowButton(ButtonNext, false);
    ShowButton(ButtonPrev, false);
    albumOpenSound = engine::AudioClip::Load("Sounds/NonLanguage/album_open");
    buttonSound = engine::AudioClip::Load("Sounds/NonLanguage/Button - Click");
    if (!albumOpenSound || !buttonSound) engine::Debug::LogWarning("MenuController: a menu sound is missing");
}

void MenuController::Start() {
    if (engine::GameObject* guide = Helpers::Find("Tibbo")) tibboController = guide->GetComponent<PlayerController>();
    if (!tibboController) engine::Debug::LogWarning("MenuController: no guide \"Tibbo\" in the scene");
    InitImages();
    (void)StartCoroutine(TalkDelayed(std::string("qv-5"), 1.0f), "Greeting");
    const int step = engine::PlayerPrefs::GetInt(kMenuTutorialKey, 0);
    if (step < kHintSteps) tutorial = true;
    engine::Debug::Log("MenuTutorial " + std::to_string(step));
}

void MenuController::OnDestroy() { instance.Release(this); }

// ---- Building the album ------------------------------------------------------------------------

void MenuController::InitImages() {
    list_MenuList.clear();
    totalLayerCounter = 0;
    const std::vector<std::shared_ptr<const engine::Template>> templates = engine::Template::LoadAll(kPagesFolder);
    // The templates are built under an inactive holder: their components are read, never woken.
    engine::GameObject* holder = engine::GameObject::Create("Images filled");
    holder->SetActive(false);
    std::vector<ImageResourceParamsComponent*> pages;
    for (const std::shared_ptr<const engine::Template>& page : templates) {
        engine::GameObject* go = engine::Object::Instantiate(*page, &holder->transform());
        if (go == nullptr) continue;  // the loader has logged what is wrong with it
        // The slot later copies this object's name into `spriteName`, and a tap stores it under
        // kSpriteNameKey, so it has to be the template's name whatever Instantiate called the
        // copy.
        go->SetName(page->name());
        auto* params = go->GetComponent<ImageResourceParamsComponent>();
        if (params == nullptr) params = go->AddComponent<ImageResourceParamsComponent>();
        pages.push_back(params);
    }
    const int n = static_cast<int>(pages.size());

    // P = N / 4, rounded up.
    const float quarter = static_cast<float>(n) * 0.25f;
    // The cast drops the fraction and the comparison turns it into a whole extra page: 9 templates
    // give 2.25, cut to 2, then 3 pages; 8 give exactly 2 and stay at 2. Multiples of 0.25 are
    // exact in a float at such sizes, so the comparison is reliable.
    int p = static_cast<int>(quarter);
    if (quarter != static_cast<float>(p)) p += 1;
    if (n == 0) engine::Debug::LogError(std::string("MenuController: no colouring page in \"") + kPagesFolder + "\"");

    engine::GameObject* source = srcList.get();
    if (source == nullptr && p > 0) {
        engine::Debug::LogError("MenuController: no page template srcList; the album stays empty");
        p = 0;
    }
    for (int i = 0; i < p; ++i) {
        engine::GameObject* copy =
            engine::Object::Instantiate(*source, source->transform().position(), source->transform().rotation());
        copy->SetName(source->name() + "_" + std::to_string(i));
        // `srcList` is kept inactive, so the copy must be switched on before the slots are filled:
        // MenuImageParams::Awake finds the `MainSprite` that RecieveImageOnLoad writes to.
        copy->SetActive(true);
        auto* list = copy->GetComponent<MenuList>();
        if (list == nullptr) {
            engine::Debug::LogError("MenuController: the page template has no MenuList");
            list = copy->AddComponent<MenuList>();
        }
        list_MenuList.emplace_back(list);
    }

    std::vector<MenuImageParams*> slots;
    for (const engine::Ref<MenuList>& list : list_MenuList) {
        for (const engine::Ref<MenuImageParams>& slot : list->list_ImageParams) {
            if (MenuImageParams* s = slot.get()) slots.push_back(s);
        }
    }
    if (static_cast<int>(slots.size()) != p * kSlotsPerPage) {
        engine::Debug::LogError("MenuController: the pages hold " + std::to_string(slots.size()) + " picture slots, " +
                                std::to_string(p * kSlotsPerPage) + " expected; the album shows what fits");
    }
    // Pictures fill the slots in page order, then slot order, and the shorter of the two lists
    // ends the loop. With 9 templates and 12 slots, slots 0 to 8 are filled and the last three are
    // hidden below.
    for (int k = 0; k < n && k < static_cast<int>(slots.size()); ++k)
        slots[static_cast<std::size_t>(k)]->RecieveImageOnLoad(*pages[static_cast<std::size_t>(k)]);
    for (MenuImageParams* slot : slots) {
        if (!slot->isBusy) slot->gameObject().SetActive(false);
    }
    // The raw pointers in `pages` point into this holder, so it may go only after the slots have
    // taken their sprites and names.
    engine::Object::Destroy(holder);

    for (int i = 0; i < p; ++i) {
        // Earlier pages lie on top: three pages get shifts of 60, 40 and 20, and the cover gets 80
        // further down.
        StaticParams::SetOrderInLayer(&list_MenuList[static_cast<std::size_t>(i)]->transform(), (p - i) * kLayerStep);
        ++totalLayerCounter;
    }
    engine::Debug::Log(std::to_string(p));
    engine::Debug::Log("MenuAlbum.instance.transform  " + std::to_string(p + 2));
    // The cover counts as one more layer. This must match the factor used for the cover just
    // below, and MenuAlbum.cpp's own step of 20 must match kLayerStep, since SetLowestLayer and
    // SetHighestLayer use both to undo and redo that shift.
    totalLayerCounter = p + 1;
    if (MenuAlbum* album = MenuAlbum::instance) {
        StaticParams::SetOrderInLayer(&album->transform(), (p + 1) * kLayerStep);
    } else {
        engine::Debug::LogWarning("MenuController: no album cover in the scene");
    }
}

// ---- State and page turning --------------------------------------------------------------------

MenuList* MenuController::Page(int index) const {
    if (index < 0 || index >= static_cast<int>(list_MenuList.size())) return nullptr;
    return list_MenuList[static_cast<std::size_t>(index)].get();
}

void MenuController::SetPageTappable(int index, bool tappable) {
    if (MenuList* page = Page(index)) page->SetCollidersInteractable(tappable);
}

void MenuController::ShowButton(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.get()) b->gameObject().SetActive(shown);
}

void MenuController::SetMenuState(MenuState state) {
    currentMenuState = state;
    if (state == MenuState::pages) {
        ShowButton(ButtonPrev, true);
        ShowButton(ButtonNext, true);
        SetPageTappable(0, true);
    } else {
        ShowButton(ButtonPrev, false);
        ShowButton(ButtonNext, false);
    }
}

void MenuController::SetIteractableButtons(bool interactable) {
    if (engine::Button* next = ButtonNext.get()) next->SetInteractable(interactable);
    if (engine::Button* prev = ButtonPrev.get()) prev->SetInteractable(interactable);
}

// ButtonNextAction runs on the page at the old `currentCounter`, and only then does the counter
// move on. With three pages the first press takes it from 0 to 1, the second from 1 to 2 and hides
// Next, as no page follows. The counter stops at the last index.
void MenuController::OnButtonNext() {
    const int pages = static_cast<int>(list_MenuList.size());
    const LastButtonState s = currentLastButtonState;
    engine::Debug::Log(std::string(s == LastButtonState::next ? "currentCounter " : "currentCounter1 ") +
                       std::to_string(currentCounter) + " list_MenuList.Count " + std::to_string(pages));
    if (MenuList* page = Page(currentCounter)) page->ButtonNextAction();
    if (s == LastButtonState::next) {
        if (currentCounter + 1 < pages) {
            ++currentCounter;
            SetPageTappable(currentCounter, true);
            if (currentCounter + 1 >= pages) ShowButton(ButtonNext, false);
        }
    } else {
        if (currentCounter + 1 < pages) {
            ++currentCounter;
            SetPageTappable(currentCounter, true);
        }
        // Checked even when the counter did not move, so a one-page album loses its Next button on
        // the first press.
        if (currentCounter + 1 >= pages) ShowButton(ButtonNext, false);
        // The opened cover drops below all pages on the first turn after opening.
        if (s == LastButtonState::none) {
            if (MenuAlbum* album = MenuAlbum::instance) album->SetLowestLayer();
        }
    }
    currentLastButtonState = LastButtonState::next;
    PlayAlbumSound();
}

// What Prev does depends on the turn before it. With three pages, opening the cover and pressing
// Next twice leaves the counter at 2; Prev then goes to 1 through the `next` case and to 0 through
// the `prev` case, and a third Prev closes the cover and resets the state to `none`.
void MenuController::OnButtonPrev() {
    MenuAlbum* album = MenuAlbum::instance;
    switch (currentLastButtonState) {
        case LastButtonState::prev:
            if (currentCounter >= 1) {
                SetPageTappable(currentCounter, false);
                --currentCounter;
                if (MenuList* page = Page(currentCounter)) page->ButtonStartShowMe();
                ShowButton(ButtonNext, true);
                ShowButton(ButtonPrev, true);
            } else {
                if (album != nullptr) {
                    album->TurnBack();
                    album->SetHighestLayer(totalLayerCounter);
                }
                ShowButton(ButtonNext, false);
                ShowButton(ButtonPrev, false);
                SetPageTappable(currentCounter, false);
                currentLastButtonState = LastButtonState::none;
            }
            break;
        case LastButtonState::next:
            if (currentCounter >= 1) {
                SetPageTappable(currentCounter, false);
                --currentCounter;
                if (MenuList* page = Page(currentCounter)) page->ButtonStartShowMe();
                ShowButton(ButtonNext, true);
                if (currentCounter >= 1) {
                    ShowButton(ButtonPrev, false);
                    ShowButton(ButtonPrev, true);
                }
            }
            // On a one-page album only the direction changes; the next Prev closes the cover.
            currentLastButtonState = LastButtonState::prev;
            break;
        case LastButtonState::none:
            // No page has been turned since opening, so the cover has not been lowered; raising it
            // here, as the `prev` case does, would add the shift twice.
            if (album != nullptr) album->TurnBack();
            ShowButton(ButtonNext, false);
            ShowButton(ButtonPrev, false);
            SetPageTappable(currentCounter, false);
            break;
    }
    PlayAlbumSound();
}

// ---- Taps and the idle-hint countdown ----------------------------------------------------------

void MenuController::Update() {
    const pointer_input::Pointer pointer = pointer_input::ReadPointer();
    if (pointer.down && !isTutorial) {
        const engine::Vector3 world = Nuvik::GetScreen::ScreenToWorldPoint({pointer.screen.x, pointer.screen.y, 0.0f});
        PressAt({world.x, world.y});
    }
    if (tutorial) {
        // The first time the countdown ever runs, the timer is set to 3 s, replacing the value
        // from the scene. The key is written at once, so later frames and visits skip this.
        if (!engine::PlayerPrefs::HasKey(kFirstTutorialKey)) {
            tutorialTimer = kFirstHintDelay;
            engine::PlayerPrefs::SetInt(kFirstTutorialKey, 1);
        }
        tutorialTimer -= engine::Time::deltaTime();
        if (tutorialTimer < 0.0f) {
            tutorial = false;
            engine::Debug::Log("TUTORIAL");
            (void)StartCoroutine(Tutorial(), "Tutorial");
        }
    }
}

// Each object found under the point is handled, so overlapping colliders can all react. The
// branches go by object name, except for pictures, which are known by their MenuImageParams
// component. The guard repeats Update's test because this method is public and can be called
// directly.
void MenuController::PressAt(engine::Vector2 world) {
    if (isTutorial) return;
    for (const engine::Ref<engine::GameObject>& ref : pointer_input::HitsAt(world)) {
        engine::GameObject* hit = ref.get();
        if (hit == nullptr) continue;
        const std::string& name = hit->name();
        if (name == "ButtonStoryMode") {
            Pulse(*hit);
            (void)StartCoroutine(ButtonStoryMode(), "ButtonStoryMode");
            PlayClick();
            tutorialTimer = kHintDelay;
            (void)StartCoroutine(TalkDelayed(std::vector<std::string>{"qv-6", "qv-11", "qv-12", "qv-13"}, 1.0f),
                                 "StoryModeTalk");
        } else if (name == "ButtonFreeCreate") {
            Pulse(*hit);
            (void)StartCoroutine(ButtonFreeCreate(), "ButtonFreeCreate");
            PlayClick();
            tutorialTimer = kHintDelay;
        } else if (name == "ButtonFun") {
            Pulse(*hit);
            (void)StartCoroutine(ButtonFun(), "ButtonFun");
            PlayClick();
            tutorialTimer = kHintDelay;
        } else if (auto* slot = hit->GetComponent<MenuImageParams>()) {
            Pulse(*hit);
            (void)StartCoroutine(ButtonLoadPainter(), "ButtonLoadPainter");
            PlayClick();
            tutorialTimer = kHintDelay;
            // ButtonLoadPainter waits 0.3 s before it switches, so the name is stored before the
            // scene changes even though the routine was started first.
            engine::PlayerPrefs::SetString(kSpriteNameKey, slot->spriteName);
            engine::Debug::Log("Выбрали" + slot->spriteName);
        } else if (name == "ButtonGallery") {
            Pulse(*hit);
            PlayClick();
            tutorialTimer = kHintDelay;
            (void)StartCoroutine(ButtonGallery(), "ButtonGallery");
        }
        if (ButtonMenuEvalible* evalible = buttonEvalible.get()) evalible->EnableButtons(false);
        // The hit object may itself be listed in `buttonEvalible` and have just been hidden; it is
        // shown again so that its press animation stays visible. The ref is read afresh in case
        // the object is gone by now.
        if (engine::GameObject* still = ref.get()) still->SetActive(true);
    }
}

// ---- Sounds and talk ---------------------------------------------------------------------------

void MenuController::PlayClick() const {
    if (buttonSound) (void)Nuvik::Audio::AudioControllerBase::Play(buttonSound).Group(0).Volume(kClickVolume).Start();
}

void MenuController::PlayAlbumSound() const {
    if (albumOpenSound) {
        (void)Nuvik::Audio::AudioControllerBase::Play(albumOpenSound).Group(0).Volume(kClickVolume).Start();
    }
}

// Starts the guide's routine on its own and polls the runner until it has ended, so awaiting Talk
// means waiting for the whole line. Without a guide it ends at once and callers carry on silently.
// `clip` is taken by value because a coroutine's reference parameters could dangle after its first
// suspension.
engine::Routine MenuController::Talk(std::string clip) {
    PlayerController* guide = tibboController.get();
    if (guide == nullptr) co_return;
    const engine::RoutineHandle talk = StartCoroutine(guide->IeTalk(clip), "IeTalk " + clip);
    co_await engine::WaitUntil([talk] {
        const engine::RoutineRunner* runner = engine::RoutineRunner::Current();
        return runner == nullptr || !runner->IsRunning(talk);
    });
}

engine::Routine MenuController::TalkDelayed(std::string phrase, float delay) {
    engine::Debug::Log("Talking " + phrase);
    co_await engine::WaitSeconds(delay);
    co_await Talk(std::move(phrase));
}

engine::Routine MenuController::TalkDelayed(std::vector<std::string> phrases, float delay) {
    co_await engine::WaitSeconds(delay);
    for (std::string& phrase : phrases) {
        co_await Talk(std::move(phrase));
        co_await engine::WaitSeconds(kLinePause);
    }
}

// ---- The buttons' routines ---------------------------------------------------------------------

engine::Routine MenuController::ButtonStoryMode() {
    co_await engine::WaitSeconds(kSwitchDelay);
    if (MenuAlbum* album = MenuAlbum::instance) album->TurnForvard();
    PlayAlbumSound();
    SetMenuState(MenuState::pages);
}

// The line starts 0.3 + 0.5 = 0.8 s after the tap, and the scene changes once it has ended. With
// no guide in the scene Talk returns at once, so the switch still happens after those 0.8 s.
engine::Routine MenuController::SwitchAfterTalk(std::string clip, Scenes scene) {
    co_await engine::WaitSeconds(kSwitchDelay);
    co_await TalkDelayed(std::move(clip), kButtonTalkDelay);
    Switch(scene);
}

engine::Routine MenuController::ButtonFreeCreate() { return SwitchAfterTalk("qv-10", Scenes::Painter_Clear); }

engine::Routine MenuController::ButtonFun() { return SwitchAfterTalk("qv-8", Scenes::Painter_Fun); }

engine::Routine MenuController::ButtonGallery() { return SwitchAfterTalk("qv-15", Scenes::gallery); }

engine::Routine MenuController::ButtonLoadPainter() {
    co_await engine::WaitSeconds(kSwitchDelay);
    Switch(Scenes::Painter);
}

// ---- The idle hint -----------------------------------------------------------------------------

engine::Routine MenuController::HintStep(int step) {
    const HintStepData& data = kHintStepTable[step];
    // The next step is stored before the hint plays, so leaving the scene halfway counts this step
    // as done. Tutorial reads the same value afterwards to decide whether to go on.
    engine::PlayerPrefs::SetInt(kMenuTutorialKey, step + 1);
    engine::Animator* hand = nullptr;
    if (engine::GameObject* button = Helpers::Find(data.button)) {
        hand = button->GetComponentInChildren<engine::Animator>(true);
    }
    if (hand == nullptr)
        engine::Debug::LogWarning(std::string("MenuController: no hand pointer on \"") + data.button + "\"");
    // The hand could be destroyed while the two waits below are pending, so it is kept as a ref
    // and fetched again before "HandOut".
    const engine::Ref<engine::Animator> handRef(hand);
    if (hand != nullptr) hand->Play("Hand");
    co_await Talk(data.clip);
    co_await engine::WaitSeconds(kLinePause);
    if (engine::Animator* still = handRef.get()) still->Play("HandOut");
}

// Resumes at the stored step. With 2 stored it waits 1 s, plays step 2 and stores 3, waits 1 s,
// plays step 3 and stores 4, and ends; at the next Start 4 is not below kHintSteps and the hint
// stays off. `isTutorial` blocks taps from start to end, pauses included.
engine::Routine MenuController::Tutorial() {
    isTutorial = true;
    int step = engine::PlayerPrefs::GetInt(kMenuTutorialKey, 0);
    if (step >= 1 && step < kHintSteps) co_await engine::WaitSeconds(kHintStepDelay);
    if (step >= 0 && step < kHintSteps) {
        for (;;) {
            co_await HintStep(step);
            const int next = step + 1;
            // A stored value other than the one HintStep wrote means the progress was changed
            // meanwhile, and the sequence stops instead of overwriting it.
            if (next >= kHintSteps || engine::PlayerPrefs::GetInt(kMenuTutorialKey, 0) != next) break;
            co_await engine::WaitSeconds(kHintStepDelay);
            step = next;
        }
    }
    isTutorial = false;
}

// ---- Registration ------------------------------------------------------------------------------

void MenuController::Register(engine::TypeRegistry& registry) {
    // Registering `tutorialTimer` lets the scene choose the first wait; a tap on a cover button or
    // picture sets it back to kHintDelay, whatever the scene gave.
    registry.Register<MenuController>("MenuController")
        .Field("buttonEvalible", &MenuController::buttonEvalible)
        .Field("srcList", &MenuController::srcList)
        .Field("tutorialTimer", &MenuController::tutorialTimer)
        .Method("OnButtonNext", &MenuController::OnButtonNext)
        .Method("OnButtonPrev", &MenuController::OnButtonPrev)
        .Method("SetIteractableButtons", &MenuController::SetIteractableButtons);
}
