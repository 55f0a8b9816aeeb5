/*
 * Drives a looping row of picture stands: one index picks the shown stand while a running x places
 * it, so stepping past either end reuses a stand further along. Start loads the pictures, builds
 * the row from the stored count and wires the buttons; after that Update polls the pointer, the
 * camera's arrival and the idle timer. Taps and the back key move currentSceneState between the
 * row, the first menu and the choosers, and the choosers answer through events bound in OnEnable.
 * Spoken lines run as routines beside this, and preference flags record which explanations were
 * given.
 */
#include "screens/gallery/GalleryController.h"

#include <string>
#include <utility>

#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include "audio/AudioController.h"
#include "audio/SoundEffectsController.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/scenes/SceneLoader.h"
#include "framework/ui/KeyListener.h"
#include "screens/characters/PlayerController.h"
#include "screens/gallery/CameraController.h"
#include "screens/gallery/FrameItemParams.h"
#include "screens/gallery/GalleryReader.h"
#include "screens/gallery/PanelFirstMenu.h"
#include "screens/gallery/PanelFrames.h"
#include "screens/gallery/PanelImages.h"
#include "screens/gallery/SceneElement.h"
#include "uikit/Helpers.h"
#include "uikit/PanelAlign.h"
#include "uikit/PointerInput.h"

Nuvik::SceneInstance<GalleryController> GalleryController::instance;

namespace {

using KeyHandler = Nuvik::KeyListener::Handler;

constexpr const char* kFirstMenu = "PanelFirstMenu";
/// More stands than a child could add in years of visits: a larger stored count is not believed.
constexpr int kMostStands = 1000;
const engine::Vector3 kParkPlace{-100.0f, -300.0f, 0.0f};

bool Done(const char* key) { return engine::PlayerPrefs::GetInt(key, 0) != 0; }

void MarkDone(const char* key) {
    engine::PlayerPrefs::SetInt(key, 1);
    engine::PlayerPrefs::Save();
}

// Without a current runner the answer is false, so the WaitUntil loops in Talk and Greeting end
// instead of waiting for ever.
bool Running(engine::RoutineHandle handle) {
    const engine::RoutineRunner* runner = engine::RoutineRunner::Current();
    return runner != nullptr && runner->IsRunning(handle);
}

void PlayHand(const char* object, const char* state) {
    engine::GameObject* go = Helpers::Find(object);
    auto* animator = go != nullptr ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
    if (animator == nullptr) {
        engine::Debug::LogWarning("GalleryController: no hand under \"" + std::string(object) + "\" for \"" + state +
                                  "\"");
        return;
    }
    animator->Play(state);
}

}  // namespace

// ---- Lifecycle ---------------------------------------------------------------------------------

void GalleryController::Awake() { instance.Claim(this); }

void GalleryController::OnDestroy() { instance.Release(this); }

// The panel events belong to their classes, not to a panel object, so they can outlive this
// controller. What is bound here has to be taken off in OnDisable, or an event would call into a
// controller that has gone.
void GalleryController::OnEnable() {
    PanelImages::OnClosePanelNoChoice += engine::Delegate<void()>::Bind<&GalleryController::OnCloseNoChoice>(this);
    PanelFrames::OnClosePanelNoChoice += engine::Delegate<void()>::Bind<&GalleryController::OnCloseNoChoice>(this);
    PanelImages::OnSelectImage +=
        engine::Delegate<void(GalleryImageParams&)>::Bind<&GalleryController::OnSelectImage>(this);
    PanelFrames::OnSelectFrame +=
        engine::Delegate<void(FrameItemParams&)>::Bind<&GalleryController::OnSelectFrame>(this);
    Nuvik::KeyListener::AddKey(engine::KeyCode::Escape, KeyHandler::Bind<&GalleryController::OnKey>(this));
}

