/*
 * Sets up a painting scene's canvas and keeps its layer, undo history and current tool. Start
 * settles the canvas size first, because the background, the page mask and the layer take their
 * size from it, then loads the page or palette, the templates and the first layer. Later
 * operations share `currentTex` for the drawn pixels, `contourImage` for the mask, and `history`
 * with `historySteps_`, which must grow and shrink together for Undo. The tool setters go through
 * ApplyTool, except SetToolBrushSimple, and Register binds them by name. The codecs at the top
 * read and write tool records in scene data.
 */
#include "painting/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/type_registry.h"
#include "engine/io/player_prefs.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/textures/sprite.h"

#include "audio/AudioController.h"
#include "framework/scenes/SceneLoader.h"
#include "painting/ColorItem.h"
#include "painting/EraserController.h"
#include "painting/PageRecords.h"
#include "painting/StickerController.h"
#include "painting/TextureRotation.h"
#include "uikit/Helpers.h"

using engine::Color32;

// The tool records in scene data: objects with the records' field names; missing keys keep their values.
namespace engine {
namespace {
// An absent key counts as success, so the `&&` chains of the record readers go on to the next
// field. Only a value that is present and unreadable gives false.
bool ReadNumber(const Json& j, const char* key, float& out, const FieldContext& ctx, const std::string& field) {
    if (!j.contains(key)) return true;
    return FieldCodec<float>::Read(j[key], out, ctx, field + "." + key);
}
bool ReadFlag(const Json& j, const char* key, bool& out, const FieldContext& ctx, const std::string& field) {
    if (!j.contains(key)) return true;
    return FieldCodec<bool>::Read(j[key], out, ctx, field + "." + key);
}
bool IsRecord(const Json& j, const FieldContext& ctx, const std::string& field) {
    if (j.is_object()) return true;
    ctx.Error(field, "expected an object, got " + JsonKindName(j));
    return false;
}
}  // namespace
// The specialisations in this namespace have to stand before Register, whose Field calls use them:
// C++ requires an explicit specialisation to be declared before its first use.
template <>
struct FieldCodec<BrushTool> {
    // The chain stops at the first field that fails: with a bad "hardness", "width" has already
    // been stored and "spacing" is not looked at.
    static bool Read(const Json& j, BrushTool& out, const FieldContext& ctx, const std::string& field) {
        return IsRecord(j, ctx, field) && ReadNumber(j, "width", out.width, ctx, field) &&
               ReadNumber(j, "hardness", out.hardness, ctx, field) && ReadNumber(j, "spacing", out.spacing, ctx, field);
    }
    static Json Write(const BrushTool& v, const FieldContext&) {
        return Json{{"width", v.width}, {"hardness", v.hardness}, {"spacing", v.spacing}};
    }
};
template <>
struct FieldCodec<LineTool> {
    static bool Read(const Json& j, LineTool& out, const FieldContext& ctx, const std::string& field) {
        return IsRecord(j, ctx, field) && ReadNumber(j, "width", out.width, ctx, field);
    }
    static Json Write(const LineTool& v, const FieldContext&) { return Json{{"width", v.width}}; }
};
template <>
struct FieldCodec<Stroke> {
    static bool Read(const Json& j, Stroke& out, const FieldContext& ctx, const std::string& field) {
        return IsRecord(j, ctx, field) && ReadFlag(j, "enabled", out.enabled, ctx, field) &&
               ReadNumber(j, "width", out.width, ctx, field);
    }
    static Json Write(const Stroke& v, const FieldContext&) { return Json{{"enabled", v.enabled}, {"width", v.width}}; }
};
// A fixed number of values in scene data: a list of at most N (missing ones stay empty).
template <class V, std::size_t N>
struct FieldCodec<std::array<V, N>> {
    static bool Read(const Json& j, std::array<V, N>& out, const FieldContext& ctx, const std::string& field) {
        // A list that is too long is refused before any element is written, so `out` stays whole.
        // This check also keeps `out[i]` below within its N elements.
        if (!j.is_array() || j.size() > N) {
            ctx.Error(field, "expected a list of at most " + std::to_string(N) + ", got " + JsonKindName(j));
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Read stands before `&& ok` on purpose: the other way round, one bad element would
            // short-circuit the call and the elements after it would be neither read nor reported.
            ok = FieldCodec<V>::Read(j[i], out[i], ctx, field + "[" + std::to_string(i) + "]") && ok;
        }
        return ok;
    }
    static Json Write(const std::array<V, N>& v, const FieldContext& ctx) {
        Json a = Json::array();
        for (const V& e : v) a.push_back(FieldCodec<V>::Write(e, ctx));
        return a;
    }
};
// A knot of the Vector tool's curve: {"main": [x, y], "control1": [x, y], "control2": [x, y]}.
template <>
struct FieldCodec<BezierPoint> {
    static bool Read(const Json& j, BezierPoint& out, const FieldContext& ctx, const std::string& field) {
        if (!IsRecord(j, ctx, field)) return false;
        bool ok = true;
        // Pairs each key with a pointer to its member, so one loop body serves the three points.
        // As with the arrays, a bad point does not keep the later ones from being read.
        for (auto [key, member] : {std::pair{"main", &BezierPoint::main}, std::pair{"control1", &BezierPoint::control1},
                                   std::pair{"control2", &BezierPoint::control2}}) {
            if (j.contains(key)) ok = FieldCodec<Vector2>::Read(j[key], out.*member, ctx, field + "." + key) && ok;
        }
        return ok;
    }
    static Json Write(const BezierPoint& v, const FieldContext& ctx) {
        return Json{{"main", FieldCodec<Vector2>::Write(v.main, ctx)},
                    {"control1", FieldCodec<Vector2>::Write(v.control1, ctx)},
                    {"control2", FieldCodec<Vector2>::Write(v.control2, ctx)}};
    }
};
}  // namespace engine

