#include "DocumentSave.h"

#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "platform/MessageLayer.h"
#include "platform/WaitNotice.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QThread>

#include <algorithm>

#include <stdexcept>
#include <utility>

namespace {

// A connection is worked from one thread: each thread keeps its own saves.
QHash<Connection *, DocumentSave *> &running()
{
    thread_local QHash<Connection *, DocumentSave *> saves;
    return saves;
}

// A named lock is one per server: qualify it by the database so that two
// companies' years never wait for each other.
QString lockName(Connection &c, const QString &sequence)
{
    return (QStringLiteral("velmor.") + c.databaseName() + u'.' + sequence).toLower().left(64);
}

int &turnWaitSeconds()
{
    static int seconds = 120;
    return seconds;
}

const QString TurnName = QStringLiteral("posting");

const QString WaitingNotice = QStringLiteral("waiting for another workstation");

constexpr int LockWaitTimeout = 1205;
constexpr int NoSuchTable = 1146;

// The year's turn is the lock of the one row of SaveTurn, taken by an update
// that changes nothing, in the call that opens the save's transaction. The
// server queues the saves asking for a row's lock and grants it in the order
// they asked, so no save waits behind others that came after it. A save first
// asks without waiting; finding the turn taken, it tells the operator that it
// waits and asks once more, to wait in the queue (a save that asked again after
// a while of waiting would go behind every save that came meanwhile). The turn's named lock is taken once the row is held (it is then
// free but for the instant between another save's commit and its release in
// the same call) and marks a save in progress to whoever looks.
QString turnStatements(const QString &lockName)
{
    return QStringLiteral("UPDATE SaveTurn SET Id = Id WHERE Id = 1;\nDO GET_LOCK(") + SqlText::quote(lockName)
           + QStringLiteral(", 30)");
}

// The driver gives no error number for a statement after the first of a call
// (the turn's statements follow the one that opens the transaction): the
// server's words tell the failure then.
bool waitRanOut(const DbError &e)
{
    return e.nativeCode() == LockWaitTimeout || e.description().contains(QLatin1String("Lock wait timeout exceeded"));
}

// The turn's read or statements failed for want of the turn's table: a year
// not yet brought up to date by "Update Database".
bool noTurnRow(const DbError &e)
{
    return (e.nativeCode() == NoSuchTable || e.nativeCode() == 0)
           && e.description().contains(QLatin1String("saveturn' doesn't exist"), Qt::CaseInsensitive);
}

// Runs the step that takes the turn, first without waiting; when the turn is
// taken the operator is told that the save waits, and the step waits in the
// queue as long as a save may.
template <typename Step>
auto waitTelling(Step step) -> decltype(step(1))
{
    try {
        return step(0);
    } catch (const DbError &e) {
        if (!waitRanOut(e) || turnWaitSeconds() <= 0)
            throw;
    }
    WaitNotice::show(WaitingNotice);
    struct TakeDown {
        ~TakeDown() { WaitNotice::show(QString()); }
    } takeDown;
    return step(turnWaitSeconds());
}

QString releaseStatement(const QString &lockName)
{
    return QStringLiteral("DO RELEASE_LOCK(") + SqlText::quote(lockName) + u')';
}

}  // namespace

int DocumentSave::setTurnWaitSeconds(int seconds)
{
    return std::exchange(turnWaitSeconds(), seconds);
}

DocumentSave::DocumentSave(Connection &connection, Turn turn) : connection_(&connection)
{
    outer_ = running().value(connection_, nullptr);
    // Saves of one year take their turn: a save is a few milliseconds of
    // statements, and in turn no two of them can deadlock over the ledgers and
    // items they both post to. The turn is a row lock, which lasts as long as
    // the transaction: it is taken inside it.
    connection_->beginTrans();
    running().insert(connection_, this);
    if (outer_)
        return;
    turnPending_ = turn == Turn::WithFirstRead;
    try {
        // The locks this unit writes under are asked of the server first, inside
        // the unit and after a lost session was made again (its holds taken back
        // as the unit began): a run's process lock and the record an edit holds.
        // A session lost from here on fails the whole unit, so the answers hold
        // until the commit.
        confirmProcessLocks(connection);
        RowEditLock::confirmExpected(connection);
        if (turn == Turn::AtStart) {
            turnPending_ = true;
            takeTurn();
        }
    } catch (...) {
        leave();
        throw;
    }
}

