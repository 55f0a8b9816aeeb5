// The canvas's stamp and effect tools: a template copied under the page parent at the pointer, then
// merged into the layer and removed; the wand's sparks stay while it is dragged and merge at the
// release.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/animation/particle_system.h"
#include "engine/core/core.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

#include "audio/AudioController.h"
#include "audio/AudioControllerBase.h"
#include "painting/Painter.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Copies a template's image under the page parent at the pointer, merges its pixels into
// currentTex and destroys the copy. ReleaseStampTool does this once per release and HoldMachineGun
// repeats it on a timer, both through DrawTemplate, PlaceTemplate and BakePlaced. The wand works
// in two stages: HoldMagicStick leaves its sparks as live objects listed in starsPool, and
// ReleaseMagicStick merges them together. The release tools take their undo step here, while the
// machine gun and the wand rely on the one PressTool took at the press.
constexpr float kMachineGunInterval = 0.25f;
constexpr float kEffectVolume = 0.5f;

void PlayEffect(const engine::AudioClipPtr& clip) {
    if (clip) Nuvik::AudioController::PlaySound(clip, Nuvik::StreamGroup::FX, kEffectVolume);
}

}  // namespace

// A function set in Int or Float replaces the engine's random numbers, so the tools' choices can
// be driven from outside.
int PaintDraws::DrawInt(int min, int max) const { return Int ? Int(min, max) : engine::Random::Range(min, max); }

float PaintDraws::DrawFloat(float min, float max) const {
    return Float ? Float(min, max) : engine::Random::Range(min, max);
}

// The key, not the text, decides what counts as a repeat. Tools that run on held frames can
// therefore report a missing template set without filling the log.
void Painter::LogOnce(const std::string& key, const std::string& message) {
    if (std::find(loggedOnce_.begin(), loggedOnce_.end(), key) != loggedOnce_.end()) return;
    loggedOnce_.push_back(key);
    engine::Debug::LogWarning(message);
}

void Painter::SparksDeactivate() {
    if (sparksParticles) sparksParticles->SetActive(false);
}

void Painter::SetSparksEmission(bool on) {
    if (!sparksParticles) return;
    if (auto* particles = sparksParticles->GetComponent<engine::ParticleSystem>()) particles->SetEmissionEnabled(on);
}

// The drawn template is also written through `chosen`, normally a Painter member, so the last one
// used stays known. With an empty set that member keeps its old value and only the return value is
// null.
std::shared_ptr<const engine::Template> Painter::DrawTemplate(
    const std::vector<std::shared_ptr<const engine::Template>>& set, std::shared_ptr<const engine::Template>& chosen,
    const char* setName) {
    if (set.empty()) {
        LogOnce(setName,
                std::string("Painter: there are no templates under \"") + setName + "\"; the tool does nothing");
        return nullptr;
    }
    const int count = static_cast<int>(set.size());
    // The clamp keeps the index inside the set whatever the draw returns: with 3 templates a draw
    // of 3 becomes index 2.
    const int index = std::clamp(draws.DrawInt(0, count), 0, count - 1);
    chosen = set[static_cast<std::size_t>(index)];
    return chosen;
}

// L is measured in screen pixels from the corner of R, with y downwards. The returned image is a
// live object under contourParent, so the caller has to merge and destroy it or remember it for
// later. Null means nothing was left in the scene.
engine::Image* Painter::PlaceTemplate(const engine::Template& stampTemplate, Vector2 L, Rect R, bool blot) {
    if (!contourParent || !image) {
        LogOnce("contourParent", "Painter: there is no parent for placed pictures; the tool does nothing");
        return nullptr;
    }
    // Both sides are divisors below. Written as negated comparisons, the tests also turn away NaN.
    if (!(std::fabs(R.width) > 0.0f) || !(std::fabs(R.height) > 0.0f)) return nullptr;
    // The pointer in the picture's UI units from its bottom-left corner, y upwards.
    const Rect ui = image->rectTransform().rect();
    // For a picture 1000 by 800 units shown at 500 by 400 pixels, L = (100, 100) gives D = 2 * 100
    // = 200 and E = 2 * (400 - 100) = 600. A pointer beyond an edge is held at that edge.
    const float D = std::fabs(ui.width / R.width) * std::clamp(L.x, 0.0f, R.width);
    const float E = std::fabs(ui.height / R.height) * (R.height - std::clamp(L.y, 0.0f, R.height));

    engine::GameObject* go = engine::Object::Instantiate(stampTemplate, contourParent.get());
    if (go == nullptr) return nullptr;
    engine::RectTransform* rt = go->rectTransform();
    auto* placed = go->GetComponent<engine::Image>();
    if (rt == nullptr || placed == nullptr) {
        LogOnce("image:" + stampTemplate.source(),
                "Painter: the template \"" + stampTemplate.source() + "\" is no UI image; it is not placed");
        engine::Object::Destroy(go);
        return nullptr;
    }
    go->transform().SetLocalPosition({D, E, 0.0f});
    go->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
    // The size is read before a blot is scaled, and the pivot moves to the lower-left corner,
    // where the merge expects it. Taking off half the size then centres the picture on the
    // pointer: a 60 by 40 template at (200, 600) gets its corner at (170, 580).
    const Rect size = rt->rect();
    const Vector2 half(size.width * 0.5f, size.height * 0.5f);
    rt->SetPivot({0.0f, 0.0f});
    const Vector2 anchored = rt->anchoredPosition();
    rt->SetAnchoredPosition({anchored.x - half.x, anchored.y - half.y});
    if (blot) {
        // Grows up and to the right from its corner.
        const float factor = draws.DrawFloat(0.7f, 1.4f);
        // One factor serves both axes, so the blot keeps its proportions: 60 by 40 with 1.2
        // becomes 72 by 48.
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, size.width * factor);
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, size.height * factor);
    }
    return placed;
}

