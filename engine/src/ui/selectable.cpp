/*
 * Implements controls that react to pointer and selection events. Selectable keeps flags for
 * hover, press and selection, reduces them with interactability to one state, and shows that state
 * as a tint or a sprite. Button and Toggle add an action on click or submit, and a ToggleGroup
 * switches the other members off when one goes on, and may refuse to let the last one go off.
 * Toggle and group call each other during a change, so a toggle stores its new value before it
 * notifies the group. The closing part binds fields and methods for the type registry, with custom
 * JSON handling for colours and navigation.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

// ------------------------------------------------------------------------------------------------
// Selectable

Graphic* Selectable::targetGraphic() const { return targetGraphic_.get(); }

void Selectable::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
    // Instant, because the new graphic has not shown any earlier state to fade from.
    EvaluateAndTransitionToSelectionState(true);
}

// Null when there is no target graphic or when it is not an Image.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    if (!v) {
        EventSystem* es = EventSystem::current();
        // A disabled control gives up the selection, but not while the event system is in the
        // middle of changing it, since that would nest one change inside another.
        if (es != nullptr && es->currentSelectedGameObject() == &gameObject() && !es->alreadySelecting()) {
            es->SetSelectedGameObject(nullptr);
        }
    }
    EvaluateAndTransitionToSelectionState();
}

void Selectable::SetTransition(Transition t) {
    if (transition_ == t) return;
    // Leave the old transition's effect behind before switching.
    DoStateTransition(SelectionState::Normal, true);
    // DoStateTransition goes by transition_, so the member changes only after the old kind has
    // been taken to Normal. Leaving SpriteSwap this way clears the override sprite.
    transition_ = t;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    EvaluateAndTransitionToSelectionState();
}

// The control's own flag is not enough: the canvas groups that apply to the object must allow
// interaction too.
bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject()); }

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (es == nullptr || es->alreadySelecting()) return;
    es->SetSelectedGameObject(&gameObject());
}

// The order of the tests is the priority. A selected control under the pointer shows Selected, a
// held one shows Pressed even if the pointer has left it, and Disabled beats them all.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!gameObject().activeInHierarchy()) return;
    switch (transition_) {
        case Transition::ColorTint: {
            Graphic* g = targetGraphic_.get();
            if (g == nullptr) return;
            // Normal is the starting value, so its case below has nothing to do.
            Color c = colors_.normalColor;
            switch (state) {
                case SelectionState::Highlighted:
                    c = colors_.highlightedColor;
                    break;
                case SelectionState::Pressed:
                    c = colors_.pressedColor;
                    break;
                case SelectionState::Selected:
                    c = colors_.selectedColor;
                    break;
                case SelectionState::Disabled:
                    c = colors_.disabledColor;
                    break;
                case SelectionState::Normal:
                    break;
            }
            g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
            return;
        }
        case Transition::SpriteSwap: {
            Image* img = image();
            if (img == nullptr) return;
            // Stays empty for Normal and for a state with no sprite assigned; setting an empty
            // override removes the previous state's sprite.
            std::shared_ptr<Sprite> s;
            switch (state) {
                case SelectionState::Highlighted:
                    s = spriteState_.highlightedSprite;
                    break;
                case SelectionState::Pressed:
                    s = spriteState_.pressedSprite;
                    break;
                case SelectionState::Selected:
                    s = spriteState_.selectedSprite;
                    break;
                case SelectionState::Disabled:
                    s = spriteState_.disabledSprite;
                    break;
                case SelectionState::Normal:
                    break;
            }
            img->SetOverrideSprite(std::move(s));
            return;
        }
        case Transition::Animation:
        case Transition::None:
            return;
    }
}

void Selectable::EvaluateAndTransitionToSelectionState(bool instant) {
    // Recorded even when the control is inactive, because LateUpdate compares against it and would
    // otherwise evaluate again on every run.
    shownInteractable_ = IsInteractable();
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), instant);
}

// Sets the neutral look directly. DoStateTransition does nothing once the object is inactive in
// the hierarchy, which can already be the case when OnDisable calls this.
void Selectable::InstantClearState() {
    isPointerInside_ = false;
    isPointerDown_ = false;
    hasSelection_ = false;
    switch (transition_) {
        case Transition::ColorTint:
            if (Graphic* g = targetGraphic_.get()) g->CrossFadeColor(Color::white(), 0.0f, true, true);
            break;
        case Transition::SpriteSwap:
            if (Image* img = image()) img->SetOverrideSprite(nullptr);
            break;
        default:
            break;
    }
}

void Selectable::OnEnable() {
    EventSystem* es = EventSystem::current();
    // InstantClearState dropped this flag when the control was disabled, so it is read again from
    // the event system, where the object may still be selected.
    hasSelection_ = es != nullptr && es->currentSelectedGameObject() == &gameObject();
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable() { InstantClearState(); }

void Selectable::LateUpdate() {
    // Interactability also depends on canvas groups, which can change without any call to this
    // object, so the last shown result is compared here.
    if (IsInteractable() != shownInteractable_) EvaluateAndTransitionToSelectionState();
}

// A new parent can bring other canvas groups with it, and so a different answer from
// IsInteractable.
void Selectable::OnTransformParentChanged() { EvaluateAndTransitionToSelectionState(); }

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    EventSystem* es = EventSystem::current();
    // With navigation set to None a press does not move the selection here.
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None && es != nullptr) {
        es->SetSelectedGameObject(&gameObject(), &eventData);
    }
    // Set even when the control is not interactable. Disabled is tested first, so the press stays
    // invisible until interaction is allowed again.
    isPointerDown_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    isPointerDown_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside_ = false;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransitionToSelectionState();
}

// ------------------------------------------------------------------------------------------------
// Button

void Button::Press() {
    // Checked here and not in the event handlers, so calls from code, clicks and submits all obey
    // the same conditions.
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

// ------------------------------------------------------------------------------------------------
// Toggle

Graphic* Toggle::graphic() const { return graphic_.get(); }

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = g;
    PlayEffect(true);
}

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::SetGroup(ToggleGroup* g) { SetToggleGroup(g, true); }

// OnEnable passes false with the group already stored, which only registers again. An inactive
// toggle stores the group but does not join it until it is enabled.
void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue) {
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    if (setMemberValue) group_ = newGroup;
    if (newGroup != nullptr && IsActive()) {
        // Registration must come first, because NotifyToggleOn rejects a toggle that is not in its
        // list. A toggle that joins while on switches the other members off.
        newGroup->RegisterToggle(this);
        if (isOn_) newGroup->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool value) { Set(value, true); }

void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool sendCallback) {
    if (isOn_ == value) return;
    const bool before = isOn_;
    // Stored before the group is told. When B goes on, the group switches A off, and A's own call
    // here finds B already on, so A may go off. A's listeners therefore run before B's.
    isOn_ = value;
    ToggleGroup* g = group_.get();
    if (g != nullptr && g->isActiveAndEnabled() && IsActive()) {
        // When switching off, this toggle no longer counts as on, so AnyTogglesOn looks at the
        // others. If none is on and the group demands one, the toggle is put back on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            isOn_ = true;
            g->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect(toggleTransition_ == ToggleTransition::None);
    // A refused switch-off (the last toggle of a group) changes nothing and reports nothing.
    if (sendCallback && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.get();
    if (g == nullptr) return;
    // The graphic is faded, not disabled: alpha 1 for on and 0 for off, over 0.1 seconds unless
    // instant.
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Leaving and rejoining puts this toggle at the end of the group's list, which matters where
    // the group picks the first one.
    SetToggleGroup(group_.get(), false);
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // A disabled toggle no longer counts for the group, but group_ is kept so that OnEnable can
    // join again.
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

// ------------------------------------------------------------------------------------------------
// ToggleGroup

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (toggle == nullptr) return;
    const Ref<Toggle> r(toggle);
    // A toggle is listed once, however often it registers.
    if (std::find(toggles_.begin(), toggles_.end(), r) == toggles_.end()) toggles_.push_back(r);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    const Ref<Toggle> r(toggle);
    std::erase(toggles_, r);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    const Ref<Toggle> r(toggle);
    // A toggle outside the list is reported and changes nothing.
    if (toggle == nullptr || std::find(toggles_.begin(), toggles_.end(), r) == toggles_.end()) {
        Debug::LogError("Toggle " + (toggle != nullptr ? toggle->name() : std::string("(null)")) +
                        " is not part of ToggleGroup " + name() + ".");
        return;
    }
    // Works on a copy because the calls below can run listeners that add or remove toggles, which
    // would invalidate iterators into toggles_.
    const std::vector<Ref<Toggle>> others = toggles_;
    for (const Ref<Toggle>& o : others) {
        Toggle* t = o.get();
        if (t == nullptr || t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : toggles_) {
        if (Toggle* t = r.get(); t != nullptr && t->isOn()) out.push_back(t);
    }
    return out;
}

// The first in registration order, not in the order of the scene.
Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (const Ref<Toggle>& r : toggles_) {
        if (Toggle* t = r.get(); t != nullptr && t->isOn()) return t;
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff_;
    // Without this permission the last toggle that is on would refuse to go off. The former
    // setting is put back at the end.
    allowSwitchOff_ = true;
    const std::vector<Ref<Toggle>> all = toggles_;
    for (const Ref<Toggle>& r : all) {
        Toggle* t = r.get();
        if (t == nullptr) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    // Dead references go first, so that front() below yields a toggle that can be used without a
    // null test.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return r.get() == nullptr; });
    if (!allowSwitchOff_ && !AnyTogglesOn() && !toggles_.empty()) {
        Toggle* first = toggles_.front().get();
        first->SetIsOn(true);
        // SetIsOn leaves the group out while the group is inactive, so the other members are told
        // here as well.
        NotifyToggleOn(first);
    }
    const std::vector<Toggle*> on = ActiveToggles();
    if (on.size() > 1) {
        // When several are on, the earliest registered one stays. It is still on while the rest
        // are switched off, so none of them is refused.
        Toggle* keep = GetFirstActiveToggle();
        for (Toggle* t : on) {
            if (t != keep) t->SetIsOn(false);
        }
    }
}

// Checked again here because members enabled after the group were not yet registered when its
// OnEnable ran.
void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::OnEnable() { EnsureValidState(); }

namespace {

// Keys that are absent keep their present values, so a block may set only some colours. Values
// read before an error stay in place even though the result is false.
bool ReadColorBlock(ColorBlock& out, const Json& j, const FieldContext& ctx, const std::string& field) {
    if (!j.is_object()) {
        ctx.Error(field, "expected an object of state colours, got " + JsonKindName(j));
        return false;
    }
    // Each read below stands before "&& ok", so it still runs after an earlier failure and one
    // pass reports every bad key.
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

// Writes exactly the keys that ReadColorBlock knows, so a saved block loads without unknown-key
// errors.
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

// Derived types call this from their own Register, which gives them the shared fields along with
// those of Behaviour.
void Selectable::RegisterFields(TypeBuilder<Selectable> type) {
    type.Field("interactable", &Selectable::interactable_)
        .EnumField("transition", &Selectable::transition_)
        .Field("targetGraphic", &Selectable::targetGraphic_)
        .Custom(
            "colors",
            [](Selectable& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                return ReadColorBlock(x.colors_, j, ctx, f);
            },
            [](const Selectable& x, const FieldContext& ctx) { return WriteColorBlock(x.colors_, ctx); })
        .Custom(
            "navigation",
            [](Selectable& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                const Json* mode = &j;
                // Takes either a bare mode name or an object with a "mode" key; saving uses the
                // object form.
                if (j.is_object() && j.contains("mode")) mode = &j["mode"];
                if (mode->is_string()) {
                    // An unknown name falls through to the error below and leaves the current mode
                    // as it was.
                    if (auto v = EnumNames<Navigation::Mode>::Parse(mode->get<std::string>())) {
                        x.navigation_.mode = *v;
                        return true;
                    }
                }
                ctx.Error(f, "expected a navigation mode name");
                return false;
            },
            [](const Selectable& x, const FieldContext&) -> Json {
                return Json{{"mode", EnumNames<Navigation::Mode>::ToString(x.navigation_.mode)}};
            })
        .Method("SetInteractable", &Selectable::SetInteractable)
        .Method("Select", &Selectable::Select);
    Behaviour::RegisterFields(type.Base<Behaviour>());
}

void Button::Register(TypeRegistry& registry) {
    auto t = registry.Register<Button>("Button");
    Selectable::RegisterFields(t.Base<Selectable>());
    t.Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void Toggle::Register(TypeRegistry& registry) {
    auto t = registry.Register<Toggle>("Toggle");
    Selectable::RegisterFields(t.Base<Selectable>());
    // Bound to the member, so writing it runs neither the group logic nor the listeners. OnEnable
    // later joins the group and shows the value.
    t.Field("isOn", &Toggle::isOn_)
        .EnumField("toggleTransition", &Toggle::toggleTransition_)
        .Field("graphic", &Toggle::graphic_)
        .Field("group", &Toggle::group_)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

void ToggleGroup::Register(TypeRegistry& registry) {
    auto t = registry.Register<ToggleGroup>("ToggleGroup");
    // The method takes no settings from its JSON argument, so a call by name uses the default for
    // sendCallback.
    t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff_)
        .Method("SetAllTogglesOff", [](ToggleGroup& g, const Json&) { g.SetAllTogglesOff(); });
    Behaviour::RegisterFields(t.Base<Behaviour>());
}

}  // namespace engine