void GalleryController::OnDisable() {
    // Before Start has run the row is still empty, and storing then would write 0 - 1 = -1 over
    // the saved count.
    if (started_) StoreStandCount();
    PanelImages::OnClosePanelNoChoice -= engine::Delegate<void()>::Bind<&GalleryController::OnCloseNoChoice>(this);
    PanelFrames::OnClosePanelNoChoice -= engine::Delegate<void()>::Bind<&GalleryController::OnCloseNoChoice>(this);
    PanelImages::OnSelectImage -=
        engine::Delegate<void(GalleryImageParams&)>::Bind<&GalleryController::OnSelectImage>(this);
    PanelFrames::OnSelectFrame -=
        engine::Delegate<void(FrameItemParams&)>::Bind<&GalleryController::OnSelectFrame>(this);
    Nuvik::KeyListener::OnKeyPressed -= KeyHandler::Bind<&GalleryController::OnKey>(this);
}

void GalleryController::Start() {
    if (engine::GameObject* tibbo = Helpers::Find("Tibbo"))
        player = engine::Ref<PlayerController>(tibbo->GetComponent<PlayerController>());
    if (!player) engine::Debug::LogWarning("GalleryController: no guide \"Tibbo\" in the scene; it stays silent");
    if (CameraController* mover = CameraController::instance) {
        mover->SetCameraMovementType(CameraController::CameraMovementType::towards);
    } else {
        engine::Debug::LogWarning("GalleryController: the camera has no CameraController; it stays where it is");
    }
    mainCamera = engine::Ref<engine::Camera>(engine::Camera::main());
    // The pictures come before InitFrames because each ordinary stand looks for its saved picture
    // in this list while it is created.
    if (GalleryReader* store = GalleryReader::instance) {
        list_GalleryImageParams = store->LoadAllFilesFromDir();
    } else {
        engine::Debug::LogError("GalleryController: no picture store; the gallery shows no pictures");
    }
    if (PanelImages* chooser = PanelImages::instance) chooser->InitPanel(list_GalleryImageParams);
    InitFrames();
    ButtonPrev = engine::Ref<engine::Button>(Helpers::Find<engine::Button>("ButtonPrev"));
    ButtonNext = engine::Ref<engine::Button>(Helpers::Find<engine::Button>("ButtonNext"));
    if (engine::Button* b = ButtonPrev.get()) {
        b->onClick.AddListener(engine::Delegate<void()>::Bind<&GalleryController::OnButtonPrev>(this));
    }
    if (engine::Button* b = ButtonNext.get()) {
        b->onClick.AddListener(engine::Delegate<void()>::Bind<&GalleryController::OnButtonNext>(this));
    }
    if (auto* menu = Helpers::Find<engine::Button>("ButtonMenu")) {
        menu->onClick.AddListener(engine::Delegate<void()>::Bind<&GalleryController::OnButtonMenu>(this));
    }
    // MakeStand puts every stand at y -30, so the first one is lifted to y 0 here; later ones are
    // lifted by the step that shows them.
    if (SceneElement* first = ActiveElement()) {
        first->transform().SetPosition({static_cast<float>(currentPosX), 0.0f, 0.0f});
    }
    buttonSound = Nuvik::LocalizationManager::GetSound("Button - Click");
    idleTimer = kIdleSeconds;
    tutorialRoutine = StartCoroutine(Greeting(), "Greeting");
    started_ = true;
}

// ---- The row -----------------------------------------------------------------------------------

void GalleryController::InitFrames() {
    if (!engine::PlayerPrefs::HasKey(kCountKey)) {
        engine::PlayerPrefs::SetInt(kCountKey, kFirstStandCount);
        engine::PlayerPrefs::Save();
    }
    int n = engine::PlayerPrefs::GetInt(kCountKey, kFirstStandCount);
    // A stored 0 is accepted and gives a row of just the extra stand; -1 or 1001 is replaced by 4.
    // The replacement is not written here, but the next StoreStandCount overwrites the bad value.
    if (n < 0 || n > kMostStands) {
        engine::Debug::LogWarning("GalleryController: \"" + std::string(kCountKey) + "\" holds " + std::to_string(n) +
                                  ", not a number of stands; using " + std::to_string(kFirstStandCount));
        n = kFirstStandCount;
    }
    for (int i = 0; i < n; ++i) CreateSceneElement(i);
    DropAdditionalElement(n);
}

