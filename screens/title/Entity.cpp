/*
 * Puts wearable pieces on characters, stores what each one wears in PlayerPrefs, and shows the
 * next wanted piece in a thought cloud. Entity holds a piece's scale, offset and rotation per
 * character, plus the sprite orders and leg poses needed to undo wearing it. EntityPlayer puts a
 * piece on in Place and undoes that in Release, which keep the player's currentEntityPart and the
 * piece's wornBy_ in step; coroutines then ease the piece onto its anchor. EntityController deals
 * out the wanted pieces in its Awake, and EntityPlayer::SetCloud reaches it through the static
 * instance. Stored pieces come back by object name: LoadPlayerEntity instantiates the template of
 * that name and sends it through the same Place.
 */
#include "screens/title/Entity.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/physics2d.h"
#include "engine/time/time.h"

#include "uikit/Helpers.h"
#include "uikit/StaticParams.h"

namespace {

// EntityPlayer::OnDestroy walks this list to clear wornBy_, so a part added to the enum has to be
// added here as well, or its piece would keep the mark of a destroyed wearer.
constexpr EntityPart kParts[] = {EntityPart::Head, EntityPart::Body, EntityPart::Leg, EntityPart::Hand};

engine::Vector2 Position2(const engine::Transform& t) {
    const engine::Vector3 p = t.position();
    return {p.x, p.y};
}

// The root itself is skipped, so an object that happens to bear the searched name does not find
// itself. With several matches the first one returned wins, and without a match the result is
// null.
engine::Transform* FindDescendant(engine::Transform& root, std::string_view name, bool includeInactive) {
    for (engine::Transform* t : root.gameObject().GetComponentsInChildren<engine::Transform>(includeInactive)) {
        if (t != &root && t->name() == name) return t;
    }
    return nullptr;
}

/// The sorting order and layer of the sprite on `dress` (0 and "Default" without one).
void ReadDressOrder(const engine::Ref<engine::Transform>& dress, int& order, std::string& layer) {
    order = 0;
    layer = "Default";
    if (!dress) return;
    if (auto* sprite = dress->gameObject().GetComponent<engine::SpriteRenderer>()) {
        order = sprite->sortingOrder;
        layer = sprite->sortingLayerName();
    }
}

/// A stored piece name names a file inside its part's folder, nothing else.
bool IsPlainName(const std::string& name) {
    // LoadPlayerEntity appends the name straight to PartFolder's path. For the head, "hat" gives
    // "Scene7/Head/hat", while "../Leg/hat" is refused because of its slash. An empty name also
    // fails, which callers must tell apart from a malformed one.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Each path ends in a slash because callers append the piece name directly.
const char* PartFolder(EntityPart part) {
    switch (part) {
        case EntityPart::Head:
            return "Scene7/Head/";
        case EntityPart::Body:
            return "Scene7/Body/";
        case EntityPart::Leg:
            return "Scene7/Leg/";
        case EntityPart::Hand:
            return "Scene7/Hand/";
    }
    return "Scene7/";
}

// Types outside the four cases, such as PlayerType::other, want nothing, so a character without a
// PlayerController gets no wanted pieces.
bool MayWant(const Entity& e, PlayerType type) {
    switch (type) {
        case PlayerType::tibbo:
            return e.forTibbo;
        case PlayerType::bramel:
            return e.forBramel;
        case PlayerType::mama:
            return e.forMama;
        case PlayerType::pApa:
            return e.forPApa;
        default:
            return false;
    }
}

// The arguments are taken by value because the coroutine frame outlives the caller's locals, such
// as the loop variables in LoadPlayerEntity. The player comes as a Ref so that its destruction
// during the wait can be noticed.
engine::Routine DropLoadedRoutine(engine::Ref<EntityPlayer> self, std::shared_ptr<const engine::Template> tpl,
                                  std::string name) {
    EntityPlayer* player = self.get();
    if (player == nullptr) co_return;
    if (!tpl) {
        engine::Debug::Log("CANT LOAD ENTITY");
        co_return;
    }
    engine::GameObject* copy =
        engine::Object::Instantiate(*tpl, player->transform().position(), engine::Quaternion::identity());
    if (copy == nullptr) {
        engine::Debug::Log("CANT LOAD ENTITY");
        co_return;
    }
    // SaveEntity stores the object's name, so the copy must carry the stored name. Any other name
    // would be written back when the piece is placed and then looked up as a template on the next
    // load.
    copy->SetName(std::move(name));
    engine::Ref<engine::GameObject> copyRef(copy);
    // Either object can be destroyed during the wait, so both raw pointers are stale afterwards
    // and are fetched again through their Refs.
    co_await engine::WaitEndOfFrame();
    player = self.get();
    copy = copyRef.get();
    if (player == nullptr || copy == nullptr) co_return;
    Entity* piece = copy->GetComponent<Entity>();
    if (piece == nullptr) {
        engine::Debug::Log("CANT LOAD ENTITY");
        // The copy has no Entity to place, so it is destroyed here instead of being left standing
        // in the scene at the player's position.
        engine::Object::Destroy(copy);
        co_return;
    }
    player->PlaceCorrectEntity(piece);
}

}  // namespace

// The table's names are literals, so each name's text ends in a zero.
const char* EntityPartName(EntityPart part) {
    const std::string_view name = engine::EnumNames<EntityPart>::Name(part);
    // A value without a name falls back to "Head", the same part that EntityPlayer::Params picks
    // for an unknown value, so the key and the parameters agree.
    return name.empty() ? "Head" : name.data();
}

// ---- Entity ---------------------------------------------------------------------------------------

float Entity::GetTargetScaleKoef(const EntityPlayer& player) const { return GetTargetScaleKoef(player.playerType()); }
engine::Vector2 Entity::GetTargetDeltaPos(const EntityPlayer& player) const {
    return GetTargetDeltaPos(player.playerType());
}
engine::Vector3 Entity::GetTargetDeltaRotation(const EntityPlayer& player) const {
    return GetTargetDeltaRotation(player.playerType());
}

// An unlisted type gets the neutral scale 1, just as the two getters below give it a zero offset
// and a zero rotation.
float Entity::GetTargetScaleKoef(PlayerType type) const {
    switch (type) {
        case PlayerType::tibbo:
            return scaleTibbo;
        case PlayerType::bramel:
            return scaleBramel;
        case PlayerType::mama:
            return scaleMama;
        case PlayerType::pApa:
            return scalePApa;
        default:
            return 1.0f;
    }
}

engine::Vector2 Entity::GetTargetDeltaPos(PlayerType type) const {
    switch (type) {
        case PlayerType::tibbo:
            return delta_Tibbo_BodyClothPos;
        case PlayerType::bramel:
            return delta_Bramel_BodyClothPos;
        case PlayerType::mama:
            return delta_Mama_BodyClothPos;
        case PlayerType::pApa:
            return delta_PApa_BodyClothPos;
        default:
            return {};
    }
}

engine::Vector3 Entity::GetTargetDeltaRotation(PlayerType type) const {
    switch (type) {
        case PlayerType::tibbo:
            return delta_Tibbo_BodyRot;
        case PlayerType::bramel:
            return delta_Bramel_BodyRot;
        case PlayerType::mama:
            return delta_Mama_BodyRot;
        case PlayerType::pApa:
            return delta_PApa_BodyRot;
        default:
            return {};
    }
}

// Snapshots the order and layer of each sprite, hidden ones included, before any wearing changes
// them. SetOrderInLayer adds to the current order, so RestoreSortingOrders needs these values to
// get back to the start.
void Entity::Awake() {
    orders_.clear();
    for (engine::SpriteRenderer* s : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        orders_.push_back({engine::Ref<engine::SpriteRenderer>(s), s->sortingOrder, s->sortingLayerName()});
    }
}

void Entity::Start() { RecordAtStart(); }

// Runs once, from Start or from Place, whichever comes first. Place must not go ahead without it:
// it moves the legs to other parents, and a pose recorded after that would be the worn one.
void Entity::RecordAtStart() {
    if (recorded_) return;
    recorded_ = true;
    goResourceCurrentEntity = engine::Ref<engine::GameObject>(&gameObject());
    entityName = gameObject().name();
    // The leg search and the pose records matter for leg pieces alone; on other parts leg1 and
    // leg2 are not assigned here.
    if (currentPart != EntityPart::Leg) return;
    auto record = [](engine::Transform* t, LegHome& home) {
        if (t == nullptr) return;
        home = {t->localPosition(), t->localRotation(), t->localScale()};
    };
    engine::Transform* r = FindDescendant(transform(), "Leg_r", false);
    engine::Transform* l = FindDescendant(transform(), "Leg_l", false);
    leg1 = engine::Ref<engine::Transform>(r);
    leg2 = engine::Ref<engine::Transform>(l);
    record(r, leg1Home_);
    record(l, leg2Home_);
}

// Assigns the recorded values instead of subtracting what was added, so calling it twice, or on a
// piece that was not worn, does no harm to the orders. Sprites destroyed since Awake are skipped.
void Entity::RestoreSortingOrders() {
    for (const SpriteOrder& o : orders_) {
        if (engine::SpriteRenderer* s = o.sprite.get()) {
            s->sortingOrder = o.order;
            s->SetSortingLayerName(o.layer);
        }
    }
}

// Reverses what Place did to the legs: they go back under the piece, take their recorded pose and
// get their "qq" child switched on again. The parent must be set first, because the recorded
// values are local to the piece.
void Entity::RestoreLegs() {
    auto restore = [this](engine::Transform* leg, const LegHome& home) {
        if (leg == nullptr) return;
        leg->SetParent(&transform(), false);
        leg->SetLocalPosition(home.localPosition);
        leg->SetLocalRotation(home.localRotation);
        leg->SetLocalScale(home.localScale);
        if (engine::Transform* qq = leg->Find("qq")) qq->gameObject().SetActive(true);
    };
    restore(leg1.get(), leg1Home_);
    restore(leg2.get(), leg2Home_);
}

void Entity::Register(engine::TypeRegistry& registry) {
    registry.Register<Entity>("Entity")
        .Field("forTibbo", &Entity::forTibbo)
        .Field("forBramel", &Entity::forBramel)
        .Field("forMama", &Entity::forMama)
        .Field("forPApa", &Entity::forPApa)
        .EnumField("currentPart", &Entity::currentPart)
        .Field("scaleTibbo", &Entity::scaleTibbo)
        .Field("scaleBramel", &Entity::scaleBramel)
        .Field("scaleMama", &Entity::scaleMama)
        .Field("scalePApa", &Entity::scalePApa)
        .Field("delta_Tibbo_BodyClothPos", &Entity::delta_Tibbo_BodyClothPos)
        .Field("delta_Bramel_BodyClothPos", &Entity::delta_Bramel_BodyClothPos)
        .Field("delta_Mama_BodyClothPos", &Entity::delta_Mama_BodyClothPos)
        .Field("delta_PApa_BodyClothPos", &Entity::delta_PApa_BodyClothPos)
        .Field("delta_Tibbo_BodyRot", &Entity::delta_Tibbo_BodyRot)
        .Field("delta_Bramel_BodyRot", &Entity::delta_Bramel_BodyRot)
        .Field("delta_Mama_BodyRot", &Entity::delta_Mama_BodyRot)
        .Field("delta_PApa_BodyRot", &Entity::delta_PApa_BodyRot)
        .Field("scaleForCloud", &Entity::scaleForCloud)
        .Field("deltaPosCloud", &Entity::deltaPosCloud)
        .Field("angleRotationCloud", &Entity::angleRotationCloud)
        .Method("LegOrderWorker", &Entity::LegOrderWorker);
}

// ---- EntityPlayer ---------------------------------------------------------------------------------

PlayerType EntityPlayer::playerType() const {
    // Without a controller the type is other, which leads to scale 1, zero offsets and a separate
    // set of preference keys.
    const PlayerController* p = player_.get();
    return p != nullptr ? p->playerType : PlayerType::other;
}

// Joins the character's type name and the part name, so each kind of character has one stored
// piece per part. Two characters of the same type share their keys.
std::string EntityPlayer::PrefKey(EntityPart part) const {
    return std::string(PlayerTypeName(playerType())) + EntityPartName(part);
}

EntityPlayer::EntityPlayerPartParams& EntityPlayer::Params(EntityPart part) {
    switch (part) {
        case EntityPart::Head:
            return paramHead;
        case EntityPart::Body:
            return paramBody;
        case EntityPart::Leg:
            return paramLeg;
        case EntityPart::Hand:
            return paramHand;
    }
    return paramHead;
}

void EntityPlayer::Awake() { player_ = engine::Ref<PlayerController>(gameObject().GetComponent<PlayerController>()); }

void EntityPlayer::Start() {
    // Place may already have looked the anchors up if a piece was put on before Start ran.
    if (!anchorsFound_) FindAnchors();
}

// Resolves anchors and default sprites by name, hidden objects included, since BodyNaked is
// inactive while the default dress shows. Names that are not found leave empty Refs, which the
// users of these fields check for.
void EntityPlayer::FindAnchors() {
    anchorsFound_ = true;
    auto find = [this](std::string_view name) {
        return engine::Ref<engine::Transform>(FindDescendant(transform(), name, true));
    };
    paramHand.curParentPosition = find("Entity_hand");
    paramHand.DefaultDress = find("a_0013");
    paramBody.curParentPosition = find("Entity_body");
    paramBody.DefaultDress = find("a_0006");
    paramBody.curBodyNaked = find("BodyNaked");
    paramHead.curParentPosition = find("Entity_head");
    paramHead.DefaultDress = find("head_sprite");
    paramLeg.curParentPosition = find("Entity_leg1");
    paramLeg.curParentPosition2 = find("Entity_leg2");
    paramLeg.DefaultDress = find("a_0001");
    paramLeg.DefaultDress2 = find("a_0003");
    // The default sprites' orders become the base for worn pieces, so a piece is drawn relative to
    // the sprite it covers. The second leg has its own sprite and therefore its own base.
    for (EntityPlayerPartParams* p : {&paramBody, &paramHand, &paramHead, &paramLeg}) {
        ReadDressOrder(p->DefaultDress, p->defaultOrderInLayer, p->defaultOrderName);
    }
    ReadDressOrder(paramLeg.DefaultDress2, paramLeg.defaultOrderInLayer2, paramLeg.defaultOrderName2);
}

void EntityPlayer::Update() {
#ifndef NDEBUG
    // A tester's shortcut, only in debug builds: put the stored pieces on again.
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) LoadPlayerEntity(true, true, true, true);
#endif
}

