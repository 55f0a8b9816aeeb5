/*
 * Applies sorting and colour changes to the sprites of an object or its whole subtree, and adds a
 * few helpers for lookup, shuffling and scale. Overloads that take a name resolve it through
 * FindByName and pass the result to the pointer versions, where null means that no sprite changes.
 */
#include "uikit/StaticParams.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>

#include "engine/core/type_registry.h"
#include "engine/log/log.h"

#include "uikit/ButtonAnimation.h"
#include "uikit/Extensions.h"
#include "uikit/Helpers.h"
#include "uikit/PanelAlign.h"
#include "uikit/ScrollBase.h"

// The true argument includes inactive children, so sprites hidden now already have the new order,
// layer or colour when they are shown later.
std::vector<engine::SpriteRenderer*> StaticParams::SpritesUnder(const engine::GameObject& go) {
    return go.GetComponentsInChildren<engine::SpriteRenderer>(true);
}

engine::Transform* StaticParams::FindByName(const std::string& name) {
    // Asked first so that an active object wins over whatever Helpers::Find would return for the
    // same name.
    if (engine::GameObject* active = engine::GameObject::Find(name)) return &active->transform();
    if (engine::GameObject* any = Helpers::Find(name)) return &any->transform();
    return nullptr;
}

void StaticParams::SetOrderInLayer(engine::Transform* _Obj, int _sortingorder) {
    if (_Obj == nullptr) return;
    // Adds an offset instead of setting a value, which keeps the sprites' order among themselves.
    // Calls accumulate: 5 applied twice raises each sprite by 10, and -10 takes it back.
    for (engine::SpriteRenderer* sprite : SpritesUnder(_Obj->gameObject())) sprite->sortingOrder += _sortingorder;
}

void StaticParams::SetOrderInLayer(const std::string& _ObjName, int _sortingorder) {
    SetOrderInLayer(FindByName(_ObjName), _sortingorder);
}

void StaticParams::SetLayer(engine::Transform* _Obj, const std::string& _LayerName) {
    if (_Obj == nullptr) return;
    for (engine::SpriteRenderer* sprite : SpritesUnder(_Obj->gameObject())) {
        engine::Debug::LogError("SetLayer " + _LayerName + " for " + sprite->name());
        sprite->SetSortingLayerName(_LayerName);
    }
}

void StaticParams::SetLayer(engine::GameObject* _go, const std::string& _LayerName) {
    // A null object is logged here, whereas the Transform overload returns silently.
    if (_go == nullptr) {
        engine::Debug::LogError("StaticParams.SetLayer: no object to put on the layer " + _LayerName);
        return;
    }
    SetLayer(&_go->transform(), _LayerName);
}

void StaticParams::SetLayer(const std::string& _ObjName, const std::string& _LayerName) {
    SetLayer(FindByName(_ObjName), _LayerName);
}

void StaticParams::SetColor(engine::GameObject* _go, float _colorTarget) {
    if (_go == nullptr) return;
    // Changes the alpha alone and keeps each sprite's own tint; the Color overload replaces all
    // four channels.
    for (engine::SpriteRenderer* sprite : SpritesUnder(*_go)) sprite->color.a = _colorTarget;
}

void StaticParams::SetColor(engine::GameObject* _go, engine::Color _colorTarget) {
    if (_go == nullptr) return;
    for (engine::SpriteRenderer* sprite : SpritesUnder(*_go)) sprite->color = _colorTarget;
}

void StaticParams::SetColorNoChildren(engine::GameObject* _go, const std::vector<std::string>& names,
                                      engine::Color _colorTarget) {
    if (_go == nullptr) return;
    // Passes false, so unlike SpritesUnder it leaves inactive children untouched even when their
    // names match.
    for (engine::SpriteRenderer* sprite : _go->GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        if (std::find(names.begin(), names.end(), sprite->name()) != names.end()) sprite->color = _colorTarget;
    }
}

void StaticParams::SetColorNoChildren(engine::GameObject* _go, engine::Color _colorTarget) {
    if (_go == nullptr) return;
    if (engine::SpriteRenderer* sprite = _go->GetComponent<engine::SpriteRenderer>()) sprite->color = _colorTarget;
}

// Returns the numbers 0 to _max - 1 in random order, each exactly once, by giving each number a
// random key and sorting by key. With _max 3 and keys 90, 10 and 50 the result is 1, 2, 0. The
// seed comes from the clock, so callers cannot ask for the same order again.
std::vector<int> StaticParams::GenerateRandomMas(int _max) {
    if (_max <= 0) return {};
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::vector<std::pair<std::uint32_t, int>> keyed;
    keyed.reserve(static_cast<std::size_t>(_max));
    for (int i = 0; i < _max; ++i) keyed.emplace_back(static_cast<std::uint32_t>(generator()), i);
    // Being stable, the sort leaves numbers with equal keys in ascending order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(k.second);
    return out;
}

// Multiplies local scales from the transform up to its root and ignores rotation: a scale of 2
// under a parent of 0.5 gives 1. Null gives (1, 1, 1).
engine::Vector3 StaticParams::GetWorldScale(const engine::Transform* _transform) {
    engine::Vector3 scale{1, 1, 1};
    for (const engine::Transform* t = _transform; t != nullptr; t = t->parent()) {
        const engine::Vector3 s = t->localScale();
        scale = {scale.x * s.x, scale.y * s.y, scale.z * s.z};
    }
    return scale;
}

bool StaticParams::OnScreen(const engine::Transform* _pos) { return Extensions::IsVisible(_pos); }

void StaticParams::Register(engine::TypeRegistry& registry) { registry.Register<StaticParams>("StaticParams"); }
