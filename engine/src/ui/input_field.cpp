/*
 * Holds the editable text of a UI input box and drives it from selection, clicks and typed
 * characters. Text set from code goes through SetText and Filter, while keystrokes arrive through
 * OnUpdateSelected and are applied one by one in ProcessTypedText; both paths use Validate and the
 * optional onValidateInput callback. text_ is stored as UTF-8, but the caret and the character
 * limit count code points, so the code decodes before it indexes and encodes afterwards.
 * UpdateLabel pushes the result to the text component and toggles the placeholder, and it runs
 * before onValueChanged fires. Typing has an effect only while focused_ is set, which
 * ActivateInputField does and EndEdit undoes.
 */
#include "engine/ui/input_field.h"

#include <vector>

#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Turns UTF-8 into code points so that one element is one caret step. The lead byte selects the
// length: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. A byte that starts no sequence, or whose sequence
// runs past the end of the string, becomes U+FFFD and advances by one byte, so the loop always
// moves on. A lone E2 82 at the end therefore yields two replacement characters.
std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            n = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            n = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            n = 4;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// Inverse of Decode for a single code point, with the byte count chosen by magnitude. 0xE9 is
// below 0x800, so it is written as 0xC0 | 3 and 0x80 | 0x29, which is C3 A9. A U+FFFD produced by
// Decode is written as a real three-byte character, so the original bad byte is not restored.
void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Encode(const std::vector<char32_t>& cps) {
    std::string out;
    for (char32_t c : cps) Append(out, c);
    return out;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
/// Letters: ASCII, Latin-1 and Latin Extended letters, Greek and Cyrillic.
bool IsLetter(char32_t c) {
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit in the middle of the
    // Latin-1 letters and have to be cut out of the range.
    return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
           (c >= 0x400 && c <= 0x52F);
}
// Covers ASCII and basic Cyrillic only. Other letters that IsLetter accepts, such as Greek or
// accented Latin, come back unchanged, so Name validation keeps them in the case they were typed.
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;  // Cyrillic а..я
    if (c >= 0x450 && c <= 0x45F) return c - 80;  // ѐ..џ
    return c;
}
char32_t ToLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

}  // namespace

Text* InputField::textComponent() const { return textComponent_.get(); }

// The label is rewritten at once so the new component shows the current text. Null is allowed,
// since UpdateLabel tests the pointer; a component that is replaced keeps the last text it was
// given.
void InputField::SetTextComponent(Text* text) {
    textComponent_ = text;
    UpdateLabel();
}

Graphic* InputField::placeholder() const { return placeholder_.get(); }

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = placeholder;
    UpdateLabel();
}

