#include "screens/gallery/GalleryReader.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/app/android_permission.h"
#include "engine/app/application.h"
#include "engine/core/startup.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/data/date_time.h"
#include "engine/io/file.h"
#include "engine/io/paths.h"
#include "engine/log/log.h"
#include "engine/textures/image.h"
#include "engine/textures/image_conversion.h"

namespace fs = std::filesystem;

namespace {

// A folder name from scene data must stay one plain folder inside the data folder.
bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

constexpr int kBlankWidth = 512;
// Larger pictures are refused from their header: the canvas is 512 pixels high and, on the widest
// screens, under 1200 wide.
constexpr int kMaxPictureSide = 2048;
constexpr std::uintmax_t kMaxPictureBytes = 64u * 1024 * 1024;
// Names tried for the pictures of one second before a save gives up.
constexpr int kMaxPicturesPerSecond = 10000;
constexpr int kBlankHeight = 752;

}  // namespace

GalleryReader::~GalleryReader() { instance.Release(this); }

void GalleryReader::Awake() {
    if (instance != nullptr && instance != this) {
        // The boot scene made the store; a second copy would be a second persistent object.
        engine::Object::Destroy(&gameObject());
        return;
    }
    instance.Claim(this);
    PictureStore::current = this;
    engine::Object::DontDestroyOnLoad(this);
    if (!IsPlainFolderName(folderName)) {
        engine::Debug::LogError("GalleryReader: the pictures folder \"" + folderName +
                                "\" is not a plain folder name; using \"" + kDefaultFolderName + "\"");
        folderName = kDefaultFolderName;
    }
    const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
    savePath = engine::Paths::PersistentDataPath() + separator + folderName + separator;
    RemoveLeftoverTemporaries();
}

void GalleryReader::RemoveLeftoverTemporaries() const {
    std::error_code ec;
    if (!fs::is_directory(savePath, ec)) return;
    // The preferences' rule: a save another game process is still running keeps its temporary file.
    std::vector<fs::path> removed;
    engine::RemoveStaleTemporariesIn(savePath, &removed);
    for (const fs::path& file : removed) {
        engine::Debug::Log("GalleryReader: removed the unfinished save \"" + file.filename().string() + "\"");
    }
}

std::string GalleryReader::TimeStamp() {
    std::string stamp = engine::DateTime::Now().ToString();
    for (char& c : stamp) {
        if (c == '/' || c == ' ' || c == ':') c = '_';
    }
    return stamp;
}

std::string GalleryReader::SaveImage(const std::vector<std::uint8_t>& bytes) {
    if (!engine::EnsureDirectory(savePath)) {
        engine::Debug::LogError("GalleryReader: cannot create the pictures folder \"" + savePath +
                                "\"; the picture is not saved");
        return {};
    }
    const std::string base = savePath + kFilePrefix + TimeStamp();
    // The name is taken when the picture is published, never before: a picture another game process
    // saved in the same second keeps its name, and this one gets the next free one.
    const auto nextName = [&base](int n) -> fs::path {
        if (n > kMaxPicturesPerSecond) return {};
        return base + "_" + std::to_string(n) + ".png";
    };
    const fs::path path = engine::WriteNewFileAtomic(base + ".png", nextName, bytes);
    if (path.empty()) {
        engine::Debug::LogError("GalleryReader: the picture could not be saved to \"" + base + ".png\"");
        return {};
    }
    return path.string();
}

