#include "engine/io/file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/log/log.h"

namespace engine {

namespace {

std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
std::function<bool(AtomicWriteStep, const std::filesystem::path&)>& FaultHook() {
    static std::function<bool(AtomicWriteStep, const std::filesystem::path&)> hook;
    return hook;
}

bool Faulted(AtomicWriteStep step, const std::filesystem::path& path) {
    std::function<bool(AtomicWriteStep, const std::filesystem::path&)> hook;
    {
        std::lock_guard lock(FaultMutex());
        hook = FaultHook();
    }
    return hook && hook(step, path);
}

std::string ErrnoText(int err) { return std::strerror(err); }

template <class Out>
std::optional<Out> ReadAll(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    if (std::filesystem::is_directory(path, ec)) {
        Debug::LogError("Cannot read file '" + path.string() + "': it is a folder");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Cannot read file '" + path.string() + "': " + ErrnoText(errno));
        return std::nullopt;
    }
    Out out;
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        out.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
        if (in.gcount() != static_cast<std::streamsize>(size)) {
            Debug::LogError("Cannot read file '" + path.string() + "': short read");
            return std::nullopt;
        }
    }
    return out;
}

std::atomic<unsigned> tempCounter{0};

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) { return ReadAll<std::string>(path); }

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path) { return ReadAll<Bytes>(path); }

void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep, const std::filesystem::path&)> fault) {
    std::lock_guard lock(FaultMutex());
    FaultHook() = std::move(fault);
}

bool EnsureDirectory(const std::filesystem::path& path) {
    if (path.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) return true;
    Debug::LogError("Cannot create folder '" + path.string() + "': " + (ec ? ec.message() : "not a folder"));
    return false;
}

bool IsAtomicWriteTemporary(const std::filesystem::path& path) {
    return path.filename().string().find(".tmp-") != std::string::npos;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !EnsureDirectory(folder)) {
        Debug::LogError("Cannot save '" + path.string() + "': its folder cannot be created");
        return false;
    }
    std::ostringstream tempName;
    tempName << path.filename().string() << ".tmp-" << ::getpid() << "-" << tempCounter.fetch_add(1);
    const std::filesystem::path temp = folder / tempName.str();

    auto fail = [&](const std::string& what, int err, int fd) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Debug::LogError("Cannot save '" + path.string() + "': " + what + (err ? ": " + ErrnoText(err) : ""));
        return false;
    };

    if (Faulted(AtomicWriteStep::Open, path)) return fail("cannot create the temporary file", EIO, -1);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create the temporary file", errno, -1);

    std::size_t done = 0;
    while (done < bytes.size()) {
        if (Faulted(AtomicWriteStep::Write, path)) return fail("write failed", ENOSPC, fd);
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("write failed", errno, fd);
        }
        done += static_cast<std::size_t>(n);
    }
    if (Faulted(AtomicWriteStep::Sync, path)) return fail("sync failed", EIO, fd);
    if (::fsync(fd) != 0) return fail("sync failed", errno, fd);
    if (::close(fd) != 0) return fail("close failed", errno, -1);

    if (Faulted(AtomicWriteStep::Rename, path)) return fail("cannot replace the file", EIO, -1);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno, -1);

    // Make the rename itself durable.
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text) {
    return WriteFileAtomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine
