#include <map>
#include <memory>
#include <string>

#include "engine/io/resources.h"
#include "engine/render/font.h"
#include "engine/textures/texture_assets.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

/// Fonts named by data: built-in names ("Arial.ttf") or resource paths of .ttf / .otf files.
std::shared_ptr<Font> LoadFontByName(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Font>> loaded;
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    std::shared_ptr<Font> font;
    if (name.find('/') == std::string::npos && (name.ends_with(".ttf") || name.ends_with(".otf"))) {
        font = Font::GetBuiltin(name);
    } else if (auto file = Resources::Resolve(name, {".ttf", ".otf"})) {
        font = Font::LoadFromFile(*file);
    }
    if (font) loaded[name] = font;
    return font;
}

template <class E>
using Names = std::vector<std::pair<std::string, E>>;

template <class B>
struct BuilderOwner;
template <class T>
struct BuilderOwner<TypeBuilder<T>> {
    using type = T;
};

const Names<TextAnchor>& AnchorNames() {
    static const Names<TextAnchor> n = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight},
    };
    return n;
}

bool ReadColorBlock(ColorBlock& out, const Json& j, const FieldContext& ctx, const std::string& field) {
    if (!j.is_object()) {
        ctx.Error(field, "expected an object of state colours, got " + JsonKindName(j));
        return false;
    }
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const std::string f = field + "." + k;
        if (k == "normalColor")
            ok = FieldCodec<Color>::Read(it.value(), out.normalColor, ctx, f) && ok;
        else if (k == "highlightedColor")
            ok = FieldCodec<Color>::Read(it.value(), out.highlightedColor, ctx, f) && ok;
        else if (k == "pressedColor")
            ok = FieldCodec<Color>::Read(it.value(), out.pressedColor, ctx, f) && ok;
        else if (k == "selectedColor")
            ok = FieldCodec<Color>::Read(it.value(), out.selectedColor, ctx, f) && ok;
        else if (k == "disabledColor")
            ok = FieldCodec<Color>::Read(it.value(), out.disabledColor, ctx, f) && ok;
        else if (k == "colorMultiplier")
            ok = FieldCodec<float>::Read(it.value(), out.colorMultiplier, ctx, f) && ok;
        else if (k == "fadeDuration")
            ok = FieldCodec<float>::Read(it.value(), out.fadeDuration, ctx, f) && ok;
        else {
            ctx.Error(field, "unknown key '" + k + "'");
            ok = false;
        }
    }
    return ok;
}

Json WriteColorBlock(const ColorBlock& c, const FieldContext& ctx) {
    return Json{{"normalColor", FieldCodec<Color>::Write(c.normalColor, ctx)},
                {"highlightedColor", FieldCodec<Color>::Write(c.highlightedColor, ctx)},
                {"pressedColor", FieldCodec<Color>::Write(c.pressedColor, ctx)},
                {"selectedColor", FieldCodec<Color>::Write(c.selectedColor, ctx)},
                {"disabledColor", FieldCodec<Color>::Write(c.disabledColor, ctx)},
                {"colorMultiplier", c.colorMultiplier},
                {"fadeDuration", c.fadeDuration}};
}

}  // namespace