void DocumentSave::takeTurn()
{
    const QString name = lockName(*connection_, TurnName);
    std::vector<long long> counts;
    try {
        counts = waitTelling([&](int seconds) {
            return connection_->executeEach(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = ") + QString::number(seconds)
                                            + QStringLiteral(" FOR ") + turnStatements(name));
        });
    } catch (const DbError &e) {
        if (waitRanOut(e))
            refuseWithoutTurn(true);
        if (!noTurnRow(e))
            throw;
    }
    if (counts.empty() || counts.front() == 0)
        takeTurnByNameOnly();
    turnPending_ = false;
    if (!locks_.contains(name))
        locks_ << name;
}

void DocumentSave::takeTurnByNameOnly()
{
    // Without the turn's row (a year "Update Database" has not brought up to date)
    // the saves take their turn by the named lock alone, granted in no set order.
    // The turn's statements may have taken the named lock already; a second
    // GET_LOCK would hold it twice, and the one release would leave it held.
    const QString name = lockName(*connection_, TurnName);
    const QString quoted = SqlText::quote(name);
    const DbValue got = connection_->scalar(QStringLiteral("SELECT IF(IS_USED_LOCK(") + quoted
                                            + QStringLiteral(") <=> CONNECTION_ID(), 1, GET_LOCK(") + quoted + u','
                                            + QString::number(turnWaitSeconds()) + QStringLiteral("))"));
    if (got.toInt() != 1)
        refuseWithoutTurn(true);
    locks_ << name;
}

DocumentSave::~DocumentSave()
{
    leave();
}

void DocumentSave::leave()
{
    if (left_)
        return;
    left_ = true;
    if (outer_)
        running().insert(connection_, outer_);
    else
        running().remove(connection_);
    if (!committed_) {
        try {
            connection_->rollbackTrans();
        } catch (...) {
        }
    }
    // A first read that failed may have taken the turn's named lock.
    if (turnPending_ && !outer_)
        locks_ << lockName(*connection_, TurnName);
    releaseLocks();
}

DocumentSave *DocumentSave::current(Connection &connection)
{
    return running().value(&connection, nullptr);
}

void DocumentSave::lockNumbering(const QString &sequence)
{
    // Locks belong to the transaction, which the outermost save holds.
    if (outer_) {
        outer_->lockNumbering(sequence);
        return;
    }
    // Every save's locks follow its turn, in one order everywhere.
    if (turnPending_)
        throw std::logic_error("a save takes its turn before any other lock");
    const QString name = lockName(*connection_, sequence);
    if (locks_.contains(name))
        return;
    const DbValue got = connection_->scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(name) + QStringLiteral(", 30)"));
    if (got.toInt() != 1)
        refuseWithoutTurn(false);
    locks_ << name;
}

void DocumentSave::refuseWithoutTurn(bool turn)
{
    // The year's turn is held for the few milliseconds of a save, and the saves
    // waiting for it are served in turn: a wait this long means another
    // workstation is stuck or running something long.
    throw TurnRefused(DbError::GeneralFailure,
                  turn ? QStringLiteral("Another workstation is saving a document of this year. Please try again "
                                        "in a moment.")
                       : QStringLiteral("Another workstation is still saving a document of the same series. Please "
                                        "try again in a moment."));
}

QString DocumentSave::turnExpression() const
{
    if (!turnPending_)
        return QStringLiteral("1");
    return QStringLiteral("GET_LOCK(") + SqlText::quote(lockName(*connection_, TurnName)) + u','
           + QString::number(turnWaitSeconds()) + u')';
}

ResultData DocumentSave::fetchTakingTurn(const QString &sql)
{
    if (!turnPending_)
        return connection_->fetch(sql);
    // The turn is taken by the statements that take it at a save's start, in
    // the call that opens the transaction; the read then runs with the turn held.
    const QString expression = turnExpression();
    takeTurn();
    return connection_->fetch(QString(sql).replace(expression, QStringLiteral("1")));
}

void DocumentSave::turnTaken(const DbValue &answer)
{
    if (!turnPending_)
        return;
    turnPending_ = false;
    if (answer.toInt() != 1)
        refuseWithoutTurn(true);
    const QString name = lockName(*connection_, TurnName);
    if (!locks_.contains(name))
        locks_ << name;
}

