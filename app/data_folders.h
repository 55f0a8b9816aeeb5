#pragma once

#include <filesystem>
#include <optional>
#include <string>

/// Where a run keeps its preferences and caches.
struct DataFolders {
    std::filesystem::path data;
    std::filesystem::path cache;
    /// One line for the user when the folders are not the usual ones (no usable home folder).
    std::string notice;
};

/// Chooses and creates the data folders of a run.
///
/// - With `dataDir` (the command line's --data): "data" and "cache" inside it, and nothing else.
/// - Otherwise the desktop's usual places: $XDG_DATA_HOME/zundapaint (else
///   $HOME/.local/share/zundapaint) and $XDG_CACHE_HOME/zundapaint (else $HOME/.cache/zundapaint).
///   A variable counts only when it holds an absolute path, and HOME only when it names a folder.
/// - Without a usable home: a private folder of the user, mode 0700, in the system's temporary
///   folder ("zundapaint-<uid>"; a fresh "zundapaint-<uid>-XXXXXX" when that name is taken by
///   something that is not the user's own private folder), with `notice` saying so.
///
/// Returns one line naming the folder and the reason when a folder cannot be created or written.
std::optional<std::string> PrepareDataFolders(const std::string& dataDir, DataFolders& out);
