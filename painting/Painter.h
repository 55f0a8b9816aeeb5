#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/data/enum_names.h"
#include "engine/math/math.h"
#include "engine/scenes/template.h"
#include "engine/textures/texture2d.h"
#include "engine/ui/ui.h"

#include "framework/core/SceneInstance.h"
#include "painting/BezierCurve.h"
#include "painting/ImageProperties.h"
#include "painting/PaintDraws.h"
#include "painting/PaintHistory.h"
#include "painting/Samples.h"
#include "painting/ToolRecords.h"

class StickerItem;
class ColorItem;
class EraserController;

/// The painting tools. Values are stored in scene data.
enum class Tool : int {
    None = 0,
    Line = 1,
    Brush = 2,
    Eraser = 3,
    Vector = 4,
    Bucket = 5,
    Stroke = 6,
    BrushSimple = 7,
    Stamp = 8,
    Blot = 9,
    Spray = 10,
    Fill = 11,
    Multipencil = 12,
    Sticker = 13,
    Pistol = 14,
    Gun = 15,
    MachineGun = 16,
    MagicStick = 17,
    Toy = 18,
    MedInstrument = 19,
    HalloweenItem = 20,
    Candy = 21,
};
ENGINE_ENUM_NAMES(Tool, {Tool::None, "None"}, {Tool::Line, "Line"}, {Tool::Brush, "Brush"}, {Tool::Eraser, "Eraser"},
                  {Tool::Vector, "Vector"}, {Tool::Bucket, "Bucket"}, {Tool::Stroke, "Stroke"},
                  {Tool::BrushSimple, "BrushSimple"}, {Tool::Stamp, "Stamp"}, {Tool::Blot, "Blot"},
                  {Tool::Spray, "Spray"}, {Tool::Fill, "Fill"}, {Tool::Multipencil, "Multipencil"},
                  {Tool::Sticker, "Sticker"}, {Tool::Pistol, "Pistol"}, {Tool::Gun, "Gun"},
                  {Tool::MachineGun, "MachineGun"}, {Tool::MagicStick, "MagicStick"}, {Tool::Toy, "Toy"},
                  {Tool::MedInstrument, "MedInstrument"}, {Tool::HalloweenItem, "HalloweenItem"},
                  {Tool::Candy, "Candy"});

/// Which painting scene a canvas belongs to.
enum class PaintMode : int {
    Clear = 0,    ///< a blank canvas
    Contour = 1,  ///< a colouring page chosen in the album menu
    Fun = 2,      ///< a blank canvas with the stamp and effect tools
};
ENGINE_ENUM_NAMES(PaintMode, {PaintMode::Clear, "Clear"}, {PaintMode::Contour, "Contour"}, {PaintMode::Fun, "Fun"})

/// The canvas of the three painting scenes: the white background, the layer that every tool draws
/// into, the colouring page's outline mask and reference colours, the undo history and the tool
/// state the per-frame dispatcher reads. One per painting scene, reachable through `instance`.
///
/// Coordinates: canvas pixels have their origin at the bottom-left corner with y upwards; the canvas
/// is `xSize` × `ySize` (512) pixels, its width following the aspect of the on-screen `image`.
class Painter : public engine::Behaviour {
public:
    enum class MergeMode : int { Add = 0, Multiply = 1 };
    enum class ImageFilterMode : int { Nearest = 0, Biliner = 1, Average = 2 };

    /// Height of the canvas in pixels.
    static constexpr int kHeight = 512;
    /// Snapshots the history keeps.
    static constexpr int kHistoryLimit = PaintHistory::kLimit;

    // ---- Fields, in the order of the data model. "Scene" values come from the scene data. ----

