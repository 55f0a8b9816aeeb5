// The album: one page per four colouring pages, their pictures and sorting orders, and the page-turn
// table of Next and Prev over albums of one, two and three pages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/screens/menu/menu_fixture.h"

namespace zp_tests {
namespace {

using State = MenuController::LastButtonState;

// Runs the album tests once for each template count, which the parameter hands to the fixture
// through TemplateCount(). Build() makes the closed album and the presses then change it. The two
// helpers boil the pages down to numbers that a table row can hold: which page takes taps and how
// many pages lie turned.
class MenuAlbumTest : public MenuTest, public ::testing::WithParamInterface<int> {
protected:
    int TemplateCount() const override { return GetParam(); }
    // Divides by four rounding up: 4 templates give 1 page, 5 and 8 give 2, and 12 give 3.
    int Pages() const { return (GetParam() + 3) / 4; }

    /// The page whose slots take taps (-1: none; -2: more than one).
    int TappablePage() const {
        int found = -1;
        for (std::size_t i = 0; i < menu->list_MenuList.size(); ++i) {
            bool on = false;
            for (const auto& slot : menu->list_MenuList[i]->list_ImageParams) on = on || slot->coll->enabled();
            // The first tappable page replaces -1 with its index and a second one turns it into
            // -2. From then on it stays -2, because only -1 can be replaced by an index.
            if (on) found = found == -1 ? static_cast<int>(i) : -2;
        }
        return found;
    }
    int TurnedPages() const {
        int turned = 0;
        for (const auto& page : menu->list_MenuList)
            turned += page->anim->GetCurrentAnimatorStateInfo(0).IsName("PageLeft");
        return turned;
    }
};

TEST_P(MenuAlbumTest, EveryTemplateGetsASlotInOrderAndThePagesAndCoverAreStackedByTwenty) {
    Build();
    const int pages = Pages();
    ASSERT_EQ(static_cast<int>(menu->list_MenuList.size()), pages);
    int shown = 0;
    for (int i = 0; i < pages; ++i) {
        MenuList* page = menu->list_MenuList[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(page->gameObject().name(), "Page_" + std::to_string(i));
        // Earlier pages lie higher: with three pages the shifts are 60, 40 and 20, so page 0
        // covers the others.
        EXPECT_EQ(page->GetComponentsInChildren<engine::SpriteRenderer>(true)[0]->sortingOrder,
                  kBaseOrder + (pages - i) * 20)
            << "page " << i;
        ASSERT_EQ(page->list_ImageParams.size(), 4u);
        for (int j = 0; j < 4; ++j) {
            const MenuImageParams& slot = *page->list_ImageParams[static_cast<std::size_t>(j)];
            // k counts the slots through the whole album. With 5 templates, k = 4 is the first
            // slot of the second page, and slots 5 to 7 exist but are inactive.
            const int k = i * 4 + j;
            EXPECT_EQ(slot.number, j + 1);
            EXPECT_EQ(slot.gameObject().activeSelf(), k < GetParam()) << "slot " << k;
            EXPECT_FALSE(slot.coll->enabled()) << "nothing is tappable while the album is closed";
            EXPECT_EQ(slot.MainSprite->sortingOrder, 3 + (pages - i) * 20);
            if (k >= GetParam()) continue;
            ++shown;
            EXPECT_EQ(slot.spriteName, PageName(k));
            // The expected scale grows with the index, 0.50 for template 0 and 0.57 for template
            // 7, so a slot that took its neighbour's size would be noticed.
            const float size = 0.5f + 0.01f * static_cast<float>(k);
            EXPECT_EQ(slot.MainSprite->transform().localScale(), engine::Vector3(size, size, 0.0f));
        }
    }
    EXPECT_EQ(shown, GetParam());
    // The cover takes the step above page 0: with three pages it is shifted by 80 and page 0 by
    // 60.
    EXPECT_EQ(CoverShiftOf(), (pages + 1) * 20) << "the closed cover lies above every page";
    EXPECT_EQ(menu->totalLayerCounter, pages + 1);
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "MenuAlbum.instance.transform  " + std::to_string(pages + 2)));
    EXPECT_FALSE(next->gameObject().activeSelf());
    EXPECT_FALSE(prev->gameObject().activeSelf());
}

// What one press must leave behind. The cover shift is in sorting orders, tappable follows
// TappablePage() with -1 for none, and turned counts the pages lying in the PageLeft state.
struct After {
    int counter;
    State state;
    bool nextShown;
    bool prevShown;
    int coverShift;
    int tappable;
    int turned;
};

// One sequence of presses for an album of the given size. The list holds one expected state for
// each press, in the same order.
struct TurnCase {
    int templates;
    const char* name;
    /// O opens the album with its cover button, N and P press Next and Prev.
    std::string presses;
    std::vector<After> after;
};

// The table is built once and returned by reference. Its rows share a pattern: the cover keeps its
// closed shift on opening, drops to 0 with the first Next, and has the shift again once the album
// closes. With one page the counter stays at 0, so the state alone tells the first Prev from the
// second, which closes the album.
const std::vector<TurnCase>& TurnCases() {
    static const std::vector<TurnCase> cases = {
        {12,
         "NextNextPrevNextThenPrevUntilClosed",
         "ONNPNPPP",
         {{0, State::none, true, true, 80, 0, 0},
          {1, State::next, true, true, 0, 1, 1},
          {2, State::next, false, true, 0, 2, 2},
          {1, State::prev, true, true, 0, 1, 1},
          {2, State::next, false, true, 0, 2, 2},
          {1, State::prev, true, true, 0, 1, 1},
          {0, State::prev, true, true, 0, 0, 0},
          {0, State::none, false, false, 80, -1, 0}}},
        {12,
         "PrevRightAfterOpeningClosesWithoutShiftingTheCover",
         "OP",
         {{0, State::none, true, true, 80, 0, 0}, {0, State::none, false, false, 80, -1, 0}}},
        {5,
         "TwoPagesThenReopened",
         "ONPPON",
         {{0, State::none, true, true, 60, 0, 0},
          {1, State::next, false, true, 0, 1, 1},
          {0, State::prev, true, true, 0, 0, 0},
          {0, State::none, false, false, 60, -1, 0},
          {0, State::none, true, true, 60, 0, 0},
          {1, State::next, false, true, 0, 1, 1}}},
        {8,
         "NextFromPrevLeavesTheCoverWhereItIs",
         "ONPNPP",
         {{0, State::none, true, true, 60, 0, 0},
          {1, State::next, false, true, 0, 1, 1},
          {0, State::prev, true, true, 0, 0, 0},
          {1, State::next, false, true, 0, 1, 1},
          {0, State::prev, true, true, 0, 0, 0},
          {0, State::none, false, false, 60, -1, 0}}},
        {4,
         "OnePageTurnsAwayAndTheSecondPrevClosesTheCover",
         "ONPP",
         {{0, State::none, true, true, 40, 0, 0},
          {0, State::next, false, true, 0, -1, 1},
          {0, State::prev, false, true, 0, -1, 1},
          {0, State::none, false, false, 40, -1, 1}}},
    };
    return cases;
}

TEST_P(MenuAlbumTest, NextAndPrevFollowThePageTurnTable) {
    Build();
    for (const TurnCase& c : TurnCases()) {
        // Each parameter runs only the rows written for its size; the table has at least one for
        // every instantiated value.
        if (c.templates != GetParam()) continue;
        // Guards the index below: a row with fewer states than presses would be read past its end.
        ASSERT_EQ(c.presses.size(), c.after.size()) << c.name;
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            const char press = c.presses[i];
            if (press == 'O') {
                Open();
            } else {
                engine::Button* button = press == 'N' ? next : prev;
                // A hidden button here means that the table or the menu is wrong, so the sequence
                // stops instead of going on from a state no player could reach.
                ASSERT_TRUE(button->gameObject().activeSelf()) << c.name << ": press " << i << " on a hidden button";
                button->Press();
                // 0.7 s is long enough for a turn to finish, which the check for free buttons at
                // the end of the loop relies on.
                StepSeconds(0.7);
            }
            const After& e = c.after[i];
            const std::string where = std::string(c.name) + " after press " + std::to_string(i) + " (" + press + ")";
            EXPECT_EQ(menu->currentCounter, e.counter) << where;
            EXPECT_EQ(menu->currentLastButtonState, e.state) << where;
            EXPECT_EQ(next->gameObject().activeSelf(), e.nextShown) << where;
            EXPECT_EQ(prev->gameObject().activeSelf(), e.prevShown) << where;
            EXPECT_EQ(CoverShiftOf(), e.coverShift) << where;
            EXPECT_EQ(TappablePage(), e.tappable) << where;
            EXPECT_EQ(TurnedPages(), e.turned) << where;
            EXPECT_TRUE(next->interactable() && prev->interactable()) << where << ": a finished turn frees the buttons";
        }
    }
}

