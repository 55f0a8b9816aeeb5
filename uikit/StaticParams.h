#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"
#include "engine/render/renderer.h"

class PlayerController;
enum class PlayerType : int;

/// The game's static helpers for sorting layers and orders, sprite colours, random permutations,
/// world scale, the on-screen test and the character lookup. A scene component type (registered as
/// "StaticParams") used only through its static members.
///
/// "Every sprite under an object" means the sprite renderers on the object and on all its
/// descendants, inactive ones included, unless a member says otherwise.
class StaticParams : public engine::Behaviour {
public:
    /// Adds `_sortingorder` to the sorting order of every sprite under `_Obj` (an offset, not an
    /// absolute order). Nothing happens without a transform.
    static void SetOrderInLayer(engine::Transform* _Obj, int _sortingorder);
    /// The same on the object named `_ObjName`: first an active object of that name, then any
    /// (`Helpers::Find`); nothing happens when neither exists.
    static void SetOrderInLayer(const std::string& _ObjName, int _sortingorder);

    /// Puts every sprite under `_Obj` on the sorting layer `_LayerName`, writing before each change
    /// the error-level trace line "SetLayer <layer> for <sprite's object name>". Nothing happens
    /// without a transform.
    static void SetLayer(engine::Transform* _Obj, const std::string& _LayerName);
    /// The same on a scene object, which must be present (a null object is an error and changes
    /// nothing).
    static void SetLayer(engine::GameObject* _go, const std::string& _LayerName);
    /// The same after the name lookup of `SetOrderInLayer`.
    static void SetLayer(const std::string& _ObjName, const std::string& _LayerName);

    /// Sets the alpha of every sprite under `_go`, keeping each sprite's red, green and blue.
    static void SetColor(engine::GameObject* _go, float _colorTarget);
    /// Sets the whole colour of every sprite under `_go`.
    static void SetColor(engine::GameObject* _go, engine::Color _colorTarget);
    /// Sets the colour of every sprite under `_go` that is active in the hierarchy and whose object
    /// name is one of `names` (exact match).
    static void SetColorNoChildren(engine::GameObject* _go, const std::vector<std::string>& names,
                                   engine::Color _colorTarget);
    /// Sets the colour of `_go`'s own sprite, when it has one; descendants are untouched.
    static void SetColorNoChildren(engine::GameObject* _go, engine::Color _colorTarget);

    /// A random permutation of 0 .. `_max` - 1, ordered by keys from a freshly made, time-seeded
    /// generator (not the engine's random). Empty for `_max` <= 0.
    static std::vector<int> GenerateRandomMas(int _max);
    /// The local scales of the transform and of each ancestor, multiplied component by component
    /// (rotation ignored). (1, 1, 1) without a transform.
    static engine::Vector3 GetWorldScale(const engine::Transform* _transform);
    /// The viewport test of `Extensions::IsVisible`.
    static bool OnScreen(const engine::Transform* _pos);
    /// The first active character of the scene whose `playerType` equals `_PlayerType`, in hierarchy
    /// order; null when none. (Defined with the characters.)
    static PlayerController* GetPlayer(PlayerType _PlayerType);

    /// Registers the type as "StaticParams".
    static void Register(engine::TypeRegistry& registry);

private:
    static engine::Transform* FindByName(const std::string& name);
    static std::vector<engine::SpriteRenderer*> SpritesUnder(const engine::GameObject& go);
};

/// The UI kit's registration entry point: registers every UI kit component type once.
void RegisterUikitTypes();
