#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Nuvik {

/// A version number of two to four dot-separated non-negative integers (major, minor, build,
/// revision). A missing build or revision is -1, so it counts lower than any present value: 1.2 is
/// older than 1.2.0.
struct AppVersion {
    std::array<long long, 4> parts{-1, -1, -1, -1};

    /// The version of `text`, or none when it is not two to four dot-separated decimal integers
    /// (digits only, each at most nine digits, nothing around them).
    static std::optional<AppVersion> Parse(std::string_view text);
    /// Component by component from the left: negative when `a` is older than `b`, 0 when equal,
    /// positive when newer.
    static int Compare(const AppVersion& a, const AppVersion& b);
};

/// How reading the store page ended.
enum class StorePageResult {
    /// The marker is missing or at the very start of the page.
    NoMarker,
    /// Fewer than `kWindowLength` characters follow the marker.
    ShortWindow,
    /// No candidate '>' in the window is followed by a digit.
    NoVersion,
    /// A candidate '>' is the window's last character.
    CandidateAtEnd,
    /// The version text has no '<' after it inside the window.
    UnterminatedVersion,
    /// `version` holds the store version text.
    Found,
};

/// The outcome of `ScanStorePage`.
struct StorePageScan {
    StorePageResult result = StorePageResult::NoMarker;
    /// The store version text (only with Found).
    std::string version;
    /// How many candidate '>' were looked at (the check spends one frame on each).
    int candidates = 0;
};

/// Reads the store version from the text of the app's public store page: the window of the
/// `kWindowLength` characters after the first `kMarker` is scanned from one '>' to the next; the
/// first '>' followed by a digit starts the version, which runs up to the next '<' in the window.
/// Never reads outside `page`.
StorePageScan ScanStorePage(std::string_view page);

/// The page marker before the version.
inline constexpr std::string_view kStoreVersionMarker = ">Current Version<";
/// The number of characters after the marker that are searched.
inline constexpr std::size_t kStoreVersionWindowLength = 100;

}  // namespace Nuvik
