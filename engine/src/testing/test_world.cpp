/*
 * Runs a World in its own temporary folders with a seeded random generator, a manual clock and
 * captured logs. Stepping advances the clock and the world together, so time passes only when a
 * test asks for it. Tests claim the errors they expect through ExpectLog, and UnexpectedErrors
 * reports the rest.
 */
#include "engine/testing/test_world.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/core/type_registry.h"
#include "engine/math/random.h"
#include "engine/time/time.h"

namespace engine {

namespace {

std::filesystem::path MakeTempRoot() {
    // mkdtemp writes the final name over the X characters, so it needs a writable, zero-terminated
    // copy.
    std::string pattern = (std::filesystem::temp_directory_path() / "zp-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return std::filesystem::path(buf.data());
}

}  // namespace

TestWorld::TestWorld(TestWorldOptions options) : options_(std::move(options)), deltaTime_(options_.deltaTime) {
    capture_ = std::make_unique<LogCapture>();
    root_ = MakeTempRoot();
    dataDir_ = root_ / "data";
    cacheDir_ = root_ / "cache";
    std::filesystem::create_directories(dataDir_);
    std::filesystem::create_directories(cacheDir_);
    if (options_.registerEngineTypes) RegisterEngineTypes();
    Random::InitState(options_.seed);
    Time::Reset();
    // The clock captures `this`, so the destructor must unset it.
    Time::SetRealtimeClock([this]() { return realtime_; });
    WorldConfig config;
    config.contentDir = options_.contentDir;
    config.persistentDataDir = dataDir_;
    config.temporaryCacheDir = cacheDir_;
    world_ = std::make_unique<World>(std::move(config));
}

TestWorld::~TestWorld() {
    // Extensions go first because they may still use the world, as RenderTestKit does to remove
    // its hooks.
    extensions_.clear();
    world_.reset();
    Time::SetRealtimeClock({});
    Time::Reset();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    capture_.reset();
}

void TestWorld::StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        realtime_ += deltaTime_;
        world_->Step(deltaTime_);
    }
}

void TestWorld::StepSeconds(double seconds) {
    if (!(seconds > 0.0) || !(deltaTime_ > 0.0)) return;
    // Rounds up to whole frames: 1.1 s at 0.25 s is 4.4, so 5 frames. The 1e-9 keeps a rounding
    // error such as 3.0000000001 from adding a fourth frame.
    const int frames = static_cast<int>(std::ceil(seconds / deltaTime_ - 1e-9));
    StepFrames(frames);
}

// Looks only at logs already captured, so call it after the message was logged.
bool TestWorld::ExpectLog(LogType type, std::string_view text) {
    const bool found = capture_->Contains(type, std::string(text));
    if (found) expected_.emplace_back(type, std::string(text));
    return found;
}

int TestWorld::CountLogs(LogType type, std::string_view text) const { return capture_->Count(type, std::string(text)); }

std::vector<std::string> TestWorld::UnexpectedErrors() const {
    std::vector<std::string> out;
    for (const LogEntry& e : capture_->Entries()) {
        if (e.type != LogType::Error && e.type != LogType::Exception && e.type != LogType::Assert) continue;
        bool expected = false;
        for (const auto& [t, text] : expected_) {
            // Type and substring must both match; one expectation covers each entry it fits.
            if (t == e.type && e.message.find(text) != std::string::npos) expected = true;
        }
        if (!expected) out.push_back(std::string(LogTypeName(e.type)) + ": " + e.message);
    }
    return out;
}

void TestWorld::ClearLogs() {
    capture_->Clear();
    expected_.clear();
}

}  // namespace engine