namespace {

constexpr Color32 kWhite{255, 255, 255, 255};
// Alpha 0 marks a mask pixel for which the page has no colour; BuildPageMask overwrites only the
// pixels that the page covers with some alpha.
constexpr Color32 kClearWhite{255, 255, 255, 0};
constexpr const char* kPagesFolder = "Images filled/";
constexpr const char* kDefaultPage = "PaintImage";

// The size is in UI units, not canvas pixels; callers convert it with the ratio of the canvas to
// the on-screen image.
engine::Vector2 UiSize(const engine::Image& image) {
    const engine::Rect r = image.rectTransform().rect();
    return {r.width, r.height};
}

// The pixels are written straight into the texture's memory, so Apply has to come after the fill,
// as it does after the restore in PopSnapshot.
std::shared_ptr<engine::Texture2D> FilledTexture(int width, int height, Color32 fill, const char* name) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    texture->name = name;
    std::span<Color32> pixels = texture->GetRawTextureData();
    std::fill(pixels.begin(), pixels.end(), fill);
    texture->Apply();
    return texture;
}

}  // namespace

Painter::Painter() = default;

Painter::~Painter() { instance.Release(this); }

void Painter::Awake() { instance.Claim(this); }

// Keeps `col` in step with the scene's colour picker; without a picker, `col` stays as it was
// loaded or last set.
void Painter::OnEnable() {
    if (auto* picker = engine::Object::FindObjectOfType<engine::ColorPicker>(true)) {
        picker->onValueChanged.AddListener(engine::Delegate<void(engine::Color)>::Bind<&Painter::OnColorPicked>(this));
    }
}

void Painter::OnColorPicked(engine::Color color) { col = color; }

// The height is fixed at kHeight, so only the width follows the aspect: 1024 x 768 UI units give
// 1024 * 512 / 768 = 682.67, cut to 682. A very narrow image can also come out as 0, for example 1
// x 1000, and Start then uses its fallback width.
int Painter::CanvasWidthFor(engine::Vector2 uiSize) {
    // The comparisons are negated so that NaN, which fails every comparison, is turned away
    // together with zero and negative sizes.
    if (!(uiSize.y > 0.0f) || !(uiSize.x > 0.0f)) return 0;
    const float width = uiSize.x * static_cast<float>(kHeight) / uiSize.y;
    // The cap comes before the cast, because converting a float beyond the range of int is
    // undefined; an infinite width also ends here.
    if (!(width < static_cast<float>(engine::Texture2D::kMaxSize))) return engine::Texture2D::kMaxSize;
    return static_cast<int>(width);
}

// The name comes from stored preferences, so it is checked before it becomes part of a resource
// path. Separators are refused in the bare name, since the joined path contains one of its own
// from the folder.
bool Painter::IsAcceptablePageName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    return engine::Resources::IsValidPath(std::string(kPagesFolder) + name);
}

