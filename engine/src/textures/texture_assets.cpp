/*
 * Loads pictures from the content folder as textures and sprites, and converts both to and from
 * JSON data fields. A texture load checks the cache, reads the bytes, checks the picture's size,
 * decodes and then caches. A sprite adds settings on top: defaults, then an optional side file,
 * then the keys of a data field written as an object. The shared loader hands failures back as
 * text, so the public loaders can log them while the field codecs report them against the field
 * being read. The codecs' writers look objects up in the same cache to turn them back into paths.
 */
#include "engine/textures/texture_assets.h"

#include <map>

#include "engine/data/json.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"
#include "engine/textures/image_conversion.h"

namespace engine {

namespace {

// Keys are resource paths exactly as the caller passed them. The transparent std::less<> lets
// find() take a string_view without building a std::string for each lookup.
struct Cache {
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

// The cache is a function-local static, so it is built on first use and does not depend on the
// order in which other files' globals are initialised.
Cache& C() {
    static Cache c;
    return c;
}

// Settings gathered before a sprite is made. The has flags mark values with no fixed default:
// without hasRect the whole texture is used, and without hasFilter or hasWrap the texture keeps
// the mode it already has.
struct SpriteSettings {
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    bool hasRect = false;
    Rect rect;
    Vector4 border;
    bool hasFilter = false;
    FilterMode filter = FilterMode::Bilinear;
    bool hasWrap = false;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
};

// Reads the keys of a side file (or of a data field's object); errors go through ctx.
void ReadSettings(const Json& j, SpriteSettings& s, const FieldContext& ctx) {
    if (!j.is_object()) {
        ctx.Error("", "expected an object of sprite settings, got " + JsonKindName(j));
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "pivot") {
            FieldCodec<Vector2>::Read(v, s.pivot, ctx, key);
        } else if (key == "pixelsPerUnit") {
            // Read into a copy, so that a zero or negative value is reported without replacing the
            // valid number already in s.
            float ppu = s.pixelsPerUnit;
            if (FieldCodec<float>::Read(v, ppu, ctx, key)) {
                if (ppu > 0.0f)
                    s.pixelsPerUnit = ppu;
                else
                    ctx.Error(key, "must be positive");
            }
        } else if (key == "rect") {
            // The flag follows the result of the read: a rect that cannot be read leaves it false,
            // and MakeSprite then takes the whole texture.
            s.hasRect = FieldCodec<Rect>::Read(v, s.rect, ctx, key);
        } else if (key == "border") {
            FieldCodec<Vector4>::Read(v, s.border, ctx, key);
        } else if (key == "filterMode") {
            static const std::pair<const char*, FilterMode> names[] = {
                {"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear}, {"Trilinear", FilterMode::Trilinear}};
            // A value that is not a string matches no name and ends in the same error as an
            // unknown name; the filter and its flag then stay as they were.
            bool found = false;
            for (const auto& [n, m] : names) {
                if (v.is_string() && v.get<std::string>() == n) {
                    s.filter = m;
                    s.hasFilter = found = true;
                }
            }
            if (!found) ctx.Error(key, "expected \"Point\", \"Bilinear\" or \"Trilinear\"");
        } else if (key == "wrapMode") {
            static const std::pair<const char*, TextureWrapMode> names[] = {
                {"Repeat", TextureWrapMode::Repeat},
                {"Clamp", TextureWrapMode::Clamp},
                {"Mirror", TextureWrapMode::Mirror},
                {"MirrorOnce", TextureWrapMode::MirrorOnce}};
            bool found = false;
            for (const auto& [n, m] : names) {
                if (v.is_string() && v.get<std::string>() == n) {
                    s.wrap = m;
                    s.hasWrap = found = true;
                }
            }
            if (!found) ctx.Error(key, "expected \"Repeat\", \"Clamp\", \"Mirror\" or \"MirrorOnce\"");
        } else if (key != "path") {
            ctx.Warning(key, "unknown sprite setting");
        }
    }
}

// Returns the cached texture or loads it; on failure it returns null and puts the reason in error,
// leaving the reporting to the caller. Failures are not cached, so a later call tries the file
// again.
std::shared_ptr<Texture2D> LoadTextureNoLog(std::string_view path, std::string& error) {
    auto& cache = C();
    if (auto it = cache.textures.find(path); it != cache.textures.end()) return it->second;
    auto bytes = Resources::LoadBytes(path, Resources::ImageExtensions());
    if (!bytes) {
        error = "no image at \"" + std::string(path) + "\" (.png, .jpg or .jpeg) in the content folder";
        return nullptr;
    }
    // The size is read before decoding, so an oversized picture is refused without the cost of
    // unpacking its pixels. If the size cannot be read, the check is passed over and the decode
    // below decides.
    if (int w = 0, h = 0; ReadImageSize(*bytes, w, h) && (w > TextureAssets::kMaxSide || h > TextureAssets::kMaxSide)) {
        error = "the image \"" + std::string(path) + "\" is " + std::to_string(w) + " x " + std::to_string(h) +
                " pixels, more than the " + std::to_string(TextureAssets::kMaxSide) +
                " a side a content picture may have";
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(2, 2);
    std::string slash(path);
    // The name is the last path segment: "ui/icons/star" gives "star", and a path without a slash
    // is used whole.
    tex->name = slash.substr(slash.find_last_of('/') == std::string::npos ? 0 : slash.find_last_of('/') + 1);
    // Clamp is the starting wrap mode for content pictures; MakeSprite replaces it when the
    // settings name another.
    tex->wrapMode = TextureWrapMode::Clamp;
    if (!ImageConversion::LoadImage(*tex, *bytes, false, path)) {
        error = "the image \"" + std::string(path) + "\" does not decode";
        return nullptr;
    }
    // Stored only after a successful decode, so a cache hit never returns a half-loaded texture.
    cache.textures.emplace(std::string(path), tex);
    return tex;
}

// Builds a new sprite on each call and leaves caching to the caller. Returns null when
// Sprite::Create does.
std::shared_ptr<Sprite> MakeSprite(std::string_view path, const SpriteSettings& s,
                                   const std::shared_ptr<Texture2D>& tex) {
    // Filter and wrap belong to the texture, not the sprite. The texture is the shared cached one,
    // so a change here also shows in other sprites that use it.
    if (s.hasFilter) tex->filterMode = s.filter;
    if (s.hasWrap) tex->wrapMode = s.wrap;
    Rect rect = s.hasRect ? s.rect : Rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    auto sprite = Sprite::Create(tex, rect, s.pivot, s.pixelsPerUnit, 0, SpriteMeshType::Tight, s.border);
    // The path is recorded so that the codec's Write can later name the picture this sprite came
    // from.
    if (sprite) sprite->resourcePath = std::string(path);
    return sprite;
}

// The side file's settings (defaults when there is none).
SpriteSettings SideSettings(std::string_view path) {
    SpriteSettings s;
    std::string side = std::string(path) + ".sprite";
    if (!Resources::Exists(side, {".json"})) return s;
    auto text = Resources::LoadText(side, {".json"});
    if (!text) return s;
    FieldContext ctx;
    ctx.file = side + ".json";
    ctx.typeName = "Sprite";
    Json j = JsonUtility::ParseQuietly(*text);
    if (j.is_discarded()) {
        Debug::LogError("TextureAssets: \"" + ctx.file + "\" is not valid JSON; default sprite settings used");
        return s;
    }
    ReadSettings(j, s, ctx);
    return s;
}

}  // namespace

std::shared_ptr<Texture2D> TextureAssets::LoadTexture(std::string_view resourcePath) {
    std::string error;
    auto tex = LoadTextureNoLog(resourcePath, error);
    if (!tex) Debug::LogError("TextureAssets.LoadTexture: " + error);
    return tex;
}

// Caches the sprite made from the side file's settings alone. Sprites with settings of their own
// in a data field never enter this cache, and Write relies on that to tell the two apart.
std::shared_ptr<Sprite> TextureAssets::LoadSprite(std::string_view resourcePath) {
    auto& cache = C();
    if (auto it = cache.sprites.find(resourcePath); it != cache.sprites.end()) return it->second;
    std::string error;
    auto tex = LoadTextureNoLog(resourcePath, error);
    if (!tex) {
        Debug::LogError("TextureAssets.LoadSprite: " + error);
        return nullptr;
    }
    auto sprite = MakeSprite(resourcePath, SideSettings(resourcePath), tex);
    if (sprite) cache.sprites.emplace(std::string(resourcePath), sprite);
    return sprite;
}

// Images that fail to load are left out after LoadSprite has logged them, so the result can be
// shorter than the folder listing but holds no null entries.
std::vector<std::shared_ptr<Sprite>> TextureAssets::LoadAllSprites(std::string_view folder, bool recursive) {
    std::vector<std::shared_ptr<Sprite>> out;
    for (const std::string& path : Resources::ListFolder(folder, Resources::ImageExtensions(), recursive)) {
        if (auto s = LoadSprite(path)) out.push_back(std::move(s));
    }
    return out;
}

bool TextureAssets::Exists(std::string_view resourcePath) {
    return Resources::Exists(resourcePath, Resources::ImageExtensions());
}

// Drops only the cache's own references: textures and sprites still held elsewhere stay alive, and
// the next load of the same path creates new objects.
void TextureAssets::ClearCache() {
    C().textures.clear();
    C().sprites.clear();
}

// Accepts null or an empty string for no sprite, a path string for the shared cached sprite, or an
// object with "path" and settings for a separate sprite. A wrong kind of value or a picture that
// cannot be loaded leaves out unchanged.
bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& out, const FieldContext& ctx,
                                               const std::string& field) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
        return true;
    }
    std::string path;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        path = j["path"].get<std::string>();
    } else {
        ctx.Error(field, "expected a sprite resource path, got " + JsonKindName(j));
        return false;
    }
    std::string error;
    // The texture is loaded first so that a failure is reported with its field. LoadSprite below
    // then finds it in the cache.
    auto tex = LoadTextureNoLog(path, error);
    if (!tex) {
        ctx.Error(field, error);
        return false;
    }
    if (j.is_string()) {
        out = TextureAssets::LoadSprite(path);
        return out != nullptr;
    }
    // The side file is the base and the object's keys go over it: an object giving only "rect"
    // keeps the side file's pivot and border.
    SpriteSettings s = SideSettings(path);
    FieldContext inner = ctx;
    // Errors inside the object are reported under the field's name, so for type "Enemy" and field
    // "icon" the type reads "Enemy.icon".
    inner.typeName = ctx.typeName + "." + field;
    ReadSettings(j, s, inner);
    out = MakeSprite(path, s, tex);
    if (!out) {
        ctx.Error(field, "cannot make a sprite of \"" + path + "\" with these settings");
        return false;
    }
    return true;
}

