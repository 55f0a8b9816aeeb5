/*
 * Runs a dress-up scene in which pieces move between shelf slots and characters while a cloud
 * shows one character's wish at a time. Start records each piece's slot, brings back the stored
 * clothes and schedules the first wish. Pointer events pass through DressUpPiece to Press, Drag
 * and Release, which tell a tap from a drag and end in PutOn, GoHome or a take-off. A take-off
 * returns through the EntityPlayer::OnEntityTakenOff event, which sends the piece home unless a
 * finger is carrying it. Fulfilling the shown wish hides the cloud and schedules AskNext for the
 * next character.
 */
#include "screens/title/DressUpShelf.h"

#include <utility>

#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/io/player_prefs.h"
#include "engine/log/log.h"
#include "engine/render/renderer.h"

#include "framework/screen/ScreenHelpers.h"
#include "uikit/StaticParams.h"

namespace {

/// Moves `player` past wishes it already wears (from the stored dress, or put on before they were
/// asked for), so the cloud never asks for what the character has on.
void SkipWornWishes(EntityPlayer* player) {
    while (Entity* wish = player->currentWantedEntity.get()) {
        // Pieces are compared by object name, not by pointer, because a copy from the stored dress
        // is a different object from the wished shelf piece.
        const Entity* worn = player->Params(wish->currentPart).currentEntityPart.get();
        if (wish->isWantedEntityGotten || worn == nullptr || worn->gameObject().name() != wish->gameObject().name()) {
            return;
        }
        // If SetNextEntity leaves the same wish in place there is nothing further to move to, and
        // without the return below the loop would never end.
        player->SetNextEntity();
        if (player->currentWantedEntity.get() == wish) return;  // it was the last wish
    }
}

/// Orders added to a piece's sprites while a finger carries it, so it draws over the characters.
constexpr int kCarriedOrder = 40;

engine::Vector2 PointerWorld() {
    const engine::Vector3 w = Nuvik::GetScreen::ScreenToWorldPoint(engine::Input::mousePosition());
    return {w.x, w.y};
}

}  // namespace

// ---- DressUpShelf ---------------------------------------------------------------------------------

void DressUpShelf::Awake() { instance.Claim(this); }

void DressUpShelf::OnDestroy() { instance.Release(this); }

void DressUpShelf::OnEnable() {
    // The delegate is kept in a member so that OnDisable can remove the very one that was added
    // here.
    takenOff_ = engine::Delegate<void(Entity*)>(this, [this](Entity* e) { OnTakenOff(e); });
    EntityPlayer::OnEntityTakenOff.Add(takenOff_);
}

void DressUpShelf::OnDisable() { EntityPlayer::OnEntityTakenOff.Remove(takenOff_); }

std::vector<EntityPlayer*> DressUpShelf::Players() const {
    std::vector<EntityPlayer*> out;
    // An existing controller decides alone, even when its list is empty; the scene search is used
    // just when there is no controller. The order of the result matters: AskNext takes turns by it
    // and PlayerUnder returns the first match.
    if (EntityController* c = EntityController::instance) {
        for (const engine::Ref<EntityPlayer>& p : c->list_players) {
            if (EntityPlayer* player = p.get()) out.push_back(player);
        }
    } else {
        out = engine::Object::FindObjectsOfType<EntityPlayer>(false);
    }
    return out;
}

void DressUpShelf::Start() {
    // Homes are recorded before the loop below hides any piece, since this search covers active
    // objects and a hidden piece would get no home. Pieces outside the shelf get none either, and
    // GoHome treats those as copies.
    for (Entity* e : engine::Object::FindObjectsOfType<Entity>(false)) {
        engine::Transform* slot = e->transform().parent();
        if (slot == nullptr || !slot->IsChildOf(transform())) continue;
        homes_[e->GetInstanceID()] = {engine::Ref<engine::Transform>(slot), e->transform().localPosition(),
                                      e->transform().localScale(), e->transform().localRotation()};
    }
    // What each character wore last time comes back; the shelf's own piece of that name waits hidden.
    for (EntityPlayer* player : Players()) {
        // Indexed by the EntityPart value, so the four parts must keep values from 0 to 3.
        bool stored[4] = {};
        for (EntityPart part : {EntityPart::Body, EntityPart::Head, EntityPart::Hand, EntityPart::Leg}) {
            const std::string name = engine::PlayerPrefs::GetString(player->PrefKey(part), "");
            if (name.empty()) continue;
            stored[static_cast<int>(part)] = true;
            for (Entity* e : engine::Object::FindObjectsOfType<Entity>(false)) {
                // One shelf piece is hidden per name. If two characters wear the same name, the
                // second finds it already in stock_ and hides nothing more.
                if (homes_.contains(e->GetInstanceID()) && e->gameObject().name() == name && e->currentPart == part &&
                    !stock_.contains(name)) {
                    stock_[name] = engine::Ref<Entity>(e);
                    e->gameObject().SetActive(false);
                }
            }
        }
        player->LoadPlayerEntity(stored[static_cast<int>(EntityPart::Body)], stored[static_cast<int>(EntityPart::Head)],
                                 stored[static_cast<int>(EntityPart::Hand)], stored[static_cast<int>(EntityPart::Leg)]);
    }
    // The routine gets a Ref instead of `this`, so after the delay it can tell whether the shelf
    // still exists.
    StartCoroutine(FirstWish(engine::Ref<DressUpShelf>(this), firstWishDelay));
}