SceneElement* GalleryController::MakeStand(int _num) {
    const engine::GameObject* source = srcSceneElement.get();
    if (source == nullptr) {
        engine::Debug::LogError("GalleryController: no stand template (srcSceneElement); no stand is built");
        return nullptr;
    }
    // Stand 3 starts at x 60, y -30. That x is only a first place: the step that shows the stand
    // sets it again from currentPosX.
    engine::GameObject* copy = engine::Object::Instantiate(
        *source, {static_cast<float>(_num * kStep), kBelowRowY, 0.0f}, engine::Quaternion::identity(), nullptr);
    if (copy == nullptr) return nullptr;
    copy->SetName("SceneElement_" + std::to_string(_num));
    copy->SetActive(true);
    auto* stand = copy->GetComponent<SceneElement>();
    if (stand == nullptr) {
        engine::Debug::LogError("GalleryController: the stand template has no SceneElement");
        engine::Object::Destroy(copy);
        return nullptr;
    }
    stand->sceneElementNumber = _num;
    return stand;
}

SceneElement* GalleryController::CreateSceneElement(int _num) {
    SceneElement* stand = MakeStand(_num);
    if (stand == nullptr) return nullptr;
    stand->TryLoadSavedImage(list_GalleryImageParams);
    stand->TryLoadSavedFrame();
    // Appending in number order keeps a stand's index equal to its number; Tap relies on that when
    // it uses the list's size as the next number.
    list_SceneElement.emplace_back(stand);
    stand->SetText();
    return stand;
}

SceneElement* GalleryController::DropAdditionalElement(int _num) {
    SceneElement* stand = MakeStand(_num);
    if (stand == nullptr) return nullptr;
    // This flag makes Tap turn the stand into an ordinary one instead of opening the first menu.
    stand->SetIsAdditional(true);
    stand->TryLoadSavedFrame();
    list_SceneElement.emplace_back(stand);
    stand->SetText();
    return stand;
}

// Needed when the row grows, because a wrapped stand may hold the place the new one will take.
// With 5 stands, Next from stand 4 at x 80 puts stand 0 at x 100; back at stand 4, a tap adds
// stand 5, and the next step places it at x 100 too. Dropping stand 0 to y -30 clears the place
// and makes the step that shows it again set its position anew.
void GalleryController::UpdateFrames() {
    for (int i = 0; i < static_cast<int>(list_SceneElement.size()); ++i) {
        if (i == currentActiveElement) continue;
        if (SceneElement* stand = list_SceneElement[static_cast<std::size_t>(i)].get()) {
            stand->transform().SetPosition({stand->transform().position().x, kBelowRowY, 0.0f});
        }
    }
}

SceneElement* GalleryController::ActiveElement() const {
    if (currentActiveElement < 0 || currentActiveElement >= static_cast<int>(list_SceneElement.size())) return nullptr;
    return list_SceneElement[static_cast<std::size_t>(currentActiveElement)].get();
}

void GalleryController::StoreStandCount() {
    // The extra stand is left out: 4 ordinary stands and the extra make 5 entries, stored as 4.
    // InitFrames adds the extra one again.
    engine::PlayerPrefs::SetInt(kCountKey, static_cast<int>(list_SceneElement.size()) - 1);
    engine::PlayerPrefs::Save();
}

// ---- Steps along the row -----------------------------------------------------------------------

