#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Raw bytes.
using Bytes = std::vector<std::uint8_t>;

/// Reads a whole regular file as text (bytes kept as they are). nullopt when the file is missing (no log)
/// or cannot be read (logged as an error naming the file). Only regular files are read: a folder, a FIFO,
/// a socket or a device is refused with a logged error, so a read never blocks; the file type is checked
/// before the file is opened and again on the opened file.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
/// Reads a whole file as bytes; as ReadFile.
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);

/// What a checked read found.
enum class FileReadStatus {
    Ok,       ///< read whole
    Missing,  ///< nothing at the path (not logged)
    Refused,  ///< not a regular file, over the size limit, outside its folder or unreadable (logged)
};

/// ReadFile with a size limit: a file larger than `maxBytes` is refused (logged, naming it). `status`,
/// when given, tells a missing file from a refused one. `error`, when given, receives the refusal's
/// text instead of the log (for callers that log later, outside a lock).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                           FileReadStatus* status = nullptr, std::string* error = nullptr);
/// The same as bytes.
std::optional<Bytes> ReadRegularFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                          FileReadStatus* status = nullptr);

/// Replaces a file's content atomically, so the file is never seen half-written: the bytes go to a
/// temporary file in the same folder, which is flushed and synced to disk, then renamed over the
/// target (and the folder synced). Missing parent folders are created. On any failure the old file is
/// left as it was, the temporary file is removed, the error is logged naming the file, and the result
/// is false; a failed sync of the folder after the rename is a failure too (the new content is in place
/// but may not survive a power loss). The temporary file is named "<name>.tmp-<pid>-<random>", so names
/// never collide, neither between threads nor with leftovers of killed processes. Safe to call from any
/// thread.
/// `error`, when given, receives the failure's text instead of the log (for callers that log later,
/// outside a lock).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

/// Writes a new file as WriteFileAtomic does, but never replaces one: the finished file is published
/// under `path` only if nothing exists there at that instant (another process may have published a file
/// of that name since the caller chose it), else under `nextName(2)`, `nextName(3)`, ... until a name is
/// free (an empty name ends the search as a failure). Returns the name published, or empty on failure
/// (logged, or stored in `error`, as WriteFileAtomic; nothing is left behind and no file is touched).
std::filesystem::path WriteNewFileAtomic(const std::filesystem::path& path,
                                         const std::function<std::filesystem::path(int)>& nextName,
                                         std::span<const std::uint8_t> bytes, std::string* error = nullptr);

/// Whether the file name is one of WriteFileAtomic's temporary files ("<target name>.tmp-<pid>-<n>-<random>"):
/// a write still running, or one a killed process left behind. Folders listed as content skip them.
bool IsAtomicWriteTemporary(const std::filesystem::path& path);

/// The steps of WriteFileAtomic, named for fault injection in tests.
enum class AtomicWriteStep { Open, Write, Sync, Rename, SyncFolder };

/// Test hook: when set, called before each step of every atomic write with the target path; returning
/// true makes that step fail as if the system call had failed. Pass nullptr to remove it.
void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep, const std::filesystem::path&)> fault);

/// Removes the temporary files that atomic writes of `path` left behind when their process died
/// mid-write ("<name>.tmp-<pid>-..." beside it, of a process that no longer runs or of this process,
/// which is not writing `path` while it calls this). Returns how many were removed; a file that cannot
/// be removed is logged, or its error added to `errors` when given.
int RemoveStaleTemporaries(const std::filesystem::path& path, std::vector<std::string>* errors = nullptr);

/// The same for the temporary files of every atomic write directly in `folder`, whatever file they were
/// to become: removes those whose writer no longer runs (or is this process) and spares the others.
/// The paths removed are added to `removedFiles` when given.
int RemoveStaleTemporariesIn(const std::filesystem::path& folder,
                             std::vector<std::filesystem::path>* removedFiles = nullptr);

/// Creates a folder and its parents; true when it exists afterwards. A failure is logged naming it (or
/// its text stored in `error` when given).
bool EnsureDirectory(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