void DocumentSave::commit()
{
    // A body that never read with the turn wrote without it: nothing of it stays.
    if (turnPending_)
        throw std::logic_error("a save that takes its turn with its first read committed without reading");
    committed_ = true;
    // The locks are released in the call that commits, when this commit is the
    // one the server hears; when the commit fails they are released on their own
    // as the save ends.
    if (connection_->transactionDepth() == 1) {
        QStringList releases;
        for (const QString &name : std::as_const(locks_))
            releases << releaseStatement(name);
        releases << withCommit_;
        connection_->commitTrans(releases.join(QStringLiteral(";\n")));
        locks_.clear();
    } else {
        connection_->commitTrans();
        releaseLocks();
        for (const QString &statement : std::as_const(withCommit_))
            connection_->execute(statement);
    }
    withCommit_.clear();
    if (outer_) {
        for (auto &action : afterCommit_)
            outer_->afterCommit(std::move(action));
        afterCommit_.clear();
        return;
    }
    const auto actions = std::move(afterCommit_);
    afterCommit_.clear();
    for (const auto &action : actions)
        action();
}

void DocumentSave::afterCommit(std::function<void()> action)
{
    afterCommit_.push_back(std::move(action));
}

void DocumentSave::withCommit(const QString &statement)
{
    if (outer_)
        outer_->withCommit(statement);
    else
        withCommit_ << statement;
}

void DocumentSave::releaseLocks()
{
    for (const QString &name : std::as_const(locks_)) {
        try {
            connection_->execute(releaseStatement(name));
        } catch (...) {
            // A lost connection releases its locks with it.
        }
    }
    locks_.clear();
}

ResultData fetchWaitingInLine(Connection &connection, const QString &lockingRead, const QString &refusal)
{
    try {
        return waitTelling([&](int seconds) {
            return connection.fetch(lockingRead
                                    + (seconds <= 0 ? QStringLiteral(" NOWAIT") : QStringLiteral(" WAIT ") + QString::number(seconds)));
        });
    } catch (const DbError &e) {
        if (waitRanOut(e))
            throw TurnRefused(DbError::GeneralFailure, refusal);
        throw;
    }
}

namespace {

// A Cancel that left the edit or the Add while the save pressed before it is
// still not known: the entry is over, but what its save stored (or not) is found
// out once the server is back, and the operator hears it then. What the entry
// held is let go as in any Cancel while the server is away; what that costs is
// said only for the case that nothing went in.
QString cancelledNotKnownWords(Doing doing, const ConnectionLoss *loss, const QString &notReached)
{
    QString words = QStringLiteral(
        "The connection to the database server was lost as the entry was cancelled. The changes it was saving when "
        "the connection was lost may have gone in: whether they were saved is found out once the server is back, and "
        "you are told then. Do not enter them again before.");
    if (loss && loss->holdTaken)
        words += QStringLiteral(" Another workstation has taken the record for Edit meanwhile.");
    else if (doing == Doing::CancellingAddReserved)
        words += QStringLiteral(" If they were not saved, the row the entry had reserved is cleared away when the "
                                "window is next opened.");
    else if (doing == Doing::CancellingTakenOut)
        words += QStringLiteral(" If they were not saved, the voucher goes back into its ledgers when the window is "
                                "next opened.");
    return words + notReached;
}

}  // namespace

