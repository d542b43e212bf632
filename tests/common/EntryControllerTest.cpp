// The entry cycle every document window runs, without a screen: a document that
// records what the cycle asks of it, each multi-workstation rule once.
#include "common/DocumentSave.h"
#include "common/EntryController.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using State = EntryController::State;

// A lost connection as the connection throws it: cut so, and made again unless
// the server could not be reached (why).
DbError lostError(ConnectionLoss::Cut cut, const QString &unreached = QString())
{
    DbError lost(DbError::GeneralFailure, QStringLiteral("lost"), QStringLiteral("08S01"));
    lost.setLoss(ConnectionLoss{cut, unreached, true});
    return lost;
}

class FakeDocument : public EntryController::Document {
public:
    QStringList calls;
    QDate shownDate{2024, 6, 15};
    QDate storedDate{2024, 6, 15};  // the date the fresh read finds
    bool readFails = false;
    EntryController::Take take = EntryController::Take::Taken;
    EntryController::Removal removal = EntryController::Removal::Deleted;
    long newestId = 9;
    QList<long> gone;  // documents no longer stored
    long saveAnswer = 5;
    bool saveThrowsTold = false;
    bool deleteAllowed = true;
    int rightsAsked = 0;  // the window's own check, apart from the store's calls
    EntryController::Removal check = EntryController::Removal::Deleted;
    long afterDelete = 0;  // 0: the newest
    bool saveThrowsUnforeseen = false;

    void stateShown(State) override {}
    bool showStored(long &id) override
    {
        calls << QStringLiteral("show %1").arg(id);
        if (showCuts > 0) {
            --showCuts;
            throw lostError(ConnectionLoss::Cut::Step, showUnreached);
        }
        if (readFails)
            return false;
        shownDate = storedDate;
        return true;
    }
    QDate dateShown() const override { return shownDate; }
    long newest() override { return newestId; }
    bool stored(long id) override
    {
        if (storedCuts > 0) {
            --storedCuts;
            throw lostError(ConnectionLoss::Cut::Step, showUnreached);
        }
        return !gone.contains(id);
    }
    void showNothing() override { calls << QStringLiteral("show nothing"); }
    void leaveTakenOut(long id) override { calls << QStringLiteral("leave taken out %1").arg(id); }
    int storedCuts = 0;  // reads of whether a document is stored the lost connection meets
    bool proposeNew() override { return true; }
    bool entryAccepted() override { return true; }
    EntryController::Take takeForEdit(long id) override
    {
        calls << QStringLiteral("take %1").arg(id);
        return take;
    }
    void putBack(long id) override
    {
        calls << QStringLiteral("put back %1").arg(id);
        if (putBackCut) {
            putBackCut = false;
            // Cut as a unit of work is, or as the step that writes the flag once the
            // hold was given up.
            DbError lost(DbError::GeneralFailure, QStringLiteral("lost"), QStringLiteral("08S01"));
            lost.setLoss(putBackLoss.value_or(
                ConnectionLoss{putBackOneUnit ? ConnectionLoss::Cut::Work : ConnectionLoss::Cut::Step, QString(), true}));
            throw lost;
        }
    }
    bool putBackIsOneUnit() const override { return putBackOneUnit; }
    bool putBackCut = false;
    std::optional<ConnectionLoss> putBackLoss;  // the cut told otherwise than as made again, the hold kept
    std::optional<ConnectionLoss::Cut> removeCut;  // the delete's unit of work cut so
    bool putBackOneUnit = false;
    long save(long id, bool) override
    {
        calls << QStringLiteral("save %1").arg(id);
        if (saveThrowsTold)
            throw DocumentRefused(QStringLiteral("The name is too long."));
        if (saveThrowsUnforeseen)
            throw DbError(DbError::GeneralFailure, QStringLiteral("injected"));
        return saveAnswer;
    }
    EntryController::Removal remove(long id) override
    {
        calls << QStringLiteral("remove %1").arg(id);
        if (const std::optional<ConnectionLoss::Cut> cut = std::exchange(removeCut, std::nullopt))
            throw lostError(*cut);
        return removal;
    }
    void abandonAdd() override
    {
        calls << QStringLiteral("abandon add");
        if (abandonCut) {
            abandonCut = false;
            throw lostError(ConnectionLoss::Cut::Work);
        }
    }
    int showCuts = 0;         // reads of a document the lost connection meets
    QString showUnreached;    // why the server could not be reached again for them
    bool abandonCut = false;  // what the Add reserved left for the next opening
    bool checkCut = false;    // the delete's check met the lost connection
    bool mayDelete() override
    {
        ++rightsAsked;
        return deleteAllowed;
    }
    EntryController::Removal deleteCheck(long id) override
    {
        calls << QStringLiteral("check %1").arg(id);
        if (checkCut) {
            checkCut = false;
            throw lostError(ConnectionLoss::Cut::Step);
        }
        return check;
    }
    long shownAfterDelete(long deleted) override
    {
        return afterDelete != 0 ? afterDelete : EntryController::Document::shownAfterDelete(deleted);
    }
};