    /// Finger hint, shown at the first stamp choice by name (scene).
    engine::Ref<engine::GameObject> finger;
    PaintMode paintMode = PaintMode::Contour;
    /// Page-authoring mode of the Fill tool: the page is already in the scene and is not loaded.
    bool fillMakerMode = false;
    /// White background, `xSize` × `ySize`; shown by `image` in page mode.
    std::shared_ptr<engine::Texture2D> baseTex;
    /// The on-screen canvas; its screen rectangle is the picture area (scene).
    engine::Ref<engine::Image> image;
    /// Canvas point of the current press; (0, 0) marks a press outside the picture.
    engine::Vector2 dragStart{};
    /// Canvas point of the pointer this frame; (0, 0) marks that there is no previous point.
    engine::Vector2 dragEnd{};
    /// First tap of the Line tool.
    engine::Vector2 lineStart{};
    /// Where the eraser's travel is measured from, for its sound.
    engine::Vector2 dragInter{};
    /// Supersampling pattern for the brush primitives.
    Samples AntiAlias = Samples::Samples4;
    Tool tool = Tool::Line;
    /// Border colour of the Fill tool (scene).
    engine::Color32 borderColor{0, 0, 0, 255};
    /// The paint colour.
    engine::Color col = engine::Color::white();
    /// Stroke colour of the Line tool.
    engine::Color col2 = engine::Color::white();
    LineTool lineTool;
    BrushTool brush;
    Stroke stroke;
    /// Divisor of the mapped canvas point for the pointer tools.
    float zoom = 1.0f;
    /// Knots of the Vector tool's curve (scene).
    std::vector<BezierPoint> BezierPoints;
    /// Painting enabled; the dispatcher does nothing while false.
    bool paint = true;
    /// The scene's canvas, set on creation (null when none exists).
    static inline Nuvik::SceneInstance<Painter> instance;
    /// The page's image in page mode (one element).
    std::vector<engine::Ref<engine::Image>> sourceImages;
    /// The page's reference colours on the canvas grid (data, not shown).
    std::shared_ptr<engine::Texture2D> contourTexture;
    /// The same colours as an 8-bit array: the bucket's border mask in page mode (empty otherwise).
    ImageProperties contourImage;
    /// Parent of the layer images (scene).
    engine::Ref<engine::GameObject> layersParent;
    /// The layer images: exactly one after the set-up.
    std::vector<engine::Ref<engine::Image>> layers;
    /// Undo snapshots of `currentTex` with the border mask, oldest first.
    PaintHistory history;
    /// Texture of the layer image; every tool draws here.
    std::shared_ptr<engine::Texture2D> currentTex;
    int xSize = 0;
    int ySize = kHeight;
    /// Stamp choices by name so far.
    int firstStampImg = 0;
    /// Taps of the Line tool since its last line.
    int lineTapCount = 0;
    /// Screen rectangle of the picture this frame (top-left origin).
    engine::Rect imgRect{};
    /// Raised by every layer added and every snapshot taken; never lowered.
    int steps = 0;
    /// The Line tool's start and end markers (scene).
    std::array<engine::Ref<engine::GameObject>, 2> stars;
    /// The Line tool's preview bar (scene).
    engine::Ref<engine::RectTransform> lineTransform;
    /// The magic wand cursor (scene).
    engine::Ref<engine::GameObject> magicStick;
    /// The wand's particle effect (scene).
    engine::Ref<engine::GameObject> sparksParticles;
    std::shared_ptr<const engine::Template> spark;
    std::vector<std::shared_ptr<const engine::Template>> sparks;
    int sparksFrameCount = 0;
    /// Parent of placed stamps, sparks and stickers; its origin is the picture's bottom-left corner.
    engine::Ref<engine::Transform> contourParent;
    std::shared_ptr<const engine::Template> stamp;
    std::vector<std::shared_ptr<const engine::Template>> stamps;
    std::shared_ptr<const engine::Template> blot;
    std::vector<std::shared_ptr<const engine::Template>> blots;
    std::shared_ptr<const engine::Template> pistolShot;
    std::vector<std::shared_ptr<const engine::Template>> pistolShots;
    std::shared_ptr<const engine::Template> gunShot;
    std::vector<std::shared_ptr<const engine::Template>> gunShots;
    std::shared_ptr<const engine::Template> toy;
    std::vector<std::shared_ptr<const engine::Template>> toys;
    std::shared_ptr<const engine::Template> medInstrument;
    std::vector<std::shared_ptr<const engine::Template>> medInstruments;
    std::shared_ptr<const engine::Template> halloweenItem;
    std::vector<std::shared_ptr<const engine::Template>> halloweenItems;
    std::shared_ptr<const engine::Template> candy;
    std::vector<std::shared_ptr<const engine::Template>> candies;
    /// Stickers found by the last bake.
    std::vector<engine::Ref<StickerItem>> stickers;
    /// The palette buttons (Clear and Fun).
    std::vector<engine::Ref<ColorItem>> colorItems;
    /// The eraser cursor (scene).
    engine::Ref<EraserController> eraserObj;
    float machineGunTimeout = 0.0f;
    /// Colour of the multi-pencil outside page mode.
    engine::Color randomColor = engine::Color::white();
    /// Tool option buttons, found on start.
    engine::Ref<engine::GameObject> buttonSize;
    engine::Ref<engine::GameObject> buttonStamps;
    engine::Ref<engine::GameObject> buttonStickersWhite;
    engine::Ref<engine::GameObject> buttonStickersColor;
    /// One-shot sounds, loaded on start.
    engine::AudioClipPtr buttonSound;
    engine::AudioClipPtr blotSound;
    engine::AudioClipPtr bucketSound;
    engine::AudioClipPtr stickersSound;
    engine::AudioClipPtr pistolSound;
    engine::AudioClipPtr gunSound;
    engine::AudioClipPtr machineGunSound;
    /// Looping sounds of the scene objects "SpraySound", "EraserSound" and "LineSound", found on start.
    engine::Ref<engine::AudioSource> spraySound;
    engine::Ref<engine::AudioSource> eraserSound;
    engine::Ref<engine::AudioSource> lineSound;
    /// Sparks placed during the current wand drag (Fun).
    std::vector<engine::Ref<engine::GameObject>> starsPool;
    /// `dragEnd` of the previous frame.
    engine::Vector2 preDrag{};
    /// The random draws of the stamp and effect tools (the engine's random source unless replaced).
    PaintDraws draws;

