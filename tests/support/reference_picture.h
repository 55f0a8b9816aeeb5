#pragma once

// Checked-in reference pictures of screenshot tests. Each test program keeps its own in the data/
// folder beside its sources; `ZP_UPDATE_REFERENCES=1 ctest -R <tests>` rewrites them from what the
// tests draw (look at the new pictures before committing them).

#include <filesystem>
#include <string>

namespace zp_tests {

/// tests/<this program's folder>/data/<name>.
inline std::filesystem::path ReferencePicture(const std::string& name) {
    return std::filesystem::path(ZP_TEST_SOURCE_DIR) / "data" / name;
}

}  // namespace zp_tests
