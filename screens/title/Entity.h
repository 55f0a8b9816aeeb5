#pragma once

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/core.h"
#include "engine/data/enum_names.h"
#include "engine/events/event.h"
#include "engine/math/math.h"
#include "engine/render/renderer.h"
#include "engine/routines/routine.h"
#include "engine/scenes/template.h"

#include "framework/core/SceneInstance.h"
#include "screens/characters/PlayerController.h"

/// The part of a character a dress-up piece dresses.
enum class EntityPart : int { Head = 0, Body = 1, Leg = 2, Hand = 3 };
ENGINE_ENUM_NAMES(EntityPart, {EntityPart::Head, "Head"}, {EntityPart::Body, "Body"}, {EntityPart::Leg, "Leg"},
                  {EntityPart::Hand, "Hand"})

/// The value name of a part ("Head", "Body", "Leg", "Hand"), also used in preference keys.
const char* EntityPartName(EntityPart part);

class EntityPlayer;

/// One dress-up piece: which characters may want it, the part it dresses and how it sits on each
/// family character (scale, anchor position, rotation) and in the thought cloud. Every value but
/// the two flags and the fields recorded at start is scene data.
class Entity : public engine::Behaviour {
public:
    bool forTibbo = false;
    bool forBramel = false;
    bool forMama = false;
    bool forPApa = false;
    EntityPart currentPart = EntityPart::Head;
    /// Chosen as some character's wanted piece (never cleared).
    bool reserved = false;
    /// The character that wanted it has got it (never cleared).
    bool isWantedEntityGotten = false;
    float scaleTibbo = 1.0f;
    float scaleBramel = 1.0f;
    float scaleMama = 1.0f;
    float scalePApa = 1.0f;
    engine::Vector2 delta_Tibbo_BodyClothPos;
    engine::Vector2 delta_Bramel_BodyClothPos;
    engine::Vector2 delta_Mama_BodyClothPos;
    engine::Vector2 delta_PApa_BodyClothPos;
    engine::Vector3 delta_Tibbo_BodyRot;
    engine::Vector3 delta_Bramel_BodyRot;
    engine::Vector3 delta_Mama_BodyRot;
    engine::Vector3 delta_PApa_BodyRot;
    /// The piece's object name, recorded at start.
    std::string entityName;
    /// The piece's own object, recorded at start; the thought cloud shows a copy of it.
    engine::Ref<engine::GameObject> goResourceCurrentEntity;
    float scaleForCloud = 1.0f;
    engine::Vector2 deltaPosCloud;
    /// Degrees about z.
    float angleRotationCloud = 0.0f;
    /// A leg piece's descendants "Leg_r" and "Leg_l", found at start.
    engine::Ref<engine::Transform> leg1;
    engine::Ref<engine::Transform> leg2;

    /// The piece's scale, anchor position and rotation on `player`'s kind; 1, (0, 0) and (0, 0, 0)
    /// for a kind other than tibbo, bramel, mama and pApa.
    float GetTargetScaleKoef(const EntityPlayer& player) const;
    engine::Vector2 GetTargetDeltaPos(const EntityPlayer& player) const;
    engine::Vector3 GetTargetDeltaRotation(const EntityPlayer& player) const;
    float GetTargetScaleKoef(PlayerType type) const;
    engine::Vector2 GetTargetDeltaPos(PlayerType type) const;
    engine::Vector3 GetTargetDeltaRotation(PlayerType type) const;
    /// Does nothing.
    void LegOrderWorker() {}

    /// Records the object, its name and the leg parts (what `Start` does), once; a piece that is put
    /// on before its first frame (a copy loaded from the stored dress) records itself then.
    void RecordAtStart();

    // ---- the way back to the shelf ---------------------------------------------------------------

