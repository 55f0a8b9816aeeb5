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
#include "engine/textures/image_conversion.h"

namespace fs = std::filesystem;

namespace {

// A folder name from scene data must stay one plain folder inside the data folder.
bool IsPlainFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

constexpr int kBlankWidth = 512;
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
    for (fs::directory_iterator it(savePath, ec), end; !ec && it != end; it.increment(ec)) {
        if (!engine::IsAtomicWriteTemporary(it->path())) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            engine::Debug::Log("GalleryReader: removed the unfinished save \"" + it->path().filename().string() + "\"");
        }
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
    std::string path = base + ".png";
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec); ++n) path = base + "_" + std::to_string(n) + ".png";
    if (!engine::WriteFileAtomic(path, bytes)) {
        engine::Debug::LogError("GalleryReader: the picture could not be saved to \"" + path + "\"");
        return {};
    }
    return path;
}

std::vector<std::shared_ptr<GalleryImageParams>> GalleryReader::LoadAllFilesFromDir() {
    std::vector<std::shared_ptr<GalleryImageParams>> list;
    try {
        if (!fs::is_directory(savePath)) return list;
        for (const fs::directory_entry& entry : fs::directory_iterator(savePath)) {
            if (entry.is_directory()) continue;
            if (engine::IsAtomicWriteTemporary(entry.path())) continue;
            const std::string path = entry.path().string();
            auto sprite = LoadImage(path);
            if (!sprite) throw std::runtime_error("cannot read \"" + path + "\"");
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
    const std::optional<engine::Bytes> bytes = engine::ReadFileBytes(_path);
    if (!bytes) return nullptr;  // unreadable: logged by the reader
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