// Clears the mark on the pieces this player wears, so that they count as free. The comparison with
// this leaves a mark that belongs to another wearer alone.
void EntityPlayer::OnDestroy() {
    for (EntityPart part : kParts) {
        EntityPlayerPartParams& p = Params(part);
        if (Entity* e = p.currentEntityPart.get(); e != nullptr && e->wornBy_.get() == this) e->wornBy_.Reset();
    }
}

// Keeps the handle with the part so that Release can stop everything still moving that part's
// piece. A routine started with plain StartCoroutine would go on pulling at a piece after it was
// taken off. Handles of finished routines stay in the list until Release clears it.
engine::RoutineHandle EntityPlayer::Run(EntityPlayerPartParams& p, engine::Routine routine) {
    engine::RoutineHandle handle = StartCoroutine(std::move(routine));
    p.routines.push_back(handle);
    return handle;
}

void EntityPlayer::PlaceCorrectEntity(Entity* piece) { Place(piece, true); }

void EntityPlayer::PlaceCorrectEntityWithoutSave(Entity* piece) { Place(piece, false); }

// Undoes Place for one part. toShelf announces the piece through OnEntityTakenOff, showDress
// brings the default body back, and forget deletes the stored name. The dress and the stored name
// are handled even when no piece is worn.
void EntityPlayer::Release(EntityPart part, bool toShelf, bool showDress, bool forget) {
    EntityPlayerPartParams& p = Params(part);
    // Read before the Ref is reset below, since the rest of the method still needs the piece.
    Entity* e = p.currentEntityPart.get();
    // The routines stop before anything is restored; otherwise a running Scale or move would
    // overwrite the restored pose on a later frame.
    for (engine::RoutineHandle h : p.routines) StopCoroutine(h);
    p.routines.clear();
    p.currentEntityPart.Reset();
    if (forget) engine::PlayerPrefs::DeleteKey(PrefKey(part));
    if (part == EntityPart::Body && showDress) {
        if (engine::Transform* dress = p.DefaultDress.get()) {
            dress->gameObject().SetActive(true);
            // DisableOldEntity may have faded the dress towards 0, so activating it is not enough
            // and its colour value is set back to 1.
            StaticParams::SetColor(&dress->gameObject(), 1.0f);
        }
        if (engine::Transform* naked = p.curBodyNaked.get()) naked->gameObject().SetActive(false);
    }
    if (e == nullptr) return;
    // Orders and legs are restored while the piece is still in the character's hierarchy; it is
    // then detached with its world pose kept, so it stays where it was seen.
    e->RestoreSortingOrders();
    if (part == EntityPart::Leg) e->RestoreLegs();
    e->transform().SetParent(nullptr, true);
    e->wornBy_.Reset();
    // Comes last so that listeners find the piece unlinked and restored, and may place it again at
    // once.
    if (toShelf) OnEntityTakenOff.Invoke(e);
}