    Painter();
    ~Painter() override;

    // ---- Operations bound to scene controls. ----

    /// `brush.width` = size; `paint` is not touched.
    void SetBrushSize(float size);
    void SetToolLine();
    void SetToolBrush();
    void SetToolEraser();
    void SetToolSpray();
    void SetToolMultipencil();
    void SetToolBucket();
    void SetToolStamp();
    /// The colourful sticker button is shown when `colorful`, the white one otherwise.
    void SetToolSticker(bool colorful);
    void SetToolBlot();
    void SetToolPistol();
    void SetToolGun();
    void SetToolMachineGun();
    void SetToolMagicStick();
    void SetToolToy();
    void SetToolMedInstrument();
    void SetToolHalloweenItem();
    void SetToolCandy();
    /// Sets `tool` only; `paint` and the option buttons are left alone.
    void SetToolBrushSimple();
    /// `paint` = false; `stamp` = `stamps[index]`. An index outside the loaded stamps is logged and
    /// keeps the stamp.
    void SetStampImage(int index);
    /// Shows the finger hint at the first call; `paint` = false; counts the call; `stamp` = the first
    /// stamp whose name is `_name` (unchanged when none is).
    void SetStampImage(const std::string& _name);
    void SetPaint(bool state);
    /// A new white layer under `layersParent`, named "Layer" + `steps`; raises `steps`.
    void AddLayer();
    /// A snapshot of `currentTex` and the border mask; raises `steps`; keeps the newest 10.
    void AddHistoryStep();
    /// The undo step of a sticker placed on the picture: a snapshot taken before the sticker is in
    /// the layer. Its undo removes the sticker, whether it is still a live sticker or baked since.
    void AddStickerStep(StickerItem& placed);
    /// Takes back the latest action: restores the newest snapshot and, when that action placed a
    /// sticker that is still live, removes the sticker. A placement whose sticker the child deleted
    /// meanwhile has nothing left to take back and is passed over. Plays the click either way.
    void Undo();
    /// Empties the picture: a new white layer, no snapshots, and the page's border mask as it was
    /// after the set-up.
    void ClearAll();
    /// Plays the click and leaves for the album menu.
    void GoToMainMenu();

    // ---- Compositing, resampling and save (PainterCompositing.cpp, PainterSave.cpp). ----

