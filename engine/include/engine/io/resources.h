#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file.h"

namespace engine {

/// Resources by path inside the content folder.
///
/// A resource path is a file's path relative to the content folder with '/' separators and without
/// its file ending ("Images filled/PaintImage", "Sounds/NonLanguage/Button - Click"). It is resolved by
/// trying the given endings in order (".json", "json" and "" are accepted forms). Paths are confined to
/// the content folder: an absolute path, a ".." or "." component, an empty component, a backslash or a
/// NUL character is refused, and so is any file whose real location (after following symbolic links)
/// is outside the content folder. A refusal is logged as an error naming the path; a path that simply
/// does not exist is not logged (the caller decides).
///
/// The content folder is, in order: what SetContentRoot set, the environment variable ZP_CONTENT_DIR,
/// the build's ZP_DEFAULT_CONTENT_DIR. Thread-safe.
class Resources {
public:
    /// Usual ending lists.
    static const std::vector<std::string>& TextExtensions();   ///< .json .txt .xml .bytes
    static const std::vector<std::string>& ImageExtensions();  ///< .png .jpg .jpeg

    static std::filesystem::path ContentRoot();
    static void SetContentRoot(const std::filesystem::path& root);

    /// The file a resource path names: the first ending that gives an existing regular file inside the
    /// content folder. nullopt when refused (logged) or missing.
    static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                        const std::vector<std::string>& extensions);
    static bool Exists(std::string_view path, const std::vector<std::string>& extensions);

    /// The whole file as text / bytes; nullopt when refused, missing or unreadable (the last logged). Files
    /// are read as ReadContentFile reads them: regular files of at most kMaxContentFileBytes only; a FIFO,
    /// socket or device at the path is refused (logged) rather than opened.
    static std::optional<std::string> LoadText(std::string_view path,
                                               const std::vector<std::string>& extensions = TextExtensions());
    static std::optional<Bytes> LoadBytes(std::string_view path, const std::vector<std::string>& extensions);

    /// The resource paths (without endings) of the files in a folder ("" is the content folder) whose
    /// endings are in `extensions` (all files when empty), also those in sub-folders when `recursive`;
    /// sorted by byte order of the path, each once (a stem with two endings is listed once). Hidden
    /// files (names starting with '.') are skipped. Refused or missing folders give an empty list.
    static std::vector<std::string> ListFolder(std::string_view folder, const std::vector<std::string>& extensions = {},
                                               bool recursive = false);

    /// Whether a resource path has an acceptable form (see the class comment); does not touch the disk.
    static bool IsValidPath(std::string_view path);

    /// Back to the default content folder.
    static void ResetForTests();
};

}  // namespace engine