void GalleryController::OnButtonNext() {
    const int count = static_cast<int>(list_SceneElement.size());
    if (count == 0) return;
    // The index wraps but the x does not: with 5 stands, Next from stand 4 at x 80 shows stand 0
    // at x 100, so the camera keeps moving the same way.
    currentActiveElement = currentActiveElement + 1 >= count ? 0 : currentActiveElement + 1;
    currentPosX += kStep;
    SceneElement* stand = ActiveElement();
    // Right after a Prev the stand just left is still at y 0 in the very place this step returns
    // to, as when going from x 20 to 0 and back, so it is not moved. A stand that UpdateFrames
    // dropped is at y -30 and is placed again.
    if (stand != nullptr && !(currentLastDir == LastDir::prev && stand->transform().position().y == 0.0f)) {
        stand->transform().SetPosition({static_cast<float>(currentPosX), 0.0f, 0.0f});
    }
    currentLastDir = LastDir::next;
    OnButtonCommon();
    if (CameraController* mover = CameraController::instance) mover->SetSpeedMove(kSpeedNext);
    if (PlayerController* guide = player.get(); guide != nullptr && stand != nullptr && stand->PlayerPos) {
        const engine::Vector3 p = stand->PlayerPos->position();
        guide->Walk(engine::Vector2(p.x, p.y));
    }
}

void GalleryController::OnButtonPrev() {
    const int count = static_cast<int>(list_SceneElement.size());
    if (count == 0) return;
    // Stepping back from stand 0 at x 0 with 5 stands shows stand 4 at x -20, so currentPosX may
    // go below zero.
    currentActiveElement = currentActiveElement - 1 < 0 ? count - 1 : currentActiveElement - 1;
    currentPosX -= kStep;
    SceneElement* stand = ActiveElement();
    if (stand != nullptr && !(currentLastDir == LastDir::next && stand->transform().position().y == 0.0f)) {
        stand->transform().SetPosition({static_cast<float>(currentPosX), 0.0f, 0.0f});
    }
    currentLastDir = LastDir::prev;
    OnButtonCommon();
    if (CameraController* mover = CameraController::instance) mover->SetSpeedMove(kSpeedPrev);
    if (PlayerController* guide = player.get(); guide != nullptr && stand != nullptr && stand->PlayerPos) {
        const engine::Vector3 p = stand->PlayerPos->position();
        guide->Walk(engine::Vector2(p.x, p.y));
        (void)StartCoroutine(TurnBack(player), "TurnBack");
    }
}

// Shared end of both steps. The caller must have changed currentActiveElement and placed the stand
// first, because the camera target is taken from ActiveElement here.
void GalleryController::OnButtonCommon() {
    StopTutorial();
    PanelAlign::HideAllPanels();
    // The choosers' containers are not sliding panels: a step closes them as well, so none is left on
    // the screen without taking taps.
    if (PanelImages* images = PanelImages::instance) images->HideContent();
    if (PanelFrames* frames = PanelFrames::instance) frames->HideContent();
    currentSceneState = SceneState::main;
    if (SceneElement* stand = ActiveElement()) {
        if (CameraController* mover = CameraController::instance) mover->SetTarget(stand->transform());
    }
    // Both buttons stay locked until Update finds the camera near the stand; Tap also reads this
    // lock to tell whether the camera has arrived.
    if (engine::Button* b = ButtonNext.get()) b->SetInteractable(false);
    if (engine::Button* b = ButtonPrev.get()) b->SetInteractable(false);
    idleState = false;
    idleTimer = kIdleSeconds;
    for (PlayerController* c : engine::Object::FindObjectsOfType<PlayerController>(false)) {
        if (!c->isBusy) continue;
        // Cleared now and not when Park ends, so another step within the 5 s does not start a
        // second Park for the same visitor. The delay is shorter than the 10 s idle time, so
        // parking comes before the next visitors are due.
        c->isBusy = false;
        (void)StartCoroutine(Park(engine::Ref<PlayerController>(c)), "Park");
    }
}

void GalleryController::OnButtonMenu() {
    (void)SceneLoader::SwitchToScene(Scenes::menu, -1.0f, engine::LoadSceneMode::Single);
}

