#include "engine/io/file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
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

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

template <class Out>
std::optional<Out> ReadAll(const std::filesystem::path& path, std::uintmax_t maxBytes, FileReadStatus* status,
                           std::string* error = nullptr) {
    auto result = [&](FileReadStatus st) -> std::optional<Out> {
        if (status != nullptr) *status = st;
        return std::nullopt;
    };
    auto refuse = [&](const std::string& why) {
        const std::string text = "Cannot read file '" + path.string() + "': " + why;
        if (error != nullptr)
            *error = text;
        else
            Debug::LogError(text);
        return result(FileReadStatus::Refused);
    };
    // The type is checked before opening, so that opening never waits for a FIFO's writer; the opened
    // file is checked again (O_NONBLOCK keeps a FIFO swapped in meanwhile from blocking the open).
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result(FileReadStatus::Missing);
        return refuse(ErrnoText(errno));
    }
    if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + KindOf(st.st_mode));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return result(FileReadStatus::Missing);
        return refuse(ErrnoText(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) return refuse(ErrnoText(errno));
    if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + KindOf(st.st_mode));
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    if (size > maxBytes) {
        return refuse("it has " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                      " allowed");
    }
    Out out;
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file may have grown since fstat: read on until the end, within the limit.
            if (out.size() >= maxBytes) {
                char probe = 0;
                const ssize_t n = ::read(fd, &probe, 1);
                if (n == 0) break;
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return refuse(ErrnoText(errno));
                return refuse("it grew past the " + std::to_string(maxBytes) + " bytes allowed");
            }
            out.resize(std::min<std::uintmax_t>(maxBytes, std::max<std::uintmax_t>(out.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(ErrnoText(errno));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    if (status != nullptr) *status = FileReadStatus::Ok;
    return out;
}

std::atomic<unsigned> tempCounter{0};

constexpr std::uintmax_t kNoLimit = std::numeric_limits<std::uintmax_t>::max();

// A random part for temporary names: 64 bits from the system's random source.
std::string RandomPart() {
    std::uint64_t v = 0;
    if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v)) {
        static std::atomic<std::uint64_t> fallback{static_cast<std::uint64_t>(::getpid()) << 32};
        v = fallback.fetch_add(0x9E3779B97F4A7C15ull) ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string TempPrefix(const std::filesystem::path& path) { return path.filename().string() + ".tmp-"; }

// Moves `temp` to `name` unless something exists there (errno EEXIST then). Where the file system cannot
// rename without replacing, a hard link does the same (and the temporary name is removed after it).
bool PublishWithoutReplacing(const std::filesystem::path& temp, const std::filesystem::path& name) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(temp.c_str(), name.c_str()) != 0) return false;
    ::unlink(temp.c_str());
    return true;
}

}  // namespace

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    return ReadAll<std::string>(path, kNoLimit, nullptr);
}

std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path) {
    return ReadAll<Bytes>(path, kNoLimit, nullptr);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                           FileReadStatus* status, std::string* error) {
    return ReadAll<std::string>(path, maxBytes, status, error);
}

std::optional<Bytes> ReadRegularFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes,
                                          FileReadStatus* status) {
    return ReadAll<Bytes>(path, maxBytes, status);
}

namespace {

// Removes the temporaries in `folder` whose name starts with `prefix` (any atomic write's when empty)
// and whose writer no longer runs (or is this process).
int RemoveStale(const std::filesystem::path& folder, const std::string& prefix, std::vector<std::string>* errors,
                std::vector<std::filesystem::path>* removedFiles) {
    int removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::size_t restAt = 0;
        if (!prefix.empty()) {
            if (!name.starts_with(prefix)) continue;
            restAt = prefix.size();
        } else {
            const auto tmp = name.rfind(".tmp-");
            if (tmp == std::string::npos) continue;
            restAt = tmp + 5;
        }
        // "<name>.tmp-<pid>-<rest>": the writer's process id comes first.
        const std::string_view rest = std::string_view(name).substr(restAt);
        long long pid = 0;
        const auto [p, err] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (err != std::errc() || p == rest.data() || p == rest.data() + rest.size() || *p != '-' || pid <= 0) continue;
        const bool ours = pid == ::getpid();
        const bool gone = !ours && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (!ours && !gone) continue;  // a running process may be writing it
        std::error_code removeEc;
        if (std::filesystem::remove(it->path(), removeEc)) {
            ++removed;
            if (removedFiles != nullptr) removedFiles->push_back(it->path());
        } else if (removeEc) {
            const std::string text =
                "Cannot remove the leftover temporary file '" + it->path().string() + "': " + removeEc.message();
            if (errors != nullptr)
                errors->push_back(text);
            else
                Debug::LogError(text);
        }
    }
    return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::filesystem::path& path, std::vector<std::string>* errors) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    return RemoveStale(folder, TempPrefix(path), errors, nullptr);
}