// The sizes cover one full page, one template spilling onto a second page, two full pages, and
// three pages with a middle one. The count is also the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Templates, MenuAlbumTest, ::testing::Values(4, 5, 8, 12),
                         [](const ::testing::TestParamInfo<int>& param) { return std::to_string(param.param); });

// Keeps the fixture's own template count, which gives the three pages named in the log line below.
class MenuTwelveTest : public MenuTest {};

TEST_F(MenuTwelveTest, PrevAndNextCannotBePressedWhileAPageTurns) {
    Build();
    Open();
    next->Press();
    StepFrames(2);
    EXPECT_FALSE(next->interactable());
    EXPECT_FALSE(prev->interactable());
    next->Press();  // refused: the page still turns
    StepSeconds(0.7);
    // One page on after two presses: the one made during the turn was dropped, not queued for
    // later.
    EXPECT_EQ(menu->currentCounter, 1);
    EXPECT_TRUE(next->interactable());
    EXPECT_TRUE(prev->interactable());
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Log, "currentCounter1 0 list_MenuList.Count 3"));
}

class MenuEmptyTest : public MenuTest {
protected:
    // With no template there is no page, so the cover is the whole album and its shift is (0 + 1)
    // * 20 = 20.
    int TemplateCount() const override { return 0; }
};

