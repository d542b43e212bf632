#pragma once

#include <QString>

class Connection;
class Label;
struct LookupRequest;
class QWidget;
class TextBox;

// The group box of the frames that make a ledger on the spot (the trading
// windows' header frame, the voucher window's new-party frame): the account group
// the ledger goes under, from the master database's group master. The box holds
// the group's code; beside it one label holds the group's row id, another its name.
namespace LedgerGroupBox {

struct Box {
    TextBox *code = nullptr;
    Label *id = nullptr;
    Label *name = nullptr;
};

// Said when the group lookup brings no group back.
inline const QString NoGroupPicked = QStringLiteral("There is no Records in Group Master First add in Master");
// Said by OK when the id names no group the group master holds.
inline const QString SelectGroup = QStringLiteral("Please Select Group...");

// A code box's list (the group's, or a unit's or tax form's of the quick item
// frame): a row picked puts its key (trimmed) into the box, its second column into
// the id label and its third (trimmed) into the name label, and with focusBack
// the focus on the box; true. None (a cancel, an empty list): the group list's
// message, the box and labels as they were; false.
bool pickCode(const Box &box, const LookupRequest &request, QWidget *parent, bool focusBack);

// F10: the groups listed by code. A group picked: the box takes its code, the
// labels its id and name; true. None (a cancel, an empty list): the message, the
// box and labels as they were; false, and the frame puts the focus where it goes on.
bool pick(const Box &box, QWidget *parent);

// Enter: on an empty box the id "0", then the pick (its answer). On a typed code
// the code trimmed and the labels the id and name of the group holding it, both
// empty when none does; true. Throws DbError.
bool enter(Connection &master, const Box &box, QWidget *parent);

}  // namespace LedgerGroupBox