void GalleryController::OnKey(engine::KeyCode key) {
    if (key != engine::KeyCode::Escape) return;
    switch (currentSceneState) {
        case SceneState::PanelImages:
            if (PanelImages* images = PanelImages::instance) images->HideContent();
            currentSceneState = SceneState::main;
            return;
        case SceneState::PanelFrames:
            if (PanelFrames* frames = PanelFrames::instance) frames->HideContent();
            currentSceneState = SceneState::main;
            return;
        case SceneState::PanelFirstMenu:
            PanelAlign::HidePanel(kFirstMenu);
            currentSceneState = SceneState::main;
            return;
        case SceneState::main:
            OnButtonMenu();
            return;
    }
}

engine::Routine GalleryController::Park(engine::Ref<PlayerController> character) {
    co_await engine::WaitSeconds(kParkDelay);
    if (PlayerController* c = character.get()) {
        if (c->WalkCheck()) c->WalkStop(WalkDirection::none);
        c->transform().SetPosition(kParkPlace);
    }
}

// Checks the walk once a frame and resets the rotation only after it ends, so the guide is not
// turned in mid-walk. If the guide goes away, the loop ends and nothing is turned.
engine::Routine GalleryController::TurnBack(engine::Ref<PlayerController> guide) {
    while (guide && guide->WalkCheck()) co_await engine::WaitEndOfFrame();
    if (PlayerController* g = guide.get()) g->transform().SetRotation(engine::Quaternion::identity());
}

// tutorialRoutine stays set after its routine ends, so once the greeting has started each call
// also silences the sound effects and the guide, including lines that are not part of a tutorial.
void GalleryController::StopTutorial() {
    if (!tutorialRoutine) return;
    StopCoroutine(tutorialRoutine);
    Nuvik::SoundEffectsController::StopAll();
    if (PlayerController* guide = player.get()) guide->StopTalking();
}

// ---- Frame work --------------------------------------------------------------------------------

void GalleryController::Update() {
    const pointer_input::Pointer pointer = pointer_input::ReadPointer();
    if (pointer.down) {
        // The gallery's UI (its buttons and the chooser panels) keeps touches from the stands behind it.
        const engine::Vector2 world = pointer_input::WorldPoint(pointer.screen, mainCamera.get());
        if (!pointer_input::ControlUnderPointer(pointer.screen, world).overUi) Tap(world);
    }
    const SceneElement* stand = ActiveElement();
    const engine::Camera* cam = mainCamera.get();
    // Unlocks the buttons once the camera is less than 0.5 from the stand in x: for a stand at x
    // 20, a camera at 19.6 counts and one at 19.5 does not. The y is not looked at.
    if (stand != nullptr && cam != nullptr &&
        std::abs(cam->transform().position().x - stand->transform().position().x) < kArrivedX) {
        if (engine::Button* b = ButtonNext.get()) b->SetInteractable(true);
        if (engine::Button* b = ButtonPrev.get()) b->SetInteractable(true);
    }
    // SpawnCharacters runs at most once per stop: idleState blocks it until the next step clears
    // it. Before that, opening the menu or a chooser sets the timer back to 10 s.
    if (!idleState) {
        idleTimer -= engine::Time::deltaTime();
        if (idleTimer < 0.0f) {
            if (SceneElement* shown = ActiveElement()) shown->SpawnCharacters();
            idleState = true;
        }
    }
}

void GalleryController::Click() {
    if (buttonSound) (void)Nuvik::AudioController::PlaySound(buttonSound, Nuvik::StreamGroup::FX, 0.5f);
}

