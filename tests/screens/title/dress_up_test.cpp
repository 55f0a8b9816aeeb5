/*
 * Plays the title scene's dressing game in a simulated world and checks parents, sorting orders,
 * stored preferences and logs. The fixture loads the scene, and tests then tap, drag or place
 * pieces on characters and step the world so that flights and the cloud can run. Putting a piece
 * on changes its parent, order and preference key at once, while its position follows over time,
 * so tests check the first group directly and step seconds before measuring distance. Characters,
 * shelf and cloud share one controller that hands out the wishes. Restart tests call NewWorld
 * again, which carries the saved preferences into a fresh world.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/app/application.h"
#include "engine/core/core.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/scenes/scene_manager.h"
#include "engine/scenes/template.h"
#include "engine/testing/render_testing.h"
#include "engine/testing/test_world.h"

#include "audio/ClipLookup.h"
#include "framework/FrameworkTypes.h"
#include "framework/scenes/Scenes.h"
#include "framework/ui/PointerClick.h"
#include "framework/ui/WarningPanel.h"
#include "painting/TextureRotation.h"
#include "screens/ScreensTypes.h"
#include "screens/title/DressUpShelf.h"
#include "screens/title/Entity.h"
#include "screens/title/MainMenuController.h"
#include "tests/audio/audio_fixture.h"
#include "tests/support/promo_types_unknown.h"
#include "tests/support/screen_types.h"
#include "uikit/Helpers.h"
#include "uikit/StaticParams.h"

namespace zp_tests {
namespace {

using engine::PlayerPrefs;

/// Worlds running the title scene; `NewWorld` starts the next run on the preferences the last one
/// saved, as a restart of the game would.
class DressUpTest : public ::testing::Test {
protected:
    // Each test begins with the title scene loaded. A test that needs its own characters replaces
    // that world with NewWorld(false).
    void SetUp() override { NewWorld(); }

    void TearDown() override {
        // Errors the world did not expect become test failures here, so a stray error log cannot
        // pass unnoticed. A null world has nothing to report.
        if (tw_) {
            for (const std::string& e : tw_->UnexpectedErrors()) ADD_FAILURE() << e;
        }
        tw_.reset();
    }

    // Returns void because the ASSERT macros need it; a failed one leaves this method but not the
    // test that called it.
    void NewWorld(bool loadTitle = true) {
        std::string saved;
        // The preferences file is read into memory while the old world exists, since its path
        // comes from that world. On a test's first call tw_ is null, so saved stays empty.
        if (tw_) {
            ASSERT_TRUE(PlayerPrefs::Save());
            std::ifstream in(tw_->dataDir() / PlayerPrefs::kFileName, std::ios::binary);
            std::stringstream buffer;
            buffer << in.rdbuf();
            saved = buffer.str();
            // TearDown sees just the last world, so the errors of the one being replaced have to
            // be reported here.
            for (const std::string& e : tw_->UnexpectedErrors()) ADD_FAILURE() << e;
            // Without this reset, make_unique would build the new world while the old one still
            // lived, because the assignment below destroys the old object last.
            tw_.reset();
        }
        tw_ = std::make_unique<engine::TestWorld>();
        // Empty text means a first run, or a run that saved nothing; no file is written then and
        // the new world starts without stored pieces.
        if (!saved.empty()) {
            std::ofstream(tw_->dataDir() / PlayerPrefs::kFileName, std::ios::binary) << saved;
            PlayerPrefs::UseFolder();  // drop what was read, as a new run
        }
        // Whatever clip name the scene asks for is answered with a half-second tone, so no sound
        // files are needed. This, the component types and the screen size are set before the scene
        // loads.
        Nuvik::Audio::ClipLookup::SetResolver([](const std::string& name) { return ToneClip(name, 0.5); });
        RegisterScreenTypes();
        engine::Screen::SetSize(1280, 720);
        engine::EnableRendering(*tw_, 1280, 720);
        if (loadTitle) {
            ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
            ExpectPromoTypesUnknown(*tw_);
            // The testers' corner spot is a diagnostics type, which these tests do not link.
            tw_->ExpectLog(engine::LogType::Error, "unknown component type 'HiddenInformation'");
            tw_->StepFrames(2);
        }
    }

    static EntityPlayer* Player(const char* objectName) {
        engine::GameObject* go = engine::GameObject::Find(objectName);
        return go != nullptr ? go->GetComponent<EntityPlayer>() : nullptr;
    }
    // Searches through the shelf slot and not by the piece's own name, so a worn piece or a
    // restored copy of the same name is not returned. Null means that the slot is missing or
    // empty, as it is while its piece is worn.
    static Entity* ShelfPiece(const std::string& name) {
        engine::GameObject* slot = Helpers::Find(std::string("Slot_") + name);
        if (slot == nullptr || slot->transform().childCount() == 0) return nullptr;
        return slot->transform().GetChild(0)->gameObject().GetComponent<Entity>();
    }
    // Reads the first sprite found on the piece or its children, inactive ones included. The -1000
    // marks a piece without a sprite, so it fails a comparison with a real order.
    static int OrderOf(Entity* piece) {
        auto* s = piece->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
        return s != nullptr ? s->sortingOrder : -1000;
    }
    // Depth is left out, so a piece counts as arrived when its x and y match, whatever its z is.
    static float Gap(const engine::Transform& a, const engine::Transform& b) {
        const engine::Vector3 p = a.position(), q = b.position();
        return engine::Vector2::Distance({p.x, p.y}, {q.x, q.y});
    }
    /// Taps the middle of the piece's collider.
    void TapPiece(Entity* piece) {
        // The collider's offset is in the piece's own space: TransformPoint brings it into the
        // world and the camera turns that into screen pixels. Tapping the piece's origin instead
        // could miss a collider that is set off from it.
        auto* box = piece->gameObject().GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const engine::Vector3 centre = piece->transform().TransformPoint({box->offset.x, box->offset.y, 0.0f});
        const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(centre);
        engine::Tap(*tw_, {screen.x, screen.y});
    }
    /// The wanted piece of a part (none when the character wishes for nothing of that part).
    static Entity* Wish(EntityPlayer* p, EntityPart part) {
        // The first match is enough, because a character holds at most one wish for a part, as the
        // first test checks. Empty references are skipped.
        for (const auto& w : p->list_MyWantedEntities) {
            if (w && w->currentPart == part) return w.get();
        }
        return nullptr;
    }

    std::unique_ptr<engine::TestWorld> tw_;
};

TEST_F(DressUpTest, EachCharacterWishesForDifferentPiecesItMayWantOneAPart) {
    EntityController* c = EntityController::instance;
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->list_players.size(), 4u);
    EXPECT_EQ(c->list_allEntities.size(), 12u);
    // This set spans all four characters, so a refused insert means two of them wish for the same
    // piece. The set of parts is made anew for each character and catches two wishes for one part.
    std::set<const Entity*> wanted;
    int wishes = 0;
    for (const auto& ref : c->list_players) {
        EntityPlayer* p = ref.get();
        std::set<EntityPart> parts;
        for (const auto& w : p->list_MyWantedEntities) {
            ASSERT_TRUE(w);
            EXPECT_TRUE(wanted.insert(w.get()).second) << w->name() << " is wished for twice";
            EXPECT_TRUE(parts.insert(w->currentPart).second) << "one wish a part";
            EXPECT_TRUE(w->reserved);
            const PlayerType k = p->playerType();
            // A piece carries one flag per character, and the flag that matches the player's type
            // must be set. The other three flags do not matter here.
            EXPECT_TRUE((k == PlayerType::tibbo && w->forTibbo) || (k == PlayerType::bramel && w->forBramel) ||
                        (k == PlayerType::mama && w->forMama) || (k == PlayerType::pApa && w->forPApa))
                << w->name() << " may not be wanted by " << p->name();
            ++wishes;
        }
        EXPECT_EQ(p->currentWantedEntity.get(), nullptr) << "no wish is current before the cloud asks";
    }
    // Checks both directions: a wished piece must be reserved, and a piece outside the set must
    // not be.
    for (const auto& e : c->list_allEntities) EXPECT_EQ(e->reserved, wanted.contains(e.get())) << e->name();
    // Four characters look for a piece in four parts, which makes 16 searches, and a search that
    // finds nothing logs once. With 11 wishes, 5 such lines are due; as 12 pieces can fill at most
    // 12 wishes, at least 4 are.
    EXPECT_EQ(tw_->CountLogs(engine::LogType::Log, "NO ONE RANDOM THING FOUND"), 16 - wishes);
}

TEST_F(DressUpTest, TheFirstCharacterTakesTheFirstSuitablePieceAndAPieceNobodyMayWantStaysFree) {
    // Leaves the scene out, so that the controller finds just the two characters and three pieces
    // made below.
    NewWorld(false);
    auto character = [](const char* tpl) {
        engine::GameObject* go = engine::Object::Instantiate(*engine::Template::Load(std::string("Characters/") + tpl));
        return go->AddComponent<EntityPlayer>();
    };
    // The flags are set here, before the controller exists, because it reads them when it hands
    // out the wishes.
    auto piece = [](const char* path, bool wantable) {
        engine::GameObject* go = engine::Object::Instantiate(*engine::Template::Load(path));
        Entity* e = go->GetComponent<Entity>();
        e->forTibbo = e->forBramel = wantable;
        e->forMama = e->forPApa = false;
        return e;
    };
    EntityPlayer* tibbo = character("Tibbo");
    EntityPlayer* bramel = character("Bramel");
    Entity* crown = piece("Scene7/Head/Crown", true);
    Entity* hat = piece("Scene7/Head/PartyHat", true);
    Entity* nobody = piece("Scene7/Hand/Flower", false);
    // The wishes are read right after this line without stepping a frame, so characters and pieces
    // must be in place before the controller is added.
    auto* c = engine::GameObject::Create("DressUp")->AddComponent<EntityController>();
    // mas_rand_mas_head holds indexes into mas_head in the order they are tried, so the expected
    // pieces follow the random draw. If it begins with 1, 0, then tibbo must want mas_head[1] and
    // bramel mas_head[0].
    const Entity* first = c->mas_head[static_cast<std::size_t>(c->mas_rand_mas_head[0])].get();
    const Entity* second = c->mas_head[static_cast<std::size_t>(c->mas_rand_mas_head[1])].get();
    ASSERT_NE(first, second);
    EXPECT_EQ(tibbo->WantedEntity_head.get(), first);
    EXPECT_EQ(bramel->WantedEntity_head.get(), second);
    EXPECT_TRUE(crown->reserved && hat->reserved);
    EXPECT_FALSE(nobody->reserved);
    EXPECT_EQ(tibbo->WantedEntity_Hand.get(), nullptr);
    // Body, hand and leg find nothing for either character.
    EXPECT_EQ(tw_->CountLogs(engine::LogType::Log, "NO ONE RANDOM THING FOUND"), 6);
}

TEST_F(DressUpTest, ATapPutsAPieceOnItsWisherOnceAndASecondPieceSendsTheFirstBackToTheShelf) {
    // The object is called Zunda_mama, but its preference keys begin with "mama", as in
    // "mamaHead".
    EntityPlayer* mama = Player("Zunda_mama");
    Entity* wish = Wish(mama, EntityPart::Head);
    ASSERT_NE(wish, nullptr);
    // Slot and order are noted before the tap, since the tap replaces both and the later checks
    // need them to prove a full return.
    engine::Transform* slot = wish->transform().parent();
    const int shelfOrder = OrderOf(wish);
    TapPiece(wish);
    EXPECT_EQ(wish->wornBy(), mama);
    EXPECT_EQ(wish->transform().parent(), mama->paramHead.curParentPosition.get());
    // A head piece adds the part's default order and 6 to its shelf order. With a shelf order of 1
    // and a default of 10 it would be drawn at 17.
    EXPECT_EQ(OrderOf(wish), shelfOrder + mama->paramHead.defaultOrderInLayer + 6);
    EXPECT_EQ(PlayerPrefs::GetString("mamaHead"), wish->name());
    tw_->StepSeconds(3.0);
    EXPECT_LT(Gap(wish->transform(), *mama->paramHead.curParentPosition), 0.01f) << "it flew to the head";
    // The size belongs to the pair of piece and character: the piece ends at its own scale for
    // mama once it has landed.
    EXPECT_NEAR(wish->transform().localScale().x, wish->scaleMama, 0.01f);

    mama->PlaceCorrectEntity(wish);  // on again: its orders are added once only
    EXPECT_EQ(OrderOf(wish), shelfOrder + mama->paramHead.defaultOrderInLayer + 6);

    // Ends with the last head piece that is not the wish, as the loop does not stop at the first.
    // If the wish is Crown, that is SunHat; if the wish is SunHat, it is PartyHat.
    Entity* other = nullptr;
    for (const char* name : {"Crown", "PartyHat", "SunHat"}) {
        if (name != wish->name()) other = ShelfPiece(name);
    }
    ASSERT_NE(other, nullptr);
    // A part holds one piece, so placing a second has to undo the first completely: wearer, parent
    // and order go back, and the stored name is overwritten.
    mama->PlaceCorrectEntity(other);
    EXPECT_EQ(mama->paramHead.currentEntityPart.get(), other);
    EXPECT_EQ(wish->wornBy(), nullptr);
    EXPECT_EQ(wish->transform().parent(), slot) << "the replaced piece goes back to the shelf";
    EXPECT_EQ(OrderOf(wish), shelfOrder);
    EXPECT_EQ(PlayerPrefs::GetString("mamaHead"), other->name());
    tw_->StepSeconds(3.0);
    EXPECT_LT(Gap(wish->transform(), *slot), 0.01f);

    TapPiece(other);  // a tap on a worn piece takes it off
    EXPECT_EQ(mama->paramHead.currentEntityPart.get(), nullptr);
    // Taking a piece off deletes the key and does not store an empty name, so the key's presence
    // tells whether the part is dressed.
    EXPECT_FALSE(PlayerPrefs::HasKey("mamaHead"));
    tw_->StepSeconds(3.0);
    EXPECT_EQ(other->transform().parent()->name(), "Slot_" + other->name());
}

TEST_F(DressUpTest, ADraggedPieceGoesOnTheCharacterItIsDroppedOnAndDroppedElsewhereFliesBack) {
    EntityPlayer* papa = Player("Papa");
    Entity* hat = ShelfPiece("SunHat");
    engine::Camera* cam = engine::Camera::main();
    auto screenOf = [cam](engine::Vector3 world) {
        const engine::Vector3 p = cam->WorldToScreenPoint(world);
        return engine::Vector2{p.x, p.y};
    };
    // The drag has to start on the collider, so its centre is worked out in the same way as for a
    // tap.
    const engine::Vector3 hatAt =
        hat->transform().TransformPoint({hat->gameObject().GetComponent<engine::BoxCollider2D>()->offset.x,
                                         hat->gameObject().GetComponent<engine::BoxCollider2D>()->offset.y, 0.0f});
    // The drop point is the body, yet the hat lands on the head: the character is chosen by where
    // the piece is dropped, the place on it by the piece's own part.
    engine::Drag(*tw_, screenOf(hatAt), screenOf(papa->paramBody.curParentPosition->position()), 10);
    EXPECT_EQ(hat->wornBy(), papa);
    EXPECT_EQ(PlayerPrefs::GetString("pApaHead"), "SunHat");
    // The 1 is the hat's shelf order, which the end of this test sees again.
    EXPECT_EQ(OrderOf(hat), 1 + papa->paramHead.defaultOrderInLayer + 6) << "the carried order is not kept";
    // Lets the hat land first, because the next drag starts from the hat's current position.
    tw_->StepSeconds(3.0);

    // Off the character and dropped on the grass: back to its slot, and forgotten.
    engine::Drag(*tw_, screenOf(hat->transform().position()), screenOf({7.5f, -1.0f, 0.0f}), 10);
    EXPECT_EQ(hat->wornBy(), nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("pApaHead"));
    tw_->StepSeconds(3.0);
    EXPECT_EQ(hat->transform().parent()->name(), "Slot_SunHat");
    EXPECT_LT(Gap(hat->transform(), *hat->transform().parent()), 0.01f);
    EXPECT_EQ(OrderOf(hat), 1);
}

TEST_F(DressUpTest, ABodyPieceFadesTheOwnDressOnlyOnceItHasArrivedAndTakingItOffShowsTheDressAgain) {
    EntityPlayer* papa = Player("Papa");
    Entity* shirt = ShelfPiece("StarShirt");
    // A body piece changes two things on the character: its own dress goes to alpha 0 and the
    // curBodyNaked object is switched on.
    auto* dress = papa->paramBody.DefaultDress->gameObject().GetComponent<engine::SpriteRenderer>();
    engine::GameObject& naked = papa->paramBody.curBodyNaked->gameObject();
    papa->PlaceCorrectEntity(shirt);
    // Body pieces add 1 to the default order where head pieces add 6.
    EXPECT_EQ(OrderOf(shirt), 1 + papa->paramBody.defaultOrderInLayer + 1);
    // Five frames are too few for the flight. The distance check proves the shirt is still on its
    // way; without it, a visible dress would show nothing about the order of events.
    tw_->StepFrames(5);
    EXPECT_GT(Gap(shirt->transform(), *papa->paramBody.curParentPosition), 0.007f);
    EXPECT_FLOAT_EQ(dress->color.a, 1.0f) << "still flying: the dress shows";
    // ExpectLog tells whether a matching line was logged, so the pair shows that the wait for the
    // shirt has begun and has not yet ended.
    EXPECT_TRUE(tw_->ExpectLog(engine::LogType::Log, "Waiting for princess to be resqued..."));
    EXPECT_FALSE(tw_->ExpectLog(engine::LogType::Log, "Princess was resqued!"));
    tw_->StepSeconds(4.0);
    EXPECT_TRUE(tw_->ExpectLog(engine::LogType::Log, "Princess was resqued!"));
    EXPECT_FLOAT_EQ(dress->color.a, 0.0f);
    EXPECT_TRUE(naked.activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("pApaBody"), "StarShirt");

    // No frame is stepped after this call: dress, body, key and sorting order must be restored by
    // the time it returns.
    papa->TakeOffEntity(EntityPart::Body);
    EXPECT_FLOAT_EQ(dress->color.a, 1.0f);
    EXPECT_FALSE(naked.activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("pApaBody"));
    EXPECT_EQ(OrderOf(shirt), 1);
}

TEST_F(DressUpTest, LegPiecesPutOneBootOnEachFootAndBringBothBackWhenTakenOff) {
    EntityPlayer* tibbo = Player("Tibbo");
    Entity* boots = ShelfPiece("RedBoots");
    // The boots are one piece with two child transforms that separate when worn: leg1 moves to the
    // first foot position and leg2 to the second.
    engine::Transform* right = boots->leg1.get();
    engine::Transform* left = boots->leg2.get();
    ASSERT_TRUE(right != nullptr && left != nullptr);
    tibbo->PlaceCorrectEntity(boots);
    EXPECT_EQ(right->parent(), tibbo->paramLeg.curParentPosition.get());
    EXPECT_EQ(left->parent(), tibbo->paramLeg.curParentPosition2.get());
    EXPECT_FALSE(right->Find("qq")->gameObject().activeSelf());
    // The boot itself follows the same sum as a body piece: shelf order 1, plus the part's
    // default, plus 1. Its child "qq" is switched off while worn.
    EXPECT_EQ(right->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder,
              1 + tibbo->paramLeg.defaultOrderInLayer + 1);
    EXPECT_EQ(left->Find("qq")->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 0)
        << "the hidden shadow keeps its order";
    tw_->StepSeconds(3.0);
    EXPECT_LT(Gap(*right, *tibbo->paramLeg.curParentPosition), 0.01f);
    EXPECT_LT(Gap(*left, *tibbo->paramLeg.curParentPosition2), 0.01f);
    EXPECT_EQ(PlayerPrefs::GetString("tibboLeg"), "RedBoots");

    tibbo->TakeOffEntity(EntityPart::Leg);
    // Both boots must hang under the piece again at once, or a later use of it would find it
    // without its legs.
    EXPECT_EQ(right->parent(), &boots->transform());
    EXPECT_EQ(left->parent(), &boots->transform());
    EXPECT_TRUE(right->Find("qq")->gameObject().activeSelf());
    EXPECT_EQ(right->gameObject().GetComponent<engine::SpriteRenderer>()->sortingOrder, 1);
}

TEST_F(DressUpTest, TheCloudShowsTheAskingCharactersWishAndMovesOnWhenTheWishIsFulfilled) {
    EntityController* c = EntityController::instance;
    engine::GameObject* cloud = c->goCloud.get();
    ASSERT_NE(cloud, nullptr);
    EXPECT_FALSE(cloud->activeSelf()) << "no wish shows at once";
    // By now the cloud has appeared and grown, and its copy is switched on.
    tw_->StepSeconds(3.2);
    DressUpShelf* shelf = DressUpShelf::instance;
    EntityPlayer* first = shelf->asking();
    ASSERT_EQ(first, Player("Zunda_mama")) << "the first character in the scene asks first";
    Entity* wish = first->currentWantedEntity.get();
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(wish, first->WhatIsNextEntity());
    EXPECT_TRUE(cloud->activeSelf());
    // The cloud shows a clone, so the real piece stays on the shelf to be tapped. The clone's
    // collider is off, which keeps it from catching touches, and its order is one higher than the
    // wish's.
    engine::GameObject* copy = c->currentCloudEntity.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf()) << "shown once the cloud has grown";
    EXPECT_EQ(copy->transform().parent(), c->CloudEntityPos.get());
    EXPECT_EQ(copy->name(), wish->name() + "(Clone)");
    EXPECT_FALSE(copy->GetComponent<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(OrderOf(copy->GetComponent<Entity>()), OrderOf(wish) + 1);

    TapPiece(wish);
    EXPECT_TRUE(wish->isWantedEntityGotten);
    EXPECT_EQ(first->gameObject().GetComponent<PlayerController>()->animPlayer->GetInteger("Kulbits"), 3)
        << "a fulfilled wish makes the character jump for joy";
    tw_->StepSeconds(0.5);
    EXPECT_FALSE(cloud->activeSelf()) << "the cloud shrinks away";
    // The cloud is gone half a second after the tap, and within two seconds in all the next
    // character's wish must be showing.
    tw_->StepSeconds(1.5);
    ASSERT_NE(shelf->asking(), first) << "the next character asks";
    EXPECT_TRUE(cloud->activeSelf());
    ASSERT_NE(c->currentCloudEntity.get(), nullptr);
    EXPECT_EQ(c->currentCloudEntity->name(), shelf->asking()->WhatIsNextEntity()->name() + "(Clone)");
}

TEST_F(DressUpTest, TheCloudNeverAsksForAPieceTheCharacterAlreadyWears) {
    EntityPlayer* mama = Player("Zunda_mama");
    // With a single wish the loop below would place nothing and the test would prove nothing.
    ASSERT_GE(mama->list_MyWantedEntities.size(), 2u);
    // Starts at 1 to leave the first wish open. With three wishes, 1 and 2 are put on and the
    // cloud must ask for 0.
    for (std::size_t i = 1; i < mama->list_MyWantedEntities.size(); ++i) {
        mama->PlaceCorrectEntity(mama->list_MyWantedEntities[i].get());  // before they are asked for
    }
    tw_->StepSeconds(3.2);
    ASSERT_EQ(DressUpShelf::instance->asking(), mama);
    Entity* first = mama->list_MyWantedEntities[0].get();
    EXPECT_EQ(mama->currentWantedEntity.get(), first);
    TapPiece(first);
    EXPECT_EQ(mama->WhatIsNextEntity(), nullptr) << "every other wish is worn already";
    tw_->StepSeconds(2.0);
    EXPECT_NE(DressUpShelf::instance->asking(), mama);
}

TEST_F(DressUpTest, AWishWornByAnotherCharacterStillShowsWhole) {
    EntityPlayer* mama = Player("Zunda_mama");
    Entity* boots = Wish(mama, EntityPart::Leg);
    // Wishes are drawn at random, so a draw without a leg piece for mama cannot test this case and
    // is skipped, not failed.
    if (boots == nullptr) GTEST_SKIP() << "mama wishes for no legs with this seed";
    // Every wish before the boots is fulfilled, and the boots are on someone else.
    for (const auto& w : mama->list_MyWantedEntities) {
        if (w.get() != boots) mama->PlaceCorrectEntity(w.get());
    }
    // While papa wears them, the two boots hang on his feet and not under the piece, so cloning
    // the piece alone would lose them. The four sprites counted below show that the copy has both.
    Player("Papa")->PlaceCorrectEntity(boots);
    tw_->StepSeconds(3.2);
    ASSERT_EQ(DressUpShelf::instance->asking(), mama);
    engine::GameObject* copy = EntityController::instance->currentCloudEntity.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), boots->name() + "(Clone)");
    EXPECT_EQ(copy->GetComponentsInChildren<engine::SpriteRenderer>(true).size(), 4u) << "both boots and shadows";
}

TEST_F(DressUpTest, WhatACharacterWearsComesBackAfterARestartAndCanBeTakenOffAgain) {
    EntityPlayer* mama = Player("Zunda_mama");
    Entity* crown = ShelfPiece("Crown");
    mama->PlaceCorrectEntity(crown);
    mama->PlaceCorrectEntity(ShelfPiece("HeartShirt"));
    Player("Bramel")->PlaceCorrectEntity(ShelfPiece("Balloon"));
    tw_->StepSeconds(1.0);

    // Objects fetched before this line belong to the world that was reset, so mama is looked up
    // again and crown must not be used any more.
    NewWorld();
    mama = Player("Zunda_mama");
    Entity* worn = mama->paramHead.currentEntityPart.get();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->name(), "Crown") << "the copy carries the stored name";
    // The worn crown is a separate object, while the shelf's own stays in its slot, switched off,
    // so that the piece does not appear twice.
    EXPECT_NE(worn, ShelfPiece("Crown"));
    EXPECT_FALSE(ShelfPiece("Crown")->gameObject().activeSelf()) << "the shelf's own crown waits hidden";
    EXPECT_EQ(worn->transform().parent(), mama->paramHead.curParentPosition.get());
    ASSERT_NE(mama->paramBody.currentEntityPart.get(), nullptr);
    EXPECT_EQ(mama->paramBody.currentEntityPart->name(), "HeartShirt");
    ASSERT_NE(Player("Bramel")->paramHand.currentEntityPart.get(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetString("mamaHead"), "Crown") << "stored again under the same name";
    EXPECT_TRUE(tw_->ExpectLog(engine::LogType::Log, "name   Crown"));
    EXPECT_TRUE(tw_->ExpectLog(engine::LogType::Log, "res  Crown"));

    tw_->StepSeconds(3.0);
    TapPiece(worn);
    // One frame is enough here: the shelf's crown is just switched on again, with no flight to
    // wait for.
    tw_->StepFrames(1);
    EXPECT_FALSE(PlayerPrefs::HasKey("mamaHead"));
    EXPECT_TRUE(ShelfPiece("Crown")->gameObject().activeSelf()) << "the shelf's crown is back";
    EXPECT_EQ(mama->paramHead.currentEntityPart.get(), nullptr);
}

TEST_F(DressUpTest, TheTitleSceneLeadsToTheAlbumAndAsksBeforeQuitting) {
    // Checks what the scene sets up, without pressing the button or loading its target.
    engine::GameObject* play = Helpers::Find("ButtonPlay");
    ASSERT_NE(play, nullptr);
    auto* go = play->GetComponent<Nuvik::SceneManagement::GoToSceneButton>();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->target, Scenes::menu);
    EXPECT_TRUE(go->safeTarget.empty());
    EXPECT_NE(engine::Object::FindObjectOfType<Nuvik::QuitMenu>(), nullptr);
    EXPECT_NE(engine::Object::FindObjectOfType<MainMenuController>(), nullptr);
    EXPECT_NE(engine::Object::FindObjectOfType<MenuMainController>(), nullptr);
    for (const char* name : {"Tibbo", "Zunda_mama", "Bramel"}) {
        EXPECT_NE(engine::GameObject::Find(name)->GetComponent<PlayerController>(), nullptr) << name;
    }
}

#ifndef NDEBUG
TEST_F(DressUpTest, InADebugBuildTheKeyAPutsTheStoredPiecesOnAgain) {
    // Stored after the scene has loaded, so the loading at start-up has already passed and the hat
    // can come on through the key press alone.
    PlayerPrefs::SetString("bramelHead", "PartyHat");
    EntityPlayer* bramel = Player("Bramel");
    engine::PressKey(*tw_, engine::KeyCode::A);
    tw_->StepFrames(1);
    ASSERT_NE(bramel->paramHead.currentEntityPart.get(), nullptr);
    EXPECT_EQ(bramel->paramHead.currentEntityPart->name(), "PartyHat");
}
#endif

TEST_F(DressUpTest, AStoredNameWithoutATemplateOrOutsideItsFolderPutsNothingOnAndTheOtherPartsStillLoad) {
    PlayerPrefs::SetString("mamaHead", "NoSuchHat");
    // From the body folder this path would lead to the head folder's Crown, which does exist, so
    // the name must be refused for its form and not for a missing template.
    PlayerPrefs::SetString("mamaBody", "../Head/Crown");
    PlayerPrefs::SetString("mamaHand", "Flower");
    // The names are saved from this world and read when the next one loads its scene.
    NewWorld();
    EntityPlayer* mama = Player("Zunda_mama");
    EXPECT_EQ(mama->paramHead.currentEntityPart.get(), nullptr);
    EXPECT_EQ(mama->paramBody.currentEntityPart.get(), nullptr);
    ASSERT_NE(mama->paramHand.currentEntityPart.get(), nullptr);
    EXPECT_EQ(mama->paramHand.currentEntityPart->name(), "Flower");
    // The two bad names log one line each; Flower loads and adds none.
    EXPECT_EQ(tw_->CountLogs(engine::LogType::Log, "CANT LOAD ENTITY"), 2);
    EXPECT_TRUE(tw_->ExpectLog(engine::LogType::Warning, "not a plain name"));
    // The result is not checked: the call marks the error about the missing template as expected,
    // so that TearDown does not fail on it.
    tw_->ExpectLog(engine::LogType::Error, "NoSuchHat");
}

}  // namespace
}  // namespace zp_tests
