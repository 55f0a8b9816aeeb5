#pragma once

#include <string>

#include "engine/data/json.h"

#include "ads/AdEnums.h"

namespace Nuvik::ADS {

/// One waterfall row as the waterfalls, the native bridge's order lists and the diagnostics window
/// see it.
class IMediationInfo {
public:
    virtual ~IMediationInfo() = default;
    /// The ad network's name.
    virtual std::string network() const = 0;
    /// Tells rows of one network apart; may be empty.
    virtual std::string label() const = 0;
    /// The row's network arguments (JSON the network reads).
    virtual std::string arguments() const = 0;
    /// The network's name, followed by "_" and the label when the label is not empty.
    virtual std::string identifier() const = 0;
    /// The row's level in the managed waterfall.
    virtual int lvl() const = 0;
    /// Sets the row's loading mode to `mode` while it is still `Unknown`.
    virtual void SetLoadingModeDefault(Mediation::LoadingNetMode mode) = 0;
    /// Whether the row is a demo row (its arguments are "DEMO").
    virtual bool IsDemo() const = 0;

    /// The arguments read as a record of type T (fields by name; what the text lacks or gets wrong
    /// keeps T's defaults and is logged naming the row).
    template <class T>
    T ParseArgs() const {
        T args{};
        (void)engine::JsonUtility::FromJsonOverwrite(std::string_view(arguments()), args, identifier());
        return args;
    }
};

}  // namespace Nuvik::ADS