// Taking a piece off by choice also deletes its stored name, so the next load will not put it back
// on. Returns null when the part is bare.
Entity* EntityPlayer::TakeOffEntity(EntityPart part) {
    Entity* e = Params(part).currentEntityPart.get();
    if (e == nullptr) return nullptr;
    Release(part, true, true, true);
    return e;
}

// Moves a piece onto this character in a fixed order: free it from any wearer, reset its sprite
// orders, link it, start the easing routines, then reparent it. With save set, the body swap waits
// for the piece to arrive and the name is stored; without it the body swaps at once and nothing is
// written.
void EntityPlayer::Place(Entity* piece, bool save) {
    if (piece == nullptr) return;
    piece->RecordAtStart();
    if (!anchorsFound_) FindAnchors();
    const EntityPart part = piece->currentPart;
    EntityPlayerPartParams& p = Params(part);

    // The piece leaves whoever wears it, and a different piece on this part goes back to the shelf,
    // so every piece is on one part at most and its orders are added once.
    if (EntityPlayer* wearer = piece->wornBy(); wearer != nullptr) {
        if (wearer == this) {
            // Putting the same piece on again needs a clean start but no event and no return of
            // the default dress, which would show for a moment. The stored name still holds.
            Release(part, false, false, false);
        } else {
            // The former wearer loses the piece for good, so its default dress returns and its
            // stored name is deleted; otherwise the next load would give both characters the same
            // piece.
            wearer->Release(part, false, true, true);
        }
    }
    // The dress stays hidden because another piece takes the part right away. The stored name
    // needs no deleting either, since SaveEntity overwrites the same key when save is set.
    if (p.currentEntityPart && p.currentEntityPart.get() != piece) Release(part, true, false, false);
    // SetOrderInLayer adds to the orders, so they must start from the recorded values. A hat
    // sprite of order 2 on a head base of 10 gets 2 + 10 + 6 = 18; without the reset, a second
    // wearing would give 34.
    piece->RestoreSortingOrders();

    p.currentEntityPart = engine::Ref<Entity>(piece);
    piece->wornBy_ = engine::Ref<EntityPlayer>(this);
    engine::Transform* target = p.curParentPosition.get();
    if (target == nullptr) {
        engine::Debug::LogWarning("EntityPlayer: \"" + gameObject().name() + "\" has no anchor for " +
                                  EntityPartName(part));
        return;
    }
    const engine::Ref<engine::Transform> pieceRef(&piece->transform());
    const engine::Vector2 delta = piece->GetTargetDeltaPos(*this);
    const engine::Vector3 rot = piece->GetTargetDeltaRotation(*this);
    switch (part) {
        case EntityPart::Head:
        case EntityPart::Hand:
            SetOrderInLayer(piece, p.defaultOrderInLayer, part == EntityPart::Head ? 6 : 0, p.defaultOrderName);
            p.targetScale = piece->GetTargetScaleKoef(*this);
            Run(p, Scale(pieceRef, p.targetScale));
            Run(p, Rotate(engine::Ref<Entity>(piece), rot));
            // The offset is given to the anchor, not to the piece, and the move started at the end
            // then aims at the shifted anchor. It is assigned, not added, so wearing several
            // pieces in turn does not pile offsets up.
            target->SetLocalPosition({delta.x, delta.y, 0.0f});
            break;
        case EntityPart::Body:
            SetOrderInLayer(piece, p.defaultOrderInLayer, 1, p.defaultOrderName);
            if (save) {
                // The dress must stay visible until the new piece covers it, so the swap is left
                // to a routine that watches the distance between piece and anchor.
                Run(p,
                    DisableOldEntity(p.DefaultDress, p.curBodyNaked, engine::Ref<Entity>(piece), p.curParentPosition));
            } else {
                if (engine::Transform* dress = p.DefaultDress.get()) dress->gameObject().SetActive(false);
                if (engine::Transform* naked = p.curBodyNaked.get()) naked->gameObject().SetActive(true);
            }
            p.targetScale = piece->GetTargetScaleKoef(*this);
            Run(p, Scale(pieceRef, p.targetScale));
            target->SetLocalPosition({delta.x, delta.y, 0.0f});
            break;
        case EntityPart::Leg: {
            p.targetScale = piece->GetTargetScaleKoef(*this);
            for (engine::Transform* leg : {piece->leg1.get(), piece->leg2.get()}) {
                if (leg == nullptr) continue;
                // Switched off before the orders are set below: the Transform overload of
                // SetOrderInLayer skips inactive children, so sprites under "qq" keep their
                // recorded order.
                if (engine::Transform* qq = leg->Find("qq")) qq->gameObject().SetActive(false);
                Run(p, Scale(engine::Ref<engine::Transform>(leg), p.targetScale));
                leg->SetLocalRotation(engine::Quaternion::identity());
            }
            // Each leg is ordered against its own default sprite, because the two legs can lie at
            // different depths.
            SetOrderInLayer(piece->leg1.get(), p.defaultOrderInLayer, 1, p.defaultOrderName);
            SetOrderInLayer(piece->leg2.get(), p.defaultOrderInLayer2, 1, p.defaultOrderName2);
            break;
        }
    }

    const float characterScale = transform().localScale().x;
    // Divides out the character's scale so that the piece does not jump in size when it becomes
    // its child. A piece of scale 0.5 on a character of scale 2 gets 0.25. A zero character scale
    // falls back to 1 to avoid dividing by zero.
    const float s = characterScale != 0.0f ? piece->transform().localScale().x / characterScale : 1.0f;
    if (save) {
        engine::Transform* parent = piece->transform().parent();
        if (parent != nullptr && parent->parent() != nullptr) {
            // Must happen before the reparenting below, while the old parents can still be
            // reached. A piece that Release has just detached has no parent and skips this.
            piece->transform().SetLocalRotation(parent->parent()->localRotation());
        }
    }
    piece->transform().SetParent(target, true);
    // This is just the starting size; the Scale routine eases it to p.targetScale from here.
    piece->transform().SetLocalScale({s, s, s});
    if (!save) piece->transform().SetLocalEulerAngles(rot);
    if (part == EntityPart::Leg) {
        if (engine::Transform* l1 = piece->leg1.get()) {
            // The piece already hangs under the first anchor at this point, so this makes the leg
            // its sibling there, and from then on the leg moves on its own.
            l1->SetParent(piece->transform().parent(), true);
            // The inverse cancels the character's scale: at scale 2 the leg starts at 0.5. As with
            // the piece, Scale then takes it to the target.
            const float inv = characterScale != 0.0f ? 1.0f / characterScale : 1.0f;
            l1->SetLocalScale({inv, inv, inv});
            Run(p, StaticParams::MoveToCorrectPlace(engine::Ref<engine::Transform>(l1), p.curParentPosition));
        }
        if (engine::Transform* l2 = piece->leg2.get()) {
            l2->SetParent(p.curParentPosition2.get(), true);
            l2->SetLocalScale(piece->transform().localScale());
            // Without a second anchor the leg is left without a parent and no move is started,
            // since there is nowhere to go.
            if (p.curParentPosition2) {
                Run(p, StaticParams::MoveToCorrectPlace(engine::Ref<engine::Transform>(l2), p.curParentPosition2));
            }
        }
    }
    Run(p, StaticParams::MoveToCorrectPlace(pieceRef, p.curParentPosition));
    if (save) SaveEntity(piece);
}

