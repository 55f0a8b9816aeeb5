#pragma once

#include <string>
#include <vector>

namespace Nuvik::Utility {

/// Calls into the maker's native Android utility class "com.zeruduruzeve.utility.Utils" and the OS
/// version. On Android each call makes the class handle, calls, and releases the handle; an exception
/// from the native side reaches the caller after the release.
class NativeUtils {
public:
    static constexpr const char* kUtilsClass = "com.zeruduruzeve.utility.Utils";
    static constexpr const char* kVersionClass = "android.os.Build$VERSION";

    /// Android: the native `convertDpToPixel(float)`. Elsewhere: screen dpi / 160 * dp.
    static float ConvertDpToPixel(float dp);

    /// Android: the ids joined, each followed by a line feed, passed to the native
    /// `filterInstalledApps(String)`; its indices of installed apps, sorted ascending. Elsewhere empty
    /// (nothing is called).
    static std::vector<int> FilterInstalledAppsIndexes(const std::vector<std::string>& bundlesList);

    /// Android: the OS API level ("android.os.Build$VERSION".SDK_INT). iOS: `GetIOSVersion()`, or -1
    /// when it cannot be read (logged with the prefix "iOS.Device.systemVersion:"). Elsewhere -1.
    static float GetSystemVersion();

    /// The device's system version text cut to its first two dot-separated parts (empty parts skipped)
    /// and read as a decimal number ("14.4.1" gives 14.4). Throws engine::FormatException when the text
    /// does not give a number.
    static float GetIOSVersion();
    /// The same for a given version text.
    static float ParseIOSVersion(const std::string& systemVersion);
    /// The device's system version text: the last word of the operating system description
    /// ("iOS 14.4.1" gives "14.4.1").
    static std::string SystemVersionText();
};

}  // namespace Nuvik::Utility
