#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A sorting layer: renderers on later layers draw over earlier ones.
///
/// The layers come, in drawing order, from "SortingLayers.json" in the content folder: a JSON list
/// of layer names. "Default" always exists and its value is 0; layers listed before it have negative
/// values, layers after it positive ones (value = position - position of "Default"). A layer's id
/// is its value, so ids of existing layers stay stable when names are appended to the list.
///
/// The registry loads the content folder's file on first use, and again when the content folder
/// changes (a new world with another content folder), unless SetLayerNames, LoadFromJson or
/// LoadFromFile of another file pinned it (UseContentFolder un-pins it). A malformed file
/// is a logged error naming the file (a missing one a warning), and so is a file that is not a regular
/// file, is too large or leads outside the content folder (see ReadContentFile); the registry then holds
/// what could be read (at least "Default"). Loading and lookups by name take time linear in the number
/// of layers.
/// @warning Main thread only.
struct SortingLayer {
    int id = 0;
    std::string name;
    int value = 0;

    /// Every layer in drawing order.
    static std::vector<SortingLayer> layers();
    /// The id of the named layer; an unknown name gives the id of "Default" (0).
    static int NameToID(std::string_view name);
    /// The id of the named layer, or nothing for an unknown name.
    static std::optional<int> Find(std::string_view name);
    /// The name of the layer with the id; "" for an unknown id.
    static std::string IDToName(int id);
    /// Drawing-order value of the layer with the id (0 for an unknown id).
    static int GetLayerValueFromID(int id);
    /// Drawing-order value of the named layer (0 for an unknown name).
    static int GetLayerValueFromName(std::string_view name);
    static bool IsValid(int id);

    /// Replaces the registry with these names in drawing order ("Default" is added first when
    /// missing; empty and repeated names are skipped).
    static void SetLayerNames(const std::vector<std::string>& names);
    /// Loads a JSON list of names. False (logged, naming the file) when it cannot be read; the
    /// registry then holds the readable names, or only "Default".
    static bool LoadFromFile(const std::filesystem::path& file);
    /// The same from text; `sourceName` names it in errors.
    static bool LoadFromJson(std::string_view json, std::string_view sourceName);
    /// Goes back to following the content folder's file (re-read on next use).
    static void UseContentFolder();
    /// The file loaded on first use: <content folder>/SortingLayers.json (Resources::ContentRoot).
    static std::filesystem::path DefaultFile();
};

}  // namespace engine
