/*
 * Builds the identifier and stored form of a waterfall row and decides whether the row is left
 * out. IsBlocked matches the identifier against the remote network list and, when that finds
 * nothing, compares the system version with the row's own blacklist_os. The two static matchers
 * work on their arguments alone, so reading the settings, asking for the system version and
 * logging exceptions happen in IsBlocked.
 */
#include "ads/MediationInfo.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

#include "engine/app/application.h"
#include "engine/log/log.h"

#include "ads/AdsSettings.h"
#include "framework/core/NativeUtils.h"
#include "framework/core/Utils.h"

namespace Nuvik::ADS::Mediation {

namespace {

// Only the space character is removed: a tab or line break stays and keeps an entry from matching.
// Text of spaces alone gives an empty string.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The parts of `text` between commas, empty ones dropped.
std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const auto end = comma == std::string::npos ? text.size() : comma;
        // For "21,,>28" the parts are "21" and ">28": at the second comma end equals start, so
        // nothing is added. A trailing comma ends the same way.
        if (end > start) parts.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// A decimal number with "." as the point; none when the text is not one.
std::optional<float> ReadNumber(const std::string& text) {
    const std::string t = Trim(text);
    float value = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed, so "21x" fails, and so does "1e3", because the fixed format
    // stops at the "e". The finite check is needed since from_chars also accepts "inf" and "nan".
    if (t.empty() || ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The version with one decimal place ("21.0", "14.4").
std::string OneDecimal(float version) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(version));
    return buffer;
}

void SkipUnreadable(const std::string& entry) {
    if (engine::Application::isDebugBuild())
        engine::Debug::LogWarning("Parse " + entry + ": not a version number; the entry is skipped");
}

}  // namespace

MediationInfo::MediationInfo(std::string net_) : net(std::move(net_)) {}

MediationInfo::MediationInfo(std::string net_, std::string label, std::string settings_)
    : net(std::move(net_)), label_(std::move(label)), settings(std::move(settings_)) {}

MediationInfo::MediationInfo(std::string net_, std::string label, std::string settings_, std::int32_t lvl)
    : net(std::move(net_)), label_(std::move(label)), settings(std::move(settings_)), lvl_(lvl) {}

std::string MediationInfo::identifier() const { return label_.empty() ? net : net + "_" + label_; }

void MediationInfo::SetLoadingModeDefault(LoadingNetMode mode) {
    if (load_mode == LoadingNetMode::Unknown) load_mode = mode;
}

// Equal rows have equal identifiers and so equal hashes. The reverse does not hold: net "A_B"
// without a label and net "A" with label "B" share a hash but are not equal.
std::size_t MediationInfo::GetHashCode() const { return std::hash<std::string>{}(identifier()); }

std::string MediationInfo::ToString() const {
    return settings.empty() ? identifier() + " with no settings" : identifier() + " with " + settings;
}

MediationInfo MediationInfo::CreateNuvikTargetLow() { return MediationInfo("NuvikTarget", "Endless", ""); }

bool MediationInfo::IsNetworkBlocked(const std::vector<std::string>& blacklist, const std::string& identifier) {
    for (const std::string& raw : blacklist) {
        const std::string entry = Trim(raw);
        if (!entry.empty() && entry.back() == '*') {
            // The star is cut off before the comparison, so "AdMob*" matches "AdMob_High", and a
            // lone "*" matches every identifier.
            if (identifier.starts_with(std::string_view(entry).substr(0, entry.size() - 1))) return true;
        } else if (entry == identifier) {
            return true;
        }
    }
    return false;
}

bool MediationInfo::IsOsBlocked(const std::string& blacklist, float version) {
    if (blacklist.empty() || version < 0) return false;
    for (const std::string& part : SplitAtCommas(blacklist)) {
        std::string entry = Trim(part);
        if (entry.empty()) continue;
        if (entry[0] == '<' || entry[0] == '>') {
            const auto bound = ReadNumber(entry.substr(1));
            if (!bound) {
                SkipUnreadable(entry);
                continue;
            }
            // Both bounds are exclusive: "<21" blocks 20.9 but not 21, and ">28" blocks 28.1 but
            // not 28.
            if (entry[0] == '<' ? version < *bound : version > *bound) return true;
            continue;
        }
        if (entry.find('.') == std::string::npos) entry += ".0";
        // Comparing at one decimal comes first: "28" becomes "28.0" and also matches 28.04, which
        // the exact comparison below would miss. That one in turn catches spellings such as
        // "14.40" for 14.4.
        if (entry == OneDecimal(version)) return true;
        const auto named = ReadNumber(entry);
        if (!named) {
            SkipUnreadable(entry);
            continue;
        }
        if (*named == version) return true;
    }
    return false;
}

bool MediationInfo::IsBlocked() const {
    try {
        if (const auto& list = AdsSettings::Remote::networksBlacklist(); list && IsNetworkBlocked(*list, identifier()))
            return true;
    } catch (const std::exception& e) {
        Utils::LogException(e, std::string(AdsSettings::log_tag) + "blacklist net");
    }
    // A separate try block, so a failure while reading the network list still leaves the OS list
    // checked.
    try {
        if (blacklist_os.empty()) return false;
        return IsOsBlocked(blacklist_os, Utility::NativeUtils::GetSystemVersion());
    } catch (const std::exception& e) {
        Utils::LogException(e, std::string(AdsSettings::log_tag) + "blacklist OS");
        return false;
    }
}

// The keys are the stored format: renaming one here cuts the field off from settings already saved
// under the old key.
void MediationInfo::Fields(engine::JsonMapper& m) {
    m("net", net)("label", label_)("settings", settings)("lvl", lvl_)("load_mode", load_mode)("blacklist_os",
                                                                                              blacklist_os);
}

}  // namespace Nuvik::ADS::Mediation
