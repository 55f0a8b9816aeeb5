#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

/// How a test world is set up.
struct TestWorldOptions {
    /// Content folder; the repository's content/ by default.
    std::filesystem::path contentDir = ZP_DEFAULT_CONTENT_DIR;
    /// Frame delta used by StepFrames / StepSeconds.
    double deltaTime = 1.0 / 60.0;
    /// Seed of engine::Random.
    std::uint32_t seed = 12345;
    /// Calls RegisterEngineTypes() before the world is made.
    bool registerEngineTypes = true;
};

/// A headless engine for one test: a fresh World (current while the TestWorld lives), a temporary
/// data folder and cache folder (deleted afterwards), the content folder, a fixed frame delta, a
/// seeded random source, time reset to 0 with a deterministic real-time clock (advanced by the
/// frame delta), and a log capture (nothing reaches stderr).
///
/// Other modules extend it without changing it: per-world helper objects through `Extension<T>()`
/// (made on first use, destroyed before the world), and free functions taking a TestWorld&
/// (tap, drag, screenshot, ...), using the world's hook lists to inject input at frame start.
class TestWorld {
public:
    explicit TestWorld(TestWorldOptions options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return *world_; }
    const TestWorldOptions& options() const { return options_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& cacheDir() const { return cacheDir_; }

    double deltaTime() const { return deltaTime_; }
    void SetDeltaTime(double dt) { deltaTime_ = dt; }
    /// Steps `n` frames of `deltaTime()` each.
    void StepFrames(int n = 1);
    /// Steps as many frames as `seconds` needs at `deltaTime()` (rounded up; tolerance 1e-9).
    void StepSeconds(double seconds);
    /// Real time the deterministic clock shows (advances by each stepped frame's delta).
    double realtime() const { return realtime_; }
    /// Moves the deterministic real clock on without stepping a frame.
    void AdvanceRealtime(double seconds) { realtime_ += seconds; }

    /// Every captured log entry so far.
    std::vector<LogEntry> Logs() const { return capture_->Entries(); }
    LogCapture& capture() { return *capture_; }
    /// True when an entry of `type` contains `text`; those entries count as expected from then on.
    bool ExpectLog(LogType type, std::string_view text);
    /// How many entries of `type` contain `text`.
    int CountLogs(LogType type, std::string_view text) const;
    /// Error, exception and assert entries that no ExpectLog matched, as "type: message" lines.
    std::vector<std::string> UnexpectedErrors() const;
    void ClearLogs();

    /// A helper object of type T owned by this test world (default-constructed on first use).
    template <class T>
    T& Extension() {
        auto& slot = extensions_[std::type_index(typeid(T))];
        if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(slot.get());
    }

private:
    TestWorldOptions options_;
    std::filesystem::path root_;
    std::filesystem::path dataDir_;
    std::filesystem::path cacheDir_;
    std::unique_ptr<LogCapture> capture_;
    std::unique_ptr<World> world_;
    std::map<std::type_index, std::shared_ptr<void>> extensions_;
    std::vector<std::pair<LogType, std::string>> expected_;
    double deltaTime_ = 1.0 / 60.0;
    double realtime_ = 0.0;
};

}  // namespace engine