void Painter::BakePlaced(engine::Image& placed, bool tint, Color tintColor) {
    currentTex = AddTexture(placed, currentTex, MergeMode::Add, 1.0f, false, tint, tint ? tintColor : Color::white());
    if (currentTex) currentTex->Apply();
    // The object goes only after its pixels have been merged into the layer.
    engine::Object::Destroy(&placed.gameObject());
}

void Painter::ReleaseStampTool(Vector2 L, Rect R, bool inside) {
    std::shared_ptr<const engine::Template> chosen;
    bool tint = false;
    bool isBlot = false;
    engine::AudioClipPtr sound;
    // The tools that place a template drawn from their set at the release point: the set, the
    // template drawn last, the set's name for the log, the sound, whether the template takes the
    // colour and whether it is a blot.
    using TemplateSet = std::vector<std::shared_ptr<const engine::Template>>;
    // Pointers to members let one static table serve any Painter. A further tool of this kind
    // needs a row here and a case in ReleaseTool.
    struct StampTool {
        Tool tool;
        TemplateSet Painter::*set;
        std::shared_ptr<const engine::Template> Painter::*kept;
        const char* setName;
        engine::AudioClipPtr Painter::*sound;
        bool tint;
        bool isBlot;
    };
    static constexpr StampTool kStampTools[] = {
        {Tool::Blot, &Painter::blots, &Painter::blot, "Blots/", &Painter::blotSound, true, true},
        {Tool::Pistol, &Painter::pistolShots, &Painter::pistolShot, "PistolShots", &Painter::pistolSound, false, false},
        {Tool::Gun, &Painter::gunShots, &Painter::gunShot, "GunShots", &Painter::gunSound, false, false},
        {Tool::Toy, &Painter::toys, &Painter::toy, "Toys", &Painter::stickersSound, false, false},
        {Tool::MedInstrument, &Painter::medInstruments, &Painter::medInstrument, "MedInstruments",
         &Painter::stickersSound, false, false},
        {Tool::HalloweenItem, &Painter::halloweenItems, &Painter::halloweenItem, "HalloweenItems",
         &Painter::stickersSound, false, false},
        {Tool::Candy, &Painter::candies, &Painter::candy, "Candies", &Painter::stickersSound, false, false},
    };
    if (tool == Tool::Stamp) {
        if (!inside) return;
        if (!stamp) {
            LogOnce("stamp", "Painter: no stamp is chosen; the stamp tool does nothing");
            return;
        }
        chosen = stamp;
        tint = true;
        sound = stickersSound;
    } else {
        const auto* row = std::find_if(std::begin(kStampTools), std::end(kStampTools),
                                       [this](const StampTool& t) { return t.tool == tool; });
        if (row == std::end(kStampTools)) return;
        sound = this->*row->sound;
        // Nothing is drawn for a release outside, so the kept template stays as it was.
        if (inside) chosen = DrawTemplate(this->*row->set, this->*row->kept, row->setName);
        tint = row->tint;
        isBlot = row->isBlot;
    }
    // Leaving before AddHistoryStep means that a release outside or an empty set adds no undo
    // step. The step itself must come before the merge, so that it holds the picture without the
    // stamp.
    if (!inside || !chosen) return;
    AddHistoryStep();
    if (engine::Image* placed = PlaceTemplate(*chosen, L, R, isBlot)) BakePlaced(*placed, tint, col);
    PlayEffect(sound);
}