void GalleryController::Tap(engine::Vector2 world) {
    const bool arrived = ButtonNext ? ButtonNext->interactable() : true;
    for (const engine::Ref<engine::GameObject>& hit : pointer_input::HitsAt(world)) {
        engine::GameObject* go = hit.get();
        if (go == nullptr) continue;
        SceneElement* stand = go->GetComponent<SceneElement>();
        if (stand != nullptr && currentSceneState == SceneState::main) {
            if (stand->IsAdditional()) {
                if (arrived) {
                    // The tapped stand keeps its number and place; only its flag changes. With 5
                    // entries the new extra stand gets number 5, and the count, stored after it
                    // was added, goes from 4 to 5.
                    stand->SetIsAdditional(false);
                    DropAdditionalElement(static_cast<int>(list_SceneElement.size()));
                    UpdateFrames();
                    StoreStandCount();
                }
            } else if (arrived) {
                currentSceneState = SceneState::PanelFirstMenu;
                (void)PanelAlign::ShowPanel(kFirstMenu);
                idleTimer = kIdleSeconds;
                if (!Done(kFramesImagesTutorialKey))
                    tutorialRoutine = StartCoroutine(FirstMenuTutorial(), "FirstMenuTutorial");
            }
            Click();
            continue;
        }
        // From here on hits matter only while the first menu is open. Once a button below opens a
        // chooser, the remaining hits of the same tap are passed over.
        if (currentSceneState != SceneState::PanelFirstMenu) continue;
        const std::string& name = go->name();
        // The menu's buttons are recognised by object name, so renaming one in the scene turns its
        // tap into a plain click sound.
        if (name == "ButtonImages") {
            currentSceneState = SceneState::PanelImages;
            StopTutorial();
            if (PanelImages* images = PanelImages::instance) images->ShowPanelImages();
            PanelAlign::HidePanel(kFirstMenu);
            idleTimer = kIdleSeconds;
            Click();
        } else if (name == "ButtonFrames") {
            PanelAlign::HidePanel(kFirstMenu);
            currentSceneState = SceneState::PanelFrames;
            StopTutorial();
            if (PanelFrames* frames = PanelFrames::instance) frames->ShowPanelFrames();
            idleTimer = kIdleSeconds;
            // The long explanation is marked as done when it starts, not when it has been heard;
            // later openings get the single line after 0.5 s.
            if (!Done(kFramesTutorialKey)) {
                (void)StartCoroutine(TalkDelayed(std::vector<std::string>{"qv-21", "qv-22", "qv-23"}, 1.0f),
                                     "FramesTalk");
                MarkDone(kFramesTutorialKey);
            } else {
                (void)StartCoroutine(TalkDelayed(std::string("qv-28"), 0.5f), "FramesTalk");
            }
            Click();
        } else if (name == "ButtonClosePanel") {
            engine::Debug::Log("Message");
            PanelAlign::HidePanel(kFirstMenu);
            currentSceneState = SceneState::main;
            // Leaves the loop at once: the state is main again, so a stand further down the hit
            // list could otherwise reopen the menu.
            return;
        } else {
            Click();
        }
    }
}

// ---- The choosers' events ----------------------------------------------------------------------

void GalleryController::OnSelectImage(GalleryImageParams& gip) {
    if (SceneElement* stand = ActiveElement()) stand->SetMainImage(gip);
    currentSceneState = SceneState::main;
}

void GalleryController::OnSelectFrame(FrameItemParams& fip) {
    if (SceneElement* stand = ActiveElement()) stand->SetMainFrame(fip);
    currentSceneState = SceneState::main;
}

void GalleryController::OnCloseNoChoice() { currentSceneState = SceneState::main; }

void GalleryController::OnImageDeleted(const std::string& path) {
    // Several stands may show the same picture, so the search does not stop at the first match.
    // Stands are compared by the path stored for them, which must equal the given path exactly.
    for (const engine::Ref<SceneElement>& ref : list_SceneElement) {
        SceneElement* stand = ref.get();
        if (stand == nullptr) continue;
        const std::string key = SceneElement::ImageKey(stand->sceneElementNumber);
        if (engine::PlayerPrefs::HasKey(key) && engine::PlayerPrefs::GetString(key) == path) stand->ForgetImage();
    }
}

// ---- The guide's lines -------------------------------------------------------------------------

