#pragma once

#include "common/PendingSave.h"
#include "common/RowEditLock.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"

#include <QHash>
#include <QList>
#include <optional>

class CommandButton;
class Connection;
class EditBox;
class Label;
class LineGrid;
struct LookupRequest;

// The record cycle every master window runs over its table.
//
// A record is shown (Browse) or there is none to show (Empty). Add empties the
// boxes and Edit takes the record's row lock and opens them (Adding, Editing) until
// Save writes the record or Cancel gives the lock back; Delete, View and the paging
// buttons work while browsing. Written here once: the states and which buttons
// each allows, the row lock, the paging, the record count (or the list of records
// beside the record, its current row following the record shown), the rights that
// stand before a command, Esc, the close box refused in an entry Exit may not end,
// what follows a save that failed (the operator is told, the lock of the edit
// is given back and the record shown before is shown again), and a save or delete
// whose commit a lost connection left not known: found gone in at a later press,
// the window goes on as after it (PendingSave), so that no press stores it twice.
//
// A window builds its controls, states its table, buttons and messages in a
// Setup, says whether what was typed may be saved (entryAccepted) and how View
// picks a record, and overrides what its records do otherwise: their defaults,
// a delete guard, a balance moved with the opening, a table not bound through its
// controls' Tags. Defaults are written for a table keyed by Autotrno and shown and
// saved through the controls' Tags (common/RecordForm).
class RecordWindow : public Form {
    Q_OBJECT
public:
    enum class State { Empty, Browse, Adding, Editing };

    State state() const { return state_; }
    // The record on screen: while adding, 0 (or the row reserved for it).
    long shownId() const { return shown_; }
    bool entering() const { return state_ == State::Adding || state_ == State::Editing; }
    // The rows of the list beside the record, for a window that has one.
    const CellArray &listRows() const { return listRows_; }

    // The commands, as their buttons run them.
    void addClick();
    void editClick();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void viewClick();
    void printClick();
    virtual void exitClick();
    void firstClick();
    void previousClick();
    void nextClick();
    void lastClick();
    // Esc: while Exit may be pressed, closes the window (after the window's question,
    // when it asks one).
    void escape();
    // The list's current row moved (as the operator moves it): that row's record is shown.
    void listRowChanged();

protected:
    // The commands, as flags: the rights that guard them and the buttons a state allows.
    enum Command : unsigned {
        Add = 1,
        Edit = 2,
        Save = 4,
        Cancel = 8,
        Delete = 16,
        View = 32,
        Print = 64,
        Exit = 128,
        Paging = 256,
    };
    enum class Move { First = 1, Previous = 2, Next = 3, Last = 4 };  // Move_Record's directions
    // What has just happened, for the record count (or the list) to follow it.
    enum class After { Load, Save, Cancel, Delete, Move, View };