std::shared_ptr<engine::Sprite> Painter::WholeSprite(const std::shared_ptr<engine::Texture2D>& texture) {
    return engine::Sprite::Create(
        texture, engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        {0.5f, 0.5f});
}

void Painter::PlayClick() const { Nuvik::AudioController::PlaySound(buttonSound, Nuvik::StreamGroup::FX, 0.5f); }

void Painter::Start() {
    // The sounds: one-shot clips by path, looping ones on their scene objects.
    auto clip = [](const char* path) { return engine::AudioClip::LoadExpected(path, "Painter"); };
    buttonSound = clip("Sounds/NonLanguage/Button - Click");
    blotSound = clip("Sounds/NonLanguage/blot");
    bucketSound = clip("Sounds/NonLanguage/bucket");
    stickersSound = clip("Sounds/NonLanguage/Stickers");
    pistolSound = clip("Sounds/NonLanguage/Pistol");
    gunSound = clip("Sounds/NonLanguage/Gun");
    machineGunSound = clip("Sounds/NonLanguage/MachineGun");
    // A missing scene object, or one without an audio source, gives an empty reference instead of
    // stopping the set-up.
    auto source = [](const char* name) {
        engine::GameObject* go = Helpers::Find(name);
        return engine::Ref<engine::AudioSource>(go != nullptr ? go->GetComponent<engine::AudioSource>() : nullptr);
    };
    spraySound = source("SpraySound");
    lineSound = source("LineSound");
    eraserSound = source("EraserSound");

    // The tool option buttons: the size button shows, the others wait for their tools.
    auto found = [](const char* name) { return engine::Ref<engine::GameObject>(Helpers::Find(name)); };
    buttonSize = found("ButtonSize");
    buttonStamps = found("ButtonStamps");
    buttonStickersWhite = found("ButtonStickersWhite");
    buttonStickersColor = found("ButtonStickersColor");
    if (buttonSize) buttonSize->SetActive(true);
    if (buttonStamps) buttonStamps->SetActive(false);
    if (buttonStickersWhite) buttonStickersWhite->SetActive(false);
    if (buttonStickersColor) buttonStickersColor->SetActive(false);

    ySize = kHeight;
    // Either failure below leaves a usable square canvas, so the textures that follow always get a
    // positive width.
    if (!image) {
        engine::Debug::LogError("Painter: the canvas has no image; a 512 x 512 canvas is used");
        xSize = kHeight;
    } else {
        xSize = CanvasWidthFor(UiSize(*image));
        if (xSize <= 0) {
            engine::Debug::LogError("Painter: the canvas image has no size; a 512 x 512 canvas is used");
            xSize = kHeight;
        }
    }
    engine::Debug::Log("xS: " + std::to_string(xSize));
    // From here on `xSize` must not change: the mask is indexed with it row by row, and AddLayer
    // copies its size from this texture.
    baseTex = FilledTexture(xSize, ySize, kWhite, "baseTex");

    switch (paintMode) {
        case PaintMode::Clear:
        case PaintMode::Fun:
            colorItems.clear();
            for (ColorItem* item : engine::Object::FindObjectsOfType<ColorItem>(true)) colorItems.emplace_back(item);
            break;
        case PaintMode::Contour:
            // In this mode only the image beside the page's records is noted; SetUpPage is not
            // run, so no mask is built and `initialMask_` stays as it is.
            if (fillMakerMode) {
                sourceImages.clear();
                if (auto* records = engine::Object::FindObjectOfType<ImagePropertiesComponent>()) {
                    sourceImages.emplace_back(records->GetComponent<engine::Image>());
                }
            } else {
                SetUpPage();
            }
            break;
    }

    blots = engine::Template::LoadAll("Blots");
    stamps = engine::Template::LoadAll("Stamps");
    if (paintMode == PaintMode::Fun) {
        pistolShots = engine::Template::LoadAll("PistolShots");
        gunShots = engine::Template::LoadAll("GunShots");
        toys = engine::Template::LoadAll("Toys");
        medInstruments = engine::Template::LoadAll("MedInstruments");
        halloweenItems = engine::Template::LoadAll("HalloweenItems");
        candies = engine::Template::LoadAll("Candies");
        machineGunTimeout = 0.0f;
        sparks = engine::Template::LoadAll("Sparks");
        starsPool.clear();
        SetSparksEmission(false);
    }

    // The layer comes last because it needs `baseTex`. With `steps` back at 0 the first layer is
    // named "Layer0", and `steps` is 1 when Start ends.
    layers.clear();
    ClearHistory();
    steps = 0;
    AddLayer();
}