void EntityPlayer::SetNextEntity() {
    // The current piece is marked before the search, since WhatIsNextEntity would otherwise return
    // it again. When nothing is left, currentWantedEntity keeps pointing at the last piece.
    if (Entity* current = currentWantedEntity.get()) current->isWantedEntityGotten = true;
    if (Entity* next = WhatIsNextEntity()) currentWantedEntity = engine::Ref<Entity>(next);
}

// Goes by list order, so pieces dealt out by EntityController come as body, hand, head, leg, with
// gaps where none was found. Destroyed and already obtained pieces are passed over.
Entity* EntityPlayer::WhatIsNextEntity() const {
    for (const engine::Ref<Entity>& e : list_MyWantedEntities) {
        if (Entity* piece = e.get(); piece != nullptr && !piece->isWantedEntityGotten) return piece;
    }
    return nullptr;
}

bool EntityPlayer::CheckAmIWanThisEntity(const Entity* piece) const {
    // The null test matters: an empty currentWantedEntity also yields null, and a null piece would
    // otherwise count as wanted.
    return piece != nullptr && currentWantedEntity.get() == piece;
}

void EntityPlayer::SetCloud() {
    Entity* next = WhatIsNextEntity();
    EntityController* controller = EntityController::instance;
    if (next == nullptr || controller == nullptr) return;
    engine::GameObject* shown = next->goResourceCurrentEntity.get();
    // goResourceCurrentEntity is filled by RecordAtStart, so a piece that has not started yet
    // stands in for itself.
    if (shown == nullptr) shown = &next->gameObject();
    // A piece that someone wears has given its legs to that character: the cloud shows its template.
    std::shared_ptr<const engine::Template> tpl;
    if (next->wornBy() != nullptr) {
        tpl = engine::Template::Load(std::string(PartFolder(next->currentPart)) + next->gameObject().name());
    }
    if (tpl) {
        engine::GameObject* fresh = engine::Object::Instantiate(*tpl);
        fresh->SetName(next->gameObject().name());
        // CloudSetWantedEntity makes its own copy, so the temporary object can be hidden and
        // destroyed straight after the call.
        controller->CloudSetWantedEntity(fresh, next->scaleForCloud);
        fresh->SetActive(false);  // only its copy in the cloud is wanted
        engine::Object::Destroy(fresh);
        return;
    }
    controller->CloudSetWantedEntity(shown, next->scaleForCloud);
}

