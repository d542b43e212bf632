#pragma once

#include "common/RecordValues.h"
#include "common/YearContext.h"

#include <QString>
#include <vector>

class Connection;
class DbValue;
struct FieldInfo;
class ControlBase;
class Form;

// Save, load and page an entry window's header record through its controls.
//
// Every control that shows a column of the header table names it in its `Tag`;
// its `LinkItem` says how the value is treated: empty a plain value, "NUM" a
// number (usually the id of a looked-up record), "DEC½0.00" a decimal shown in that
// format, or "Table»Column" a control that only shows the looked-up name of the
// bound id and is never saved. Labels tagged "T", "F" or "N" are markers, not
// bound. A combo with `WhatsThisHelpID` 1 stores its chosen entry's `ItemData`,
// any other combo its text.

// Writes the window's record and answers its key; 0 when the save failed (nothing
// is then left of it). A new record (isNew true, key 0) is inserted and its key
// read back; an existing one is updated in one statement with the audit columns,
// which name the operator given. A record another workstation deleted meanwhile
// is a failed save. A value that cannot be stored as shown is refused with its
// message before anything is written: a number control whose text is no number
// ("1,0000", "abc"), a date box holding no date, a text longer than its column.
// Inside a document's save (DocumentSave) that refusal is thrown as
// DocumentRefused, so the save ends with nothing written and tells it once.
// Joins the caller's transaction when there is one.
long Save_Record(Form *form, const QString &table, long key, Connection &connection, const YearContext::User &user,
                 bool &isNew, bool keepId = false);

// The window's record as its bound controls hold it, as data (a code choice whose
// text names an entry takes that entry first).
RecordValues recordValuesOf(Form *form);

// Shows the record with the key in the window's bound controls (only a Null shows
// empty; a stored text such as "NULL" shows as it is); when there is no
// such record the controls are cleared and key becomes 0. A failed query is
// reported and leaves the window and the key as they were (answers false).
bool Show_Record(Form *form, const QString &table, long &key, Connection &connection);

// Shows a record as read (its columns and one row) in the window's bound controls,
// for a window that has just written the record and been handed it back as
// stored. The lookup controls ask their names and figures afresh (in one query
// when they are several): a party's balance beside its name is the one the save
// has just posted.
void Show_Record_Row(Form *form, const std::vector<FieldInfo> &fields, const std::vector<DbValue> &row,
                     Connection &connection);

// The key of the first (1), previous (2), next (3) or last (4) record in key order
// within the filter (empty, or " Where ..."), 0 when there is none; sets the
// window's paging buttons to match. A failed query is reported and answers the
// current key, so the window stays on its record.
long Move_Record(const QString &table, int direction, long currentKey, Connection &connection, Form *form,
                 const QString &filter);

// Whether a control takes part in the record binding (a non-empty Tag, not a
// marker label), and the column it names.
bool isBoundControl(const ControlBase *control);