void RegisterUiTypes() {
    UIPass::EnsureFrameHooks();
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& reg = TypeRegistry::Instance();

    const auto behaviourMethods = [](auto& t) { t.Method("SetEnabled", &Behaviour::SetEnabled); };

    // ---- canvases ----
    {
        auto t = reg.Register<Canvas>("Canvas");
        t.EnumField("renderMode", &Canvas::renderMode_,
                    Names<RenderMode>{{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                      {"WorldSpace", RenderMode::WorldSpace}})
            .Property<int>(
                "sortingOrder", [](const Canvas& c) { return c.sortingOrder(); },
                [](Canvas& c, int v) { c.SetSortingOrder(v); })
            .Field("overrideSorting", &Canvas::overrideSorting_)
            .Field("sortingLayerName", &Canvas::sortingLayerName_)
            .Field("worldCamera", &Canvas::worldCamera_)
            .Field("planeDistance", &Canvas::planeDistance_)
            .Method("SetSortingOrder", &Canvas::SetSortingOrder);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<CanvasScaler>("CanvasScaler");
        t.EnumField(
             "uiScaleMode", &CanvasScaler::uiScaleMode_,
             Names<CanvasScaler::ScaleMode>{{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                            {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
                                            {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}})
            .Field("referenceResolution", &CanvasScaler::referenceResolution_)
            .EnumField("screenMatchMode", &CanvasScaler::screenMatchMode_,
                       Names<CanvasScaler::ScreenMatchMode>{
                           {"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
                           {"Expand", CanvasScaler::ScreenMatchMode::Expand},
                           {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})
            .Property<float>(
                "matchWidthOrHeight", [](const CanvasScaler& c) { return c.matchWidthOrHeight(); },
                [](CanvasScaler& c, float v) { c.SetMatchWidthOrHeight(v); })
            .Field("scaleFactor", &CanvasScaler::scaleFactor_)
            .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit_)
            .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI_)
            .Field("defaultSpriteDPI", &CanvasScaler::defaultSpriteDPI_);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<GraphicRaycaster>("GraphicRaycaster");
        t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics_)
            .EnumField("blockingObjects", &GraphicRaycaster::blockingObjects_,
                       Names<GraphicRaycaster::BlockingObjects>{{"None", GraphicRaycaster::BlockingObjects::None},
                                                                {"TwoD", GraphicRaycaster::BlockingObjects::TwoD},
                                                                {"ThreeD", GraphicRaycaster::BlockingObjects::ThreeD},
                                                                {"All", GraphicRaycaster::BlockingObjects::All}});
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<CanvasGroup>("CanvasGroup");
        t.Property<float>(
             "alpha", [](const CanvasGroup& g) { return g.alpha(); }, [](CanvasGroup& g, float v) { g.SetAlpha(v); })
            .Field("interactable", &CanvasGroup::interactable_)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_)
            .Method("SetAlpha", &CanvasGroup::SetAlpha)
            .Method("SetInteractable", &CanvasGroup::SetInteractable)
            .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
        behaviourMethods(t);
    }

    // ---- graphics ----
    const auto graphicFields = [&](auto& t) {
        t.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
        behaviourMethods(t);
    };
    {
        auto t = reg.Register<Image>("Image");
        graphicFields(t);
        t.Field("sprite", &Image::sprite_)
            .EnumField("type", &Image::type_,
                       Names<Image::Type>{{"Simple", Image::Type::Simple},
                                          {"Sliced", Image::Type::Sliced},
                                          {"Tiled", Image::Type::Tiled},
                                          {"Filled", Image::Type::Filled}})
            .EnumField("fillMethod", &Image::fillMethod_,
                       Names<Image::FillMethod>{{"Horizontal", Image::FillMethod::Horizontal},
                                                {"Vertical", Image::FillMethod::Vertical},
                                                {"Radial90", Image::FillMethod::Radial90},
                                                {"Radial180", Image::FillMethod::Radial180},
                                                {"Radial360", Image::FillMethod::Radial360}})
            .Property<float>(
                "fillAmount", [](const Image& i) { return i.fillAmount(); },
                [](Image& i, float v) { i.SetFillAmount(v); })
            .Field("fillClockwise", &Image::fillClockwise_)
            .Field("fillOrigin", &Image::fillOrigin_)
            .Field("fillCenter", &Image::fillCenter_)
            .Field("preserveAspect", &Image::preserveAspect_)
            .Property<float>(
                "pixelsPerUnitMultiplier", [](const Image& i) { return i.pixelsPerUnitMultiplier(); },
                [](Image& i, float v) { i.SetPixelsPerUnitMultiplier(v); })
            .Method("SetFillAmount", &Image::SetFillAmount)
            .Method("SetNativeSize", &Image::SetNativeSize);
    }
    {
        auto t = reg.Register<Text>("Text");
        graphicFields(t);
        t.Field("text", &Text::text_)
            .Custom(
                "font",
                [](Text& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                        x.font_.reset();
                        x.fontPath_.clear();
                        return true;
                    }
                    if (!j.is_string()) {
                        ctx.Error(f, "expected a font name or resource path, got " + JsonKindName(j));
                        return false;
                    }
                    const std::string name = j.get<std::string>();
                    std::shared_ptr<Font> font = LoadFontByName(name);
                    if (!font) {
                        ctx.Error(f, "font '" + name + "' could not be loaded");
                        return false;
                    }
                    x.font_ = std::move(font);
                    x.fontPath_ = name;
                    return true;
                },
                [](const Text& x, const FieldContext&) -> Json {
                    if (!x.font_) return nullptr;
                    return x.fontPath_.empty() ? Json(x.font_->name) : Json(x.fontPath_);
                })
            .Property<int>(
                "fontSize", [](const Text& x) { return x.fontSize(); }, [](Text& x, int v) { x.SetFontSize(v); })
            .EnumField("fontStyle", &Text::fontStyle_,
                       Names<FontStyle>{{"Normal", FontStyle::Normal},
                                        {"Bold", FontStyle::Bold},
                                        {"Italic", FontStyle::Italic},
                                        {"BoldAndItalic", FontStyle::BoldAndItalic}})
            .Field("lineSpacing", &Text::lineSpacing_)
            .Field("supportRichText", &Text::supportRichText_)
            .EnumField("alignment", &Text::alignment_, AnchorNames())
            .Field("alignByGeometry", &Text::alignByGeometry_)
            .EnumField("horizontalOverflow", &Text::horizontalOverflow_,
                       Names<HorizontalWrapMode>{{"Wrap", HorizontalWrapMode::Wrap},
                                                 {"Overflow", HorizontalWrapMode::Overflow}})
            .EnumField("verticalOverflow", &Text::verticalOverflow_,
                       Names<VerticalWrapMode>{{"Truncate", VerticalWrapMode::Truncate},
                                               {"Overflow", VerticalWrapMode::Overflow}})
            .Field("resizeTextForBestFit", &Text::resizeTextForBestFit_)
            .Field("resizeTextMinSize", &Text::resizeTextMinSize_)
            .Field("resizeTextMaxSize", &Text::resizeTextMaxSize_)
            .Method("SetText", &Text::SetText);
    }
    const auto shadowFields = [&](auto& t) {
        t.Field("effectColor", &Shadow::effectColor_)
            .Field("effectDistance", &Shadow::effectDistance_)
            .Field("useGraphicAlpha", &Shadow::useGraphicAlpha_);
        behaviourMethods(t);
    };
    {
        auto t = reg.Register<Shadow>("Shadow");
        shadowFields(t);
    }
    {
        auto t = reg.Register<Outline>("Outline");
        shadowFields(t);
    }
    {
        auto t = reg.Register<Mask>("Mask");
        t.Field("showMaskGraphic", &Mask::showMaskGraphic_);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<RectMask2D>("RectMask2D");
        behaviourMethods(t);
    }

    // ---- selectables ----
    const auto selectableFields = [&](auto& t) {
        using T = typename BuilderOwner<std::decay_t<decltype(t)>>::type;
        t.Field("interactable", &Selectable::interactable_)
            .EnumField("transition", &Selectable::transition_,
                       Names<Selectable::Transition>{{"None", Selectable::Transition::None},
                                                     {"ColorTint", Selectable::Transition::ColorTint},
                                                     {"SpriteSwap", Selectable::Transition::SpriteSwap},
                                                     {"Animation", Selectable::Transition::Animation}})
            .Field("targetGraphic", &Selectable::targetGraphic_)
            .Custom(
                "colors",
                [](T& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                    return ReadColorBlock(x.colors_, j, ctx, f);
                },
                [](const T& x, const FieldContext& ctx) { return WriteColorBlock(x.colors_, ctx); })
            .Custom(
                "navigation",
                [](T& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                    static const Names<Navigation::Mode> modes = {{"None", Navigation::Mode::None},
                                                                  {"Horizontal", Navigation::Mode::Horizontal},
                                                                  {"Vertical", Navigation::Mode::Vertical},
                                                                  {"Automatic", Navigation::Mode::Automatic},
                                                                  {"Explicit", Navigation::Mode::Explicit}};
                    const Json* mode = &j;
                    if (j.is_object() && j.contains("mode")) mode = &j["mode"];
                    if (mode->is_string()) {
                        for (const auto& [n, v] : modes) {
                            if (n == mode->get<std::string>()) {
                                x.navigation_.mode = v;
                                return true;
                            }
                        }
                    }
                    ctx.Error(f, "expected a navigation mode name");
                    return false;
                },
                [](const T& x, const FieldContext&) -> Json {
                    static const char* const names[] = {"None", "Horizontal", "Vertical", "Automatic", "Explicit"};
                    return Json{{"mode", names[static_cast<int>(x.navigation_.mode)]}};
                })
            .Method("SetInteractable", &Selectable::SetInteractable)
            .Method("Select", &Selectable::Select);
        behaviourMethods(t);
    };
    {
        auto t = reg.Register<Button>("Button");
        selectableFields(t);
        t.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
    }
    {
        auto t = reg.Register<ColorPicker>("ColorPicker");
        graphicFields(t);
        t.Field("hue", &ColorPicker::hue_)
            .Field("saturation", &ColorPicker::saturation_)
            .Field("value", &ColorPicker::value_)
            .Field("hueBarWidth", &ColorPicker::hueBarWidth_)
            .Field("onValueChanged", &ColorPicker::onValueChanged);
    }
    {
        auto t = reg.Register<Toggle>("Toggle");
        selectableFields(t);
        t.Field("isOn", &Toggle::isOn_)
            .EnumField("toggleTransition", &Toggle::toggleTransition_,
                       Names<Toggle::ToggleTransition>{{"None", Toggle::ToggleTransition::None},
                                                       {"Fade", Toggle::ToggleTransition::Fade}})
            .Field("graphic", &Toggle::graphic_)
            .Field("group", &Toggle::group_)
            .Field("onValueChanged", &Toggle::onValueChanged)
            .Method("SetIsOn", &Toggle::SetIsOn)
            .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
    }
    {
        auto t = reg.Register<ToggleGroup>("ToggleGroup");
        t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_)
            .Method("SetAllTogglesOff", [](ToggleGroup& g, const Json&) { g.SetAllTogglesOff(); });
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<ScrollRect>("ScrollRect");
        const Names<ScrollRect::ScrollbarVisibility> visibility = {
            {"Permanent", ScrollRect::ScrollbarVisibility::Permanent},
            {"AutoHide", ScrollRect::ScrollbarVisibility::AutoHide},
            {"AutoHideAndExpandViewport", ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport}};
        t.Field("content", &ScrollRect::content_)
            .Field("viewport", &ScrollRect::viewport_)
            .Field("horizontal", &ScrollRect::horizontal_)
            .Field("vertical", &ScrollRect::vertical_)
            .EnumField("movementType", &ScrollRect::movementType_,
                       Names<ScrollRect::MovementType>{{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                                       {"Elastic", ScrollRect::MovementType::Elastic},
                                                       {"Clamped", ScrollRect::MovementType::Clamped}})
            .Field("elasticity", &ScrollRect::elasticity_)
            .Field("inertia", &ScrollRect::inertia_)
            .Field("decelerationRate", &ScrollRect::decelerationRate_)
            .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_)
            .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar_)
            .Field("verticalScrollbar", &ScrollRect::verticalScrollbar_)
            .EnumField("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility_, visibility)
            .EnumField("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility_, visibility)
            .Field("onValueChanged", &ScrollRect::onValueChanged)
            .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
            .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
            .Method("StopMovement", &ScrollRect::StopMovement);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<Scrollbar>("Scrollbar");
        selectableFields(t);
        t.Field("handleRect", &Scrollbar::handleRect_)
            .EnumField("direction", &Scrollbar::direction_,
                       Names<Scrollbar::Direction>{{"LeftToRight", Scrollbar::Direction::LeftToRight},
                                                   {"RightToLeft", Scrollbar::Direction::RightToLeft},
                                                   {"BottomToTop", Scrollbar::Direction::BottomToTop},
                                                   {"TopToBottom", Scrollbar::Direction::TopToBottom}})
            .Field("value", &Scrollbar::value_)
            .Property<float>(
                "size", [](const Scrollbar& s) { return s.size(); }, [](Scrollbar& s, float v) { s.SetSize(v); })
            .Property<int>(
                "numberOfSteps", [](const Scrollbar& s) { return s.numberOfSteps(); },
                [](Scrollbar& s, int v) { s.SetNumberOfSteps(v); })
            .Field("onValueChanged", &Scrollbar::onValueChanged)
            .Method("SetValue", &Scrollbar::SetValue);
    }
    {
        auto t = reg.Register<InputField>("InputField");
        selectableFields(t);
        t.Field("textComponent", &InputField::textComponent_)
            .Field("placeholder", &InputField::placeholder_)
            .Field("text", &InputField::text_)
            .Custom(
                "contentType",
                [](InputField& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                    static const Names<InputField::ContentType> names = {
                        {"Standard", InputField::ContentType::Standard},
                        {"Autocorrected", InputField::ContentType::Autocorrected},
                        {"IntegerNumber", InputField::ContentType::IntegerNumber},
                        {"DecimalNumber", InputField::ContentType::DecimalNumber},
                        {"Alphanumeric", InputField::ContentType::Alphanumeric},
                        {"Name", InputField::ContentType::Name},
                        {"EmailAddress", InputField::ContentType::EmailAddress},
                        {"Password", InputField::ContentType::Password},
                        {"Pin", InputField::ContentType::Pin},
                        {"Custom", InputField::ContentType::Custom}};
                    if (j.is_string()) {
                        for (const auto& [n, v] : names) {
                            if (n == j.get<std::string>()) {
                                x.contentType_ = v;
                                x.EnforceContentType();
                                return true;
                            }
                        }
                        ctx.Error(f, "unknown value '" + j.get<std::string>() + "'");
                        return false;
                    }
                    int v = 0;
                    if (!FieldCodec<int>::Read(j, v, ctx, f)) return false;
                    if (v < 0 || v > 9) {
                        ctx.Error(f, "content type " + std::to_string(v) + " is out of range 0..9");
                        return false;
                    }
                    x.contentType_ = static_cast<InputField::ContentType>(v);
                    x.EnforceContentType();
                    return true;
                },
                [](const InputField& x, const FieldContext&) -> Json { return static_cast<int>(x.contentType_); })
            .EnumField("lineType", &InputField::lineType_,
                       Names<InputField::LineType>{{"SingleLine", InputField::LineType::SingleLine},
                                                   {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                                                   {"MultiLineNewline", InputField::LineType::MultiLineNewline}})
            .EnumField(
                "characterValidation", &InputField::characterValidation_,
                Names<InputField::CharacterValidation>{{"None", InputField::CharacterValidation::None},
                                                       {"Integer", InputField::CharacterValidation::Integer},
                                                       {"Decimal", InputField::CharacterValidation::Decimal},
                                                       {"Alphanumeric", InputField::CharacterValidation::Alphanumeric},
                                                       {"Name", InputField::CharacterValidation::Name},
                                                       {"EmailAddress", InputField::CharacterValidation::EmailAddress}})
            .Property<int>(
                "characterLimit", [](const InputField& x) { return x.characterLimit(); },
                [](InputField& x, int v) { x.characterLimit_ = v < 0 ? 0 : v; })
            .Field("readOnly", &InputField::readOnly_)
            .Field("onValueChanged", &InputField::onValueChanged)
            .Field("onEndEdit", &InputField::onEndEdit)
            .Field("onSubmit", &InputField::onSubmit)
            .Method("SetText", &InputField::SetText)
            .Method("ActivateInputField", &InputField::ActivateInputField)
            .Method("DeactivateInputField", &InputField::DeactivateInputField);
    }

    // ---- layout ----
    const auto groupFields = [&](auto& t) {
        t.Field("padding", &LayoutGroup::padding_)
            .EnumField("childAlignment", &LayoutGroup::childAlignment_, AnchorNames());
        behaviourMethods(t);
    };
    const auto rowFields = [&](auto& t) {
        groupFields(t);
        t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
            .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth_)
            .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight_)
            .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth_)
            .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight_)
            .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth_)
            .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight_)
            .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement_);
    };
    {
        auto t = reg.Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        rowFields(t);
    }
    {
        auto t = reg.Register<VerticalLayoutGroup>("VerticalLayoutGroup");
        rowFields(t);
    }
    {
        auto t = reg.Register<GridLayoutGroup>("GridLayoutGroup");
        groupFields(t);
        t.Field("cellSize", &GridLayoutGroup::cellSize_)
            .Field("spacing", &GridLayoutGroup::spacing_)
            .EnumField("startCorner", &GridLayoutGroup::startCorner_,
                       Names<GridLayoutGroup::Corner>{{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                                      {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                                      {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                                      {"LowerRight", GridLayoutGroup::Corner::LowerRight}})
            .EnumField("startAxis", &GridLayoutGroup::startAxis_,
                       Names<GridLayoutGroup::Axis>{{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                                    {"Vertical", GridLayoutGroup::Axis::Vertical}})
            .EnumField(
                "constraint", &GridLayoutGroup::constraint_,
                Names<GridLayoutGroup::Constraint>{{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                   {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                   {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})
            .Property<int>(
                "constraintCount", [](const GridLayoutGroup& g) { return g.constraintCount(); },
                [](GridLayoutGroup& g, int v) { g.SetConstraintCount(v); });
    }
    {
        auto t = reg.Register<LayoutElement>("LayoutElement");
        t.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
            .Field("minWidth", &LayoutElement::minWidth_)
            .Field("minHeight", &LayoutElement::minHeight_)
            .Field("preferredWidth", &LayoutElement::preferredWidth_)
            .Field("preferredHeight", &LayoutElement::preferredHeight_)
            .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
            .Field("flexibleHeight", &LayoutElement::flexibleHeight_)
            .Field("layoutPriority", &LayoutElement::layoutPriority_);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<ContentSizeFitter>("ContentSizeFitter");
        const Names<ContentSizeFitter::FitMode> fit = {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                       {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                       {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
        t.EnumField("horizontalFit", &ContentSizeFitter::horizontalFit_, fit)
            .EnumField("verticalFit", &ContentSizeFitter::verticalFit_, fit);
        behaviourMethods(t);
    }

    // ---- events ----
    {
        auto t = reg.Register<EventSystem>("EventSystem");
        t.Field("firstSelectedGameObject", &EventSystem::firstSelected_)
            .Property<int>(
                "pixelDragThreshold", [](const EventSystem& e) { return e.pixelDragThreshold(); },
                [](EventSystem& e, int v) { e.SetPixelDragThreshold(v); })
            .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents_);
        behaviourMethods(t);
    }
    {
        auto t = reg.Register<StandaloneInputModule>("StandaloneInputModule");
        t.Field("forceModuleActive", &StandaloneInputModule::forceModuleActive_);
        behaviourMethods(t);
    }
}

}  // namespace engine