    // A message for the operator (none when text is empty).
    struct Message {
        QString text;
        int style = 0;
        QString title;
    };
    struct Messages {
        // How an error of the server is reported (its own text).
        Message failure{QString(), Msg::Critical, QStringLiteral("Velmor Technology")};
        Message held{RowEditLock::heldMessage(), Msg::Information, QStringLiteral("VELMOR Message")};
        Message gone{QStringLiteral("This record is no longer there: another user deleted it."), Msg::Information,
                     QStringLiteral("VELMOR Message")};
        Message saveFailed{QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! "), Msg::Critical,
                           QString()};
        Message deleteQuestion{QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question,
                               QString()};
        Message deleted{QStringLiteral(" Record Deleted "), Msg::Information, QStringLiteral("Velmor Technology")};
        Message exitQuestion;
    };
    // The window's buttons are found by their names: CmdAdd, CmdEdit, CmdSave,
    // CmdCancel, CmdDelete, CmdView, CmdPrint, CmdExit, CmdFirst, CmdPrev, CmdNext and
    // CmdLast, or BtnAdd ... BtnLast, with BtnList printing.
    struct Setup {
        QString table;
        QString keyColumn = QStringLiteral("autotrno");
        QString filter;  // " Where ..." for the window's own rows of the table
        // The buttons enabled with no record to show, and whether Exit stays open while adding.
        unsigned emptyCommands = Add | Exit;
        bool exitWhileAdding = false;
        // Where Add and Edit put the focus: the first of these that is enabled.
        QList<QWidget *> entryBoxes;
        // The record count ("Total Record: n"), or the place in the list.
        Label *countLabel = nullptr;
        // The count label after the last record was deleted (empty: the count).
        QString emptiedCaption;
        // The list of the records beside the record: the id in its first column.
        LineGrid *list = nullptr;
        QString listQuery;
        // The list after its last record was deleted: no rows (else one blank row).
        bool listEmptiedWithoutRows = false;
        // Cancel of an Add with no record to go back to empties the boxes (else they
        // keep what was typed).
        bool cancelToEmptyClears = true;
        // Cancel of an Add shows no record rather than the one shown before.
        bool cancelledAddShowsNothing = false;
        // FormMode says "ADD" and "EDIT" while adding and editing (the Btn windows'
        // checks and lookups read it).
        bool sharesFormMode = false;
        // Edit and Delete hold the record's row (RowEditLock) by the table and key:
        // its saves and deletes are confirmed on the server in their units of work.
        bool rowHolds = true;
        // The right each command needs (Chk_Rights on the master database).
        Connection *rightsDatabase = nullptr;
        QHash<unsigned, QString> rights;
        Messages messages;
    };

    // What a save did: written (the record's id), refused by a check the operator
    // has been told of (the entry stays open), or failed.
    struct Written {
        enum class Outcome { Saved, Refused, Failed };
        Outcome outcome = Outcome::Failed;
        long id = 0;
        static Written saved(long id) { return {Outcome::Saved, id}; }
        static Written refused() { return {Outcome::Refused, 0}; }
        static Written failed() { return {Outcome::Failed, 0}; }
    };

    // `records` is the database of the window's table.
    RecordWindow(Connection &records, QWidget *parent);

    // Takes the setup, wires the buttons and opens on the first record to show:
    // called by the window once its controls are made.
    void start(Setup setup);

    // ---- What every window says ---------------------------------------------------------------
    // Whether what was typed may be saved; false after the operator was told (and the
    // focus put on the box to mend).
    virtual bool entryAccepted() = 0;
    // The record View picked, or nothing when the operator picked none.
    virtual std::optional<long> pickToView() = 0;

    // ---- What a window may do otherwise -------------------------------------------------------
    // The highest id of the window's rows, 0 when there is none.
    virtual long highestId();
    // The record to open on (the highest id; 0: none).
    virtual long firstShown();
    // Shows the record with the id in the controls; id becomes 0 when there is no such record.
    virtual void showRecord(long &id);
    // Writes the record (adding: a new one; else shownId()).
    virtual Written writeRecord(bool adding);
    // Enables (or disables) and empties the entry controls.
    virtual void setBoxes(bool enable, bool clear);
    // The record a paging button moves to; nothing when it stays where it is unshown.
    virtual std::optional<long> moveTo(Move move);
    // The row lock taken by Edit (and Delete) and given back by Cancel and by a
    // save, done or failed.
    virtual RowEditLock::Outcome takeLock(long id);
    virtual void releaseLock(long id);
    // The id a new record has while it is added (a row reserved for it), or 0.
    virtual long newRecordId() { return 0; }
    // Cancel of an Add: what the Add took is given back. Where a lost connection
    // leaves it undone and the session cannot be read again, the reserved row is
    // this workstation's no longer (its hold let go), for the next opening of the
    // window to clear away.
    virtual void addCancelled(long) {}
    // The defaults of a new record, once the boxes are emptied.
    virtual void proposeNew() {}
    // Once Edit has opened the boxes (a code box closed, say).
    virtual void editBegun() {}
    // Once the boxes are emptied with no record to show.
    virtual void showEmpty() {}
    // Whether Cancel may leave the entry now.
    virtual bool mayCancel() { return true; }
    // The checks before the delete question; false after the operator was told.
    virtual bool mayDelete(long) { return true; }
    // Deletes the record; false when it was refused (the operator was told).
    virtual bool removeRecord(long id);
    // The record shown once a save that a lost connection left not known was
    // found, at a later press, to have gone in: the record edited, or the one the
    // Add reserved, or the one the Add's unit left with its mark (Connection::
    // noteUnit); else the newest (highestId).
    virtual long foundSavedRecord(bool adding);
    // The record shown once one was deleted (the highest; 0: none).
    virtual long shownAfterDelete(long deleted);
    // The window's words where a delete left no record to show (none unless a
    // window has its own); said only where the delete's press said nothing else.
    virtual void noneLeftAfterDelete() {}
    // Shows that record once `deleted` went, with the count after a delete;
    // `pressTold`: the press has told the operator of the delete already (found
    // deleted after a lost connection, or deleted by a delete pressed before),
    // so the window adds no words of its own.
    void showNextAfterDelete(long deleted, bool pressTold = false);
    // The record count (or the list, or the window's own place caption) after `after`.
    virtual void showPlace(After after);
    virtual void print() {}

