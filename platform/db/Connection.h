#pragma once

#include "platform/db/DbError.h"
#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Recordset;

// How the data layer describes one column of a result.
struct FieldInfo {
    QString name;            // as the statement names it
    int type = 200;          // the field-type number the windows test (3 integer, 131 decimal ...)
    int definedSize = 0;     // characters of a text column, digits of a number
    int precision = 0;
    int numericScale = 0;
    bool nullable = true;
    bool autoIncrement = false;
    // Where the column comes from, asked only by a fetch WithBase: the database of
    // its table, the table and the column.
    QString baseCatalog;
    QString baseTable;
    QString baseColumn;
};

// The position of the column of that name, the name taken without regard to
// case; -1 when the result has none.
int fieldIndex(const std::vector<FieldInfo> &fields, const QString &name);

// The rows of one result, fully fetched, every value exact text or Null.
struct ResultData {
    std::vector<FieldInfo> fields;
    std::vector<std::vector<DbValue>> rows;
};

// One cell of a row as it is read: the server's text in UTF-8, or Null. The bytes
// are valid only during the call that hands them over.
struct CellBytes {
    const char *data = nullptr;
    qsizetype size = 0;
    bool null = true;
};

// A BIT column arrives as raw bytes: set (1) when any byte is neither zero nor "0".
bool bitIsSet(const CellBytes &cell);

// Takes a query's rows one by one as they are read, so a caller that keeps the
// values in a form of its own needs no copy of the whole result in between.
class RowReceiver {
public:
    virtual ~RowReceiver() = default;
    // The result's columns, before its first row, and how many rows the driver
    // says are coming (0 when it does not say: room to make, not a promise).
    // Called again when the reading starts over: the rows received until then
    // are to be dropped.
    virtual void begin(const std::vector<FieldInfo> &fields, size_t expectedRows) = 0;
    // One cell per column.
    virtual void row(const CellBytes *cells) = 0;
};