void EntityPlayer::SaveEntity(const Entity* piece) {
    if (piece == nullptr) return;
    engine::PlayerPrefs::SetString(PrefKey(piece->currentPart), piece->gameObject().name());
}

// Each chosen part is looked up and dropped by a separate routine, so a part that fails to load
// does not hold back the others. An empty stored name gives no template and no warning here; the
// routine then logs and ends, leaving the part as it is.
void EntityPlayer::LoadPlayerEntity(bool body, bool head, bool hands, bool legs) {
    const std::pair<bool, EntityPart> chosen[] = {
        {body, EntityPart::Body}, {head, EntityPart::Head}, {hands, EntityPart::Hand}, {legs, EntityPart::Leg}};
    for (auto [wanted, part] : chosen) {
        if (!wanted) continue;
        const std::string name = engine::PlayerPrefs::GetString(PrefKey(part), "");
        std::shared_ptr<const engine::Template> tpl;
        if (IsPlainName(name)) {
            tpl = engine::Template::Load(std::string(PartFolder(part)) + name);
        } else if (!name.empty()) {
            engine::Debug::LogWarning("EntityPlayer: the stored piece \"" + name + "\" of " + PrefKey(part) +
                                      " is not a plain name; ignored");
        }
        if (part == EntityPart::Head) {
            engine::Debug::Log("name   " + name);
            if (tpl) engine::Debug::Log("res  " + tpl->name());
        }
        StartCoroutine(DropLoadedRoutine(engine::Ref<EntityPlayer>(this), tpl, name));
    }
}

