#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/events/delegate.h"
#include "engine/math/math.h"
#include "engine/physics/physics2d.h"
#include "engine/routines/routine.h"

#include "framework/core/SceneInstance.h"
#include "screens/title/Entity.h"

/// The title scene's wardrobe shelf: the pieces sit in its slots; a tap puts a piece on the character
/// that wants it (else the one whose thought cloud is showing), a drag puts it on the character it is
/// dropped on, and a tap on a worn piece takes it off. Pieces that come off fly back to their slot.
/// It also puts the stored dress on when the scene starts, and walks the thought cloud from one
/// character's wish to the next.
class DressUpShelf : public engine::Behaviour {
public:
    static inline Nuvik::SceneInstance<DressUpShelf> instance;

    /// Where the cloud sits relative to the asking character's head anchor (world units).
    engine::Vector2 cloudOffset{1.2f, 1.1f};
    /// Seconds before the first wish shows, and between a fulfilled wish and the next.
    float firstWishDelay = 2.5f;
    float nextWishDelay = 1.5f;
    /// A press that moves farther than this (world units) is a drag, not a tap.
    float dragThreshold = 0.2f;

    /// The character whose wish the cloud shows, or null.
    EntityPlayer* asking() const { return asking_.get(); }
    /// The character that wanted `piece`, or null.
    static EntityPlayer* WantedBy(const Entity* piece);

    /// Pointer calls of a piece (from `DressUpPiece`), the point in world units.
    void Press(Entity* piece, engine::Vector2 world);
    void Drag(Entity* piece, engine::Vector2 world);
    void Release(Entity* piece, engine::Vector2 world);

    /// Puts `piece` on `player` and reacts: a wish fulfilled makes the character jump for joy and the
    /// cloud moves on to the next wish.
    void PutOn(EntityPlayer* player, Entity* piece);
    /// Sends a piece that came off back to its slot (a copy loaded from the stored dress is replaced
    /// by the shelf's own piece of that name).
    void GoHome(Entity* piece);
    /// Shows the next wish of the characters, starting after the one that asked last.
    void AskNext();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Home {
        engine::Ref<engine::Transform> slot;
        engine::Vector3 localPosition;
        engine::Vector3 localScale{1, 1, 1};
        engine::Quaternion localRotation = engine::Quaternion::identity();
    };
    void OnTakenOff(Entity* piece);
    EntityPlayer* PlayerUnder(engine::Vector2 world) const;
    std::vector<EntityPlayer*> Players() const;
    [[nodiscard]] static engine::Routine FirstWish(engine::Ref<DressUpShelf> self, float delay);
    [[nodiscard]] static engine::Routine NextWish(engine::Ref<DressUpShelf> self, float delay);

    std::map<int, Home> homes_;
    /// Shelf pieces hidden because a copy of them is worn, by name.
    std::map<std::string, engine::Ref<Entity>> stock_;
    std::map<int, engine::RoutineHandle> flights_;
    engine::Ref<EntityPlayer> asking_;
    engine::Ref<Entity> pressed_;
    engine::Vector2 pressWorld_;
    engine::Vector2 grabOffset_;
    bool dragging_ = false;
    bool takingOff_ = false;
    engine::Delegate<void(Entity*)> takenOff_;
};

/// On each piece beside its box collider, and on each shelf slot (whose collider covers the whole
/// cell): hands the pointer's press, drag and release to the shelf.
class DressUpPiece : public engine::Behaviour, public engine::MouseHandler {
public:
    /// The piece on this object, else the first active piece directly under it (a slot's), or null.
    Entity* Piece() const;

    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Register(engine::TypeRegistry& registry);
};

/// On the cloud's animator object: its animation events show the wished piece once the cloud has
/// grown ("CloudTimeToShowEntity") and put the cloud away once it has shrunk ("CloudHidden").
class DressUpCloudEvents : public engine::Behaviour {
public:
    void CloudTimeToShowEntity();
    void CloudHidden();

    static void Register(engine::TypeRegistry& registry);
};