EntryController::Setup setup()
{
    EntryController::Setup s;
    s.held = {QStringLiteral("held"), Msg::Information, QString()};
    s.gone = {QStringLiteral("gone"), Msg::Critical, QString()};
    s.deleteQuestion = {QStringLiteral("delete?"), Msg::YesNo + Msg::Question, QString()};
    s.seriousSave = QStringLiteral("serious");
    s.seriousDelete = QStringLiteral("serious delete");
    return s;
}

class EntryControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousSink = installMessageSink(messages);
        lockFlag = LockFlag;
        lockDate = LockDate;
        LockFlag = true;
        LockDate = QStringLiteral("31/05/2024");
        entry.showAt(5);
        document.calls.clear();
    }
    void TearDown() override
    {
        installMessageSink(previousSink);
        LockFlag = lockFlag;
        LockDate = lockDate;
    }

    std::shared_ptr<ScriptedMessages> messages = std::make_shared<ScriptedMessages>();
    std::shared_ptr<MessageSink> previousSink;
    bool lockFlag = false;
    QString lockDate;
    FakeDocument document;
    EntryController entry{document, setup()};
};

}  // namespace

// Edit and Delete of a document dated within the year lock are refused before the
// store is asked anything.
TEST_F(EntryControllerTest, EditAndDeleteRefuseADocumentOfTheLockedDays)
{
    document.shownDate = QDate(2024, 5, 31);
    entry.edit();
    entry.remove();
    EXPECT_EQ(entry.state(), State::Browse);
    EXPECT_TRUE(document.calls.isEmpty()) << document.calls.join(u',').toStdString();
    EXPECT_EQ(messages->prompts(), (QStringList{dataLockedMessage(), dataLockedMessage()}));
}

// Another workstation's hold is told in the window's words, at Edit and at Delete;
// nothing is edited or deleted.
TEST_F(EntryControllerTest, AHeldDocumentIsToldAndLeftAsItIs)
{
    document.take = EntryController::Take::Held;
    entry.edit();
    EXPECT_EQ(entry.state(), State::Browse);
    document.removal = EntryController::Removal::Held;
    messages->queueAnswer(Msg::Yes);
    entry.remove();
    EXPECT_EQ(entry.state(), State::Browse);
    EXPECT_EQ(entry.shown(), 5);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("held"), QStringLiteral("delete?"), QStringLiteral("held")}));
}

