/*
 * Reads a file named relative to the content folder and refuses one whose real location lies
 * outside it. The path text is checked first, then links are resolved for both file and root, and
 * only then is the resolved file read. Missing is reported silently, so callers can fall back to
 * defaults, while Refused comes with a logged reason.
 */
#include "engine/io/content_file.h"

#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// Compares whole components, so "/data/content2" is not under "/data/content" as a text prefix
// test would say. Both paths must be canonical, or ".." and links would defeat the comparison.
bool IsUnder(const std::filesystem::path& canonical, const std::filesystem::path& root) {
    auto c = canonical.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++c) {
        if (c == canonical.end() || *r != *c) return false;
    }
    return true;
}

}  // namespace

ContentFile ReadContentFile(std::string_view relativePath, const std::filesystem::path& root, std::uintmax_t maxBytes) {
    ContentFile out;
    const std::filesystem::path folder = root.empty() ? Resources::ContentRoot() : root;
    out.path = folder / std::filesystem::path(std::string(relativePath));
    auto refuse = [&](const std::string& why) {
        Debug::LogError("Content file '" + out.path.string() + "' refused: " + why);
        out.status = FileReadStatus::Refused;
        return out;
    };
    if (!Resources::IsValidPath(relativePath)) return refuse("the path is not a plain path inside the content folder");

    std::error_code ec;
    const auto status = std::filesystem::symlink_status(out.path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // A dangling link is no file either.
        out.status = FileReadStatus::Missing;
        return out;
    }
    // The root is resolved too: if it is itself reached through a link, the file's canonical path
    // would not begin with the unresolved root.
    const auto canonicalRoot = std::filesystem::canonical(folder, ec);
    if (ec) {
        out.status = FileReadStatus::Missing;
        return out;
    }
    const auto canonical = std::filesystem::canonical(out.path, ec);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
        out.status = FileReadStatus::Missing;  // a link to nothing
        return out;
    }
    if (ec) return refuse(ec.message());  // a loop of links, no permission: the defaults serve, said once
    if (!IsUnder(canonical, canonicalRoot)) return refuse("it leads outside the content folder");

    FileReadStatus readStatus = FileReadStatus::Missing;
    // Opens the path that was just checked, not the one with links still in it.
    auto bytes = ReadRegularFile(canonical, maxBytes, &readStatus);  // logs a refusal itself
    out.status = readStatus;
    if (bytes) out.bytes = std::move(*bytes);
    return out;
}

}  // namespace engine