// Loads the chosen page, falls back to the default one, places it in the scene and derives the
// mask from its colour records. Each way out leaves `contourImage` with one pixel per canvas pixel
// and `initialMask_` equal to it.
void Painter::SetUpPage() {
    std::string name = engine::PlayerPrefs::GetString("SpriteName", kDefaultPage);
    std::shared_ptr<const engine::Template> page;
    if (!IsAcceptablePageName(name)) {
        engine::Debug::LogError("Painter: the chosen page \"" + name + "\" is not a page name; \"" + kDefaultPage +
                                "\" is shown instead");
    } else {
        page = engine::Template::Load(kPagesFolder + name);
        if (!page) {
            engine::Debug::LogError("Painter: there is no page \"" + std::string(kPagesFolder) + name + "\"; \"" +
                                    kDefaultPage + "\" is shown instead");
        }
    }
    // Reached with no page either because the name was refused or because its template was not
    // found. The default is tried only when it was not the name that has just failed.
    if (!page && name != kDefaultPage) {
        name = kDefaultPage;
        page = engine::Template::Load(std::string(kPagesFolder) + kDefaultPage);
    }
    if (!page) {
        engine::Debug::LogError("Painter: the default page \"" + std::string(kPagesFolder) + kDefaultPage +
                                "\" is missing; the canvas stays blank");
        // The mask still gets its full size, with every pixel transparent, so code that indexes it
        // by canvas position finds valid data.
        contourImage =
            ImageProperties(std::vector<Color32>(static_cast<std::size_t>(xSize) * ySize, kClearWhite), xSize, ySize);
        initialMask_ = contourImage.colors;
        return;
    }

    // The page hangs below the "Contour" object; when neither lookup finds one, it is instantiated
    // without a parent.
    engine::GameObject* contour = engine::GameObject::Find("Contour");
    if (contour == nullptr) contour = Helpers::Find("Contour");
    engine::GameObject* instanceGo = engine::Object::Instantiate(*page, contour ? &contour->transform() : nullptr);
    ImagePropertiesComponent* records = nullptr;
    if (instanceGo != nullptr) {
        // Instantiating under the page parent keeps the template's anchored position and UI size.
        instanceGo->transform().SetLocalScale({1, 1, 1});
        records = instanceGo->GetComponentInChildren<ImagePropertiesComponent>(true);
    }

    sourceImages.clear();
    // Both are reset to transparent before the records are examined, so a page without usable
    // colours ends with a full-size mask that holds no borders.
    contourTexture = FilledTexture(xSize, ySize, kClearWhite, "contourTexture");
    contourImage =
        ImageProperties(std::vector<Color32>(static_cast<std::size_t>(xSize) * ySize, kClearWhite), xSize, ySize);
    if (records == nullptr) {
        engine::Debug::LogError("Painter: the page \"" + name + "\" carries no reference colours");
    } else {
        // Load runs before BuildPageMask is handed `records->properties`.
        records->Load();
        if (auto* pageImage = records->GetComponent<engine::Image>()) {
            sourceImages.emplace_back(pageImage);
            BuildPageMask(*pageImage, records->properties);
        }
    }
    // Texture and `initialMask_` are copied only now, after the page was written into the mask;
    // taken earlier, the copy would make ClearAll bring back a mask without the page.
    contourTexture->SetPixels32(contourImage.colors);
    initialMask_ = contourImage.colors;
    if (image) image->SetSprite(WholeSprite(baseTex));
}

