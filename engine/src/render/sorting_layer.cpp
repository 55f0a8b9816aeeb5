/*
 * Keeps one process-wide ordered list of sorting layer names and converts between names and ids,
 * where an id is a layer's position relative to "Default": "Default" is 0 and layers listed before
 * it are negative. Lookups go through Loaded(), which reads the content folder's file on first use
 * and again when that file's path changes, unless a list has been pinned. Setting the names by any
 * route ends in Store, which cleans the list and replaces it whole. Store leaves `pinned` and
 * `loadedFrom` alone, so its callers set them afterwards.
 */
#include "engine/render/sorting_layer.h"

#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/data/json.h"
#include "engine/io/content_file.h"
#include "engine/io/file.h"
#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

namespace {

struct Registry {
    bool loaded = false;
    // Loaded from the content folder's file (and so reloaded when the content folder changes), or
    // pinned by SetLayerNames / LoadFromJson / LoadFromFile of another file.
    bool pinned = false;
    // Compared with DefaultFile() on each lookup to notice that the content root has moved.
    std::filesystem::path loadedFrom;
    // Holds "Default" even before the first load, and Store keeps it free of empty and repeated
    // names.
    std::vector<std::string> names{"Default"};
    // Position of each name in `names`, so that loading and lookups stay linear in the number of layers.
    std::unordered_map<std::string, int> index{{"Default", 0}};
    // Subtracted from a position to get an id: with "Back", "Default", "UI" it is 1, so the ids
    // are -1, 0 and 1.
    int defaultIndex = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

void Store(std::vector<std::string> names, std::string_view sourceName) {
    std::vector<std::string> clean;
    std::unordered_map<std::string, int> index;
    clean.reserve(names.size() + 1);
    index.reserve(names.size() + 1);
    for (auto& n : names) {
        if (n.empty()) {
            Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\": an empty layer name is skipped");
            continue;
        }
        // The map takes a copy of the name and tells whether it is new, so `n` is still intact for
        // the error text and for the move into `clean` below.
        if (!index.emplace(n, static_cast<int>(clean.size())).second) {
            Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\": layer \"" + n +
                            "\" is listed twice; the second is skipped");
            continue;
        }
        clean.push_back(std::move(n));
    }
    if (index.find("Default") == index.end()) {
        Debug::LogError("SortingLayers: \"" + std::string(sourceName) +
                        "\" has no \"Default\" layer; it is added first");
        clean.insert(clean.begin(), "Default");
        // The insertion at the front moved each name up by one: "Back", "UI" becomes "Default" 0,
        // "Back" 1, "UI" 2.
        for (auto& [name, position] : index) ++position;
        index.emplace("Default", 0);
    }
    Registry& r = Reg();
    r.defaultIndex = index.at("Default");
    r.names = std::move(clean);
    r.index = std::move(index);
    r.loaded = true;
}

Registry& Loaded() {
    Registry& r = Reg();
    if (!r.loaded || (!r.pinned && r.loadedFrom != SortingLayer::DefaultFile())) {
        r.loaded = true;  // before loading: an error inside must not recurse
        SortingLayer::LoadFromFile(SortingLayer::DefaultFile());
    }
    return r;
}

}  // namespace

std::filesystem::path SortingLayer::DefaultFile() { return Resources::ContentRoot() / "SortingLayers.json"; }

void SortingLayer::SetLayerNames(const std::vector<std::string>& names) {
    Store(names, "SetLayerNames");
    Reg().pinned = true;
}

// Only clears flags: the current names stay until the next lookup, when Loaded() reads the content
// folder's file.
void SortingLayer::UseContentFolder() {
    Reg().pinned = false;
    Reg().loaded = false;
}

// Returns false if the document is not a list or an entry was not a string, though the usable
// names are still stored. Empty and repeated names are dropped by Store without affecting the
// result.
bool SortingLayer::LoadFromJson(std::string_view json, std::string_view sourceName) {
    nlohmann::json doc = JsonUtility::ParseQuietly(json);
    if (doc.is_discarded() || !doc.is_array()) {
        Debug::LogError("SortingLayers: \"" + std::string(sourceName) +
                        "\" is not a JSON list of layer names; only \"Default\" exists");
        Store({"Default"}, sourceName);  // the one line above is the whole story
        Reg().pinned = true;
        return false;
    }
    std::vector<std::string> names;
    bool ok = true;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (!doc[i].is_string()) {
            Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\": entry " + std::to_string(i) +
                            " is not a text; skipped");
            ok = false;
            continue;
        }
        names.push_back(doc[i].get<std::string>());
    }
    Store(std::move(names), sourceName);
    Reg().pinned = true;
    return ok;
}

bool SortingLayer::LoadFromFile(const std::filesystem::path& file) {
    // The content folder's own file is read confined to that folder; another file (tests, tools) as it is.
    std::optional<std::string> text;
    FileReadStatus status = FileReadStatus::Missing;
    if (file == DefaultFile()) {
        ContentFile content = ReadContentFile("SortingLayers.json");
        status = content.status;
        if (content.Ok()) text = std::move(content.bytes);
    } else {
        text = ReadRegularFile(file, kMaxContentFileBytes, &status);
    }
    bool ok = false;
    if (!text) {
        if (status == FileReadStatus::Missing)
            Debug::LogWarning("SortingLayers: cannot read \"" + file.string() + "\"; only \"Default\" exists");
        Store({}, file.string());
    } else {
        ok = LoadFromJson(*text, file.string());
    }
    Registry& r = Reg();
    // Recorded even when reading failed, so that lookups do not try the same file again each time.
    r.loadedFrom = file;
    // Must come after LoadFromJson, which pins whatever it loads: the content folder's own file
    // has to end up unpinned to follow a change of folder.
    r.pinned = file != SortingLayer::DefaultFile();
    return ok;
}

std::vector<SortingLayer> SortingLayer::layers() {
    Registry& r = Loaded();
    std::vector<SortingLayer> out;
    for (int i = 0; i < static_cast<int>(r.names.size()); ++i) {
        int v = i - r.defaultIndex;
        out.push_back({v, r.names[i], v});
    }
    return out;
}

std::optional<int> SortingLayer::Find(std::string_view name) {
    Registry& r = Loaded();
    auto it = r.index.find(std::string(name));
    if (it == r.index.end()) return std::nullopt;
    return it->second - r.defaultIndex;
}

// An unknown name gives 0, the same as "Default"; use Find to tell the two apart.
int SortingLayer::NameToID(std::string_view name) { return Find(name).value_or(0); }

bool SortingLayer::IsValid(int id) {
    Registry& r = Loaded();
    int index = id + r.defaultIndex;
    return index >= 0 && index < static_cast<int>(r.names.size());
}

// An empty result means an unknown id, since Store admits no empty names.
std::string SortingLayer::IDToName(int id) {
    if (!IsValid(id)) return {};
    Registry& r = Loaded();
    return r.names[id + r.defaultIndex];
}

// Value and id are the same number here, and an unknown id counts as "Default".
int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : 0; }

int SortingLayer::GetLayerValueFromName(std::string_view name) { return NameToID(name); }

}  // namespace engine
