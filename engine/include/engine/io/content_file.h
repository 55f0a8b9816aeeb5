#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/io/file.h"

namespace engine {

/// The largest fixed content file that is read (fonts are the largest, well under a megabyte).
inline constexpr std::uintmax_t kMaxContentFileBytes = 32u * 1024u * 1024u;

/// One fixed file of the content folder as read by ReadContentFile.
struct ContentFile {
    FileReadStatus status = FileReadStatus::Missing;
    /// The whole file when `status` is Ok.
    std::string bytes;
    /// The file as named: <content folder>/<relative path>.
    std::filesystem::path path;

    bool Ok() const { return status == FileReadStatus::Ok; }
    bool Missing() const { return status == FileReadStatus::Missing; }
};

/// Reads a file the engine or the game expects at a fixed place in the content folder
/// ("BuildScenes.json", "SortingLayers.json", "Fonts/DejaVuSans.ttf", sprite side files, settings).
///
/// `relativePath` is a resource path with its ending (see Resources::IsValidPath); `root` is the content
/// folder (Resources::ContentRoot() when empty). Only a regular file whose real location, after following
/// symbolic links, is inside the content folder and that has at most `maxBytes` bytes is read. Anything
/// else (a folder, a FIFO or device, a link leading outside, a file too large, a read error, a malformed
/// path) is refused with one logged error naming the file, and the caller uses its documented default.
/// A missing file is not logged: the caller says what it expected. Never blocks and never throws.
ContentFile ReadContentFile(std::string_view relativePath, const std::filesystem::path& root = {},
                            std::uintmax_t maxBytes = kMaxContentFileBytes);

}  // namespace engine