// Lays the recorded colours over the mask without an intermediate resized image: it walks the
// canvas pixels that the page covers and looks up the source pixel for each. Any early return
// leaves the mask transparent.
void Painter::BuildPageMask(const engine::Image& page, const ImageProperties& records) {
    // The size check protects the indexing below, which trusts `width` and `height` to describe
    // `colors`.
    if (!records.consistent() || records.width <= 0 || records.height <= 0 || !image) {
        engine::Debug::LogError("Painter: the reference colours of page \"" + records.name +
                                "\" do not match their size; the page has no border mask");
        return;
    }
    const engine::Vector2 canvasUi = UiSize(*image);
    const engine::Vector2 pageUi = UiSize(page);
    if (!(canvasUi.x > 0.0f) || !(canvasUi.y > 0.0f)) return;
    const float W = static_cast<float>(xSize);
    const float H = static_cast<float>(ySize);
    // The page's colours at the size the page covers on the canvas (nearest neighbour).
    const float fx = pageUi.x * (W / canvasUi.x) / static_cast<float>(records.width);
    const float fy = pageUi.y * (H / canvasUi.y) / static_cast<float>(records.height);
    // With a 512-pixel canvas shown 1024 units wide, a page 600 units wide and 150 recorded
    // columns, fx = 600 * 0.5 / 150 = 2, so the page covers 150 * 2 = 300 canvas columns.
    const float fnw = std::nearbyint(static_cast<float>(records.width) * fx);
    const float fnh = std::nearbyint(static_cast<float>(records.height) * fy);
    // Rejects NaN, pages that shrink to nothing and sizes above the texture limit before the casts
    // to int; `nw` and `nh` are divisors below and must not be 0.
    if (!(fnw >= 1.0f) || !(fnh >= 1.0f) || fnw > engine::Texture2D::kMaxSize || fnh > engine::Texture2D::kMaxSize) {
        return;
    }
    const int nw = static_cast<int>(fnw);
    const int nh = static_cast<int>(fnh);
    const engine::Vector2 anchored = page.rectTransform().anchoredPosition();
    // The anchored position becomes the canvas pixel of the page's first column and row. It may be
    // negative when the page begins left of or below the canvas.
    const int ox = static_cast<int>(std::trunc(anchored.x * W / canvasUi.x));
    const int oy = static_cast<int>(std::trunc(anchored.y * H / canvasUi.y));
    // Clips the page to the canvas. With ox = -20, nw = 100 and a 512-pixel canvas, x runs from 0
    // to 79 and the lookup starts at page column 20. A page wholly outside gives x0 == x1, so
    // nothing is written.
    const int x0 = std::clamp(ox, 0, xSize), x1 = std::clamp(ox + nw, 0, xSize);
    const int y0 = std::clamp(oy, 0, ySize), y1 = std::clamp(oy + nh, 0, ySize);
    for (int y = y0; y < y1; ++y) {
        const int cy = y - oy;
        // Source row of the output row: nearest, halves to even, kept inside the page.
        const int sy = std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(cy) / nh * records.height)), 0,
                                  records.height - 1);
        for (int x = x0; x < x1; ++x) {
            const int cx = x - ox;
            // The clamp is needed at the far edge: with 100 recorded columns spread over 200, cx =
            // 199 gives 99.5, which rounds to 100, one past the last column.
            const int sx = std::clamp(static_cast<int>(std::nearbyint(static_cast<float>(cx) / nw * records.width)), 0,
                                      records.width - 1);
            Color32 c = records.colors[static_cast<std::size_t>(sy) * records.width + sx];
            if (c.a == 0) continue;
            // Near-black opaque pixels become the exact black that stops the bucket.
            if (c.r / 255.0f < 0.01f && c.g / 255.0f < 0.01f && c.b / 255.0f < 0.01f && c.a / 255.0f > 0.6f) {
                // The limits admit channel values up to 2 (2 / 255 is about 0.008, 3 / 255 about
                // 0.012) and alpha from 154 up, since 153 / 255 is 0.6 and the test is strict.
                c = {0, 0, 0, 255};
            }
            contourImage.colors[static_cast<std::size_t>(y) * xSize + x] = c;
        }
    }
}

// Makes a fresh white texture, points `currentTex` at it and appends the image that shows it.
// Earlier layers are not removed here; ClearAll does that before it calls this.
void Painter::AddLayer() {
    engine::GameObject* go = engine::GameObject::CreateUI("Layer" + std::to_string(steps));
    ++steps;
    if (layersParent) go->transform().SetParent(&layersParent->transform(), false);
    engine::RectTransform* rt = go->rectTransform();
    // Anchors and pivot share the lower-left corner, where canvas pixels have their origin, so the
    // layer lies over the canvas image at the same size.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({0, 0});
    go->transform().SetLocalScale({1, 1, 1});
    if (image) rt->SetSizeDelta(UiSize(*image));
    auto* layer = go->AddComponent<engine::Image>();
    // The layer must not catch pointer hits meant for the controls and the canvas.
    layer->SetRaycastTarget(false);
    // Without a background texture the size falls back to the canvas fields, held to at least 1
    // pixel each way.
    const int w = baseTex ? baseTex->width() : std::max(xSize, 1);
    const int h = baseTex ? baseTex->height() : std::max(ySize, 1);
    currentTex = FilledTexture(w, h, kWhite, "currentTex");
    layer->SetSprite(WholeSprite(currentTex));
    layers.emplace_back(layer);
}