std::vector<std::shared_ptr<GalleryImageParams>> GalleryReader::LoadAllFilesFromDir() {
    std::vector<std::shared_ptr<GalleryImageParams>> list;
    try {
        if (!fs::is_directory(savePath)) return list;
        for (const fs::directory_entry& entry : fs::directory_iterator(savePath)) {
            std::error_code ec;
            // The entry itself, not what a link points to: only pictures inside the folder are listed.
            const fs::file_status status = entry.symlink_status(ec);
            if (!ec && fs::is_directory(status)) continue;
            if (engine::IsAtomicWriteTemporary(entry.path())) continue;
            const std::string path = entry.path().string();
            if (ec || !fs::is_regular_file(status)) {
                engine::Debug::LogWarning("GalleryReader: \"" + path + "\" is not a picture file; it is not listed");
                continue;
            }
            auto sprite = LoadImage(path);
            if (!sprite) continue;  // refused with its own line
            auto record = std::make_shared<GalleryImageParams>();
            record->imagePath = path;
            record->currentSpriteImage = std::move(sprite);
            list.push_back(std::move(record));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Exception while getting saved images: ") + e.what());
    }
    return list;
}

std::shared_ptr<engine::Sprite> GalleryReader::LoadImage(const std::string& _path) {
    std::error_code ec;
    if (!fs::exists(_path, ec)) return nullptr;
    engine::FileReadStatus status = engine::FileReadStatus::Ok;
    const std::optional<engine::Bytes> bytes = engine::ReadRegularFileBytes(_path, kMaxPictureBytes, &status);
    if (!bytes) return nullptr;  // unreadable: logged by the reader
    if (int w = 0, h = 0; engine::ReadImageSize(*bytes, w, h) && (w > kMaxPictureSide || h > kMaxPictureSide)) {
        // No canvas is that large: decoding it would only cost memory.
        engine::Debug::LogWarning("GalleryReader: \"" + _path + "\" is " + std::to_string(w) + " x " +
                                  std::to_string(h) +
                                  " pixels, larger than any picture the game saves; it is not shown");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(kBlankWidth, kBlankHeight, engine::TextureFormat::ETC_RGB4);
    texture->name = fs::path(_path).filename().string();
    // A file that does not decode is logged by the decoder and leaves the blank texture as it is.
    engine::ImageConversion::LoadImage(*texture, *bytes, false, _path);
    const engine::Rect rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return engine::Sprite::Create(std::move(texture), rect, engine::Vector2(0.5f, 0.5f), 100.0f);
}

bool GalleryReader::DeleteImage(const std::string& _path) {
    std::error_code ec;
    const fs::path file(_path);
    const fs::path folder = fs::weakly_canonical(fs::path(savePath).parent_path(), ec);
    const bool inFolder = !ec && !savePath.empty() && file.has_filename() &&
                          fs::weakly_canonical(file, ec).parent_path() == folder && !ec;
    if (!inFolder) {
        engine::Debug::LogError("GalleryReader: \"" + _path + "\" is not a picture of the gallery; nothing is deleted");
        return false;
    }
    if (!fs::exists(file, ec)) return true;
    if (fs::is_directory(file, ec)) {
        engine::Debug::LogError("GalleryReader: \"" + _path + "\" is a folder; nothing is deleted");
        return false;
    }
    if (!fs::remove(file, ec) && ec) {
        engine::Debug::LogError("GalleryReader: cannot delete \"" + _path + "\": " + ec.message());
        return false;
    }
    return true;
}

void GalleryReader::CheckPermissions(const std::function<void(bool)>& onPermissionGranted) {
    auto report = [onPermissionGranted](bool granted) {
        if (onPermissionGranted) onPermissionGranted(granted);
    };
    if (engine::Application::platform() != engine::RuntimePlatform::Android ||
        engine::AndroidPermission::HasUserAuthorizedPermission(kWritePermission)) {
        report(true);
        return;
    }
    engine::AndroidPermission::Callbacks callbacks;
    callbacks.PermissionGranted = [report](const std::string&) { report(true); };
    callbacks.PermissionDenied = [report](const std::string& permission) {
        engine::Debug::LogError("Can't grant permission " + permission);
        report(false);
    };
    engine::AndroidPermission::RequestUserPermission(kWritePermission, std::move(callbacks));
}

void GalleryReader::CreateInBootScene() {
    if (instance != nullptr) return;
    engine::GameObject* go = engine::GameObject::Create("GalleryReader");
    go->AddComponent<GalleryReader>();
}

void GalleryReader::Register(engine::TypeRegistry& registry) {
    registry.Register<GalleryReader>("GalleryReader").Field("folderName", &GalleryReader::folderName);
    // The store must exist before the first save and before the gallery first starts; the boot scene
    // is loaded once per run, so a store made there is the only one.
    engine::StartupHooks::Register("GalleryReader", engine::StartupPhase::AfterFirstScene,
                                   [] { GalleryReader::CreateInBootScene(); });
}

void GalleryImageParams::Register(engine::TypeRegistry& registry) {
    registry.Register<GalleryImageParams>("GalleryImageParams")
        .Field("isUI", &GalleryImageParams::isUI)
        .Field("closeButton", &GalleryImageParams::closeButton);
}