engine::Routine EntityPlayer::DropLoadedEntity(std::shared_ptr<const engine::Template> tpl) {
    // The name is read in its own statement because tpl is moved into the call below, and the
    // order in which arguments are evaluated is not fixed.
    std::string name = tpl ? tpl->name() : std::string();
    return DropLoadedRoutine(engine::Ref<EntityPlayer>(this), std::move(tpl), std::move(name));
}

// Shifts all sprites by the same amount, which keeps their order among themselves: 2 and 3 with
// base 10 and delta 1 become 13 and 14. Hidden sprites are shifted too, so they fit if they are
// shown later.
void EntityPlayer::SetOrderInLayer(Entity* piece, int baseOrder, int delta, const std::string& layer) {
    if (piece == nullptr) return;
    for (engine::SpriteRenderer* s : piece->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Debug::Log("SetLayer " + layer + " for " + s->name());
        s->sortingOrder += baseOrder + delta;
        s->SetSortingLayerName(layer);
    }
}

void EntityPlayer::SetOrderInLayer(engine::Transform* target, int baseOrder, int delta, const std::string& layer) {
    if (target == nullptr) return;
    for (engine::SpriteRenderer* s : target->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        engine::Debug::Log("SetLayer " + layer + " for " + s->name());
        s->sortingOrder += baseOrder + delta;
        s->SetSortingLayerName(layer);
    }
}

// The list decides the order in which pieces are asked for, while the field per part holds the
// latest piece added for that part.
void EntityPlayer::AddWantedEntedEntity(Entity* piece) {
    if (piece == nullptr) return;
    const engine::Ref<Entity> ref(piece);
    list_MyWantedEntities.push_back(ref);
    switch (piece->currentPart) {
        case EntityPart::Head:
            WantedEntity_head = ref;
            break;
        case EntityPart::Body:
            WantedEntity_body = ref;
            break;
        case EntityPart::Leg:
            WantedEntity_leg = ref;
            break;
        case EntityPart::Hand:
            WantedEntity_Hand = ref;
            break;
    }
}