// Call this before the pixels change: the snapshot is the state that Undo returns to. `steps`
// rises even when there is no layer texture to copy.
void Painter::AddHistoryStep() {
    ++steps;
    if (!currentTex) return;
    history.Push(currentTex->pixels(), contourImage.colors, currentTex->width());
    // Adds a plain entry for the new snapshot, then trims from the front. When a push at the limit
    // of 10 drops the oldest snapshot, there are 11 entries for 10 snapshots, and the oldest entry
    // goes as well.
    historySteps_.emplace_back();
    while (historySteps_.size() > static_cast<std::size_t>(history.Count())) historySteps_.pop_front();
}

void Painter::AddStickerStep(StickerItem& placed) {
    AddHistoryStep();
    // Without a texture AddHistoryStep pushed nothing, and the last entry would belong to an
    // earlier action; overwriting it would tie the sticker to the wrong snapshot.
    if (!currentTex || historySteps_.empty()) return;
    historySteps_.back() = HistoryStep{true, engine::Ref<StickerItem>(&placed), false};
}

// The two containers are emptied together, because Undo matches the newest entry of one with the
// newest of the other.
void Painter::ClearHistory() {
    history.Clear();
    historySteps_.clear();
}

// Pop writes into the texture's own memory and into the mask, so Apply is still needed afterwards.
// On failure the entry in `historySteps_` is kept.
bool Painter::PopSnapshot() {
    if (!currentTex || !history.Pop(currentTex->GetRawTextureData(), contourImage.colors)) return false;
    currentTex->Apply();
    if (!historySteps_.empty()) historySteps_.pop_back();
    return true;
}

// One press may take back several snapshots. If the child brushed, then placed a sticker and
// deleted it, the first pass restores the sticker's snapshot, finds no live sticker and goes round
// again; the second restores the state before the brush stroke and returns.
void Painter::Undo() {
    PlayClick();
    // Every kept snapshot is a picture that was on screen, the oldest one too.
    while (!history.empty()) {
        // The entry is copied before PopSnapshot removes it.
        const HistoryStep step = historySteps_.empty() ? HistoryStep{} : historySteps_.back();
        // Leaving on failure also prevents an endless loop, since the history would not get any
        // shorter.
        if (!PopSnapshot()) return;
        // For a drawing action or a baked sticker the restored pixels are the whole undo; only a
        // live sticker has an object to remove as well.
        if (!step.stickerStep || step.baked) return;
        StickerItem* placed = step.sticker.get();
        if (placed != nullptr && !placed->destroying) {
            if (StickerController::instance) StickerController::instance->Forget(*placed);
            // Hidden first, so the sticker is off the picture whenever the destruction takes
            // effect.
            placed->gameObject().SetActive(false);
            engine::Object::Destroy(&placed->gameObject());
            return;
        }
        // The child deleted this sticker already: its placement left nothing to take back.
    }
}

// The snapshots are dropped with the layer, as they show the picture being thrown away. `steps` is
// not reset: after the first layer and three snapshots it stands at 4, so the new layer is
// "Layer4".
void Painter::ClearAll() {
    PlayClick();
    paint = false;
    for (const engine::Ref<engine::Image>& layer : layers) {
        if (layer) engine::Object::Destroy(&layer->gameObject());
    }
    layers.clear();
    ClearHistory();
    // Outside page mode `initialMask_` is empty, so a mask filled in the meantime is emptied
    // again; when both are empty there is nothing to restore.
    if (!initialMask_.empty() || !contourImage.colors.empty()) contourImage.colors = initialMask_;
    AddLayer();
}

void Painter::GoToMainMenu() {
    PlayClick();
    SceneLoader::SwitchToScene(Scenes::menu, -1.0f, engine::LoadSceneMode::Single);
}

void Painter::SetBrushSize(float size) { brush.width = size; }

void Painter::SetPaint(bool state) { paint = state; }

// The coloured sticker button comes before the white one; four bools in a row give no compile
// error when two are swapped.
void Painter::ShowOptionButtons(bool size, bool stampsButton, bool stickersColor, bool stickersWhite) {
    if (buttonSize) buttonSize->SetActive(size);
    if (buttonStamps) buttonStamps->SetActive(stampsButton);
    if (buttonStickersColor) buttonStickersColor->SetActive(stickersColor);
    if (buttonStickersWhite) buttonStickersWhite->SetActive(stickersWhite);
}