    /// The character wearing the piece now, or null.
    EntityPlayer* wornBy() const { return wornBy_.get(); }
    /// Gives every sprite under the piece (inactive ones included) the sorting order and layer it had
    /// when the piece was created, so orders added for one character are never added twice.
    void RestoreSortingOrders();
    /// Puts a leg piece's two parts back under the piece where they were at start, "qq" shown.
    void RestoreLegs();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;

private:
    friend class EntityPlayer;
    struct SpriteOrder {
        engine::Ref<engine::SpriteRenderer> sprite;
        int order = 0;
        std::string layer;
    };
    struct LegHome {
        engine::Vector3 localPosition;
        engine::Quaternion localRotation = engine::Quaternion::identity();
        engine::Vector3 localScale{1, 1, 1};
    };
    bool recorded_ = false;
    std::vector<SpriteOrder> orders_;
    LegHome leg1Home_;
    LegHome leg2Home_;
    engine::Ref<EntityPlayer> wornBy_;
};

/// A dressable character, beside its `PlayerController`: its anchors and own sprites per part, the
/// pieces it wants, putting pieces on, and storing and loading what it wears (one text preference per
/// part, the key being the character's kind followed by the part: "mamaBody").
class EntityPlayer : public engine::Behaviour {
public:
    /// What the character has on one part.
    struct EntityPlayerPartParams {
        /// Not used.
        std::string currentEntityPartName;
        /// The piece last put on this part.
        engine::Ref<Entity> currentEntityPart;
        /// The anchor (legs: the first leg's).
        engine::Ref<engine::Transform> curParentPosition;
        /// Legs only: the second leg's anchor.
        engine::Ref<engine::Transform> curParentPosition2;
        /// Body only: the bare body shown under a new dress.
        engine::Ref<engine::Transform> curBodyNaked;
        /// The character's own sprite of this part (legs: two).
        engine::Ref<engine::Transform> DefaultDress;
        engine::Ref<engine::Transform> DefaultDress2;
        int defaultOrderInLayer = 0;
        std::string defaultOrderName;
        int defaultOrderInLayer2 = 0;
        std::string defaultOrderName2;
        float targetScale = 1.0f;
        /// The routines moving the piece on this part, stopped when it comes off.
        std::vector<engine::RoutineHandle> routines;
    };

    /// Raised when a piece comes off a character without going onto another one (it was replaced,
    /// or taken off), after its orders, legs and parent were put back; the shelf takes it home.
    static inline engine::Event<Entity*> OnEntityTakenOff;

    EntityPlayerPartParams paramHead;
    EntityPlayerPartParams paramLeg;
    EntityPlayerPartParams paramHand;
    EntityPlayerPartParams paramBody;
    /// The wanted pieces in the order chosen.
    std::vector<engine::Ref<Entity>> list_MyWantedEntities;
    engine::Ref<Entity> WantedEntity_head;
    engine::Ref<Entity> WantedEntity_body;
    engine::Ref<Entity> WantedEntity_leg;
    engine::Ref<Entity> WantedEntity_Hand;
    /// The piece the character asks for now; none at first.
    engine::Ref<Entity> currentWantedEntity;

    /// The kind of the character's `PlayerController` (`other` without one).
    PlayerType playerType() const;
    /// The preference key of a part: the kind's value name followed by the part's ("mamaBody").
    std::string PrefKey(EntityPart part) const;
    /// The record of a part.
    EntityPlayerPartParams& Params(EntityPart part);

    /// Puts `piece` on (it flies to its anchor, takes this character's size, rotation and drawing
    /// order) and stores it. A piece already on that part comes off and goes back to the shelf; a
    /// piece worn by another character leaves that one first.
    void PlaceCorrectEntity(Entity* piece);
    /// The same without storing: a body piece hides the own dress at once, and the piece takes its
    /// rotation for this character directly.
    void PlaceCorrectEntityWithoutSave(Entity* piece);
    /// Takes the piece off `part` (nothing when bare): its orders, legs and parent are put back, the
    /// own dress shows again and the stored name is forgotten; raises `OnEntityTakenOff`. Returns it.
    Entity* TakeOffEntity(EntityPart part);

