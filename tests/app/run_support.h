// Runs commands the way a user's shell does, for the tests of the executable and the scripts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace apptest {

struct CommandRun {
    int exitCode = -1;
    /// stdout and stderr together.
    std::string output;
    /// The output's lines (without their line ends).
    std::vector<std::string> Lines() const;
    /// The last non-empty line.
    std::string LastLine() const;
    /// How many lines contain `text`.
    int LinesWith(const std::string& text) const;
    bool Has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

/// Runs `command` with /bin/sh; -1 as exit code when it died of a signal.
CommandRun RunShell(const std::string& command);

/// The text in single quotes for the shell.
std::string Quote(const std::string& text);
inline std::string Quote(const std::filesystem::path& path) { return Quote(path.string()); }

/// The game's executable, quoted.
std::string Game();

/// The repository's root folder.
std::filesystem::path SourceRoot();

/// A fresh, empty folder for one test, removed at its end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Writes a text file (and its folders); a file with `executable` set gets mode 0755.
void WriteText(const std::filesystem::path& file, const std::string& text, bool executable = false);
/// Whether the folder holds nothing at all.
bool IsEmptyFolder(const std::filesystem::path& folder);

}  // namespace apptest