// Edit starts from the document as stored once the hold is taken; a read that
// fails, or a date that now lies within the lock, gives the hold back and starts
// nothing.
TEST_F(EntryControllerTest, EditStartsFromTheDocumentReadAfterTheHold)
{
    entry.edit();
    EXPECT_EQ(document.calls, (QStringList{QStringLiteral("take 5"), QStringLiteral("show 5")}));
    EXPECT_EQ(entry.state(), State::Editing);
    entry.cancel();

    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "the read fails" : "moved into the locked days");
        document.calls.clear();
        document.readFails = failing;
        document.storedDate = failing ? QDate(2024, 6, 15) : QDate(2024, 5, 1);
        entry.edit();
        EXPECT_EQ(entry.state(), State::Browse);
        EXPECT_EQ(document.calls,
                  (QStringList{QStringLiteral("take 5"), QStringLiteral("show 5"), QStringLiteral("put back 5")}));
        document.shownDate = QDate(2024, 6, 15);
    }
}

// Cancel of an edit gives the hold back and shows the document edited, or the
// newest when that one was deleted meanwhile.
TEST_F(EntryControllerTest, CancelGivesTheHoldBack)
{
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted meanwhile" : "still stored");
        entry.showAt(5);
        entry.edit();
        ASSERT_EQ(entry.state(), State::Editing);
        document.calls.clear();
        if (deleted)
            document.gone = {5};
        entry.cancel();
        EXPECT_EQ(entry.state(), State::Browse);
        EXPECT_EQ(document.calls, (QStringList{QStringLiteral("put back 5"), QStringLiteral("show %1").arg(deleted ? 9 : 5)}));
        EXPECT_EQ(entry.shown(), deleted ? 9 : 5);
        document.gone.clear();
    }
}

// Cancel of an edit that meets a lost connection says what became of the edit.
// Where the put-back is one unit of work, nothing of it was written: the edit
// stays open, and Cancel again puts back. Where the hold was given up before the
// write, the edit is left all the same and the document is free.
TEST_F(EntryControllerTest, ACancelThatMetALostConnection)
{
    const QString lostHere = QStringLiteral("The connection to the database server was lost");
    for (const bool oneUnit : {true, false}) {
        SCOPED_TRACE(oneUnit ? "one unit of work" : "the hold given up first");
        entry.showAt(5);
        entry.edit();
        ASSERT_EQ(entry.state(), State::Editing);
        document.calls.clear();
        messages->clear();
        document.putBackOneUnit = oneUnit;
        document.putBackCut = true;
        entry.cancel();
        EXPECT_EQ(messages->prompts(),
                  QStringList{lostHere + (oneUnit ? QStringLiteral(", so Cancel was not done: nothing was changed, and the "
                                                                   "edit is still open. Please press Cancel again.")
                                                  : QStringLiteral(" as the edit was cancelled: nothing of it was saved, "
                                                                   "and the record is free to be opened for Edit again."))});
        EXPECT_EQ(entry.state(), oneUnit ? State::Editing : State::Browse);
        if (oneUnit) {
            EXPECT_EQ(document.calls, QStringList{QStringLiteral("put back 5")});
            entry.cancel();
            EXPECT_EQ(entry.state(), State::Browse);
        }
        EXPECT_EQ(document.calls, (QStringList{QStringLiteral("put back 5")}
                                   << (oneUnit ? QStringList{QStringLiteral("put back 5")} : QStringList())
                                   << QStringLiteral("show 5")));
    }
}