// A connection to the database server over ODBC.
//
// Opened from the system's connection-string form (see ConnectionString). Every
// failure throws DbError: a refused statement, a lost server, a conflict. Used by
// one thread at a time; a workstation's windows share it for the whole run.
//
// When the server session ends under it (the server restarted, the network
// dropped), in whatever form the driver tells it, the step that found it fails
// with an error that says so (isConnectionLost) and the connection opens its
// session again as open() made it: the same server and database, the same
// opening statement (SQL mode, isolation). A transaction that was open goes with
// its session: every later statement of it fails and its commit too, so that no
// part of it is ever written on the new session as if it were the whole; the
// session is made again when it ends. Temporary tables of the old session are
// gone. Of the server locks it held, those kept as holds (keepHold) are taken
// again on the new session before anything else runs on it, each only when it is
// still free and what it guards reads as it did when it was kept, or does once its
// mark is written again where a reset cleared it and no take was counted
// (keepHold's markAgainSql); any other is lost (holdLost), and whoever goes by it
// must not write as if it still held it.
// A session that ends while they are being taken back takes those already taken
// with it: the taking back starts again on the session made after it. Only that
// check counts a hold lost: while the sessions made keep ending before it is done,
// the holds wait, neither held nor lost, and the connection counts as not made
// again, so nothing runs until a session has them back or has found them lost.
//
// A session that ends inside a transaction is made again at once, so that the
// failure can tell whether the holds came back with it (then pressing Save again
// is safe); the transaction stays failed to its end, every statement of it
// refused, and nothing of it runs on the new session.
//
// Every session carries a server lock named by a token of the connection's own
// (made at open). A network that drops without the server noticing leaves the
// old session alive on the server, holding this workstation's locks and maybe an
// open transaction: the new session finds it by that lock, ends it and waits for
// it to go before anything else, so the edits, turns and run locks it held come
// back here and nobody waits for a session nobody will use again. Where it
// cannot be ended yet, the connection counts as not made again, and the words say
// that this workstation's earlier connection still holds what it had.
//
// A unit of work that wrote leaves a mark of its own in the database it works
// on (UnitMark: the connection's token and the unit's number, and the unit's
// note: the key of the record it added), written in its transaction and sent
// with its commit. When the session ends as the commit goes out, the session
// made again reads the mark: the unit went in (the commit returns as a commit
// does), or it did not (its failure says that nothing was saved). While the
// server cannot be reached that is not known yet; the connection keeps asking,
// and the next unit of work is not run before it is known. Where no mark can be
// read (a database "Update Database" has not brought up to date has no mark
// table) it is never known: the failure says it may or may not have gone in.
// Whether the database has the mark table is read with every session made; a
// unit sent with its mark to a database found without it never reached its
// commit, and is found not in.
//
// A call that waits for the server longer than a quiet bound is looked into
// (SessionWatch): over a network gone silent it fails as a lost connection
// within a bound, while a long statement the server is running is waited for.
class Connection {
public:
    // What the end of a session cut, for the message that tells it.
    using Cut = ConnectionLoss::Cut;

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const QString &connectionString);
    void close();
    // Exchanges the two server sessions with their database and transaction state;
    // the statement log and hook stay with each object. A new connection is made ready on the side and takes the place of
    // the one in use only when everything on it went right.
    void swap(Connection &other) noexcept;
    bool isOpen() const;
    // The database named when the connection was opened (empty for the bare server).
    const QString &databaseName() const { return database_; }
    // The server's number of the session in use (CONNECTION_ID()), 0 when none.
    long long serverSession() const { return sessionId_; }

    // Runs one or several statements (separated by ";") and answers the rows they
    // changed (UPDATE counts the rows it matched).
    long long execute(const QString &sql);
    // Runs several statements in one call (separated by ";") and answers the rows
    // each one changed, in order (an UPDATE counts the rows it matched).
    std::vector<long long> executeEach(const QString &sql);
    // What a fetch asks the driver of each column: its name and type, or also the
    // table and column it comes from, which only a recordset that writes rows back
    // needs (three more calls to the driver per column).
    enum class Columns { NamesAndTypes, WithBase };
    // Runs a query and fetches every row. Further results of the text are drained.
    ResultData fetch(const QString &sql, Columns columns = Columns::NamesAndTypes);
    // As fetch, handing each row to the receiver as it is read.
    void fetchInto(const QString &sql, RowReceiver &receiver, Columns columns = Columns::NamesAndTypes);
    Recordset openRecordset(const QString &sql);
    // The first column of the first row, Null when there is no row.
    DbValue scalar(const QString &sql);
    // "select last_insert_id()" of this connection.
    long long lastInsertId();

    // Transactions. begin/commit/rollback nest: only the outermost pair reaches the
    // server; a rollback inside makes the outermost commit roll back too and throw.
    // Use the Transaction guard rather than these.
    // The server hears of a transaction with its first statement that is more than
    // a plain read; the commit and what thenRun holds (statements to run once it
    // has gone through, such as a lock's release) go in one call. thenRun is not
    // run when the commit fails or rolls back.
    void beginTrans();
    // A transaction whose plain reads all see the database as it stood when it
    // began, whatever other sessions commit meanwhile, and lock nothing: for a long
    // read whose figures must add up while others save (a report). It begins on
    // the server at once and cannot join a transaction already open; it ends as
    // any other. A statement that writes inside it reads what it writes from as
    // it is now (and locks it), not from the snapshot.
    void beginSnapshot();
    void commitTrans(const QString &thenRun = QString());
    void rollbackTrans();
    int transactionDepth() const { return depth_; }

    // The statement log: every statement sent while it is on, in order. Tests read it
    // to see exactly what a routine sends.
    void setStatementLogging(bool on) { logging_ = on; }
    bool statementLogging() const { return logging_; }
    const QStringList &statementLog() const { return log_; }
    void clearStatementLog() { log_.clear(); }

    // The primary-key columns of a table (cached), for updatable recordsets.
    QStringList primaryKeyOf(const QString &database, const QString &table);

    // A server lock this session holds for the workstation (an edit's hold on a
    // row, a named lock), given as the SQL expression of its name, and the query
    // whose rows show what the lock guards (the held row with its flag, say). The
    // rows are read now and kept as a fingerprint, which a new session compares
    // before it takes the lock again: rows that read otherwise were taken or
    // changed by another workstation meanwhile. Keeping it again reads the rows
    // afresh (after this workstation's own writes to them), except that a hold
    // marked lost stays lost, whatever is kept under its name, until it is dropped:
    // whoever kept it (a window of the workstation) must never write by it.
    // `takesSql`, where given, reads the count of the lock's takes alone (every take
    // by any workstation adds to it): after a unit of work of this workstation whose
    // commit was cut is found to have gone in, the guarded rows it wrote itself
    // are no take, while a count moved is.
    //
    // `markAgainSql`, where given, writes the hold's mark again (a row's edit flag,
    // say) where it was cleared while the session was away: a reset that frees
    // what stopped workstations left marked frees this one's too, since its lock
    // was free meanwhile, and that is no take. The new session writes it when the
    // lock is free and no take was counted meanwhile (the count of takes reads as
    // kept; without a count, the keeper's word that nobody but this workstation
    // ever takes the lock), and keeps the hold where what it guards then reads as
    // it did; the mark and the check are one transaction, undone where it does not.
    void keepHold(const QString &lockSql, const QString &guardedSql, const QString &takesSql = QString(),
                  const QString &markAgainSql = QString());
    // The hold is given up (its lock freed or about to be): no longer taken again.
    void dropHold(const QString &lockSql);
    // True when the session that held it ended and the new one could not take it
    // back: another workstation holds the lock, or what it guards has changed.
    bool holdLost(const QString &lockSql) const;
    // True for a hold lost though nobody took it: its lock was free and no take was
    // counted meanwhile, but what it guards did not read as kept, also with its mark
    // written again (or it has none to write): changed otherwise while it was free.
    bool holdLostUntaken(const QString &lockSql) const;
    // True while the hold is kept (taken back, pending or lost alike), until it is
    // dropped.
    bool keepsHold(const QString &lockSql) const { return holds_.contains(lockSql); }
    // Every hold given up at once (the session's server locks all freed).
    void forgetHolds() { holds_.clear(); }

    // Called before each statement is sent (after logging); a test can throw from it
    // to stand for a failure at exactly that point.
    void setBeforeStatementHook(std::function<void(const QString &)> hook) { hook_ = std::move(hook); }

    // The words a lost connection's failure carries, where the program words what
    // is being done at that moment its own way; without them (or where they give
    // none) connectionLostMessage's.
    using LossWords = std::function<QString(const ConnectionLoss &loss)>;
    static void setLossWords(LossWords words);
    // How many failures of any connection have told a lost connection since the
    // program started, and the last one's loss: a step that caught such a failure
    // itself is still known to have met one.
    static quint64 lossesTold();
    static ConnectionLoss lastLoss();
    // The units of work losses told of by name (ConnectionLoss::unit), each with
    // the count of losses told when it was told (0: none yet): the last told as
    // not known (its own commit cut, or a later unit refused before it ran for
    // it), the last whose own commit was cut and left not known (and whether it
    // left no mark to be read, so that it is never known), and the last found
    // gone in (a later unit refused for it). Kept apart from the last loss, which
    // a step after them (a lock's release on the way out) may well have told.
    struct UnitsTold {
        quint64 unknownAt = 0;
        QString unknown;
        bool unknownUnmarked = false;
        quint64 cutAt = 0;
        QString cut;
        bool cutUnmarked = false;
        quint64 foundAt = 0;
        QString found;
    };
    static UnitsTold unitsTold();
    // Told when a unit of work whose commit a lost connection cut is found, on the
    // session made again, to have gone in whole: the commit then returns as a
    // commit does, and the operator may hear that it was saved after all.
    static void setSavedAfterCutTeller(std::function<void()> teller);
    // What became of a unit of work whose commit a lost connection cut and which
    // was told as not known yet, named as its loss names it (ConnectionLoss::unit),
    // as far as this connection knows: not known yet, gone in, not in, or never
    // to be known (no mark of it could be read).
    enum class CutOutcome { NotKnown, WentIn, NotIn, CannotBeKnown };
    // Found out now where it is still pending and the server can be reached (the
    // session made again for it, outside a unit of work). A unit found gone in is
    // taken as told by whoever asks: no later unit of work is refused for it. A
    // name of no unit of this connection's is not known.
    CutOutcome findOutCutUnit(const QString &unit);
    // The same as far as it is known now, without asking the server.
    CutOutcome cutUnitOutcome(const QString &unit);
    // The entry the unit of that name was saved from ended (its window's Cancel),
    // or the window that kept it was left, while the unit is still not known: it
    // is found out all the same once the server can be reached, but no later
    // unit of work is refused for it (the entry that could have stored it twice
    // is over). It goes into the workstation's register of units let go
    // (LetGoRegister), which outlives the connection being made again and, where
    // the program keeps it in a file, the program's end; what became of it is
    // told once, by the let-go teller with `what` (the window it was saved from)
    // and whether it was a delete, at the first opportunity that finds it known:
    // a statement outside a unit of work or a unit of work on any connection to
    // its database, or tellLetGo. A unit never to be known, or no unit of a
    // connection of this process still pending, lets nothing go.
    static void letGoCutUnit(const QString &unit, const QString &what, bool deleting = false);
    static void setLetGoTeller(std::function<void(const QString &what, bool deleting, CutOutcome outcome)> teller);
    // Finds out now what became of the units let go on this connection's
    // database (by this connection or by any before it, in this run or an
    // earlier one) and tells each once known; outside a unit of work only.
    // `makeSessionAgain`: a session lost is made again for it (else only a
    // session in use is asked). Nothing is thrown: what cannot be found out now
    // is tried again at the next opportunity.
    void tellLetGo(bool makeSessionAgain);
    // Whether any unit let go is still to be told (of any database).
    static bool anyLetGo();
    // A note the unit of work now open leaves with its mark: the key of the
    // record it added. Found gone in after its commit was cut, the unit hands it
    // to whoever goes on from it (cutUnitNote), who shows that record rather
    // than the newest, which another workstation may have added meanwhile. The
    // last note given in the unit stands; a unit that gives none leaves none.
    // Ignored outside a unit of work.
    void noteUnit(const QString &note);
    // The note the unit of that name, found gone in, left with its mark; empty
    // where it left none or is not known to have gone in. For a unit never to be
    // known (no mark to read), the note it gave as it ran: the record its Add
    // added, where its commit went in.
    QString cutUnitNote(const QString &unit) const;
    // For the length of a window's press that writes: the unit of work the
    // window kept as left not known (by its loss's name; empty: none), which the
    // press goes on from. A unit of work the press runs that is refused for
    // another unit found gone in (another window's save) is told as the press's
    // own work not saved (ConnectionLoss::ownWorkNotSaved). Nests; one thread's
    // presses are its own.
    class PressScope {
    public:
        explicit PressScope(const QString &keptUnit);
        ~PressScope();
        PressScope(const PressScope &) = delete;
        PressScope &operator=(const PressScope &) = delete;

    private:
        bool wasOn_;
        QString was_;
    };
    // How long a unit of work whose commit was cut waits for the server, to find
    // out whether it went in, before it is told as not known yet (tests shorten it;
    // answers the seconds it replaces).
    static int setOutcomeWaitSeconds(int seconds);
    // How long a new session waits for this workstation's earlier session, which it
    // has ended, to go (tests shorten it; answers the seconds it replaces).
    static int setFormerSessionWaitSeconds(int seconds);
    // The mark table's name in every database a unit of work may run on.
    static constexpr const char *MarkTable = "UnitMark";