namespace {

// The option buttons beside the picture that each tool setter shows; every other button is hidden.
// The sticker tool shows one of its two sticker buttons: the coloured or the white one.
struct ToolOptions {
    Tool tool;
    bool size;
    bool stamps;
    bool stickers;
};

// A new tool that needs an option button must get a row here; one without a row gets no buttons
// from OptionsOf.
constexpr std::array kToolOptions{
    ToolOptions{Tool::Line, true, false, false},           ToolOptions{Tool::Brush, true, false, false},
    ToolOptions{Tool::Eraser, true, false, false},         ToolOptions{Tool::Spray, true, false, false},
    ToolOptions{Tool::Multipencil, true, false, false},    ToolOptions{Tool::Bucket, false, false, false},
    ToolOptions{Tool::Stamp, false, true, false},          ToolOptions{Tool::Sticker, false, false, true},
    ToolOptions{Tool::Blot, false, false, false},          ToolOptions{Tool::Pistol, false, false, false},
    ToolOptions{Tool::Gun, false, false, false},           ToolOptions{Tool::MachineGun, false, false, false},
    ToolOptions{Tool::MagicStick, false, false, false},    ToolOptions{Tool::Toy, false, false, false},
    ToolOptions{Tool::MedInstrument, false, false, false}, ToolOptions{Tool::HalloweenItem, false, false, false},
    ToolOptions{Tool::Candy, false, false, false},
};

constexpr ToolOptions OptionsOf(Tool tool) {
    for (const ToolOptions& options : kToolOptions) {
        if (options.tool == tool) return options;
    }
    return {tool, false, false, false};
}

}  // namespace

// Switching stops painting until `paint` is set again, so the press that chose the tool does not
// draw. For SetToolSticker(true) the row has only `stickers` set, so the coloured button shows and
// the other three are hidden.
void Painter::ApplyTool(Tool newTool, bool colorfulStickers) {
    const ToolOptions options = OptionsOf(newTool);
    tool = newTool;
    paint = false;
    ShowOptionButtons(options.size, options.stamps, options.stickers && colorfulStickers,
                      options.stickers && !colorfulStickers);
    // The wand's glitter goes with the wand; its last sparks have died out by the time a child
    // picks the next tool.
    if (newTool != Tool::MagicStick) SparksDeactivate();
}

// Each tool has its own method so that Register can bind it to a control by name, without the
// control passing a Tool value.
void Painter::SetToolLine() { ApplyTool(Tool::Line); }
void Painter::SetToolBrush() { ApplyTool(Tool::Brush); }
void Painter::SetToolEraser() { ApplyTool(Tool::Eraser); }
void Painter::SetToolSpray() { ApplyTool(Tool::Spray); }
void Painter::SetToolMultipencil() { ApplyTool(Tool::Multipencil); }
void Painter::SetToolBucket() { ApplyTool(Tool::Bucket); }
void Painter::SetToolStamp() { ApplyTool(Tool::Stamp); }
void Painter::SetToolSticker(bool colorful) { ApplyTool(Tool::Sticker, colorful); }
void Painter::SetToolBlot() { ApplyTool(Tool::Blot); }
void Painter::SetToolPistol() { ApplyTool(Tool::Pistol); }
void Painter::SetToolGun() { ApplyTool(Tool::Gun); }
void Painter::SetToolMachineGun() { ApplyTool(Tool::MachineGun); }
void Painter::SetToolMagicStick() { ApplyTool(Tool::MagicStick); }
void Painter::SetToolToy() { ApplyTool(Tool::Toy); }
void Painter::SetToolMedInstrument() { ApplyTool(Tool::MedInstrument); }
void Painter::SetToolHalloweenItem() { ApplyTool(Tool::HalloweenItem); }
void Painter::SetToolCandy() { ApplyTool(Tool::Candy); }
void Painter::SetToolBrushSimple() { tool = Tool::BrushSimple; }

// Painting is switched off even when the index is refused. The stamp count is cast to int so that
// the comparison stays signed.
void Painter::SetStampImage(int index) {
    paint = false;
    if (index < 0 || index >= static_cast<int>(stamps.size())) {
        engine::Debug::LogError("Painter: there is no stamp " + std::to_string(index) + " of " +
                                std::to_string(stamps.size()) + "; the stamp stays");
        return;
    }
    stamp = stamps[static_cast<std::size_t>(index)];
}