// Closes a share of 3 * deltaTime of the remaining gap each frame. At 1/60 s that is 5%, so going
// from 1 to 0.5 the first step gives 0.975. It stops within 0.005 of the target without snapping
// to it, and reads x alone, so all three axes end up equal.
engine::Routine EntityPlayer::Scale(engine::Ref<engine::Transform> target, float targetScale) {
    while (engine::Transform* t = target.get()) {
        const float x = engine::Mathf::Lerp(t->localScale().x, targetScale, 3.0f * engine::Time::deltaTime());
        t->SetLocalScale({x, x, x});
        if (std::abs(x - targetScale) <= 0.005f) co_return;
        co_await engine::WaitNextFrame();
    }
}

engine::Routine EntityPlayer::Rotate(engine::Ref<Entity> piece, engine::Vector3 euler) {
    // Place runs to its end without suspending, so after this wait the piece already hangs under
    // its anchor. The angles are set in world space and would be changed by a later reparenting.
    co_await engine::WaitEndOfFrame();
    if (Entity* e = piece.get()) e->transform().SetEulerAngles(euler);
}

engine::Routine EntityPlayer::DisableOldEntity(engine::Ref<engine::Transform> oldDress,
                                               engine::Ref<engine::Transform> bodyNaked, engine::Ref<Entity> piece,
                                               engine::Ref<engine::Transform> anchor) {
    engine::Debug::Log("Waiting for princess to be resqued...");
    while (true) {
        Entity* e = piece.get();
        engine::Transform* a = anchor.get();
        // If the piece or the anchor is gone, the swap is called off and the default dress stays
        // as it was.
        if (e == nullptr || a == nullptr) co_return;
        // Compares x and y alone, so a difference in depth between piece and anchor does not keep
        // the dress on.
        if (engine::Vector2::Distance(Position2(e->transform()), Position2(*a)) < 0.007f) break;
        co_await engine::WaitNextFrame();
    }
    engine::Debug::Log("Princess was resqued!");
    if (engine::Transform* dress = oldDress.get()) {
        // The naked body appears after the fade has finished, because this routine waits for it.
        // bodyNaked is resolved after that wait, as it may have been destroyed meanwhile.
        co_await StaticParams::LerpColor(engine::Ref<engine::GameObject>(&dress->gameObject()), 0);
    }
    if (engine::Transform* naked = bodyNaked.get()) naked->gameObject().SetActive(true);
}

// Covers a share of 5 * deltaTime of the remaining way each frame: at 0.02 s that is a tenth, so
// from x = 0 towards 1 it reaches 0.1, then 0.19. It sets z to 0 on each step and ends within
// 0.005 of the target.
engine::Routine EntityPlayer::PlaceEntity(engine::Ref<engine::Transform> piece, engine::Ref<engine::Transform> target) {
    while (true) {
        engine::Transform* p = piece.get();
        engine::Transform* t = target.get();
        if (p == nullptr || t == nullptr) co_return;
        const engine::Vector2 at =
            engine::Vector2::Lerp(Position2(*p), Position2(*t), 5.0f * engine::Time::deltaTime());
        p->SetPosition({at.x, at.y, 0.0f});
        if (engine::Vector2::Distance(at, Position2(*t)) <= 0.005f) co_return;
        co_await engine::WaitNextFrame();
    }
}

void EntityPlayer::Register(engine::TypeRegistry& registry) {
    registry.Register<EntityPlayer>("EntityPlayer")
        .Method("SetNextEntity", &EntityPlayer::SetNextEntity)
        .Method("SetCloud", &EntityPlayer::SetCloud)
        .Method("LoadExistanceEntity", &EntityPlayer::LoadExistanceEntity);
}

// ---- EntityController -----------------------------------------------------------------------------

