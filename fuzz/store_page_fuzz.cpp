// Feeds arbitrary text as the app's store page to the version check's page reader, and the version
// it finds to the version number parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/net/StoreVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    const Nuvik::StorePageScan scan = Nuvik::ScanStorePage(page);
    if (scan.result == Nuvik::StorePageResult::Found) {
        // The version lies inside the window and starts with a digit.
        if (scan.version.empty() || scan.version[0] < '0' || scan.version[0] > '9') std::abort();
        if (scan.version.size() >= Nuvik::kStoreVersionWindowLength) std::abort();
        if (auto v = Nuvik::AppVersion::Parse(scan.version)) {
            if (Nuvik::AppVersion::Compare(*v, *v) != 0) std::abort();
        }
    } else if (!scan.version.empty()) {
        std::abort();
    }
    // The parser on its own, over the whole input.
    if (auto v = Nuvik::AppVersion::Parse(page)) {
        if (Nuvik::AppVersion::Compare(*v, *v) != 0) std::abort();
    }
    return 0;
}