// A Cancel that gave the record up as it wrote its flag leaves the edit whatever
// the cut, and says the record is free only where the hold came back with the
// session made again: taken by another workstation meanwhile, or with the server
// not reached yet, it promises nothing of the kind.
TEST_F(EntryControllerTest, ACancelThatGaveTheRecordUpCallsItFreeOnlyWhenItIs)
{
    const QString cancelled =
        QStringLiteral("The connection to the database server was lost as the edit was cancelled: nothing of it was saved");
    const struct {
        const char *name;
        ConnectionLoss loss;
        QString told;
    } cases[] = {
        {"the hold came back", ConnectionLoss{ConnectionLoss::Cut::Step, QString(), true},
         cancelled + QStringLiteral(", and the record is free to be opened for Edit again.")},
        {"another workstation took the record", ConnectionLoss{ConnectionLoss::Cut::Step, QString(), false, true},
         cancelled + QStringLiteral(". Another workstation has taken the record for Edit meanwhile.")},
        {"the server not reached", ConnectionLoss{ConnectionLoss::Cut::Step, QStringLiteral("no route"), false},
         cancelled + QStringLiteral(". The server cannot be reached yet (no route); your next step tries again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        entry.showAt(5);
        entry.edit();
        ASSERT_EQ(entry.state(), State::Editing);
        messages->clear();
        document.putBackCut = true;
        document.putBackLoss = c.loss;
        entry.cancel();
        EXPECT_EQ(messages->prompts(), QStringList{c.told});
        EXPECT_EQ(entry.state(), State::Browse);
    }
}

// A delete whose unit of work met a lost connection deleted nothing (or, cut at
// its commit while the server cannot be reached, is found out later): told in a
// delete's words, never a save's, and the document stays shown.
TEST_F(EntryControllerTest, ADeleteThatMetALostConnection)
{
    const QString lostHere = QStringLiteral("The connection to the database server was lost");
    const struct {
        ConnectionLoss::Cut cut;
        QString words;
    } cases[] = {
        {ConnectionLoss::Cut::Work, lostHere + QStringLiteral(", so nothing was deleted. It can be deleted again.")},
        {ConnectionLoss::Cut::Commit, lostHere + QStringLiteral(" as the delete was being saved, and whether it was "
                                                                "deleted is not known yet: it is found out before anything "
                                                                "else is saved.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        entry.showAt(5);
        document.calls.clear();
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        document.removeCut = c.cut;
        entry.remove();
        EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("delete?"), c.words}));
        EXPECT_EQ(entry.state(), State::Browse);
    }
    // The delete's first step, before its question, met it: the same words, and
    // the question is not asked.
    document.calls.clear();
    messages->clear();
    document.checkCut = true;
    entry.remove();
    EXPECT_EQ(messages->prompts(), QStringList{cases[0].words});
    EXPECT_EQ(document.calls, QStringList{QStringLiteral("check 5")});
    EXPECT_EQ(entry.state(), State::Browse);
}

// Cancel of an Add always leaves the Add: Save was never pressed. A read the lost
// connection met is read again on the session made again, and when all the Add
// reserved was put back nothing is told; otherwise it is told once, in a Cancel's
// words, saying what is left for the window's next opening only when something is.
TEST_F(EntryControllerTest, CancelOfAnAddThatMetALostConnection)
{
    const QString lostHere = QStringLiteral("The connection to the database server was lost");
    const QString cancelled = lostHere + QStringLiteral(" as the entry was cancelled: nothing of it was saved");
    const QString reserved = cancelled + QStringLiteral(", and the row it had reserved is cleared away when the window is next opened.");
    const struct {
        const char *what;
        bool abandonCut;
        int showCuts;
        QString unreached;
        QStringList told;
        QStringList calls;
    } cases[] = {
        {"the read after the Add, read again", false, 1, {}, {},
         {QStringLiteral("abandon add"), QStringLiteral("show 5"), QStringLiteral("show 5")}},
        {"the server not reached again", false, 2, QStringLiteral("refused"),
         {cancelled + QStringLiteral(". The server cannot be reached yet (refused); your next step tries again.")},
         {QStringLiteral("abandon add"), QStringLiteral("show 5"), QStringLiteral("show 5")}},
        {"the reservation not put back", true, 0, {}, {reserved}, {QStringLiteral("abandon add"), QStringLiteral("show 5")}},
        {"the reservation not put back, nor the document read", true, 2, {}, {reserved},
         {QStringLiteral("abandon add"), QStringLiteral("show 5"), QStringLiteral("show 5")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.add();
        ASSERT_EQ(entry.state(), State::Adding);
        document.calls.clear();
        messages->clear();
        document.abandonCut = c.abandonCut;
        document.showCuts = c.showCuts;
        document.showUnreached = c.unreached;
        entry.cancel();
        EXPECT_EQ(messages->prompts(), c.told);
        EXPECT_EQ(document.calls, c.calls);
        EXPECT_EQ(entry.state(), State::Browse);
        EXPECT_EQ(entry.shown(), 5);
        document.showCuts = 0;
    }
}

// While the server cannot be reached, Cancel leaves an Add or an Edit all the
// same: nothing of it was saved. An edit whose put-back is one unit of work gives
// its hold up without the put-back (the document goes back into its ledgers when
// the window is next opened) rather than staying open for a Cancel that cannot
// be done. Nothing is read: the window shows no document, and the press is told
// once, in a Cancel's words.
TEST_F(EntryControllerTest, ACancelWhileTheServerIsAwayLeavesTheEntryAndReadsNothing)
{
    const QString cancelled = QStringLiteral("The connection to the database server was lost as the %1 was cancelled: "
                                             "nothing of it was saved%2 The server cannot be reached yet (no route); your "
                                             "next step tries again.");
    const struct {
        const char *what;
        bool edit;
        bool oneUnit;
        QString told;
        QStringList calls;
    } cases[] = {
        {"an Add", false, false, cancelled.arg(QStringLiteral("entry"), QStringLiteral(".")),
         {QStringLiteral("abandon add"), QStringLiteral("show nothing")}},
        {"an edit given up as its flag is written", true, false, cancelled.arg(QStringLiteral("edit"), QStringLiteral(".")),
         {QStringLiteral("put back 5"), QStringLiteral("show nothing")}},
        {"an edit put back as one unit of work", true, true,
         cancelled.arg(QStringLiteral("edit"), QStringLiteral(", and it goes back into its ledgers when the window is "
                                                             "next opened.")),
         {QStringLiteral("put back 5"), QStringLiteral("leave taken out 5"), QStringLiteral("show nothing")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.showAt(5);
        c.edit ? entry.edit() : entry.add();
        ASSERT_TRUE(entry.entering());
        document.calls.clear();
        messages->clear();
        document.putBackOneUnit = c.oneUnit;
        document.putBackCut = c.edit;
        document.putBackLoss = ConnectionLoss{c.oneUnit ? ConnectionLoss::Cut::Work : ConnectionLoss::Cut::Step,
                                              QStringLiteral("no route"), false};
        document.showUnreached = QStringLiteral("no route");
        document.storedCuts = 2;
        entry.cancel();
        EXPECT_EQ(messages->prompts(), QStringList{c.told});
        EXPECT_EQ(document.calls, c.calls);
        EXPECT_EQ(entry.state(), State::Empty);
        EXPECT_EQ(entry.shown(), 0);
        document.storedCuts = 0;
        document.showUnreached.clear();
        document.putBackLoss.reset();
    }
}

// A save the store refuses keeps the entry as typed, whether the store told it
// (answering no document) or it is told in its own words here.
TEST_F(EntryControllerTest, ARefusedSaveKeepsTheEntry)
{
    entry.edit();
    document.saveAnswer = 0;
    entry.save();
    EXPECT_EQ(entry.state(), State::Editing);
    document.saveThrowsTold = true;
    entry.save();
    EXPECT_EQ(entry.state(), State::Editing);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The name is too long.")});
    document.saveThrowsTold = false;
    document.saveAnswer = 5;
    entry.save();
    EXPECT_EQ(entry.state(), State::Browse);
    EXPECT_FALSE(document.calls.contains(QStringLiteral("put back 5")));
}

// Cancel of an Add takes back what the Add wrote, then shows the document shown
// before; Cancel of an edit never does.
TEST_F(EntryControllerTest, CancelOfAnAddTakesBackWhatItWrote)
{
    entry.add();
    ASSERT_EQ(entry.state(), State::Adding);
    entry.cancel();
    EXPECT_EQ(document.calls, (QStringList{QStringLiteral("abandon add"), QStringLiteral("show 5")}));
    entry.edit();
    document.calls.clear();
    entry.cancel();
    EXPECT_FALSE(document.calls.contains(QStringLiteral("abandon add")));
}

// Delete asks the window first (the operator's right, before the year lock), then
// what the delete would meet, before its question: a refusal the document told
// stops it silently, a hold or a document gone is told in the window's words; the
// document shown after a delete is the window's choice.
TEST_F(EntryControllerTest, DeleteChecksBeforeItsQuestion)
{
    document.shownDate = QDate(2024, 5, 31);  // locked: the right is asked first all the same
    document.deleteAllowed = false;
    entry.remove();
    EXPECT_EQ(document.rightsAsked, 1);
    EXPECT_TRUE(document.calls.isEmpty()) << document.calls.join(u',').toStdString();
    EXPECT_TRUE(messages->prompts().isEmpty());
    document.deleteAllowed = true;
    document.shownDate = QDate(2024, 6, 15);

    using R = EntryController::Removal;
    const std::pair<R, QStringList> cases[] = {
        {R::Refused, {}}, {R::Held, {QStringLiteral("held")}}, {R::Gone, {QStringLiteral("gone")}}};
    for (const auto &[check, told] : cases) {
        messages->clear();
        document.calls.clear();
        document.check = check;
        entry.remove();
        EXPECT_EQ(document.calls, QStringList{QStringLiteral("check 5")});
        EXPECT_EQ(messages->prompts(), told);
        EXPECT_EQ(entry.state(), State::Browse);
    }

    document.check = R::Deleted;
    document.afterDelete = 3;
    document.calls.clear();
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    entry.remove();
    EXPECT_EQ(document.calls, (QStringList{QStringLiteral("check 5"), QStringLiteral("remove 5"), QStringLiteral("show 3")}));
    EXPECT_EQ(document.rightsAsked, 5);
    EXPECT_EQ(entry.shown(), 3);
}

// A save that failed unforeseen keeps the entry as typed, unless the window leaves
// such an entry: then an edit's hold is given back and the document shown before
// is shown again (an Add takes back what it wrote). A refusal in its own words
// keeps the entry either way.
TEST_F(EntryControllerTest, AnUnforeseenSaveFailureLeavesTheEntryWhereTheWindowSaysSo)
{
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the window leaves the entry" : "the entry stays");
        EntryController::Setup s = setup();
        s.failedSaveLeavesEntry = leaves;
        EntryController cycle{document, s};
        cycle.showAt(5);
        for (const bool adding : {false, true}) {
            SCOPED_TRACE(adding ? "an Add" : "an Edit");
            adding ? cycle.add() : cycle.edit();
            const State entering = adding ? State::Adding : State::Editing;
            ASSERT_EQ(cycle.state(), entering);
            document.saveThrowsTold = true;
            cycle.save();
            EXPECT_EQ(cycle.state(), entering);
            document.saveThrowsTold = false;
            document.saveThrowsUnforeseen = true;
            document.calls.clear();
            messages->clear();
            cycle.save();
            document.saveThrowsUnforeseen = false;
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("serious")});
            if (!leaves) {
                EXPECT_EQ(cycle.state(), entering);
                cycle.cancel();
                continue;
            }
            EXPECT_EQ(cycle.state(), State::Browse);
            EXPECT_EQ(cycle.shown(), 5);
            const QStringList back = adding ? QStringList{QStringLiteral("save 0"), QStringLiteral("abandon add"), QStringLiteral("show 5")}
                                            : QStringList{QStringLiteral("save 5"), QStringLiteral("put back 5"),
                                                          QStringLiteral("show 5")};
            EXPECT_EQ(document.calls, back);
        }
    }
}