// Decides what typing c at position into text would insert: the character itself, a converted one,
// or 0 for rejected. position counts code points and is clamped to the text. The result depends
// only on the arguments, so Filter can run it against a string that is still being built.
char32_t InputField::Validate(CharacterValidation validation, const std::string& text, int position, char32_t c) {
    const std::vector<char32_t> cps = Decode(text);
    const int n = static_cast<int>(cps.size());
    if (position < 0) position = 0;
    if (position > n) position = n;
    // 0 stands for no neighbour at the start of the text, so the comparisons below need no
    // separate bounds check.
    const char32_t before = position > 0 ? cps[static_cast<std::size_t>(position - 1)] : 0;
    switch (validation) {
        case CharacterValidation::None:
            return c;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // A minus is accepted only at position 0 and only once: with "12" and the caret at 0
            // it gives "-12", while at position 1 it is refused.
            const bool hasMinus = n > 0 && cps[0] == U'-';
            if (hasMinus && position == 0) return 0;  // nothing goes before the sign
            if (IsDigit(c)) return c;
            if (c == U'-' && position == 0 && !hasMinus) return c;
            if (validation == CharacterValidation::Decimal && (c == U'.' || c == U',')) {
                // One separator per number, whichever form it has. A comma is stored as a period,
                // so "1,5" becomes "1.5" and a later period is refused.
                for (char32_t x : cps) {
                    if (x == U'.' || x == U',') return 0;
                }
                return U'.';
            }
            return 0;
        }
        case CharacterValidation::Alphanumeric:
            return (IsAsciiLetter(c) || IsDigit(c)) ? c : 0;
        case CharacterValidation::Name: {
            if (IsLetter(c)) {
                // Case is forced by position: upper at the start or after a space, lower
                // elsewhere. An apostrophe does not start a word, so "mary o'neil" filters to
                // "Mary O'neil".
                const bool wordStart = position == 0 || before == U' ';
                return wordStart ? ToUpper(c) : ToLower(c);
            }
            if (c == U'\'') {
                // An apostrophe needs a character other than a space before it, and the text may
                // hold just one.
                if (before == U'\'' || before == U' ' || position == 0) return 0;
                for (char32_t x : cps) {
                    if (x == U'\'') return 0;
                }
                return c;
            }
            if (c == U' ') {
                if (position == 0 || before == U' ' || before == U'\'') return 0;
                // The right-hand neighbour matters too, because the caret can stand in front of an
                // existing space and an insertion there would create a double one.
                const char32_t after = position < n ? cps[static_cast<std::size_t>(position)] : 0;
                if (after == U' ') return 0;
                return c;
            }
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(c) || IsDigit(c)) return c;
            // This checks single characters, not the address as a whole: a second @ is refused,
            // and so is a period next to another period, on either side of the caret.
            if (c == U'@') {
                for (char32_t x : cps) {
                    if (x == U'@') return 0;
                }
                return c;
            }
            static const std::u32string specials = U"!#$%&'*+-/=?^_`{|}~";
            if (specials.find(c) != std::u32string::npos) return c;
            if (c == U'.') {
                const char32_t after = position < n ? cps[static_cast<std::size_t>(position)] : 0;
                if (before == U'.' || after == U'.') return 0;
                return c;
            }
            return 0;
        }
    }
    return c;
}

// Replays value as if it were typed at the end of an empty field, so each character is judged
// against what was accepted before it. With Integer validation "12-3" becomes "123", because the
// minus arrives at position 2. current is the UTF-8 twin of out and must grow in step with it.
std::string InputField::Filter(const std::string& value) const {
    std::vector<char32_t> out;
    std::string current;
    for (char32_t c : Decode(value)) {
        if (!multiLine() && (c == U'\n' || c == U'\r')) continue;
        // The limit counts accepted characters, not input characters, and 0 means no limit.
        if (characterLimit_ > 0 && static_cast<int>(out.size()) >= characterLimit_) break;
        char32_t accepted = c;
        if (characterValidation_ != CharacterValidation::None) {
            accepted = Validate(characterValidation_, current, static_cast<int>(out.size()), c);
        }
        // The callback sees only characters that passed the built-in check, and its answer is
        // final: it may substitute another character or return 0 to drop it.
        if (accepted != 0 && onValidateInput)
            accepted = onValidateInput(current, static_cast<int>(out.size()), accepted);
        if (accepted == 0) continue;
        out.push_back(accepted);
        Append(current, accepted);
    }
    return Encode(out);
}

void InputField::SetTextInternal(const std::string& value, bool sendCallback) {
    // Filter builds a separate string, so callers may pass text_ itself, as the setters below do
    // to re-apply changed rules.
    const std::string filtered = Filter(value);
    if (filtered == text_) {
        // Equal text raises no event and leaves the caret alone, but the label is still redrawn,
        // because a switch to Password changes what is shown without changing text_.
        UpdateLabel();
        return;
    }
    text_ = filtered;
    // The caret goes to the end, in code points. Text, caret and label are all settled before
    // listeners run, so a listener that reads the field sees a consistent state.
    caretPosition_ = static_cast<int>(Decode(text_).size());
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& value) { SetTextInternal(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }

void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    // The derived settings must be in place before SetText, which filters with them. Switching
    // "a1b2" to IntegerNumber leaves "12" and raises onValueChanged.
    EnforceContentType();
    SetText(text_);
}

