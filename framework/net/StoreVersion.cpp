/*
 * Turns store page text into a version string and version strings into comparable numbers.
 * ScanStorePage only cuts out the text after the marker and does not validate it; Parse decides
 * whether such text is a version, and Compare orders two parsed results. All three work on their
 * arguments alone and report failure through the return value.
 */
#include "framework/net/StoreVersion.h"

namespace Nuvik {

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    AppVersion v;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (true) {
        // Reached with four parts stored and a further dot read, so "1.2.3.4.5" is rejected before
        // parts would overflow.
        if (count == v.parts.size()) return std::nullopt;
        std::size_t end = pos;
        long long value = 0;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            // Refuses a tenth digit, which keeps the value at most 999999999 and the
            // multiplication far from overflow.
            if (end - pos >= 9) return std::nullopt;
            value = value * 10 + (text[end] - '0');
            ++end;
        }
        // Catches empty text, a leading or doubled dot, and a trailing one: in "1.2." the last
        // part starts at the end of the text.
        if (end == pos) return std::nullopt;
        v.parts[count++] = value;
        if (end == text.size()) break;
        if (text[end] != '.') return std::nullopt;
        pos = end + 1;
    }
    if (count < 2) return std::nullopt;
    return v;
}

int AppVersion::Compare(const AppVersion& a, const AppVersion& b) {
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        // The first difference decides, numerically: 1.10 is newer than 1.9 because 10 > 9.
        if (a.parts[i] != b.parts[i]) return a.parts[i] < b.parts[i] ? -1 : 1;
    }
    return 0;
}

StorePageScan ScanStorePage(std::string_view page) {
    StorePageScan scan;
    const std::size_t marker = page.find(kStoreVersionMarker);
    if (marker == std::string_view::npos || marker == 0) return scan;
    const std::size_t start = marker + kStoreVersionMarker.size();
    // The subtraction cannot wrap, since a found marker ends within the page.
    if (page.size() - start < kStoreVersionWindowLength) {
        scan.result = StorePageResult::ShortWindow;
        return scan;
    }
    const std::string_view window = page.substr(start, kStoreVersionWindowLength);
    std::size_t candidate = window.find('>');
    while (candidate != std::string_view::npos) {
        ++scan.candidates;
        if (candidate + 1 >= window.size()) {
            scan.result = StorePageResult::CandidateAtEnd;
            return scan;
        }
        const char next = window[candidate + 1];
        if (next >= '0' && next <= '9') {
            const std::size_t close = window.find('<', candidate + 1);
            if (close == std::string_view::npos) {
                scan.result = StorePageResult::UnterminatedVersion;
                return scan;
            }
            scan.result = StorePageResult::Found;
            // For a window holding ">1.4.2<" this yields "1.4.2", without either bracket.
            scan.version = std::string(window.substr(candidate + 1, close - candidate - 1));
            return scan;
        }
        candidate = window.find('>', candidate + 1);
    }
    scan.result = StorePageResult::NoVersion;
    return scan;
}

}  // namespace Nuvik