engine::Routine GalleryController::Talk(std::string phrase) {
    PlayerController* guide = player.get();
    if (guide == nullptr) co_return;
    // The line runs on the guide, so it ends with the guide and a stopped caller leaves it to StopAll.
    const engine::RoutineHandle talk = guide->StartCoroutine(guide->IeTalk(phrase), "IeTalk " + phrase);
    co_await engine::WaitUntil([talk] { return !Running(talk); });
}

// The phrase is taken by value because the routine lives on after the caller's temporary is gone;
// a reference would dangle after the first wait.
engine::Routine GalleryController::TalkDelayed(std::string phrase, float delay) {
    co_await engine::WaitSeconds(delay);
    co_await Talk(std::move(phrase));
}

engine::Routine GalleryController::TalkDelayed(std::vector<std::string> phrases, float delay) {
    co_await engine::WaitSeconds(delay);
    for (std::string& phrase : phrases) {
        co_await Talk(std::move(phrase));
        co_await engine::WaitSeconds(0.5);
    }
}

// The lines are kept in order by waiting: qv-15, then qv-16 if no pictures were loaded, then the
// one-time pair. That pair is started without waiting for it and begins about 2 s later, 1 s here
// and 1 s in TalkDelayed.
engine::Routine GalleryController::Greeting() {
    const engine::RoutineHandle hello = StartCoroutine(TalkDelayed(std::string("qv-15"), 1.0f), "Greeting qv-15");
    co_await engine::WaitUntil([hello] { return !Running(hello); });
    if (list_GalleryImageParams.empty()) {
        co_await TalkDelayed(std::string("qv-16"), 1.0f);
        co_await engine::WaitSeconds(0.5);
    }
    if (!Done(kGalleryTutorialKey)) {
        co_await engine::WaitSeconds(1.0);
        (void)StartCoroutine(TalkDelayed(std::vector<std::string>{"qv-17", "qv-18"}, 1.0f), "Greeting lines");
        MarkDone(kGalleryTutorialKey);
    }
}

engine::Routine GalleryController::FirstMenuTutorial() {
    co_await engine::WaitSeconds(1.0);
    PlayHand("ButtonFrames", "Hand");
    co_await Talk("qv-19");
    co_await engine::WaitSeconds(3.0);
    // HandOut comes only after the line and 3 s more, and before the other button's hand starts,
    // so the hands take turns.
    PlayHand("ButtonFrames", "HandOut");
    PlayHand("ButtonImages", "Hand");
    co_await Talk("qv-20");
    co_await engine::WaitSeconds(3.0);
    PlayHand("ButtonImages", "HandOut");
    // Reached only when nothing stopped the routine. Tapping ButtonFrames or ButtonImages goes
    // through StopTutorial, so a tutorial cut short leaves the flag unset and plays again the next
    // time the menu opens.
    MarkDone(kFramesImagesTutorialKey);
}

// ---- Registration ------------------------------------------------------------------------------

void GalleryController::Register(engine::TypeRegistry& registry) {
    // srcSceneElement is filled through this field name, and without it MakeStand builds no stand
    // at all.
    registry.Register<GalleryController>("GalleryController")
        .Field("srcSceneElement", &GalleryController::srcSceneElement)
        .Method("OnButtonNext", &GalleryController::OnButtonNext)
        .Method("OnButtonPrev", &GalleryController::OnButtonPrev)
        .Method("OnButtonMenu", &GalleryController::OnButtonMenu);
}

Nuvik::SceneInstance<PanelFirstMenu> PanelFirstMenu::instance;

void PanelFirstMenu::Awake() {
    instance.Claim(this);
    // The first match by name wins; if there is none, PanelFirstMenuObj stays as it was.
    for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true)) {
        if (t->gameObject().name() == "PanelFirstMenuObj") {
            PanelFirstMenuObj = engine::Ref<engine::GameObject>(&t->gameObject());
            break;
        }
    }
}

void PanelFirstMenu::OnDestroy() { instance.Release(this); }

void PanelFirstMenu::Register(engine::TypeRegistry& registry) { registry.Register<PanelFirstMenu>("PanelFirstMenu"); }