// The hint depends on the counter before it is raised, so it shows at the first call only. Calls
// count even when no stamp has the name.
void Painter::SetStampImage(const std::string& _name) {
    if (firstStampImg == 0 && finger) finger->SetActive(true);
    paint = false;
    ++firstStampImg;
    for (const auto& candidate : stamps) {
        if (candidate && candidate->name() == _name) {
            stamp = candidate;
            return;
        }
    }
}

// The strings are the keys and method names that scene data refers to, so renaming one breaks the
// scenes that use it, even though the C++ member still compiles.
void Painter::Register(engine::TypeRegistry& reg) {
    {
        auto t = reg.Register<Painter>("Painter");
        // Among the methods, BakeStickers goes through a lambda: only a JSON `true` asks for a
        // save, any other argument bakes without saving, and the returned result is dropped.
        t.Field("finger", &Painter::finger)
            .EnumField("paintMode", &Painter::paintMode)
            .Field("fillMakerMode", &Painter::fillMakerMode)
            .Field("image", &Painter::image)
            .Field("AntiAlias", &Painter::AntiAlias)
            .EnumField("tool", &Painter::tool)
            .Field("borderColor", &Painter::borderColor)
            .Field("col", &Painter::col)
            .Field("col2", &Painter::col2)
            .Field("lineTool", &Painter::lineTool)
            .Field("brush", &Painter::brush)
            .Field("stroke", &Painter::stroke)
            .Field("zoom", &Painter::zoom)
            .Field("paint", &Painter::paint)
            .Field("layersParent", &Painter::layersParent)
            .Field("BezierPoints", &Painter::BezierPoints)
            .Field("stars", &Painter::stars)
            .Field("lineTransform", &Painter::lineTransform)
            .Field("magicStick", &Painter::magicStick)
            .Field("sparksParticles", &Painter::sparksParticles)
            .Field("contourParent", &Painter::contourParent)
            .Field("eraserObj", &Painter::eraserObj)
            .Method("SetBrushSize", &Painter::SetBrushSize)
            .Method("SetToolLine", &Painter::SetToolLine)
            .Method("SetToolBrush", &Painter::SetToolBrush)
            .Method("SetToolEraser", &Painter::SetToolEraser)
            .Method("SetToolSpray", &Painter::SetToolSpray)
            .Method("SetToolMultipencil", &Painter::SetToolMultipencil)
            .Method("SetToolBucket", &Painter::SetToolBucket)
            .Method("SetToolStamp", &Painter::SetToolStamp)
            .Method("SetToolSticker", &Painter::SetToolSticker)
            .Method("SetToolBlot", &Painter::SetToolBlot)
            .Method("SetToolPistol", &Painter::SetToolPistol)
            .Method("SetToolGun", &Painter::SetToolGun)
            .Method("SetToolMachineGun", &Painter::SetToolMachineGun)
            .Method("SetToolMagicStick", &Painter::SetToolMagicStick)
            .Method("SetToolToy", &Painter::SetToolToy)
            .Method("SetToolMedInstrument", &Painter::SetToolMedInstrument)
            .Method("SetToolHalloweenItem", &Painter::SetToolHalloweenItem)
            .Method("SetToolCandy", &Painter::SetToolCandy)
            .Method("SetToolBrushSimple", &Painter::SetToolBrushSimple)
            .Method("SetPaint", &Painter::SetPaint)
            .Method("SparksDeactivate", &Painter::SparksDeactivate)
            .Method("Undo", &Painter::Undo)
            .Method("ClearAll", &Painter::ClearAll)
            .Method("GoToMainMenu", &Painter::GoToMainMenu)
            .Method("BakeStickers", std::function<void(Painter&, const engine::Json&)>(
                                        [](Painter& p, const engine::Json& arg) { (void)p.BakeStickers(arg == true); }))
            .Method("SetStampImage",
                    std::function<void(Painter&, const engine::Json&)>([](Painter& p, const engine::Json& arg) {
                        // The JSON type picks the overload: 2 selects by index and "2" by name. A
                        // number written as 2.0 is not an integer in JSON terms and ends in the
                        // error.
                        if (arg.is_number_integer()) {
                            p.SetStampImage(arg.get<int>());
                        } else if (arg.is_string()) {
                            p.SetStampImage(arg.get<std::string>());
                        } else {
                            engine::Debug::LogError("Painter.SetStampImage needs a stamp index or name");
                        }
                    }));
    }
}