void Painter::HoldMachineGun(Vector2 L, Rect R) {
    machineGunTimeout -= engine::Time::deltaTime();
    // ReleaseTool leaves the timeout at 0, so the first held frame of a press fires at once. With
    // frames of 0.1 s the timeout then runs 0.25, 0.15, 0.05, -0.05, and the next shot falls on
    // the third frame.
    if (!(machineGunTimeout < 0.0f)) return;
    // The timer restarts before the position test, so it keeps its rhythm while the pointer is
    // outside the picture.
    machineGunTimeout = kMachineGunInterval;
    if (!R.Contains({L.x + R.x, L.y + R.y})) return;
    const auto shot = DrawTemplate(gunShots, gunShot, "GunShots");
    if (!shot) return;
    if (engine::Image* placed = PlaceTemplate(*shot, L, R, false)) BakePlaced(*placed, false, Color::white());
    PlayEffect(machineGunSound);
}

// The marker is measured from the picture's centre, unlike the corner-based point PlaceTemplate
// works with. Either object may be absent.
void Painter::PressMagicStick(Vector3 marker) {
    for (const auto* shown : {&magicStick, &sparksParticles}) {
        if (!*shown) continue;
        (*shown)->SetActive(true);
        (*shown)->transform().SetLocalPosition(marker);
    }
    SetSparksEmission(true);
}

void Painter::HoldMagicStick(Vector2 L, Vector3 marker, Rect R) {
    if (!R.Contains({L.x + R.x, L.y + R.y})) return;
    ++sparksFrameCount;
    // Only frames with the pointer inside are counted, and every second one moves the wand and may
    // add sparks.
    if (sparksFrameCount % 2 == 0) {
        for (const auto* moved : {&magicStick, &sparksParticles}) {
            if (*moved) (*moved)->transform().SetLocalPosition(marker);
        }
        auto makeSpark = [&] {
            const auto sparkTemplate = DrawTemplate(sparks, spark, "Sparks");
            if (!sparkTemplate) return;
            engine::Image* placed = PlaceTemplate(*sparkTemplate, L, R, false);
            if (placed == nullptr) return;
            // Scattered around the pointer, sometimes mirrored across the picture's corner.
            const Rect ui = image->rectTransform().rect();
            const float D = std::fabs(ui.width / R.width) * std::clamp(L.x, 0.0f, R.width);
            const float E = std::fabs(ui.height / R.height) * (R.height - std::clamp(L.y, 0.0f, R.height));
            // The factors scale the distance from the corner, so the scatter widens away from it:
            // D = 200 lands between 190 and 230, D = 1000 between 950 and 1150. Only a draw of -1
            // flips a sign.
            const float a = draws.DrawFloat(0.95f, 1.15f);
            const float sx = draws.DrawInt(-1, 2) == -1 ? -1.0f : 1.0f;
            const float b = draws.DrawFloat(0.95f, 1.15f);
            const float sy = draws.DrawInt(-1, 2) == -1 ? -1.0f : 1.0f;
            engine::RectTransform& rt = placed->rectTransform();
            const Rect size = rt.rect();
            rt.SetLocalPosition({D * a * sx, E * b * sy, 0.0f});
            // The new position replaces the centred one from PlaceTemplate, so half the size has
            // to come off again.
            const Vector2 at = rt.anchoredPosition();
            rt.SetAnchoredPosition({at.x - size.width * 0.5f, at.y - size.height * 0.5f});
            starsPool.emplace_back(&placed->gameObject());
        };
        const int n = draws.DrawInt(1, 5);
        // The first draw only decides whether there are sparks at all; 1 makes none. The limit is
        // then drawn anew after each spark: draws of 3, 4 and 2 make two sparks, because i = 2 is
        // below 4 but i = 3 is not below 2.
        if (n >= 2) {
            int i = 1;
            int m = 0;
            do {
                makeSpark();
                m = draws.DrawInt(1, 5);
                ++i;
            } while (i < m);
        }
    }
    if (lineSound && lineSound->clip() &&
        !Nuvik::Audio::AudioControllerBase::IsSoundPlaying(lineSound->clip()->name(), false)) {
        Nuvik::AudioController::PlaySound(lineSound->clip(), Nuvik::StreamGroup::FX, kEffectVolume, true);
    }
}

void Painter::ReleaseMagicStick() {
    if (magicStick) magicStick->SetActive(false);
    for (const engine::Ref<engine::GameObject>& sparkObject : starsPool) {
        if (!sparkObject) continue;
        auto* placed = sparkObject->GetComponent<engine::Image>();
        if (placed == nullptr) {
            engine::Object::Destroy(sparkObject.get());
            continue;
        }
        // Each spark is tinted with its own image colour, not with the chosen paint colour.
        currentTex = AddTexture(*placed, currentTex, MergeMode::Add, 1.0f, false, true, placed->color());
        engine::Object::Destroy(sparkObject.get());
    }
    starsPool.clear();
    // One Apply serves the whole pool, where BakePlaced would need one per spark.
    if (currentTex) currentTex->Apply();
    // Only the emission stops; the particle object stays active until SparksDeactivate hides it.
    SetSparksEmission(false);
    sparksFrameCount = 0;
}