    // ---- For the windows ----------------------------------------------------------------------
    Connection &records() const { return records_; }
    const Setup &setup() const { return setup_; }
    const Messages &messages() const { return setup_.messages; }
    // Tells the operator; answers the button pressed (nothing is shown for an empty text).
    int tell(const Message &message) const;
    void reportFailure(const std::exception &e) const;
    // Shows the record with the id, as the paging buttons do.
    void moveToRecord(long id);
    // The paging buttons at the first record, the last, or between.
    void showPaging(bool atFirst, bool atLast);
    // The id the lookup handed back, or nothing when it was cancelled or handed back none.
    std::optional<long> pickedId(const LookupRequest &request, QWidget *parent);
    // A command button on the frame (or the window), placed in twips.
    CommandButton *addButton(const char *name, const char *caption, QWidget *frame, int left, int top, int width,
                             int height = 400);
    // The box shows the focus: its text selected, on a lilac ground while it has it.
    void marksFocus(EditBox *box);

private:
    struct Buttons {
        CommandButton *add = nullptr, *edit = nullptr, *save = nullptr, *cancel = nullptr, *remove = nullptr,
                      *view = nullptr, *print = nullptr, *exit = nullptr;
        CommandButton *first = nullptr, *previous = nullptr, *next = nullptr, *last = nullptr;
    };
    CommandButton *namedButton(const char *name) const;

    void setState(State state);
    // The commands' own steps, each run as a press that writes (PendingSave).
    void beginAdd();
    void beginEdit();
    void saveEntry();
    void cancelEntry();
    void deleteShown();
    // This window's earlier save or delete was found gone in at a press: the
    // window goes on as after it.
    void goOnAsFound(long deleted);
    void enterBrowse();
    // No record shown; `away`: because the server could not be reached to read
    // one (a Cancel while it was away), not because none is stored.
    void enterEmpty(bool clear, bool away = false);
    void showAt(long id);
    void applyCommands();
    void page(Move move);
    bool allowed(Command command);
    void focusEntry();
    void reloadList();
    void selectListRow(long id);
    void showListPlace();

    Connection &records_;
    Setup setup_;
    Buttons buttons_;
    State state_ = State::Empty;
    long shown_ = 0;
    long previous_ = 0;
    // The window shows no record only because the server could not be reached
    // to read it: the paging buttons move to a record, and there is nothing
    // shown to edit or delete, whatever the window offers with none stored.
    bool emptyWhileAway_ = false;
    CellArray listRows_;
    bool quietList_ = false;
    PendingSave pending_;
};