QString lostConnectionWords(Doing doing, const DbError &lost)
{
    const ConnectionLoss *loss = lost.loss();
    const QString lostHere = QStringLiteral("The connection to the database server was lost");
    // Nothing was done at all: an earlier unit of work turned out to have gone in.
    if (loss && loss->earlierUnitWentIn)
        return connectionLostMessage(*loss);
    // Each doing's words end alike when the session could not be made again.
    const QString notReached = notReachedWords(loss);
    // A Cancel that left the entry: what its save did is still to be found out.
    const bool leftEntry = doing == Doing::LettingGo || doing == Doing::CancellingAdd
                           || doing == Doing::CancellingAddReserved || doing == Doing::CancellingTakenOut;
    if (leftEntry && CancelOfSaveNotKnown::on())
        return cancelledNotKnownWords(doing, loss, notReached);
    // A unit of work whose commit was cut may or may not have gone in: the words
    // for each, both ending alike when the session could not be made again.
    const bool commitCut = loss && loss->cut == ConnectionLoss::Cut::Commit;
    const auto told = [&](const QString &atCommit, const QString &notDone) -> QString {
        return lostHere + (commitCut ? atCommit : notDone) + notReached;
    };
    switch (doing) {
    case Doing::Working:
        break;
    case Doing::Saving:
        // The checks of a save read before its unit of work begins: a step cut
        // there is a save not saved all the same, told in the same words.
        if (loss && loss->cut == ConnectionLoss::Cut::Step) {
            ConnectionLoss asWork = *loss;
            asWork.cut = ConnectionLoss::Cut::Work;
            return connectionLostMessage(asWork);
        }
        break;
    case Doing::Deleting:
        // A delete is one unit of work: cut before its commit, nothing of it went.
        // Without a mark to read, whether it went is never found out.
        return told(loss && loss->unmarked
                        ? QStringLiteral(" as the delete was being saved, and whether it was deleted cannot be found "
                                         "out: look whether it is still there before you delete it again.")
                        : QStringLiteral(" as the delete was being saved, and whether it was deleted is not known yet: "
                                         "it is found out before anything else is saved."),
                    QStringLiteral(", so nothing was deleted. It can be deleted again."));
    case Doing::Opening:
        // Nothing the operator typed is at stake: the window is simply not there.
        return lostHere + QStringLiteral(", so the window was not opened. It can be opened again.") + notReached;
    case Doing::Cancelling:
        // The put-back is one unit of work: undone as a whole, the edit stays as
        // it was, and pressing Cancel again puts back whatever was not.
        return told(QStringLiteral(" as Cancel was being done, so it is not known whether it was done; the edit is "
                                   "still open. Please press Cancel again."),
                    QStringLiteral(", so Cancel was not done: nothing was changed, and the edit is still open. Please "
                                   "press Cancel again."));
    case Doing::LettingGo: {
        // The edit is left whatever the cut: its server lock goes, and a flag left
        // behind reads as a stopped workstation's, which the next Edit takes over.
        // Free is said only where the session was made again and the hold's check
        // found no other workstation's take meanwhile.
        const QString cancelled = lostHere + QStringLiteral(" as the edit was cancelled: nothing of it was saved");
        if (loss && loss->holdTaken)
            return cancelled + QStringLiteral(". Another workstation has taken the record for Edit meanwhile.");
        if (!notReached.isEmpty())
            return cancelled + u'.' + notReached;
        return cancelled + QStringLiteral(", and the record is free to be opened for Edit again.");
    }
    case Doing::CancellingAdd:
    case Doing::CancellingAddReserved:
        // The Add is over whichever statement the cut met: Save was never
        // pressed, and what the Add reserved was put back on the session made
        // again, or is left to the sweep of the window's next opening, which
        // clears a reservation no workstation holds.
        return lostHere + QStringLiteral(" as the entry was cancelled: nothing of it was saved")
               + (doing == Doing::CancellingAddReserved
                      ? QStringLiteral(", and the row it had reserved is cleared away when the window is next opened.")
                      : QStringLiteral("."))
               + notReached;
    case Doing::CancellingTakenOut:
        // Its hold was given up: a session made later does not take it back, and
        // the next workstation to edit it or open the window puts it back, as it
        // puts back a stopped workstation's edit.
        return lostHere + QStringLiteral(" as the edit was cancelled: nothing of it was saved, and it goes back into "
                                         "its ledgers when the window is next opened.")
               + notReached;
    case Doing::Leaving:
        return told(QStringLiteral(" as the window was being left, so it is not known whether that was done. Please "
                                   "press Exit again."),
                    QStringLiteral(", so the window was not left: nothing was changed. Please press Exit again."));
    case Doing::LettingRowsGo:
        return told(QStringLiteral(" as the rows shown were being let go, so it is not known whether they were. They "
                                   "are let go when another code is taken or the window is left."),
                    QStringLiteral(", so the rows shown were not let go: nothing was changed, and they stay this "
                                   "window's until another code is taken or the window is left."));
    case Doing::LeavingBox:
        // The box's check (or its Enter) is a step of its own: nothing the
        // operator typed went anywhere, and the box is where it was.
        return told(QStringLiteral(" as the box was being left, so it is not known whether what it does then was done; "
                                   "the focus stays in it. Please go on from the box again."),
                    QStringLiteral(" as the box was being left, so the focus stays in it and nothing was changed. "
                                   "Please go on from the box again."));
    case Doing::ShowingReport:
        // A report writes nothing the operator keeps: whatever it had read goes,
        // and reading it again on the new session is all it takes.
        return QStringLiteral("The connection to the database server was lost while the report was being prepared, so "
                              "it is not shown. Please show the report again.");
    case Doing::Running:
        // A run's units of work are each whole or not at all, and a run works
        // from what is stored when it starts: run again, it takes up what this
        // one left. Nothing of it is to be typed again.
        return QStringLiteral("The connection to the database server was lost, so the run stopped. It can be run "
                              "again.");
    }
    return lost.description();
}