engine::Routine DressUpShelf::FirstWish(engine::Ref<DressUpShelf> self, float delay) {
    co_await engine::WaitSeconds(delay);
    DressUpShelf* shelf = self.get();
    if (shelf == nullptr) co_return;
    for (EntityPlayer* player : shelf->Players()) {
        // Gives each character its wish before AskNext looks for one to show.
        player->SetNextEntity();
        SkipWornWishes(player);
    }
    shelf->AskNext();
}

engine::Routine DressUpShelf::NextWish(engine::Ref<DressUpShelf> self, float delay) {
    co_await engine::WaitSeconds(delay);
    if (DressUpShelf* shelf = self.get()) shelf->AskNext();
}

void DressUpShelf::AskNext() {
    const std::vector<EntityPlayer*> players = Players();
    EntityController* controller = EntityController::instance;
    if (players.empty()) return;
    std::size_t start = 0;
    // Starts one place after the last asker. With three players and the last asker at index 0 the
    // order is 1, 2, 0; at index 2, start is 3 and the modulo wraps it to 0. The last asker is
    // thus tried last, but can ask again if nobody else has a wish.
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i] == asking_.get()) start = i + 1;
    }
    for (std::size_t k = 0; k < players.size(); ++k) {
        EntityPlayer* player = players[(start + k) % players.size()];
        // Checked again at each turn, because the player may have put the wished piece on since
        // the last time.
        SkipWornWishes(player);
        if (player->WhatIsNextEntity() == nullptr) continue;
        asking_ = engine::Ref<EntityPlayer>(player);
        if (controller != nullptr) {
            if (engine::GameObject* cloud = controller->goCloud.get()) {
                // Without a head anchor the cloud is placed relative to the character's own
                // position.
                engine::Transform* head = player->paramHead.curParentPosition.get();
                const engine::Vector3 at = head != nullptr ? head->position() : player->transform().position();
                cloud->transform().SetPosition({at.x + cloudOffset.x, at.y + cloudOffset.y, 0.0f});
            }
        }
        player->SetCloud();
        return;
    }
    // Nobody has a wish left. With asking_ empty, a tap on an unwanted piece falls back to the
    // first character in Release.
    asking_.Reset();
    if (controller != nullptr) controller->CloudHide();
}

EntityPlayer* DressUpShelf::WantedBy(const Entity* piece) {
    if (piece == nullptr) return nullptr;
    if (EntityController* c = EntityController::instance) {
        for (const engine::Ref<EntityPlayer>& ref : c->list_players) {
            EntityPlayer* p = ref.get();
            if (p == nullptr) continue;
            // Matches the object itself, not its name, and does not look at whether the wish was
            // already fulfilled. If several characters list the piece, the first one wins.
            for (const engine::Ref<Entity>& w : p->list_MyWantedEntities) {
                if (w.get() == piece) return p;
            }
        }
    }
    return nullptr;
}

EntityPlayer* DressUpShelf::PlayerUnder(engine::Vector2 world) const {
    for (EntityPlayer* player : Players()) {
        // The test uses the rectangles around the active sprites, edges included, so a drop beside
        // the drawn shape can still count. Where characters overlap, the first in the list gets
        // the piece.
        for (engine::SpriteRenderer* s : player->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(false)) {
            const engine::Bounds b = s->bounds();
            if (world.x >= b.min().x && world.x <= b.max().x && world.y >= b.min().y && world.y <= b.max().y) {
                return player;
            }
        }
    }
    return nullptr;
}

void DressUpShelf::Press(Entity* piece, engine::Vector2 world) {
    pressed_ = engine::Ref<Entity>(piece);
    pressWorld_ = world;
    const engine::Vector3 p = piece->transform().position();
    // Keeps the piece from jumping to the finger. A piece at x 3.0 grabbed at 2.6 has an offset of
    // 0.4, so with the finger at 5.0 it is drawn at 5.4.
    grabOffset_ = {p.x - world.x, p.y - world.y};
    dragging_ = false;
}