int RemoveStaleTemporariesIn(const std::filesystem::path& folder, std::vector<std::filesystem::path>* removedFiles) {
    return RemoveStale(folder, {}, nullptr, removedFiles);
}

void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep, const std::filesystem::path&)> fault) {
    std::lock_guard lock(FaultMutex());
    FaultHook() = std::move(fault);
}

bool EnsureDirectory(const std::filesystem::path& path, std::string* error) {
    if (path.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path, ec)) return true;
    const std::string text = "Cannot create folder '" + path.string() + "': " + (ec ? ec.message() : "not a folder");
    if (error != nullptr)
        *error = text;
    else
        Debug::LogError(text);
    return false;
}

bool IsAtomicWriteTemporary(const std::filesystem::path& path) {
    return path.filename().string().find(".tmp-") != std::string::npos;
}

namespace {

// The steps of an atomic write. With `nextName` empty the temporary file replaces `path`; otherwise it is
// published without replacing anything, under `path` or, while a name is taken, under the names
// `nextName` gives (empty: none left), and `published` receives the name it got.
bool WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error,
                 const std::function<std::filesystem::path(int)>& nextName, std::filesystem::path* published) {
    const std::filesystem::path folder = path.parent_path();
    std::string folderError;
    if (!folder.empty() && !EnsureDirectory(folder, &folderError)) {
        const std::string text =
            "Cannot save '" + path.string() + "': its folder cannot be created (" + folderError + ")";
        if (error != nullptr)
            *error = text;
        else
            Debug::LogError(text);
        return false;
    }
    std::filesystem::path temp;

    auto fail = [&](const std::string& what, int err, int fd) {
        if (fd >= 0) ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        const std::string text = "Cannot save '" + path.string() + "': " + what + (err ? ": " + ErrnoText(err) : "");
        if (error != nullptr)
            *error = text;
        else
            Debug::LogError(text);
        return false;
    };

    if (Faulted(AtomicWriteStep::Open, path)) return fail("cannot create the temporary file", EIO, -1);
    int fd = -1;
    // A random part makes a collision (with another thread, or a leftover of a killed process that had
    // this process id) all but impossible; a collision still only means another name.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = folder / (TempPrefix(path) + std::to_string(::getpid()) + "-" +
                         std::to_string(tempCounter.fetch_add(1)) + "-" + RandomPart());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int err = errno;
        temp.clear();
        return fail("cannot create the temporary file", err, -1);
    }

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
    if (!nextName) {
        if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace the file", errno, -1);
    } else {
        // The name is taken only if it is still free at this instant: another process may have published
        // a file under it since the caller looked, and that file must stay.
        std::filesystem::path name = path;
        for (int n = 2;; ++n) {
            if (PublishWithoutReplacing(temp, name)) break;
            if (errno != EEXIST) return fail("cannot publish the file as '" + name.string() + "'", errno, -1);
            name = nextName(n);
            if (name.empty()) return fail("every free name is taken", EEXIST, -1);
        }
        if (published != nullptr) *published = name;
    }

    temp.clear();  // published: nothing to remove any more

    // Make the rename itself durable; if that fails the new content is in place but may not survive a
    // power loss, so the save is reported as failed.
    if (Faulted(AtomicWriteStep::SyncFolder, path)) return fail("syncing its folder failed", EIO, -1);
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail("cannot open its folder to sync it", errno, -1);
    if (::fsync(dirFd) != 0) {
        const int err = errno;
        ::close(dirFd);
        // Some file systems cannot sync folders at all; that is no failure of the save.
        if (err != EINVAL && err != ENOTSUP) return fail("syncing its folder failed", err, -1);
    } else {
        ::close(dirFd);
    }
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error) {
    return WriteAtomic(path, bytes, error, {}, nullptr);
}

std::filesystem::path WriteNewFileAtomic(const std::filesystem::path& path,
                                         const std::function<std::filesystem::path(int)>& nextName,
                                         std::span<const std::uint8_t> bytes, std::string* error) {
    std::filesystem::path published;
    const auto none = [](int) { return std::filesystem::path(); };
    if (!WriteAtomic(path, bytes, error, nextName ? nextName : none, &published)) return {};
    return published;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return WriteFileAtomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace engine