private:
    struct Handles;
    void ensureOpen() const;
    void noteStatement(const QString &sql);
    void endTransaction(bool commit, const QString &thenRun = QString());
    // A read that takes no lock and changes nothing: it needs no open transaction.
    static bool plainRead(const QString &sql);
    void openOnServer();
    // What opens a transaction on the server: the session leaves autocommit, so
    // that whatever runs until the end is one unit, as the driver would do it.
    static constexpr const char *OpenTransaction = "SET autocommit=0";

    // The step's failure as thrown: a lost session told as such (and made again
    // when no transaction is open), any other failure as the driver gave it.
    DbError failure(const DbError &e, Cut cut = Cut::Step);
    DbError failure(short handleType, void *handle, const QString &sql, Cut cut = Cut::Step);
    // Before a statement: a session lost earlier is made again, or the statement
    // fails when a transaction went with it.
    void ensureSession();
    // A new session as the connection string says, with the kept holds taken back;
    // empty, or why it could not be made.
    QString reopen();
    // The new session alone, nothing run on it yet but its token taken (an earlier
    // session of this connection still alive ended first); empty, or why it could
    // not be made.
    QString connectAgain();
    // On a session just made: its number read and the connection's token taken,
    // the earlier session that still holds it ended first, and what the database
    // keeps of the units' marks read. Empty, or why not.
    QString claimSession(void *dbc);
    // The unit let go (letGoCutUnit) that this connection's cut unit is, once it
    // is known: told once by the let-go teller, and settled.
    void tellLetGoIfKnown();
    // The units let go on this connection's database by other connections (or
    // by this one, no longer its cut unit), found out by their marks on the
    // session in use, each once the session that ran it has ended; told once.
    void tellRegisteredLetGo();
    // The register's key of this connection's database (LetGoRegister::databaseKey).
    QString letGoKey() const;
    // Whether a unit of work whose commit was cut went in (and its note), read on
    // the session just made; left unknown when the session goes again, and never
    // to be known when the mark cannot be read.
    void findCutUnit();
    // The end of a unit of work cut as its commit went out: answers normally when
    // it went in (what was to run after the commit run on the new session), else
    // throws the loss that tells what became of it. Unmarked, it is never known.
    // `note`: the note the unit gave, kept where no mark can be read, for
    // whoever asks of it (cutUnitNote) before saving it again.
    void commitCut(const QString &thenRun, bool marked, const QString &note);
    // True when the failure tells that the session has ended.
    bool sessionGone(const DbError &e) const;
    // True when the session's socket has ended; asked of the system, never of the
    // server, where the socket is known.
    bool sessionEnded() const;
    // The session just claimed becomes the connection's (0: none, the connection
    // closed); the heartbeat is told of the connection's token as its first
    // session is made and as it closes.
    void adoptSession(long long session);
    // A loss as told now: what was cut, how the session making went.
    ConnectionLoss lossOf(Cut cut, const QString &reopenFailure) const;
    void *newStatement(const QString &sql);
    // A statement's run, and the step to its next result, each under the watch
    // that notices a network gone silent (ODBC return codes).
    short runWatched(void *statement, const QString &text);
    short nextResultWatched(void *statement);
    // The failure that tells a lost connection: its words, and the loss itself for
    // words of another kind made from it.
    static DbError lostError(const ConnectionLoss &loss, const QString &state, int nativeCode = 0,
                             const QString &statement = QString());
    // The open transaction went with its session: it is refused to its end, and the
    // session is made again once for it. Answers the loss it is told as.
    const ConnectionLoss &cutUnit();
    // On a session just made: the kept holds taken back, or marked lost by their
    // check; left pending, the connection counted as not made again, when the
    // sessions made keep ending before the check is done.
    void takeBackHolds();
    // The outcome of the last unit of work whose commit was cut; Unreadable: its
    // mark could not be read, so it is never known.
    enum class CutUnit { None, Pending, WentIn, NotIn, Unreadable };
    // A unit of work by its name as a loss gives it: the token and its number.
    QString unitName(quint64 number) const;
    // The unit of work the press now running on this thread goes on from (empty:
    // none); nothing where no press runs (PressScope).
    static std::optional<QString> pressGoesOnFrom();
    // The cut unit's outcome, found on a session made again, taken as told: the
    // unit is no longer pending, and its name stays answerable.
    void settleCutUnit();
    // No kept hold is lost.
    bool everyHoldKept() const;
    QByteArray fingerprint(const QString &guardedSql);

    struct Hold {
        QString guardedSql;
        QByteArray print;
        QString takesSql;
        QByteArray takesPrint;
        QString markAgainSql;
        bool lost = false;
        bool untaken = false;  // lost with no take counted (holdLostUntaken)
    };
    QHash<QString, Hold> holds_;
    bool takingBack_ = false;

    std::unique_ptr<Handles> h_;
    QString connectionString_;
    bool lost_ = false;  // the server session ended; not yet made again
    // The open transaction went with its session: every later statement of it is
    // refused, told as this loss, until it ends.
    bool unitCut_ = false;
    ConnectionLoss unitCutLoss_;
    // The session's identity: the token its server lock is named by, the
    // server's number of it, and its socket (for the watch), -1 where not known.
    QString token_;
    long long sessionId_ = 0;
    int socket_ = -1;
    unsigned long socketIdentity_ = 0;
    // The last session making found this workstation's earlier session still
    // holding the token: it could not be ended yet.
    bool formerLives_ = false;
    // The former session was alive and ended by this connection as the session in
    // use was made: nothing it held could have been taken meanwhile.
    bool formerEnded_ = false;
    // Units of work that wrote leave their number in the mark table; off where
    // the database has no such table yet. Their notes go with it, off where the
    // table has no column for them yet. Read with each session made (claimSession).
    bool marks_ = true;
    bool markNotes_ = true;
    bool wrote_ = false;
    QString unitNote_;
    quint64 unitNumber_ = 0;
    quint64 cutUnitNumber_ = 0;
    CutUnit cutUnit_ = CutUnit::None;
    QString cutUnitNote_;
    // The last cut unit whose outcome was taken as told, by name, what became of
    // it, and the note it left where it went in.
    QString settledUnit_;
    CutOutcome settled_ = CutOutcome::NotKnown;
    QString settledNote_;
    // The units let go are found out from a timer's tellLetGo at most so often
    // where the session has to be made again for them.
    qint64 letGoTriedAt_ = 0;
    // A unit whose commit was cut left no mark to read: what it wrote of the held
    // rows may be this workstation's own, until the holds are next taken back.
    bool unmarkedCut_ = false;
    QString database_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool beginPending_ = false;  // begun here, not yet on the server
    bool begun_ = false;         // the server has the transaction open
    bool logging_ = false;
    QStringList log_;
    QHash<QString, QStringList> keyCache_;
    std::function<void(const QString &)> hook_;
};