void DressUpShelf::Drag(Entity* piece, engine::Vector2 world) {
    // DressUpPiece looks its piece up anew for each event, so a different piece than the pressed
    // one can arrive here and is ignored.
    if (pressed_.get() != piece) return;
    if (!dragging_) {
        // A distance of exactly dragThreshold is still a tap. Once past it the gesture stays a
        // drag, even if the finger returns to its start.
        if (engine::Vector2::Distance(world, pressWorld_) <= dragThreshold) return;
        dragging_ = true;
        // A piece caught on its way home must have its flight stopped, or the flight and the
        // finger would both set its position.
        if (auto it = flights_.find(piece->GetInstanceID()); it != flights_.end()) {
            StopCoroutine(it->second);
            flights_.erase(it);
        }
        if (EntityPlayer* wearer = piece->wornBy()) {
            takingOff_ = true;  // the finger carries it; it does not fly home
            wearer->TakeOffEntity(piece->currentPart);
            takingOff_ = false;
            // Measured again from where the piece is after the take-off, since the offset from
            // Press belongs to its worn position.
            const engine::Vector3 p = piece->transform().position();
            grabOffset_ = {p.x - world.x, p.y - world.y};
        }
        // Restoring first keeps the carried order from being added on top of an earlier change.
        piece->RestoreSortingOrders();
        StaticParams::SetOrderInLayer(&piece->transform(), kCarriedOrder);
    }
    piece->transform().SetPosition({world.x + grabOffset_.x, world.y + grabOffset_.y, 0.0f});
}

void DressUpShelf::Release(Entity* piece, engine::Vector2 world) {
    if (pressed_.get() != piece) return;
    pressed_.Reset();
    if (dragging_) {
        dragging_ = false;
        // A piece dropped on no character goes home, also when it was worn before the drag.
        if (EntityPlayer* player = PlayerUnder(world)) {
            PutOn(player, piece);
        } else {
            GoHome(piece);
        }
        return;
    }
    if (EntityPlayer* wearer = piece->wornBy()) {
        wearer->TakeOffEntity(piece->currentPart);  // flies home through OnEntityTakenOff
        return;
    }
    // A tapped piece goes to the character that lists it, else to the one asking, else to the
    // first in the list.
    EntityPlayer* target = WantedBy(piece);
    if (target == nullptr) target = asking_.get();
    if (target == nullptr) {
        const std::vector<EntityPlayer*> players = Players();
        if (!players.empty()) target = players.front();
    }
    if (target != nullptr) PutOn(target, piece);
}

void DressUpShelf::PutOn(EntityPlayer* player, Entity* piece) {
    if (player == nullptr || piece == nullptr) return;
    // Stops a flight home, which would otherwise pull the piece off the character again.
    if (auto it = flights_.find(piece->GetInstanceID()); it != flights_.end()) {
        StopCoroutine(it->second);
        flights_.erase(it);
    }
    // Settled before the piece is placed and SetNextEntity moves the wish on. The name comparison
    // also accepts a copy of the wished piece.
    const Entity* wish = player->currentWantedEntity.get();
    const bool wished =
        player->CheckAmIWanThisEntity(piece) ||
        (wish != nullptr && !wish->isWantedEntityGotten && wish->gameObject().name() == piece->gameObject().name());
    player->PlaceCorrectEntity(piece);
    PlayerController* pc = player->gameObject().GetComponent<PlayerController>();
    // A piece nobody asked for is worn and applauded, but the wish and the cloud stay as they are.
    if (!wished) {
        if (pc != nullptr) pc->SetApplause();
        return;
    }
    player->SetNextEntity();
    SkipWornWishes(player);
    if (pc != nullptr) pc->SetJoy();
    // Fulfilling the wish of a character that is not asking leaves the cloud where it is. For the
    // asker, AskNext runs after nextWishDelay.
    if (player == asking_.get()) {
        if (EntityController* c = EntityController::instance) c->CloudHide();
        StartCoroutine(NextWish(engine::Ref<DressUpShelf>(this), nextWishDelay));
    }
}

void DressUpShelf::OnTakenOff(Entity* piece) {
    // takingOff_ is set while Drag takes a worn piece off; without this check the piece would fly
    // home from under the finger.
    if (!takingOff_) GoHome(piece);
}

