#pragma once

namespace Nuvik {

/// Something that wants to know when the screen fade covers and uncovers the screen (the small
/// banner hides itself while the screen is dark). Register it with `ServiceFade::AddReceiver`.
///
/// Receivers are told from the main thread, in registration order; an exception thrown by one is
/// logged and the others are still told.
/// @warning The fade keeps a plain pointer to a registered receiver: unregister it before it ends.
/// A receiver that is also an engine object (a component) is dropped by the fade once it is
/// destroyed, but relying on that is a leak of intent, not a feature.
class IFadeCallbackReceiver {
public:
    virtual ~IFadeCallbackReceiver();

    /// The screen starts to get dark (a fade towards a level above 0.9 begins).
    virtual void OnScreenBeganToGetDark() = 0;
    /// The screen is fully visible again (a fade below 0.01 has finished).
    virtual void OnScreenBecameFullyVisible() = 0;

    /// Equality used by `AddReceiver` (no duplicates) and `RemoveReceiver`: the same object by default.
    virtual bool Equals(const IFadeCallbackReceiver& other) const { return this == &other; }
};

}  // namespace Nuvik
