#include "engine/render/sorting_layer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/resources.h"
#include "engine/log/log.h"

namespace engine {

namespace {

struct Registry {
    bool loaded = false;
    // Loaded from the content folder's file (and so reloaded when the content folder changes), or
    // pinned by SetLayerNames / LoadFromJson / LoadFromFile of another file.
    bool pinned = false;
    std::filesystem::path loadedFrom;
    std::vector<std::string> names{"Default"};
    int defaultIndex = 0;
};

Registry& Reg() {
    static Registry r;
    return r;
}

void Store(std::vector<std::string> names, std::string_view sourceName) {
    std::vector<std::string> clean;
    for (auto& n : names) {
        if (n.empty()) {
            Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\": an empty layer name is skipped");
            continue;
        }
        if (std::find(clean.begin(), clean.end(), n) != clean.end()) {
            Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\": layer \"" + n +
                            "\" is listed twice; the second is skipped");
            continue;
        }
        clean.push_back(std::move(n));
    }
    auto it = std::find(clean.begin(), clean.end(), "Default");
    if (it == clean.end()) {
        Debug::LogError("SortingLayers: \"" + std::string(sourceName) +
                        "\" has no \"Default\" layer; it is added first");
        clean.insert(clean.begin(), "Default");
        it = clean.begin();
    }
    Registry& r = Reg();
    r.defaultIndex = static_cast<int>(it - clean.begin());
    r.names = std::move(clean);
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

void SortingLayer::UseContentFolder() {
    Reg().pinned = false;
    Reg().loaded = false;
}

bool SortingLayer::LoadFromJson(std::string_view json, std::string_view sourceName) {
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array()) {
        Debug::LogError("SortingLayers: \"" + std::string(sourceName) + "\" is not a JSON list of layer names");
        Store({}, sourceName);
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
    std::ifstream in(file, std::ios::binary);
    bool ok = false;
    if (!in) {
        Debug::LogWarning("SortingLayers: cannot read \"" + file.string() + "\"; only \"Default\" exists");
        Store({}, file.string());
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        ok = LoadFromJson(ss.str(), file.string());
    }
    Registry& r = Reg();
    r.loadedFrom = file;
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
    for (int i = 0; i < static_cast<int>(r.names.size()); ++i) {
        if (r.names[i] == name) return i - r.defaultIndex;
    }
    return std::nullopt;
}

int SortingLayer::NameToID(std::string_view name) { return Find(name).value_or(0); }

bool SortingLayer::IsValid(int id) {
    Registry& r = Loaded();
    int index = id + r.defaultIndex;
    return index >= 0 && index < static_cast<int>(r.names.size());
}

std::string SortingLayer::IDToName(int id) {
    if (!IsValid(id)) return {};
    Registry& r = Loaded();
    return r.names[id + r.defaultIndex];
}

int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : 0; }

int SortingLayer::GetLayerValueFromName(std::string_view name) { return NameToID(name); }

}  // namespace engine