void DressUpShelf::GoHome(Entity* piece) {
    if (piece == nullptr) return;
    piece->RestoreSortingOrders();
    auto it = homes_.find(piece->GetInstanceID());
    // Homes are keyed by instance ID, so a copy finds no entry even though it shares its name with
    // a shelf piece.
    if (it == homes_.end() || !it->second.slot) {
        // A copy from the stored dress: the shelf's own piece of that name takes its place.
        auto twin = stock_.find(piece->gameObject().name());
        if (twin != stock_.end()) {
            if (Entity* own = twin->second.get()) {
                own->gameObject().SetActive(true);
                // The entry exists, because Start puts a piece in stock_ just when it has a home.
                // The piece grows from zero to its recorded scale.
                const Home& home = homes_[own->GetInstanceID()];
                own->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
                StartCoroutine(
                    StaticParams::Scale(engine::Ref<engine::Transform>(&own->transform()), home.localScale, 6.0f));
            }
            stock_.erase(twin);
        }
        // The copy is destroyed even when no twin is found.
        engine::Object::Destroy(&piece->gameObject());
        return;
    }
    const Home& home = it->second;
    // The world position is kept on reparenting, so the flight starts where the piece was let go.
    // Scale and rotation take their shelf values at once.
    piece->transform().SetParent(home.slot.get(), true);
    piece->transform().SetLocalScale(home.localScale);
    piece->transform().SetLocalRotation(home.localRotation);
    // The handle is stored so that Drag and PutOn can stop the flight.
    flights_[piece->GetInstanceID()] = StartCoroutine(
        StaticParams::MoveToCorrectPlace(engine::Ref<engine::Transform>(&piece->transform()), home.slot));
}

void DressUpShelf::Register(engine::TypeRegistry& registry) {
    // The strings are the names under which the members are registered; renaming a member in code
    // does not change them.
    registry.Register<DressUpShelf>("DressUpShelf")
        .Field("cloudOffset", &DressUpShelf::cloudOffset)
        .Field("firstWishDelay", &DressUpShelf::firstWishDelay)
        .Field("nextWishDelay", &DressUpShelf::nextWishDelay)
        .Field("dragThreshold", &DressUpShelf::dragThreshold)
        .Method("AskNext", &DressUpShelf::AskNext);
}

// ---- DressUpPiece ---------------------------------------------------------------------------------

Entity* DressUpPiece::Piece() const {
    if (Entity* own = gameObject().GetComponent<Entity>()) return own;
    for (engine::Transform* child : transform().Children()) {
        // A shelf piece hidden while its copy is worn is passed over, so pressing its slot does
        // nothing.
        if (child->gameObject().activeSelf()) {
            if (Entity* e = child->gameObject().GetComponent<Entity>()) return e;
        }
    }
    return nullptr;
}

void DressUpPiece::OnMouseDown() {
    DressUpShelf* shelf = DressUpShelf::instance;
    Entity* piece = Piece();
    if (shelf != nullptr && piece != nullptr) shelf->Press(piece, PointerWorld());
}

void DressUpPiece::OnMouseDrag() {
    DressUpShelf* shelf = DressUpShelf::instance;
    // Looked up on each event, not remembered from the press; the shelf's pressed_ ties the events
    // of one gesture together.
    Entity* piece = Piece();
    if (shelf != nullptr && piece != nullptr) shelf->Drag(piece, PointerWorld());
}

void DressUpPiece::OnMouseUp() {
    DressUpShelf* shelf = DressUpShelf::instance;
    Entity* piece = Piece();
    if (shelf != nullptr && piece != nullptr) shelf->Release(piece, PointerWorld());
}

void DressUpPiece::Register(engine::TypeRegistry& registry) { registry.Register<DressUpPiece>("DressUpPiece"); }

// ---- DressUpCloudEvents ---------------------------------------------------------------------------

void DressUpCloudEvents::CloudTimeToShowEntity() {
    // Does nothing without a controller, so the animation can play in a scene that has none.
    if (EntityController* c = EntityController::instance) c->CloudTimeToShowEntity();
}

void DressUpCloudEvents::CloudHidden() {
    EntityController* c = EntityController::instance;
    if (c == nullptr) return;
    // Switched off here, at the end of the animation, so the shrinking stays visible.
    if (engine::GameObject* cloud = c->goCloud.get()) cloud->SetActive(false);
}

void DressUpCloudEvents::Register(engine::TypeRegistry& registry) {
    // These names are the link to the animation events, so changing one means changing the event
    // as well.
    registry.Register<DressUpCloudEvents>("DressUpCloudEvents")
        .Method("CloudTimeToShowEntity", &DressUpCloudEvents::CloudTimeToShowEntity)
        .Method("CloudHidden", &DressUpCloudEvents::CloudHidden);
}