    /// Page builder: the reference colours of `sourceImage`'s page record resized (nearest) to the
    /// size the page covers on the canvas, with near-black opaque pixels made exact black when
    /// `contour`, laid at the page's place onto a copy of `texture` (pixels with alpha 0 keep the
    /// copy's). A source without a record gives the copy unchanged.
    ImageProperties AddTexture(const engine::Image& sourceImage, const ImageProperties& texture, bool contour);
    /// Merges the sprite of `sourceImage` into `texture` at the image's place on the canvas, resampled
    /// (average) to the size it covers times `size`; optionally turned into a black contour and tinted
    /// by `multiplyColor`. Returns `texture`; the caller uploads.
    std::shared_ptr<engine::Texture2D> AddTexture(const engine::Image& sourceImage,
                                                  std::shared_ptr<engine::Texture2D> texture, MergeMode mergeMode,
                                                  float size, bool contour, bool colorOverlay,
                                                  engine::Color multiplyColor);
    /// Resamples by the factors `newWidth`, `newHeight` (new size = nearest integers, halves to even);
    /// samples are kept inside the source. A factor that gives no pixel is logged and gives null.
    static std::shared_ptr<engine::Texture2D> ResizeTexture(const engine::Texture2D& pSource,
                                                            ImageFilterMode pFilterMode, float newWidth,
                                                            float newHeight);
    /// The same on an 8-bit record (an empty record for a factor that gives no pixel).
    static ImageProperties ResizeTexture(const ImageProperties& pSource, ImageFilterMode pFilterMode, float newWidth,
                                         float newHeight);
    /// Bakes the stickers into the layer; with `save` also the page outline, then saves the picture
    /// into the gallery and leaves for the gallery scene. A save that fails is logged, leaves the
    /// scene as it is (the child can try again) and returns false.
    bool BakeStickers(bool save);
    /// Stamps every placed sticker not baked before into `currentTex` (fill with Add in its colour,
    /// overlay with Multiply, both enlarged by the sticker's scale where they stand on screen), then
    /// removes their images and objects, but for a sticker already being faded away (`destroying`),
    /// whose object its fade removes; returns how many.
    int StampStickers();
    bool HasStickersToStamp() const;
    /// The layer as the PNG file the gallery keeps (8-bit RGBA, `xSize` x 512); empty without a layer.
    std::vector<std::uint8_t> EncodeLayer() const;

    // ---- Tool dispatcher: touch mapping and drawing tools (PainterTools.cpp). ----

    /// A soft segment of the brush from p1 to p2 (p2 (0, 0): a dab at p1), sprayed when `spray`.
    void Brush(engine::Vector2 p1, engine::Vector2 p2, bool spray);
    /// A dab of radius brush width + 3 and hardness + 10 at p1.
    void BrushSimple(engine::Vector2 p1);
    /// A segment revealing the page's reference colours.
    void Multipencil(engine::Vector2 p1, engine::Vector2 p2);
    /// A segment in `randomColor`.
    void MultipencilClear(engine::Vector2 p1, engine::Vector2 p2);
    /// A segment of opaque white.
    void Eraser(engine::Vector2 p1, engine::Vector2 p2);
    /// Unsigned angle in degrees between the x axis and vec2 - vec1, negated when vec2 is lower.
    static float AngleBetweenVector2(engine::Vector2 vec1, engine::Vector2 vec2);
    /// The canvas point of the pointer offset `L` from the picture rectangle's top-left corner (y
    /// down): each axis scaled to the canvas `W` x `H`, divided by `zoom` and rounded (halves to even),
    /// then kept within the last column and row.
    static engine::Vector2 MapToCanvas(engine::Rect R, engine::Vector2 L, int W, int H, float zoom);

    /// The canvas width for an on-screen canvas of `uiSize`: trunc(width · 512 / height); 0 for a
    /// degenerate size.
    static int CanvasWidthFor(engine::Vector2 uiSize);
    /// The page name that the set-up accepts: a template name inside "Images filled/" (no "..",
    /// separators or absolute forms). False for anything else.
    static bool IsAcceptablePageName(const std::string& name);

    // ---- Stamp and effect tools (PainterStamps.cpp). ----