// Expands the preset into line type, input type and validation, and only sets fields; refiltering
// and redrawing are left to the caller. Standard and Autocorrected leave lineType_ alone, so they
// work with multi-line fields, and Custom keeps all three settings as they are.
void InputField::EnforceContentType() {
    switch (contentType_) {
        case ContentType::Standard:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            inputType_ = InputType::AutoCorrect;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Pin:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::Custom:
            break;
    }
}

void InputField::SetLineType(LineType t) {
    lineType_ = t;
    // The remaining presets force a single line, so a multi-line choice contradicts them and the
    // field becomes Custom. Its validation and input type stay in force.
    if (t != LineType::SingleLine && contentType_ != ContentType::Standard &&
        contentType_ != ContentType::Autocorrected) {
        contentType_ = ContentType::Custom;
    }
    SetText(text_);
}

// Only the display depends on the input type here, so a redraw is enough and the text is not
// filtered again.
void InputField::SetInputType(InputType t) {
    if (inputType_ == t) return;
    inputType_ = t;
    contentType_ = ContentType::Custom;
    UpdateLabel();
}

void InputField::SetCharacterValidation(CharacterValidation v) {
    if (characterValidation_ == v) return;
    characterValidation_ = v;
    contentType_ = ContentType::Custom;
    SetText(text_);
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = limit < 0 ? 0 : limit;
    // Lowering the limit cuts existing text from the end: "abcdef" with a limit of 4 becomes
    // "abcd".
    SetText(text_);
}

void InputField::SetCaretPosition(int position) {
    const int n = static_cast<int>(Decode(text_).size());
    caretPosition_ = position < 0 ? 0 : (position > n ? n : position);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) {
        if (inputType_ == InputType::Password) {
            // One mask character per code point rather than per byte, so a two-letter text that
            // takes three bytes shows two.
            t->SetText(std::string(Decode(text_).size(), asteriskChar_));
        } else {
            t->SetText(text_);
        }
    }
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable()) return;
    // The caret jumps to the end only on gaining focus; activating a field that is already being
    // edited keeps the caret where it is.
    if (!focused_) {
        focused_ = true;
        caretPosition_ = static_cast<int>(Decode(text_).size());
    }
    EventSystem* es = EventSystem::current();
    // focused_ is already set at this point, so if selecting leads back here through OnSelect, the
    // caret is not reset. A selection already in progress is not restarted.
    if (es != nullptr && es->currentSelectedGameObject() != &gameObject() && !es->alreadySelecting()) {
        es->SetSelectedGameObject(&gameObject());
    }
}

void InputField::DeactivateInputField() { EndEdit(); }

// Does nothing unless the field is focused, so the several routes here (submit, deselect, disable)
// raise onEndEdit once per edit. The flag is cleared first, so a listener that deactivates the
// field again does not repeat the event.
void InputField::EndEdit() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