QString storedAlreadyWords()
{
    return QStringLiteral("What you were saving is stored already: the save before, whose outcome could not be found "
                          "out, went in. Nothing was saved again: look at what is stored, and Cancel this entry.");
}

std::optional<QString> toldFailure(const std::exception &failure, Doing doing)
{
    // A duplicate key met by a save pressed again over one never to be found
    // out: the key is the one this entry reserved, stored by the save before.
    if (const auto *e = dynamic_cast<const DbError *>(&failure); e && SaveAgainOverUnknown::on() && e->isDuplicateKey())
        return storedAlreadyWords();
    if (const auto *refused = dynamic_cast<const DocumentRefused *>(&failure))
        return refused->message();
    if (const auto *turn = dynamic_cast<const TurnRefused *>(&failure))
        return turn->description();
    if (const auto *e = dynamic_cast<const DbError *>(&failure); e && e->isConnectionLost())
        return lostConnectionWords(doing, *e);
    if (const auto *e = dynamic_cast<const DbError *>(&failure))
        return e->refusedValueWords();
    return std::nullopt;
}

QString failureWords(const std::exception &failure, Doing doing)
{
    if (const std::optional<QString> told = toldFailure(failure, doing))
        return *told;
    if (const auto *e = dynamic_cast<const DbError *>(&failure))
        return e->description();
    return QString::fromLocal8Bit(failure.what());
}

void tellFailure(const std::exception &failure, const QString &seriousError, Doing doing)
{
    if (const std::optional<QString> told = toldFailure(failure, doing))
        msgBox(*told, Msg::Information);
    else
        msgBox(seriousError, Msg::Critical);
}

namespace {

thread_local FoundAtOnce *pressFoundAtOnce = nullptr;

}  // namespace

FoundAtOnce::FoundAtOnce() : outer_(std::exchange(pressFoundAtOnce, this)) {}

FoundAtOnce::~FoundAtOnce()
{
    pressFoundAtOnce = outer_;
}

QString FoundAtOnce::deletedWords()
{
    return QStringLiteral("The connection to the database server was lost as the delete was being saved. It has been "
                          "made again, and it was deleted.");
}

bool FoundAtOnce::toldDeleted() const
{
    if (found_)
        msgBox(deletedWords(), Msg::Information);
    return found_;
}

bool FoundAtOnce::note()
{
    if (!pressFoundAtOnce)
        return false;
    pressFoundAtOnce->found_ = true;
    return true;
}

QString unitOutcomeWords(const std::exception &failure, const QString &notDone, const QString &unknown)
{
    // Refused for an earlier unit found gone in, nothing of this one was tried:
    // the failure's own words (found saved, nothing done this time) stand alone.
    if (earlierUnitFoundIn(failure))
        return QString();
    // Refused for an earlier unit still not known, this one never ran: its words
    // are those of a unit that did not go in, never that it may have.
    if (earlierUnitNotKnown(failure))
        return notDone;
    const auto *e = dynamic_cast<const DbError *>(&failure);
    return e && commitOutcomeUnknown(*e) ? unknown : notDone;
}

void runDocumentSave(Connection &connection, const std::function<void(DocumentSave &)> &body, DocumentSave::Turn turn)
{
    for (int attempt = 1;; ++attempt) {
        try {
            DocumentSave save(connection, turn);
            body(save);
            save.commit();
            return;
        } catch (const DbError &e) {
            if (!e.isRetryable() || attempt >= 3 || connection.transactionDepth() > 0)
                throw;
            // A writer outside the saves (a lock reset, a master window) won this
            // time; the whole save was rolled back and runs again.
            QThread::msleep(20 * attempt);
        }
    }
}