Json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v, const FieldContext&) {
    if (!v) return nullptr;
    if (v->resourcePath.empty()) return nullptr;
    // The test is for the same object, not just the same path. Only the cached sprite can be
    // written as a bare path; one with its own settings, or one loaded before ClearCache, takes
    // the object form below.
    if (auto it = C().sprites.find(v->resourcePath); it != C().sprites.end() && it->second == v) return v->resourcePath;
    Rect r = v->rect();
    Vector2 p = v->normalizedPivot();
    return Json{{"path", v->resourcePath},
                {"rect", Json::array({r.x, r.y, r.width, r.height})},
                {"pivot", Json::array({p.x, p.y})},
                {"pixelsPerUnit", v->pixelsPerUnit()}};
}

bool FieldCodec<std::shared_ptr<Texture2D>>::Read(const Json& j, std::shared_ptr<Texture2D>& out,
                                                  const FieldContext& ctx, const std::string& field) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Error(field, "expected a texture resource path, got " + JsonKindName(j));
        return false;
    }
    std::string error;
    auto tex = LoadTextureNoLog(j.get<std::string>(), error);
    if (!tex) {
        ctx.Error(field, error);
        return false;
    }
    out = tex;
    return true;
}

// A texture does not store its full path, so the cache is searched for the object itself. The cost
// grows with the number of cached textures, and a texture that is not in the cache is written as
// null.
Json FieldCodec<std::shared_ptr<Texture2D>>::Write(const std::shared_ptr<Texture2D>& v, const FieldContext&) {
    if (!v) return nullptr;
    for (const auto& [path, tex] : C().textures) {
        if (tex == v) return path;
    }
    return nullptr;
}

}  // namespace engine
