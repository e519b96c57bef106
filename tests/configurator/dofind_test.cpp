/*
 * Tests the search engine that walks the anniversary list month by month and matches each text
 * against criteria read from a Find dialog. The fixture points the global EventsList at a local
 * list and calls Dofind::Initialize before each test, and clears both globals afterwards. Criteria
 * fills the dialog's text and option boxes, Add inserts items into a month in day order, and
 * Position reads the engine's cursor as a month number and an item pointer. MatchText is tested
 * alone, and SearchFirst, SearchNext, ForgetItem and ForgetItems through that cursor.
 */
#include "configurator/dofind.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "configurator/find.h"
#include "core/evntlist.h"

namespace {

using namespace tolbrane;

// The engine reads its criteria from the Find dialog, which the start-up creates once.
class DofindTest : public ::testing::Test {
protected:
    TfrmFind Find;
    TEventsList List;

    void SetUp() override {
        EventsList = &List;
        Dofind::Initialize();
    }
    // The globals point at this fixture's members, which are destroyed after TearDown, so they are
    // cleared here.
    void TearDown() override {
        EventsList = nullptr;
        frmFind = nullptr;
    }

    void Criteria(const char *Text, bool MatchCase, bool WholeWords) {
        Find.cboSearchString->setText(QString::fromUtf8(Text));
        Find.chkMatchCase->setChecked(MatchCase);
        Find.chkWholeWords->setChecked(WholeWords);
    }

    TEventItem *Add(int Month, int Day, const char *Text) {
        auto *Item = new TEventItem;
        Item->DayNumber = static_cast<uint8_t>(Day);
        Item->EventText = Text;
        // Months is indexed by the 1-based month number; an item on a day already present is
        // placed after the existing ones, as SameDay after First shows.
        List.Months[Month]->AddSorted(Item);
        return Item;
    }

