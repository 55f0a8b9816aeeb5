#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/enum_names.h"
#include "engine/ui/event_data.h"
#include "engine/ui/fwd.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// An editable single- or multi-line text.
///
/// A click (or selection) focuses it; typed text (BaseInput::inputString of the event system's
/// module) is appended while focused, "\b" deletes the last character, return ends editing on a
/// single line (or adds a line break with MultiLineNewline). Losing the selection, or return,
/// ends editing: `onEndEdit` runs with the text.
///
/// Every change of `text`, typed or set, is filtered: single-line fields drop line breaks, each
/// character must pass `characterValidation` (and `onValidateInput` when set), and the result is
/// cut to `characterLimit` characters (0: no limit; characters are Unicode code points). A change runs
/// `onValueChanged` with the new text. The text component shows the text (masked with
/// `asteriskChar` for passwords and pins); the placeholder is shown only while the text is empty.
class InputField final : public Selectable,
                         public IPointerClickHandler,
                         public IUpdateSelectedHandler,
                         public ISubmitHandler {
public:
    /// Describes the type to the type registry as "InputField" (RegisterUiTypes calls it).
    static void Register(TypeRegistry& registry);

    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    ENGINE_ENUM_NAMES_IN_CLASS(ContentType, {ContentType::Standard, "Standard"},
                               {ContentType::Autocorrected, "Autocorrected"},
                               {ContentType::IntegerNumber, "IntegerNumber"},
                               {ContentType::DecimalNumber, "DecimalNumber"},
                               {ContentType::Alphanumeric, "Alphanumeric"}, {ContentType::Name, "Name"},
                               {ContentType::EmailAddress, "EmailAddress"}, {ContentType::Password, "Password"},
                               {ContentType::Pin, "Pin"}, {ContentType::Custom, "Custom"})
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    ENGINE_ENUM_NAMES_IN_CLASS(CharacterValidation, {CharacterValidation::None, "None"},
                               {CharacterValidation::Integer, "Integer"}, {CharacterValidation::Decimal, "Decimal"},
                               {CharacterValidation::Alphanumeric, "Alphanumeric"}, {CharacterValidation::Name, "Name"},
                               {CharacterValidation::EmailAddress, "EmailAddress"})
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    ENGINE_ENUM_NAMES_IN_CLASS(LineType, {LineType::SingleLine, "SingleLine"},
                               {LineType::MultiLineSubmit, "MultiLineSubmit"},
                               {LineType::MultiLineNewline, "MultiLineNewline"})
    /// Accepts or changes a character about to be inserted at `position` of `text`; return 0 to drop it.
    using ValidateInput = std::function<char32_t(const std::string& text, int position, char32_t added)>;

    InputField() = default;

    Text* textComponent() const;
    void SetTextComponent(Text* text);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* placeholder);

    const std::string& text() const { return text_; }
    /// Sets the text through the filters; a change runs onValueChanged.
    void SetText(const std::string& value);
    /// Sets the text through the filters without running onValueChanged.
    void SetTextWithoutNotify(const std::string& value);

    ContentType contentType() const { return contentType_; }
    /// Sets the content type and the line type, input type and validation it implies (Custom keeps
    /// them), then re-filters the text.
    void SetContentType(ContentType type);
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType t);
    InputType inputType() const { return inputType_; }
    void SetInputType(InputType t);
    CharacterValidation characterValidation() const { return characterValidation_; }
    void SetCharacterValidation(CharacterValidation v);
    int characterLimit() const { return characterLimit_; }
    /// Sets the limit (below 0 counts as 0) and cuts the text to it.
    void SetCharacterLimit(int limit);
    char asteriskChar() const { return asteriskChar_; }
    void SetAsteriskChar(char c) { asteriskChar_ = c; }
    bool readOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    bool isFocused() const { return focused_; }
    /// Caret position in characters (the end of the text after typing).
    int caretPosition() const { return caretPosition_; }
    void SetCaretPosition(int position);

    ValidateInput onValidateInput;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    UIEvent<std::string> onSubmit;

    /// Focuses the field (selects it when an event system runs).
    void ActivateInputField();
    /// Ends editing: onEndEdit runs when it was focused.
    void DeactivateInputField();
    /// Inserts typed text as if typed (filtered character by character); "\b" deletes, return as above.
    void ProcessTypedText(const std::string& typed);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    /// Whether `c` may be inserted at `position` of `text` under `validation` (pure; for tests).
    static char32_t Validate(CharacterValidation validation, const std::string& text, int position, char32_t c);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTextInternal(const std::string& value, bool sendCallback);
    /// Sets the line type, input type and validation the content type implies.
    void EnforceContentType();
    std::string Filter(const std::string& value) const;
    void UpdateLabel();
    void EndEdit();

    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    std::string text_;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    InputType inputType_ = InputType::Standard;
    CharacterValidation characterValidation_ = CharacterValidation::None;
    int characterLimit_ = 0;
    char asteriskChar_ = '*';
    bool readOnly_ = false;
    bool focused_ = false;
    int caretPosition_ = 0;
};

}  // namespace engine
