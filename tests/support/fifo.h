#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zp_tests {

/// Makes a FIFO (named pipe) at `path`, parents made; false when the system cannot.
inline bool MakeFifo(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    return ::mkfifo(path.c_str(), 0644) == 0;
}

/// Runs `work` and tells whether it returned within `seconds`. When it did not (a read blocked on the
/// FIFO at `fifo`), the FIFO is opened for writing and closed, which ends the blocked read, so a failing
/// test fails instead of hanging.
inline bool FinishesWithin(double seconds, const std::filesystem::path& fifo, std::function<void()> work) {
    auto done = std::async(std::launch::async, std::move(work));
    if (done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    done.get();
    return false;
}

}  // namespace zp_tests