    std::pair<uint16_t, TEventItem *> Position() const {
        return {Dofind::SearchMonth, Dofind::SearchItem};
    }
};

TEST_F(DofindTest, MatchTextFollowsTheCriteria) {
    // Expected is the 1-based character position of the match, or 0 for none: "ann" in "Dinner
    // with Ann" gives 13 when case is ignored.
    const struct {
        const char *Search;
        const char *Text;
        bool MatchCase;
        bool WholeWords;
        int32_t Expected;
    } Cases[] = {
        {"ANN", "Anniversary of Ann", false, false, 1},
        {"ANN", "Anniversary of Ann", true, false, 0},
        {"Ann", "Our Anniversary", true, false, 5},
        {"ann", "Dinner with Ann", false, true, 13},
        // Whole words: only ASCII letters count as letters.
        {"Ann", "Ann's wedding", false, true, 1},
        {"Ann", "Ann2 party", false, true, 1},
        {"Ann", "Anné", false, true, 1},
        {"Ann", "(Ann)", false, true, 2},
        {"Ann", "Annual dinner", false, true, 0},
        {"Ann", "Joanne", false, true, 0},
        {"Bob", "Bobs", false, true, 0},
        {"Bob", "Bob", false, true, 1},
        // Only the first occurrence is tested.
        {"Ann", "Annabel and Ann", false, true, 0},
        {"Ann", "Annabel and Ann", false, false, 1},
        // Accented letters match only themselves, in the same case.
        {"é", "Café", false, false, 4},
        {"É", "Café", false, false, 0},
        {"CAFÉ", "café", false, false, 0},
        {"café", "CAFé", false, false, 1},
        // Positions count characters, not bytes.
        {"Ann", "Zoë and Ann", false, false, 9},
        // Blanks are part of the search text.
        {" Ann", "Ann", false, false, 0},
        {" Ann", "Tea with Ann", false, false, 9},
        {"Ann ", "Ann", false, false, 0},
        {"", "Ann", false, false, 0},
        {"Ann", "", false, false, 0},
        {"Anniversary", "Ann", false, false, 0},
    };
    // With whole words on, "Annabel and Ann" gives 0, because only the first occurrence, inside
    // Annabel, is tested; "Zoë and Ann" gives 9, counting ë as one character.
    for (const auto &Case : Cases) {
        Criteria(Case.Search, Case.MatchCase, Case.WholeWords);
        EXPECT_EQ(Dofind::MatchText(Case.Text), Case.Expected)
            << '"' << Case.Search << "\" in \"" << Case.Text << "\" case " << Case.MatchCase
            << " whole " << Case.WholeWords;
    }
}

// A list written elsewhere may hold Windows-1252 bytes; its accented letters still match.
TEST_F(DofindTest, MatchTextReadsOtherEncodingsAsShown) {
    Criteria("é", false, false);
    EXPECT_EQ(Dofind::MatchText("Caf\xE9"), 4);
}

TEST_F(DofindTest, SearchWalksMonthsAndDaysInListOrder) {
    TEventItem *Late = Add(1, 20, "Ann late");
    TEventItem *First = Add(1, 5, "Ann first");
    TEventItem *SameDay = Add(1, 5, "Ann same day");
    Add(2, 1, "Bob");
    TEventItem *March = Add(3, 31, "Ann in March");
    Criteria("ann", false, false);

    // SearchFirst restarts from January, and SearchNext goes on from the last match: day 5 before
    // day 20, and on the same day in insertion order.
    EXPECT_TRUE(Dofind::SearchFirst());
    EXPECT_EQ(Position(), std::make_pair(uint16_t{1}, First));
    for (TEventItem *Expected : {SameDay, Late}) {
        EXPECT_TRUE(Dofind::SearchNext());
        EXPECT_EQ(Position(), std::make_pair(uint16_t{1}, Expected));
    }
    EXPECT_TRUE(Dofind::SearchNext());
    EXPECT_EQ(Position(), std::make_pair(uint16_t{3}, March));
    // After the last match the cursor sits at month 13 with no item, and more SearchNext calls
    // stay there and keep failing.
    for (int Pass = 0; Pass < 2; ++Pass) {
        EXPECT_FALSE(Dofind::SearchNext()) << "no wrap to January";
        EXPECT_EQ(Position(), std::make_pair(uint16_t{13}, static_cast<TEventItem *>(nullptr)));
    }
    EXPECT_TRUE(Dofind::SearchFirst());
    EXPECT_EQ(Position(), std::make_pair(uint16_t{1}, First));
}

TEST_F(DofindTest, NothingToFindEndsPastDecember) {
    Add(5, 1, "Bob");
    Criteria("Ann", false, false);
    EXPECT_FALSE(Dofind::SearchFirst());
    EXPECT_EQ(Position(), std::make_pair(uint16_t{13}, static_cast<TEventItem *>(nullptr)));
}

TEST_F(DofindTest, ForgettingAnAnniversaryRestartsItsMonth) {
    TEventItem *A = Add(4, 1, "Ann A");
    TEventItem *B = Add(4, 2, "Ann B");
    Criteria("Ann", false, false);
    Dofind::SearchFirst();
    Dofind::SearchNext();
    ASSERT_EQ(Position(), std::make_pair(uint16_t{4}, B));

    // ForgetItem clears the item only when it is the cursor's item, and keeps the month.
    Dofind::ForgetItem(A);
    EXPECT_EQ(Position(), std::make_pair(uint16_t{4}, B)) << "another anniversary";
    Dofind::ForgetItem(B);
    EXPECT_EQ(Position(), std::make_pair(uint16_t{4}, static_cast<TEventItem *>(nullptr)));

    Dofind::SearchNext();
    // ForgetItems clears the item whatever it is, so the next SearchNext rescans April from its
    // first row and finds A.
    Dofind::ForgetItems();
    EXPECT_EQ(Position(), std::make_pair(uint16_t{4}, static_cast<TEventItem *>(nullptr)));
    EXPECT_TRUE(Dofind::SearchNext());
    EXPECT_EQ(Position(), std::make_pair(uint16_t{4}, A));
}

} // namespace