// Applies a batch of typed characters in order, raising onValueChanged for each change rather than
// once per batch. A read-only field ignores Enter as well, so it does not submit from here.
void InputField::ProcessTypedText(const std::string& typed) {
    if (!focused_ || readOnly_) return;
    for (char32_t c : Decode(typed)) {
        // Listeners run inside this loop and may end the edit or replace the text, so focus, text
        // and caret are checked afresh for each character.
        if (!focused_) return;
        std::vector<char32_t> cps = Decode(text_);
        if (caretPosition_ > static_cast<int>(cps.size())) caretPosition_ = static_cast<int>(cps.size());
        if (c == U'\b') {
            if (caretPosition_ > 0) {
                // Removes the whole code point before the caret, whatever its length in bytes.
                // Deletion skips validation and the character limit; at position 0 it does
                // nothing.
                cps.erase(cps.begin() + (caretPosition_ - 1));
                --caretPosition_;
                text_ = Encode(cps);
                UpdateLabel();
                onValueChanged.Invoke(text_);
            }
            continue;
        }
        if (c == U'\n' || c == U'\r') {
            if (lineType_ == LineType::MultiLineNewline) {
                c = U'\n';
            } else {
                // The copy is taken before EndEdit because an onEndEdit listener may change text_;
                // onSubmit still reports what was there when Enter arrived. Any characters after
                // it in the batch are dropped.
                const std::string submitted = text_;
                EndEdit();
                onSubmit.Invoke(submitted);
                return;
            }
        }
        if (c < 0x20 && c != U'\n' && c != U'\t') continue;
        // Skips rather than stops, so a later backspace in the same batch still counts. With limit
        // 3, text "abc" and the caret at the end, typing d, backspace, x gives "abx".
        if (characterLimit_ > 0 && static_cast<int>(cps.size()) >= characterLimit_) continue;
        char32_t accepted = c;
        if (characterValidation_ != CharacterValidation::None) {
            accepted = Validate(characterValidation_, text_, caretPosition_, c);
        }
        if (accepted != 0 && onValidateInput) accepted = onValidateInput(text_, caretPosition_, accepted);
        if (accepted == 0) continue;
        cps.insert(cps.begin() + caretPosition_, accepted);
        ++caretPosition_;
        text_ = Encode(cps);
        UpdateLabel();
        onValueChanged.Invoke(text_);
    }
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

// Polls the input module for text while the field is focused. The event is marked used even when
// nothing was typed, though not when there is no module.
void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!focused_) return;
    EventSystem* es = eventData.eventSystem != nullptr ? eventData.eventSystem : EventSystem::current();
    BaseInputModule* module = es != nullptr ? es->currentInputModule() : nullptr;
    if (module == nullptr) return;
    const std::string typed = module->input().inputString();
    if (!typed.empty()) ProcessTypedText(typed);
    eventData.Use();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

// The edit ends before the base class handles the event, so onEndEdit listeners run first;
// OnDisable keeps the same order.
void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Loaded fields are written directly, without SetText, so this brings the label and
    // placeholder in line with them.
    UpdateLabel();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Register(TypeRegistry& registry) {
    auto t = registry.Register<InputField>("InputField");
    Selectable::RegisterFields(t.Base<Selectable>());
    // Members are bound straight to storage: loading text does not filter it or raise
    // onValueChanged. characterLimit goes through a setter only to clamp negatives to 0, and does
    // not trim the text as SetCharacterLimit does.
    t.Field("textComponent", &InputField::textComponent_)
        .Field("placeholder", &InputField::placeholder_)
        .Field("text", &InputField::text_)
        .Custom(
            "contentType",
            [](InputField& x, const Json& j, const FieldContext& ctx, const std::string& f) {
                // Accepts either an enum name or its number. Both forms check the value before
                // storing it, so a failed read leaves the field as it was, and both then expand
                // the preset through EnforceContentType. Saving writes the number.
                if (j.is_string()) {
                    const auto v = EnumNames<ContentType>::Parse(j.get<std::string>());
                    if (!v) {
                        ctx.Error(f, "unknown value '" + j.get<std::string>() + "'");
                        return false;
                    }
                    x.contentType_ = *v;
                    x.EnforceContentType();
                    return true;
                }
                int v = 0;
                if (!FieldCodec<int>::Read(j, v, ctx, f)) return false;
                if (!EnumNames<ContentType>::IsDefined(static_cast<ContentType>(v))) {
                    ctx.Error(f, "content type " + std::to_string(v) + " is out of range 0..9");
                    return false;
                }
                x.contentType_ = static_cast<ContentType>(v);
                x.EnforceContentType();
                return true;
            },
            [](const InputField& x, const FieldContext&) -> Json { return static_cast<int>(x.contentType_); })
        .EnumField("lineType", &InputField::lineType_)
        .EnumField("characterValidation", &InputField::characterValidation_)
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

}  // namespace engine
