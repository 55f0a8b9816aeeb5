#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/core/type_registry.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/render/renderer.h"
#include "engine/routines/routine.h"

#include "uikit/UikitTypes.h"  // the app's boot reaches the UI kit entry through here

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

    /// True when the state layer 0 of the animator plays has that name (false without an animator).
    static bool CkeckIsThisAnimPlaying(const engine::Animator* _animator, const std::string& _animationName);

    // ---- Frame-stepped routines ----------------------------------------------------------------
    // Each creator returns a routine without running it; start it on a host component. It runs
    // its first step at once and every further step at the end of a frame, and ends at its next
    // step once the animated object is gone. dt is the frame's game time step; every
    // interpolation factor is clamped to [0, 1].

    using MoveToCorPlace = engine::Event<engine::Transform*, engine::Transform*>;
    using MoveToCorPlaceOnePar = engine::Event<engine::Transform*>;
    /// Raised by the movement routines that follow a target transform when they arrive.
    static MoveToCorPlace OnMoveToCorrectPlaceEnded;
    /// Raised by the movement routines that go to a fixed point when they arrive.
    static MoveToCorPlaceOnePar OnMoveToCorrectPlaceEndedOnePar;

    /// Moves x and y toward `_to`'s world position (read each step) by the fraction dt x 5 (or
    /// dt x `_speed`) of the gap, z set to 0; ends (raising OnMoveToCorrectPlaceEnded) at the first
    /// later step that finds the gap 0.005 or less. The object is not snapped onto the target.
    static engine::Routine MoveToCorrectPlace(engine::Ref<engine::Transform> _from, engine::Ref<engine::Transform> _to);
    static engine::Routine MoveToCorrectPlace(engine::Ref<engine::Transform> _from, engine::Ref<engine::Transform> _to,
                                              float _speed);
    /// The same toward a fixed point, raising OnMoveToCorrectPlaceEndedOnePar.
    static engine::Routine MoveToCorrectPlace(engine::Ref<engine::Transform> _from, engine::Vector2 _to, float _speed);
    /// Straight toward a fixed point by at most dt x `_speed` units a step (never past it).
    static engine::Routine MoveTowardsToCorrectPlace(engine::Ref<engine::Transform> _from, engine::Vector2 _to,
                                                     float _speed);
    /// World rotation toward `_to`'s (or the Euler angles `_to`, degrees) by normalised linear
    /// interpolation with factor dt (x `_speed`), until the two are equal.
    static engine::Routine Rotate(engine::Ref<engine::Transform> _from, engine::Ref<engine::Transform> _to);
    static engine::Routine Rotate(engine::Ref<engine::Transform> _from, engine::Ref<engine::Transform> _to,
                                  float _speed);
    static engine::Routine Rotate(engine::Ref<engine::Transform> _from, engine::Vector3 _to, float _speed);
    /// Local scale toward `_to`'s local scale with factor dt; never ends while both exist.
    static engine::Routine Scale(engine::Ref<engine::Transform> _from, engine::Ref<engine::Transform> _to);
    /// Local scale toward `_to` with factor dt x 4 (or dt x `_speed`), until x matches.
    static engine::Routine Scale(engine::Ref<engine::Transform> _from, engine::Vector3 _to);
    static engine::Routine Scale(engine::Ref<engine::Transform> _from, engine::Vector3 _to, float _speed);
    /// The opacity of every sprite under `_go` toward `_colorTarget_a` by at most dt (x `_speed`)
    /// a step: a tracked opacity starts at the first sprite's, reaches the target exactly and is
    /// written to every sprite, each keeping its red, green and blue. Without sprites it ends at
    /// once (the variant with a speed first logs "!!!!!!!!!!!!!!!! No Colors To Lerp").
    static engine::Routine LerpColor(engine::Ref<engine::GameObject> _go, int _colorTarget_a);
    static engine::Routine LerpColor(engine::Ref<engine::GameObject> _go, float _colorTarget_a, float _speed);
    /// The same for the UI images under `_go` (logging the line when there are none).
    static engine::Routine LerpColorCanvasImage(engine::Ref<engine::GameObject> _go, float _colorTarget_a,
                                                float _speed);
    /// The same for the colour of `_go`'s own renderer (its sprite renderer's tint).
    static engine::Routine LerpMaterialColor(engine::Ref<engine::GameObject> _go, float _colorTarget_a, float _speed);
    /// Every sprite's colour under `_go` (or `_go`'s own) toward `_colorTarget` with factor
    /// dt x `_speed`, until the first one equals it.
    static engine::Routine LerpColor(engine::Ref<engine::GameObject> _go, engine::Color _colorTarget, float _speed);
    static engine::Routine LerpColorNoChildren(engine::Ref<engine::GameObject> _go, engine::Color _colorTarget,
                                               float _speed);

    /// A new "CanvasFade" object: a canvas on the sorting layer "UI" with sorting order 10000, a
    /// canvas scaler and a raycaster. Nothing destroys it.
    static engine::GameObject* CreateFadeCanvas();
    /// Fades a black full-screen image in (opacity byte +220 a second), then loads the scene
    /// directly (not through the scene loader). The variant with `_isNeedAds` moves the image onto
    /// the first canvas of the scene; `_isNeedAds` is ignored.
    static engine::Routine AutoFade(int _scene);
    static engine::Routine AutoFade(std::string _scene);
    static engine::Routine AutoFade(std::string _scene, bool _isNeedAds);
    /// Fades a black full-screen image out, then deactivates it.
    static engine::Routine AutoFade();

private:
    static engine::Transform* FindByName(const std::string& name);
    static std::vector<engine::SpriteRenderer*> SpritesUnder(const engine::GameObject& go);
};
