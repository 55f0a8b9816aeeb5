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

/// Reads a whole file as text (bytes kept as they are). nullopt when the file is missing (no log) or
/// cannot be read (logged as an error naming the file).
std::optional<std::string> ReadFile(const std::filesystem::path& path);
/// Reads a whole file as bytes; as ReadFile.
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);

/// Replaces a file's content atomically, so the file is never seen half-written: the bytes go to a
/// temporary file in the same folder, which is flushed and synced to disk, then renamed over the
/// target (and the folder synced). Missing parent folders are created. On any failure the old file is
/// left as it was, the temporary file is removed, the error is logged naming the file, and the result
/// is false. Safe to call from any thread (distinct temporary names).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text);

/// Whether the file name is one of WriteFileAtomic's temporary files ("<target name>.tmp-<pid>-<n>"):
/// a write still running, or one a killed process left behind. Folders listed as content skip them.
bool IsAtomicWriteTemporary(const std::filesystem::path& path);

/// The steps of WriteFileAtomic, named for fault injection in tests.
enum class AtomicWriteStep { Open, Write, Sync, Rename };

/// Test hook: when set, called before each step of every atomic write with the target path; returning
/// true makes that step fail as if the system call had failed. Pass nullptr to remove it.
void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep, const std::filesystem::path&)> fault);

/// Creates a folder and its parents; true when it exists afterwards. A failure is logged naming it.
bool EnsureDirectory(const std::filesystem::path& path);

}  // namespace engine