TEST_F(MenuEmptyTest, AnEmptyFolderGivesNoPageAndTheAlbumStillOpensAndCloses) {
    Build();
    EXPECT_TRUE(tw().ExpectLog(engine::LogType::Error, "no colouring page in \"Images filled\""));
    EXPECT_TRUE(menu->list_MenuList.empty());
    EXPECT_EQ(CoverShiftOf(), 20);
    Tap("ButtonStoryMode");
    StepSeconds(1.0);
    ASSERT_TRUE(next->gameObject().activeSelf());
    // With no page to turn, the presses follow the one-page sequence: Next, a first Prev that
    // leaves the album open, and a second one that closes it.
    next->Press();
    StepSeconds(0.7);
    prev->Press();
    StepSeconds(0.7);
    prev->Press();
    StepSeconds(1.0);
    EXPECT_EQ(menu->currentLastButtonState, MenuController::LastButtonState::none);
    EXPECT_EQ(CoverShiftOf(), 20);
}

class MenuShortPageTest : public MenuTest {};

TEST_F(MenuShortPageTest, APageTemplateWithTooFewSlotsShowsWhatFitsAndSaysSoOnce) {
    // Must be set before Build(), which makes the pages from the template.
    slotsPerPage = 3;
    Build();
    ASSERT_EQ(menu->list_MenuList.size(), 3u);
    // All three pages are short of a slot, yet one message is expected for the album and not one
    // for each page.
    EXPECT_EQ(tw().CountLogs(engine::LogType::Error, "picture slots"), 1);
    tw().ExpectLog(engine::LogType::Error, "picture slots");
    int shown = 0;
    for (const auto& page : menu->list_MenuList) {
        for (const auto& slot : page->list_ImageParams) shown += slot->isBusy && slot->gameObject().activeSelf();
    }
    // Each page still stands for four templates, so its fourth is left out and not moved to the
    // next page: 3 pages * 3 slots = 9 of the 12.
    EXPECT_EQ(shown, 9);
}

}  // namespace
}  // namespace zp_tests