void EntityController::Awake() {
    animCloud = engine::Ref<engine::Animator>(Helpers::Find<engine::Animator>("cloud1_ctrlr_"));
    CloudEntityPos = engine::Ref<engine::Transform>(Helpers::Find<engine::Transform>("CloudEntityPos"));
    instance.Claim(this);

    for (EntityPlayer* p : engine::Object::FindObjectsOfType<EntityPlayer>(false)) {
        list_players.emplace_back(p);
    }
    // Sorts the pieces by currentPart into lists that the index orders below refer to. The lists
    // must be complete before randomOrder is given their sizes.
    for (Entity* e : engine::Object::FindObjectsOfType<Entity>(false)) {
        list_allEntities.emplace_back(e);
        switch (e->currentPart) {
            case EntityPart::Head:
                mas_head.emplace_back(e);
                break;
            case EntityPart::Body:
                mas_body.emplace_back(e);
                break;
            case EntityPart::Leg:
                mas_leg.emplace_back(e);
                break;
            case EntityPart::Hand:
                mas_hand.emplace_back(e);
                break;
        }
    }
    // Shuffles by giving each index a random key and sorting on the keys: keys 0.7, 0.1, 0.4 for
    // indices 0, 1, 2 give the order 1, 2, 0. The lists themselves stay untouched, and an empty
    // list gives an empty order.
    auto randomOrder = [](std::size_t count) {
        std::vector<std::pair<float, int>> keyed;
        keyed.reserve(count);
        for (std::size_t i = 0; i < count; ++i) keyed.emplace_back(engine::Random::value(), static_cast<int>(i));
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> order;
        order.reserve(count);
        for (const auto& k : keyed) order.push_back(k.second);
        return order;
    };
    mas_rand_mas_head = randomOrder(mas_head.size());
    mas_rand_mas_body = randomOrder(mas_body.size());
    mas_rand_mas_leg = randomOrder(mas_leg.size());
    mas_rand_mas_hand = randomOrder(mas_hand.size());

    // The sequence here is also the sequence of wishes, since AddWantedEntedEntity appends to the
    // list that WhatIsNextEntity reads from the front.
    const std::pair<const std::vector<engine::Ref<Entity>>*, const std::vector<int>*> choices[] = {
        {&mas_body, &mas_rand_mas_body},
        {&mas_hand, &mas_rand_mas_hand},
        {&mas_head, &mas_rand_mas_head},
        {&mas_leg, &mas_rand_mas_leg}};
    for (const engine::Ref<EntityPlayer>& ref : list_players) {
        EntityPlayer* player = ref.get();
        if (player == nullptr) continue;
        // The kind is read from the character's controller, which may not have woken yet.
        const PlayerController* pc = player->gameObject().GetComponent<PlayerController>();
        const PlayerType type = pc != nullptr ? pc->playerType : PlayerType::other;
        for (auto [list, order] : choices) {
            Entity* found = nullptr;
            for (int index : *order) {
                Entity* e = (*list)[static_cast<std::size_t>(index)].get();
                // reserved keeps two characters from wishing for the same piece. Earlier players
                // choose first, so a later one can be left without a piece for some part; that is
                // logged and the part is skipped.
                if (e != nullptr && !e->reserved && MayWant(*e, type)) {
                    found = e;
                    break;
                }
            }
            if (found == nullptr) {
                engine::Debug::Log("NO ONE RANDOM THING FOUND");
                continue;
            }
            found->reserved = true;
            player->AddWantedEntedEntity(found);
        }
    }
}

void EntityController::OnDestroy() { instance.Release(this); }

void EntityController::CloudSetWantedEntity(engine::GameObject* piece, float scale) {
    engine::Debug::Log("CloudSetWantedEntity");
    // The old copy goes before the arguments are checked, so a call with a null piece still
    // empties the cloud.
    if (engine::GameObject* old = currentCloudEntity.get()) engine::Object::Destroy(old);
    currentCloudEntity.Reset();
    engine::Transform* pos = CloudEntityPos.get();
    if (piece == nullptr || pos == nullptr) {
        engine::Debug::LogWarning("EntityController: no piece or no \"CloudEntityPos\" for the thought cloud");
        return;
    }
    engine::GameObject* copy = engine::Object::Instantiate(*piece, pos->position(), engine::Quaternion::identity());
    if (copy == nullptr) return;
    engine::GameObject* cloud = goCloud.get();
    // Decided before the cloud is activated at the end. If the cloud was hidden, the copy stays
    // hidden until CloudTimeToShowEntity; if it was already showing, the copy is visible at once.
    if (cloud == nullptr || !cloud->activeInHierarchy()) copy->SetActive(false);
    // The copy is for show, so the box colliders on its root are disabled to keep it out of
    // physics queries meant for the real piece.
    for (engine::BoxCollider2D* box : copy->GetComponents<engine::BoxCollider2D>()) box->SetEnabled(false);
    copy->transform().SetParent(pos, true);
    // Scale, position and rotation are set after the reparenting because they are local to the
    // cloud's anchor; the world pose kept by SetParent is replaced. A piece without an Entity is
    // centred and unrotated.
    copy->transform().SetLocalScale({scale, scale, scale});
    const Entity* e = piece->GetComponent<Entity>();
    const engine::Vector2 delta = e != nullptr ? e->deltaPosCloud : engine::Vector2{};
    copy->transform().SetLocalPosition({delta.x, delta.y, 0.0f});
    copy->transform().SetLocalRotation(
        engine::Quaternion::Euler(0.0f, 0.0f, e != nullptr ? e->angleRotationCloud : 0.0f));
    for (engine::SpriteRenderer* s : copy->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        engine::Debug::Log("SetLayer Default for " + s->name());
        s->SetSortingLayerName("Default");
    }
    StaticParams::SetOrderInLayer(&copy->transform(), 1);
    if (cloud != nullptr) cloud->SetActive(true);
    currentCloudEntity = engine::Ref<engine::GameObject>(copy);
}

void EntityController::CloudTimeToShowEntity() {
    // Reveals the copy that CloudSetWantedEntity left inactive; with no copy, or one already
    // visible, the call changes nothing.
    if (engine::GameObject* copy = currentCloudEntity.get()) copy->SetActive(true);
}

void EntityController::CloudHide() {
    // Starts the closing animation and leaves currentCloudEntity in place; the copy is destroyed
    // by the next CloudSetWantedEntity.
    if (engine::Animator* a = animCloud.get()) a->Play("cloud_finish");
}

void EntityController::Register(engine::TypeRegistry& registry) {
    registry.Register<EntityController>("EntityController")
        .Field("goCloud", &EntityController::goCloud)
        .Method("CloudTimeToShowEntity", &EntityController::CloudTimeToShowEntity)
        .Method("CloudHide", &EntityController::CloudHide);
}