// The process's one ODBC environment (an SQLHENV), which every session is made in.
void *odbcEnvironment();

// True when a lost connection cut the commit of a unit of work: its words say so,
// and whether the unit went in is not known.
bool commitOutcomeUnknown(const DbError &failure);

// The connection's own words for a lost connection (a failure's description):
// a step not done, a unit of work not saved (and whether pressing Save again is
// safe), or a commit whose outcome is not known; and, when the session could not
// be made again, serverUnreachableWords.
QString connectionLostMessage(const ConnectionLoss &loss);
// " The server cannot be reached yet (<why>); your next step tries again."
QString serverUnreachableWords(const QString &reopenFailure);
// " This workstation's earlier connection to the server still holds what it had
// open and could not be ended yet; your next step tries again."
QString formerSessionWords();
// How a lost connection's words end where the session could not be made again:
// formerSessionWords where this workstation's earlier session would not end,
// serverUnreachableWords otherwise; nothing where it was made again (or no loss).
QString notReachedWords(const ConnectionLoss *loss);
// A lost connection's failure carrying the loss, in connectionLostMessage's words:
// one met by a step that told nothing of it, for whoever tells it after.
DbError connectionLostError(const ConnectionLoss &loss);

// Holds a transaction on a connection for the length of a scope: rolled back when
// the scope is left without commit() (an exception, an early return). Nests: a
// document save holds one and the shared routines it calls hold their own, which
// join it.
class Transaction {
public:
    // What the transaction's plain reads see: what is committed at each read, or
    // the database at the moment it began (Connection::beginSnapshot).
    enum class Reads { Committed, Snapshot };
    explicit Transaction(Connection &connection, Reads reads = Reads::Committed);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    Connection *connection_;
    bool open_ = true;
};
