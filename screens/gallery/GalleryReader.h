#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/textures/sprite.h"

#include "framework/core/SceneInstance.h"
#include "painting/PictureStore.h"
#include "screens/gallery/GalleryImageParams.h"

/// The persistent store of the child's finished pictures: one PNG file per picture in the folder
/// `savePath` (the persistent data folder, `folderName`, a separator). The folder is the list: there
/// is no index file. A single store lives for the whole run, created by the boot scene (and is the
/// canvas's `PictureStore`); a second copy
/// (a scene that holds one loaded again) removes itself and leaves `instance` as it was.
///
/// Pictures are written atomically (temporary file, flush, rename), so a killed save never leaves a
/// half-written picture; listings skip the temporary files of writes that are running or were cut off,
/// and the store removes those of processes no longer running when it is created.
/// @warning Main thread only; every operation completes before it returns.
class GalleryReader : public engine::Behaviour, public PictureStore {
public:
    /// Start of every picture file's name.
    static constexpr const char* kFilePrefix = "myArt_";
    /// The folder used when the scene sets none (or one that is not a plain folder name).
    static constexpr const char* kDefaultFolderName = "ZundaPaint";
    /// The Android permission `CheckPermissions` asks for.
    static constexpr const char* kWritePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

    /// The store; set when the first store is created, null before and after it is destroyed.
    static inline Nuvik::SceneInstance<GalleryReader> instance;

    /// Name of the pictures folder (scene data).
    std::string folderName = kDefaultFolderName;
    /// The folder of the pictures, ending with a separator; set at creation.
    std::string savePath;

    ~GalleryReader() override;

    /// Stores a new picture: creates the folder when missing and writes the bytes atomically to
    /// `savePath` + "myArt_" + the local date and time ("MM/dd/yyyy HH:mm:ss" with every '/', blank
    /// and ':' replaced by '_') + ".png". When a picture of that name exists already (two saves within a
    /// second, in this or another game process) the name gets "_2", "_3", ... before ".png"; the name is
    /// claimed as the finished file is published, so no picture is ever overwritten. Returns the
    /// path written, or empty when the folder or the file could not be written (logged; nothing
    /// half-written is left and every earlier picture is kept).
    std::string SaveImage(const std::vector<std::uint8_t>& bytes) override;

    /// One record per picture file directly in the folder, in the order the file system lists them,
    /// each with its sprite loaded. Sub-folders and the temporary files of atomic writes are not
    /// listed; an entry that is not a regular file (a symbolic link, a FIFO, a device) or a picture
    /// that `LoadImage` refuses is skipped with one logged line and the listing goes on. A missing
    /// folder gives an empty list (and is not created). A failure on the way is logged as "Exception
    /// while getting saved images: " and the message, and the records gathered before it are returned.
    std::vector<std::shared_ptr<GalleryImageParams>> LoadAllFilesFromDir();

    /// The picture of one file as a sprite over the whole texture (pivot at the centre, 100 pixels per
    /// unit); null when no file exists at the path, when it cannot be read (not a regular file, over
    /// 64 MiB) or when its header declares more than 2048 pixels a side (larger than any canvas; refused
    /// before decoding, with a logged line). A file that does not decode is logged and gives the blank
    /// picture a failed decode leaves: 512 x 752, every pixel opaque black.
    std::shared_ptr<engine::Sprite> LoadImage(const std::string& _path);

    /// Removes a picture file at the child's request. Only files directly in the pictures folder are
    /// removed (any other path is refused with a logged error); a file that no longer exists is no
    /// error. True when no such picture exists afterwards.
    bool DeleteImage(const std::string& _path);

    /// On Android, asks for the write-storage permission when it is missing and reports the answer
    /// (a denial is logged); elsewhere, or when it is granted already, reports yes at once. A missing
    /// callback is skipped.
    static void CheckPermissions(const std::function<void(bool)>& onPermissionGranted);

    /// Makes the run's store in the active scene (the boot scene, from the start-up hook that
    /// GalleryReader::Register adds) unless that scene brought one of its own.
    static void CreateInBootScene();

    /// Registers "GalleryReader" (field "folderName") and the start-up hook that creates the store in
    /// the boot scene.
    static void Register(engine::TypeRegistry& registry);

    /// The local date and time as the picture names print it.
    static std::string TimeStamp();

protected:
    void Awake() override;

private:
    /// Removes temporary files that cut-off saves left in the folder (those of a process still running
    /// stay: it may be saving).
    void RemoveLeftoverTemporaries() const;
};
