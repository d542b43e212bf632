// The one lookup call: what it writes into the hand-over variables before the dialog,
// what it reads back after it, and what it takes back.

#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "lookup/LookupHandover.h"
#include "tests/lookup/HandOver.h"

#include <gtest/gtest.h>

namespace {

// What the dialog found in the variables when it opened.
struct Found {
    // SetUp fills this struct by position, so a member added or moved here must be added or moved
    // in that brace list too. The title is read from HelpResult.
    QString kind, query, connection, keyColumn, title, secondColumn, thirdColumn, secondValue, thirdValue,
        accountType, formMode;
    // The values from here on are mostly the opposite of what the tests expect, such as -1 where 2
    // is asked for. An opener that was not called therefore shows up as a failure.
    int mode = -1;
    bool allowAdd = true, addPressed = true, isConn = false, noRecord = true;
};

class OpenLookup : public ::testing::Test {
protected:
    // Plants a stale value in each hand-over variable and then puts a recording function in place
    // of the real dialog, so a value the call forgets to reset is seen by the test.
    void SetUp() override
    {
        // Everything a previous lookup could have left.
        handOverKind(QStringLiteral("CATEGORY"));
        HelpQuery = QStringLiteral("select 1");
        HelpConnection = QStringLiteral("CONN");
        HelpKeyColumn = QStringLiteral("old key");
        HelpResult = QStringLiteral("old result");
        HelpSecondColumn = QStringLiteral("old second");
        HelpSecondValue = QStringLiteral("old second value");
        HelpThirdColumn = QStringLiteral("old third");
        HelpThirdValue = QStringLiteral("old third value");
        HelpAccountType = QStringLiteral("B");
        HelpMode = 7;
        HelpAllowAdd = true;
        HelpAddPressed = true;
        HelpGrid::isNoRecord = true;
        FormMode = QStringLiteral("EDIT");
        // The function captures this fixture, so it must not stay installed after the test. The
        // opener it replaces is kept for TearDown.
        previous = setLookupOpener([this](const LookupRequest &request, QWidget *) {
            asked = request;
            // The snapshot is taken before the answer runs, because HelpResult holds the title on
            // the way in and the pick on the way out.
            found = {HelpKind, HelpQuery, HelpConnection, HelpKeyColumn, HelpResult, HelpSecondColumn,
                     HelpThirdColumn, HelpSecondValue, HelpThirdValue, HelpAccountType, FormMode,
                     HelpMode, HelpAllowAdd, HelpAddPressed, HelpGrid::isConn, HelpGrid::isNoRecord};
            // An empty std::function stands for a dialog that touched nothing. Calling it would
            // throw, hence the check.
            if (answer)
                answer();
        });
    }
    void TearDown() override { setLookupOpener(previous); }

