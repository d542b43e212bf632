#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// What a lost connection cost, as the connection that met it tells: what the end
// of the session cut (a single step, a unit of work before its commit, or the
// commit itself), whether the session has been made again (reopenFailure null)
// or why it could not be yet, and whether every record this workstation had open
// for Edit came back with the new session. The words for the operator are made
// from it by what was being done.
struct ConnectionLoss {
    enum class Cut { Step, Work, Commit };
    Cut cut = Cut::Step;
    QString reopenFailure;
    bool holdsKept = false;
    // The hold the cut step was giving up came back lost to its check: another
    // workstation took the record meanwhile. Told by whoever gave the hold up.
    bool holdTaken = false;
    // The session could not be made again because this workstation's earlier
    // session still holds what it had and could not be ended yet.
    bool formerSessionLives = false;
    // Nothing was done: a unit of work whose commit an earlier loss cut turned
    // out, once the server could be reached, to have gone in.
    bool earlierUnitWentIn = false;
    // The cut met the unit's commit itself (every step before it done): with cut
    // Work, the session made again found that it did not go in.
    bool atCommit = false;
    // With cut Commit: no mark of the unit can be read (its database not yet
    // brought up to date by "Update Database", or its mark unreadable), so
    // whether it went in is never found out: it may or may not have, and the
    // operator looks at what is stored before entering it again.
    bool unmarked = false;
    // With earlierUnitWentIn: the unit found was not the one the refused press
    // goes on from (another window's save): what the press was saving was not
    // saved, and is to be saved again.
    bool ownWorkNotSaved = false;
    // The unit of work whose commit was cut (cut Commit: not known yet, or never
    // to be known where unmarked) or was found gone in (earlierUnitWentIn), by a
    // name of its connection's own: what a window keeps of its save to know it
    // again when it is found out (Connection::findOutCutUnit). Empty for any
    // other loss.
    QString unit;
};

// An error reported by the database server, the ODBC driver or the data layer.
//
// Carries what a handler needs to tell the operator what went wrong (description),
// and what code needs to decide what to do next: the server's native error number
// (1062 duplicate key, 1213 deadlock ...), the SQLSTATE, and the error number the
// windows compare against (the provider's numbers: a refused command, a row that
// cannot be located for updating, a lost connection).
class DbError : public std::runtime_error {
public:
    // Error numbers as the windows test them.
    static constexpr long GeneralFailure = -2147467259;       // 80004005
    static constexpr long CommandError = -2147217900;         // 80040E14: the server refused the statement
    static constexpr long RowCannotBeLocated = -2147217864;   // 80040E38: optimistic update conflict
    static constexpr long IntegrityViolation = -2147217873;   // 80040E2F
    static constexpr long NoSuchTable = -2147217865;          // 80040E37: the statement names a missing table
    static constexpr long OperationNotAllowed = 3219;         // operation not allowed in this context
    static constexpr long ItemNotFound = 3265;                // no field of that name

    DbError(long number, const QString &description, const QString &sqlState = QString(),
            int nativeCode = 0, const QString &statement = QString());

    long number() const { return number_; }
    const QString &description() const { return description_; }
    const QString &sqlState() const { return sqlState_; }
    int nativeCode() const { return nativeCode_; }
    // The statement that failed, for logs a developer reads; never shown as is.
    const QString &statement() const { return statement_; }

    // The server went away or could not be reached: the connection is unusable.
    bool isConnectionLost() const;
    // What the lost connection cost, where the connection told it (else null).
    const ConnectionLoss *loss() const { return loss_ ? &*loss_ : nullptr; }
    void setLoss(const ConnectionLoss &loss) { loss_ = loss; }
    // A value the server would not keep (a number too large for its column, a
    // text too long, a value of the wrong kind), told in words that name the
    // column, so that bad input never reaches the operator in the driver's words;
    // none for any other failure.
    std::optional<QString> refusedValueWords() const;
    // What the operator is told of the failure: a refused value in the words
    // above, else the description.
    QString words() const { return refusedValueWords().value_or(description_); }
    // A row with a key another row has already (1062).
    bool isDuplicateKey() const
    {
        return nativeCode_ == 1062 || description_.contains(QLatin1String("Duplicate entry"));
    }
    // A deadlock or lock wait timeout: the whole transaction may be tried again.
    bool isRetryable() const { return nativeCode_ == 1213 || nativeCode_ == 1205; }

private:
    long number_;
    QString description_;
    QString sqlState_;
    int nativeCode_;
    QString statement_;
    std::optional<ConnectionLoss> loss_;
};
