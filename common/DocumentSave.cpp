#include "DocumentSave.h"

#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QThread>

#include <stdexcept>

namespace {

QHash<Connection *, DocumentSave *> &running()
{
    static QHash<Connection *, DocumentSave *> saves;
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
    static int seconds = 5;
    return seconds;
}

const QString TurnName = QStringLiteral("posting");

QString releaseStatement(const QString &lockName)
{
    return QStringLiteral("DO RELEASE_LOCK(") + SqlText::quote(lockName) + u')';
}

}  // namespace

void DocumentSave::setTurnWaitSeconds(int seconds)
{
    turnWaitSeconds() = seconds;
}

DocumentSave::DocumentSave(Connection &connection, Turn turn) : connection_(&connection)
{
    outer_ = running().value(connection_, nullptr);
    // Saves of one year take their turn: a save is a few milliseconds of
    // statements, and in turn no two of them can deadlock over the ledgers and
    // items they both post to.
    if (!outer_) {
        if (turn == Turn::AtStart)
            lockNumbering(TurnName);
        else
            turnPending_ = true;
    }
    try {
        connection_->beginTrans();
    } catch (...) {
        releaseLocks();
        throw;
    }
    running().insert(connection_, this);
}

DocumentSave::~DocumentSave()
{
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
    // A first read that failed after taking the turn left it held.
    if (turnPending_)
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
    const bool turn = sequence == TurnName;
    const int wait = turn ? turnWaitSeconds() : 30;
    const DbValue got = connection_->scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(name) + u','
                                            + QString::number(wait) + u')');
    if (got.toInt() != 1)
        refuseWithoutTurn(turn);
    locks_ << name;
}

void DocumentSave::refuseWithoutTurn(bool turn)
{
    // The year's turn is held for the few milliseconds of a save: waiting longer
    // than a few seconds means another workstation is stuck or running something
    // long, and the operator is told at once rather than kept waiting.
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

void DocumentSave::turnTaken(const DbValue &answer)
{
    if (!turnPending_)
        return;
    turnPending_ = false;
    if (answer.toInt() != 1)
        refuseWithoutTurn(true);
    locks_ << lockName(*connection_, TurnName);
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
        connection_->commitTrans(releases.join(QStringLiteral(";\n")));
        locks_.clear();
    } else {
        connection_->commitTrans();
        releaseLocks();
    }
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

std::optional<QString> toldFailure(const std::exception &failure)
{
    if (const auto *refused = dynamic_cast<const DocumentRefused *>(&failure))
        return refused->message();
    if (const auto *turn = dynamic_cast<const TurnRefused *>(&failure))
        return turn->description();
    if (const auto *e = dynamic_cast<const DbError *>(&failure); e && e->isConnectionLost())
        return e->description();
    return std::nullopt;
}

void tellFailure(const std::exception &failure, const QString &seriousError)
{
    if (const std::optional<QString> told = toldFailure(failure))
        msgBox(*told, Msg::Information);
    else
        msgBox(seriousError, Msg::Critical);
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
