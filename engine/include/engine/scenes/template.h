#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/fwd.h"

namespace engine {

/// A template: an object tree described as data (a resource file), instanced with
/// `Object::Instantiate`. The format is described in docs/content-format.md.
/// Templates are immutable once parsed and shared; `Load` keeps them per world.
class Template {
public:
    /// The template at a resource path ("FadeScreen" for content/FadeScreen.json), or null. A missing
    /// file is not logged (the caller decides, as with Resources); a malformed one is a logged error
    /// naming the file and what is wrong. Paths are confined to the content folder: absolute paths,
    /// ".." and files leading outside are refused with a logged error.
    static std::shared_ptr<const Template> Load(std::string_view resourcePath);
    /// Every template directly in a resource folder ("Stamps" for content/Stamps/*.json; "" is the
    /// content folder itself), ordered by resource path (byte order), so the order is the same on
    /// every machine and run. Files that do not read as templates are logged by `Load` and left out;
    /// a refused or missing folder gives an empty list.
    static std::vector<std::shared_ptr<const Template>> LoadAll(std::string_view folder);
    /// A template from JSON already in memory (`source` names it in messages). Null (logged) when
    /// `root` is not an object node.
    static std::shared_ptr<const Template> FromJson(nlohmann::json root, std::string source);

    /// The root object's name as written in the file.
    const std::string& name() const { return name_; }
    /// The resource path or source name.
    const std::string& source() const { return source_; }
    /// The root object node.
    const nlohmann::json& data() const { return data_; }

private:
    Template() = default;
    std::string name_;
    std::string source_;
    nlohmann::json data_;
};

/// Where a resource path leads in the content folder: `contentDir / (path + extension)`. Empty when the
/// path has no valid resource form (Resources::IsValidPath: absolute, "..", ".", empty parts,
/// backslashes).
std::string ContentFilePath(std::string_view resourcePath, std::string_view extension);

}  // namespace engine
