/*
 * Answers questions about the device, choosing the source by Utils::GetTargetPlatform: Java
 * classes on Android, the engine's own information elsewhere. The iOS version takes three steps:
 * SystemVersionText cuts out the last word of the system description, ParseIOSVersion reduces it
 * to a number, and GetSystemVersion turns a failure into -1. A direct call of GetIOSVersion lets
 * the exception through.
 */
#include "framework/core/NativeUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/app/application.h"
#include "engine/crypto/crypto.h"
#include "engine/native/android.h"

#include "framework/core/Utils.h"

namespace Nuvik::Utility {

namespace {
bool OnAndroid() { return Utils::GetTargetPlatform() == engine::RuntimePlatform::Android; }
}  // namespace

float NativeUtils::ConvertDpToPixel(float dp) {
    if (OnAndroid()) {
        engine::AndroidJavaClass utils(kUtilsClass);
        // The handle is released when `utils` ends, also when the call throws.
        return utils.CallStatic<float>("convertDpToPixel", dp);
    }
    // At 160 dpi one dp is one pixel, so at 320 dpi 10 dp give 20 pixels.
    return engine::Screen::dpi() / 160.0f * dp;
}

std::vector<int> NativeUtils::FilterInstalledAppsIndexes(const std::vector<std::string>& bundlesList) {
    if (!OnAndroid()) return {};
    std::string joined;
    for (const auto& id : bundlesList) {
        joined += id;
        joined += '\n';
    }
    std::vector<int> indices;
    {
        // The inner block ends the handle's life before the sort, which needs no Java.
        engine::AndroidJavaClass utils(kUtilsClass);
        indices = utils.CallStatic<std::vector<int>>("filterInstalledApps", joined);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

float NativeUtils::GetSystemVersion() {
    switch (Utils::GetTargetPlatform()) {
        case engine::RuntimePlatform::Android: {
            engine::AndroidJavaClass version(kVersionClass);
            return static_cast<float>(version.GetStatic<int>("SDK_INT"));
        }
        case engine::RuntimePlatform::IPhonePlayer:
            try {
                return GetIOSVersion();
            } catch (const std::exception& e) {
                Utils::LogException(e, "iOS.Device.systemVersion:");
                return -1.0f;
            }
        default:
            return -1.0f;
    }
}

std::string NativeUtils::SystemVersionText() {
    const std::string os = engine::SystemInfo::operatingSystem();
    // Trailing spaces are passed over first, or the last word would come out empty. A blank text
    // gives an empty string, which ParseIOSVersion refuses.
    const auto end = os.find_last_not_of(' ');
    if (end == std::string::npos) return "";
    const auto space = os.find_last_of(' ', end);
    const std::size_t start = space == std::string::npos ? 0 : space + 1;
    return os.substr(start, end + 1 - start);
}

float NativeUtils::GetIOSVersion() { return ParseIOSVersion(SystemVersionText()); }

float NativeUtils::ParseIOSVersion(const std::string& systemVersion) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // The bound includes the size because a text ending in a dot, such as "14.", leaves pos there;
    // substr then gives an empty part, which is skipped.
    while (pos <= systemVersion.size()) {
        const auto dot = systemVersion.find('.', pos);
        const auto part = systemVersion.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        if (!part.empty()) parts.push_back(part);
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    std::string text;
    // A third part would bring a second dot, at which from_chars stops, and the whole version
    // would be refused.
    for (std::size_t i = 0; i < parts.size() && i < 2; ++i) {
        if (i > 0) text += '.';
        text += parts[i];
    }
    float value = 0.0f;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // Comparing end with last refuses trailing characters, as in "14.4b"; the finite check is
    // needed because from_chars also accepts "inf" and "nan".
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value)) {
        throw engine::FormatException("The system version \"" + systemVersion + "\" is not a number.");
    }
    return value;
}

}  // namespace Nuvik::Utility