    /// Hides the wand's particle effect.
    void SparksDeactivate();
    /// Places a copy of `stampTemplate` under `contourParent` centred at the pointer offset `L` of the
    /// picture rectangle `R` (a blot also grows by a random factor); null without a template or parent.
    engine::Image* PlaceTemplate(const engine::Template& stampTemplate, engine::Vector2 L, engine::Rect R, bool blot);

    /// Registers the type as "Painter" with its scene fields and the methods controls call.
    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    /// The tool dispatcher: the primary pointer of this frame becomes tool actions.
    void Update() override;

private:
    void SetUpPage();
    void BuildPageMask(const engine::Image& page, const ImageProperties& records);
    void ShowOptionButtons(bool size, bool stampsButton, bool stickersColor, bool stickersWhite);
    /// Chooses `newTool` and shows its option buttons (`colorfulStickers` picks the sticker button).
    void ApplyTool(Tool newTool, bool colorfulStickers = false);
    void PlayClick() const;
    void OnColorPicked(engine::Color color);
    static std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& texture);

    /// The border mask as it was after the set-up, for `ClearAll`.
    std::vector<engine::Color32> initialMask_;

    /// What the action behind each snapshot of `history` was, oldest first (as many as snapshots).
    struct HistoryStep {
        /// The snapshot was taken before a sticker was placed.
        bool stickerStep = false;
        /// That sticker while it is live.
        engine::Ref<StickerItem> sticker;
        /// That sticker is in the layer now (baked).
        bool baked = false;
    };
    std::deque<HistoryStep> historySteps_;
    void ClearHistory();
    /// Restores the newest snapshot into `currentTex` and the border mask and forgets it.
    bool PopSnapshot();
    /// A sticker baked into the layer was on screen when every snapshot after its placement was taken:
    /// its images (placed under `parent` for the merge) are merged into those snapshots too, so an
    /// undo of a later action keeps the sticker.
    void StampIntoLaterSnapshots(const StickerItem& si, float size);
    /// Merges a sticker's fill (Add, in its colour) and overlay (Multiply) into `tex` at `size`.
    std::shared_ptr<engine::Texture2D> MergeSticker(const engine::Image& fill, const engine::Image* overlay,
                                                    std::shared_ptr<engine::Texture2D> tex, float size);

    // Dispatcher state (PainterTools.cpp).
    void PressTool(engine::Vector2 L, engine::Vector3 marker, engine::Rect R, bool inside);
    void HoldTool(engine::Vector2 L, engine::Vector3 marker, engine::Rect R);
    void ReleaseTool(engine::Vector2 L, engine::Vector2 P, engine::Rect R, bool inside);
    void FillPage(engine::Vector2 P);
    void CancelPressForPinch();
    /// The stroke begun at this press took a snapshot (undone again when a pinch starts).
    bool pressSnapshot_ = false;
    /// This press raised `lineTapCount`.
    bool pressLineTap_ = false;
    /// A second finger joined this press: nothing more happens until every finger is lifted.
    bool pinchCancelled_ = false;
    /// The picture was saved; the scene is on its way to the gallery.
    bool saved_ = false;

    // Stamp and effect tools (PainterStamps.cpp).
    void ReleaseStampTool(engine::Vector2 L, engine::Rect R, bool inside);
    void HoldMachineGun(engine::Vector2 L, engine::Rect R);
    void PressMagicStick(engine::Vector3 marker);
    void HoldMagicStick(engine::Vector2 L, engine::Vector3 marker, engine::Rect R);
    void ReleaseMagicStick();
    /// A template drawn at random from `set` (kept in `chosen`); null, logged once per set, when empty.
    std::shared_ptr<const engine::Template> DrawTemplate(
        const std::vector<std::shared_ptr<const engine::Template>>& set,
        std::shared_ptr<const engine::Template>& chosen, const char* setName);
    /// Bakes a placed copy into `currentTex` (tinted when `tint`), uploads and destroys the copy.
    void BakePlaced(engine::Image& placed, bool tint, engine::Color tintColor);
    void SetSparksEmission(bool on);
    /// Logs `message` the first time `key` is seen in this scene.
    void LogOnce(const std::string& key, const std::string& message);
    std::vector<std::string> loggedOnce_;
};
