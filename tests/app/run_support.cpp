/*
 * Runs shell commands for the tests and keeps what they printed and returned. Callers put paths
 * through Quote to build a command, RunShell fills a CommandRun from it, and the line helpers
 * split its output anew on each call. ScratchFolder takes its name from the running gtest test, so
 * it can only be created while a test is current.
 */
#include "tests/app/run_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace apptest {

std::vector<std::string> CommandRun::Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string CommandRun::LastLine() const {
    const auto lines = Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->empty()) return *it;
    }
    return {};
}

int CommandRun::LinesWith(const std::string& text) const {
    int n = 0;
    for (const auto& line : Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

CommandRun RunShell(const std::string& command) {
    CommandRun run;
    // popen reads only stdout, so the shell first sends its own stderr there; the redirection then
    // holds for every part of a compound command.
    FILE* p = popen(("exec 2>&1; " + command).c_str(), "r");
    if (p == nullptr) return run;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const std::string& text) {
    // A quote can't stand inside single quotes, so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Game() { return Quote(std::string(ZP_APP_PATH)); }

fs::path SourceRoot() { return fs::path(ZP_TEST_DATA_DIR).parent_path().parent_path(); }

ScratchFolder::ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    path_ = fs::temp_directory_path() / ("zp_app_" + std::to_string(::getpid()) + "_" + name);
    // A process number can come round again, so clear what an earlier run left.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error code form doesn't throw, as a destructor must not.
    fs::remove_all(path_, ec);
}

void WriteText(const fs::path& file, const std::string& text, bool executable) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    if (executable)
        fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
}

bool IsEmptyFolder(const fs::path& folder) { return fs::is_directory(folder) && fs::is_empty(folder); }

}  // namespace apptest