    LookupOpener previous;
    LookupRequest asked;
    Found found;
    std::function<void()> answer;
};

TEST_F(OpenLookup, WritesTheRequestAndEmptiesWhatItDoesNotSet)
{
    LookupRequest r;
    r.query = QStringLiteral("select Autotrno, Ac_Code from Master");
    r.connection = QStringLiteral("MainConn");
    r.keyColumn = QStringLiteral("Autotrno");
    r.title = QStringLiteral("Ledgers");
    r.mode = 2;
    openLookup(r);
    EXPECT_EQ(found.kind, QStringLiteral("HELPGRID"));
    EXPECT_EQ(found.query, r.query);
    EXPECT_EQ(found.connection, QStringLiteral("MainConn"));
    EXPECT_EQ(found.keyColumn, QStringLiteral("Autotrno"));
    EXPECT_EQ(found.title, QStringLiteral("Ledgers"));
    EXPECT_EQ(found.mode, 2);
    // The request names no second or third column, so the old names and values planted in SetUp
    // must be gone by the time the dialog opens.
    EXPECT_EQ(found.secondColumn, QString());
    EXPECT_EQ(found.thirdColumn, QString());
    EXPECT_EQ(found.secondValue, QString());
    EXPECT_EQ(found.thirdValue, QString());
    EXPECT_EQ(found.accountType, QString());
    EXPECT_FALSE(found.allowAdd);
    EXPECT_FALSE(found.addPressed);
    EXPECT_EQ(found.formMode, QStringLiteral("EDIT")) << "a single pick leaves the caller's FormMode";
    EXPECT_FALSE(found.isConn);
    EXPECT_EQ(asked.title, QStringLiteral("Ledgers"));
}

TEST_F(OpenLookup, AnswersThePickAndTakesItBack)
{
    answer = [] {
        HelpResult = QStringLiteral(" 41 ");
        HelpSecondValue = QStringLiteral("CASH");
        HelpThirdValue = QStringLiteral("Cash in hand");
    };
    LookupRequest r;
    r.keyColumn = QStringLiteral("Autotrno");
    r.secondColumn = QStringLiteral("Ac_Code");
    r.thirdColumn = QStringLiteral("Ac_Name");
    r.allowAdd = true;
    const std::optional<LookupPick> pick = openLookup(r);
    ASSERT_TRUE(pick);
    // The result comes back exactly as the dialog wrote it, with the blanks around 41 kept.
    EXPECT_EQ(pick->result, QStringLiteral(" 41 "));
    EXPECT_EQ(pick->secondValue, QStringLiteral("CASH"));
    EXPECT_EQ(pick->thirdValue, QStringLiteral("Cash in hand"));
    EXPECT_FALSE(pick->addPressed);
    EXPECT_TRUE(found.allowAdd);
    // The answer and the Add are not left for anyone else to read.
    for (const QString *v : {&HelpResult, &HelpSecondValue, &HelpThirdValue, &HelpAccountType})
        EXPECT_TRUE(v->isEmpty()) << v->toStdString();
    EXPECT_FALSE(HelpAllowAdd);
    EXPECT_FALSE(HelpAddPressed);
    // What was asked stays as the dialog left it.
    EXPECT_EQ(HelpKind, QStringLiteral("HELPGRID"));
    EXPECT_EQ(HelpKeyColumn, QStringLiteral("Autotrno"));
    EXPECT_EQ(HelpSecondColumn, QStringLiteral("Ac_Code"));
    EXPECT_EQ(FormMode, QStringLiteral("EDIT"));
}

TEST_F(OpenLookup, NothingPickedIsNoPickUnlessAddWasPressed)
{
    // Blanks alone count as nothing picked, although a real pick is not trimmed.
    answer = [] { HelpResult = QStringLiteral("  "); };
    EXPECT_FALSE(openLookup(LookupRequest{}));
    answer = [] {};
    EXPECT_FALSE(openLookup(LookupRequest{})) << "a dialog that handed nothing back";
    answer = [] {
        // The result is empty as for a cancel, but the Add flag makes the call answer with a pick,
        // so the caller can tell the two apart.
        HelpResult.clear();
        HelpAddPressed = true;
    };
    const std::optional<LookupPick> pick = openLookup(LookupRequest{});
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->addPressed);
    EXPECT_TRUE(pick->result.isEmpty());
}

TEST_F(OpenLookup, AMultiSelectStartsWithoutFormModeAndACancelIsNoPick)
{
    LookupRequest r;
    r.kind = QStringLiteral("CATEGORY");
    // Mode 3 is the multi-select. Its outcome is read from FormMode, not from HelpResult: Cancel
    // means no pick, anything else means the marks were written.
    r.mode = 3;
    answer = [] { FormMode = QStringLiteral("Cancel"); };
    EXPECT_FALSE(openLookup(r));
    EXPECT_EQ(found.formMode, QString()) << "no Cancel of an earlier lookup, no form's mode";
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
    answer = {};
    // A Cancel left by an earlier lookup. If the call did not empty FormMode first, this untouched
    // value would be read afterwards as a new cancel.
    FormMode = QStringLiteral("Cancel");
    EXPECT_TRUE(openLookup(r)) << "ticks written: the pick is the marks";
    r.dialog = LookupDialog::Xarray;
    answer = [] { FormMode = QStringLiteral("Cancel"); };
    EXPECT_FALSE(openLookup(r));
    answer = {};
    EXPECT_TRUE(openLookup(r));
}

TEST_F(OpenLookup, TheOlderSinglePickOnTheMasterDatabase)
{
    LookupRequest r;
    r.dialog = LookupDialog::Grid;
    r.connection = QStringLiteral("CONN");
    answer = [] { HelpGrid::isNoRecord = true; };
    EXPECT_FALSE(openLookup(r));
    EXPECT_TRUE(found.isConn);
    // SetUp planted true, so the false seen at opening shows that the call resets the flag before
    // the dialog runs.
    EXPECT_FALSE(found.noRecord);
    EXPECT_TRUE(HelpGrid::isNoRecord) << "the caller learns that the list was empty";
    // isConn is true only while the dialog runs on CONN. It is taken back afterwards, whereas
    // isNoRecord is left for the caller.
    EXPECT_FALSE(HelpGrid::isConn);
    r.connection = QStringLiteral("MainConn");
    answer = {};
    openLookup(r);
    EXPECT_FALSE(found.isConn);
    EXPECT_EQ(asked.dialog, LookupDialog::Grid);
}

}  // namespace