    /// Marks `currentWantedEntity` as got and makes the next wanted piece not yet got the current one.
    void SetNextEntity();
    /// The first wanted piece not yet got, or null.
    Entity* WhatIsNextEntity() const;
    bool CheckAmIWanThisEntity(const Entity* piece) const;
    /// Shows the next wanted piece not yet got in the thought cloud (nothing when there is none).
    void SetCloud();
    /// Stores the piece's object name under this character's key of the piece's part.
    void SaveEntity(const Entity* piece);
    /// Puts the stored pieces of the chosen parts on again, in the order body, head, hands, legs.
    void LoadPlayerEntity(bool body, bool head, bool hands, bool legs);
    /// Copies `tpl` onto the character and, at the end of the frame, puts the copy on.
    [[nodiscard]] engine::Routine DropLoadedEntity(std::shared_ptr<const engine::Template> tpl);
    /// Adds base + delta to the sorting order of every sprite under the piece (inactive included),
    /// on the layer `layer`.
    static void SetOrderInLayer(Entity* piece, int baseOrder, int delta, const std::string& layer);
    /// The same for the active sprites under a transform.
    static void SetOrderInLayer(engine::Transform* target, int baseOrder, int delta, const std::string& layer);
    void AddWantedEntedEntity(Entity* piece);
    /// Does nothing.
    void LoadExistanceEntity() {}

    /// The routines of putting a piece on.
    [[nodiscard]] static engine::Routine Scale(engine::Ref<engine::Transform> target, float targetScale);
    [[nodiscard]] static engine::Routine Rotate(engine::Ref<Entity> piece, engine::Vector3 euler);
    [[nodiscard]] static engine::Routine DisableOldEntity(engine::Ref<engine::Transform> oldDress,
                                                          engine::Ref<engine::Transform> bodyNaked,
                                                          engine::Ref<Entity> piece,
                                                          engine::Ref<engine::Transform> anchor);
    [[nodiscard]] static engine::Routine PlaceEntity(engine::Ref<engine::Transform> piece,
                                                     engine::Ref<engine::Transform> target);

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Place(Entity* piece, bool save);
    /// Takes `piece` off `part`; `toShelf` raises `OnEntityTakenOff`, `showDress` shows the own dress.
    void Release(EntityPart part, bool toShelf, bool showDress, bool forget);
    void FindAnchors();
    engine::RoutineHandle Run(EntityPlayerPartParams& p, engine::Routine routine);

    engine::Ref<PlayerController> player_;
    bool anchorsFound_ = false;
};

/// The scene's dress-up controller: gathers the characters and pieces, chooses each character's
/// wanted pieces once, and runs the thought cloud.
class EntityController : public engine::Behaviour {
public:
    static inline Nuvik::SceneInstance<EntityController> instance;

    std::vector<engine::Ref<Entity>> list_allEntities;
    std::vector<engine::Ref<EntityPlayer>> list_players;
    std::vector<engine::Ref<Entity>> mas_head;
    std::vector<engine::Ref<Entity>> mas_body;
    std::vector<engine::Ref<Entity>> mas_leg;
    std::vector<engine::Ref<Entity>> mas_hand;
    std::vector<int> mas_rand_mas_head;
    std::vector<int> mas_rand_mas_body;
    std::vector<int> mas_rand_mas_leg;
    std::vector<int> mas_rand_mas_hand;
    /// The thought cloud's object (scene value).
    engine::Ref<engine::GameObject> goCloud;
    /// The cloud's animator, the loaded object "cloud1_ctrlr_".
    engine::Ref<engine::Animator> animCloud;
    /// Where the wanted piece sits in the cloud, the loaded object "CloudEntityPos".
    engine::Ref<engine::Transform> CloudEntityPos;
    /// The copy shown in the cloud.
    engine::Ref<engine::GameObject> currentCloudEntity;

    /// Shows a copy of `piece` in the cloud at `scale`.
    void CloudSetWantedEntity(engine::GameObject* piece, float scale);
    /// Makes the cloud's copy active.
    void CloudTimeToShowEntity();
    /// Plays the cloud animator's state "cloud_finish".
    void CloudHide();

    static void Register(engine::TypeRegistry& registry);

protected:
    void Awake() override;
    void OnDestroy() override;
};
