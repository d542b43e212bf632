/*
 * Fills a line grid's current code cell with the id of a looked-up row and passes the same id to
 * related columns. Show_Help_Grid walks the column list once, in the order given: the current
 * column yields pickedKey and chosen, from the typed code or from the lookup dialog, and columns
 * later in the list use both. Cells hold the id, while the column's value items translate it into
 * the text shown. Cursor moves are queued through queueRight and counted for the caller.
 */
#include "GridLookup.h"

#include "common/Globals.h"
#include "common/LineGrids.h"
#include "common/Numbering.h"
#include "common/ReadAgain.h"
#include "common/RecordLookups.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "platform/ServerWait.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// The system's keystroke to the right: queued, so it moves the grid's cursor
// after the key's handler has returned.
void queueRight(LineGrid *grid)
{
    // sendEvent delivers at once and takes no ownership, so the event can live on the lambda's
    // stack.
    ServerWait::later(grid, [grid] {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &right);
    });
}

QString fieldValue(const QString &table, Connection &connection, const QString &keyColumn, const QString &key,
                   const QString &wanted)
{
    // A failed read gives an empty text instead of an error, so the column beside the code still
    // keeps its id, only without a description.
    try {
        return Get_Field_Value(table, connection, keyColumn, key, wanted);
    } catch (const DbError &) {
        return QString();
    }
}

}  // namespace

int Show_Help_Grid(LineGrid *grid, const QString &columnList, int keyCode, Connection &connection,
                   const QString &connectionName, const QString &filter)
{
    const QStringList entries = columnList.split(u',');
    // The list needs at least two entries; with one, even the current column is not looked up.
    if (entries.size() < 2)
        return 0;
    int rights = 0;
    long long chosen = 0;
    QString pickedKey;
    // Whether the operator typed into the picked cell: only then is its text a code.
    // An untyped cell holds the line's stored id, never to be read as a code.
    const bool typed = grid->editActive();
    // Order in the list matters. With "2,3,6,12" and the cursor in column 3, column 2 is passed
    // while chosen is still 0 and stays as it is; 6 and 12 come after the pick and can take its
    // id.
    for (const QString &entry : entries) {
        bool ok = false;
        const int c = entry.trimmed().toInt(&ok);
        if (!ok || c < 0 || c >= grid->columnCount())
            continue;
        GridColumn *column = grid->column(c);
        if (c == grid->currentColumn()) {
            const QStringList d = LineGrids::elementsOf(column->fieldDefinition());
            if (d.size() < 2)
                continue;
            if (!column->button() || (keyCode != KeyCode::F10 && keyCode != KeyCode::Return))
                continue;
            const QString query = LineGrids::lookupQuery(column->fieldDefinition(), filter);
            if (query.isEmpty())
                continue;
            pickedKey = d.at(0);
            const QString cellText = column->value().toString().trimmed();
            if (!cellText.isEmpty() && keyCode == KeyCode::Return) {
                if (!typed)
                    continue;
                QString code;  // the stored code of the typed one
                try {
                    // The typed code goes into each statement as a literal. Reads
                    // cut by a lost session are read again on the session made
                    // again: the code is taken as with the connection sound.
                    if (readAgainAfterCut([&] { return Chk_Not_Exists(d.at(1), d.at(2), cellText, QString(), connection); }))
                        continue;
                    // The lambda may run more than once after a cut, so it does nothing but read
                    // and assign. The stored code is read first, then the id by that code. If
                    // either read throws, chosen stays 0 and the columns beside are skipped.
                    readAgainAfterCut([&] {
                        code = Get_Field_Value(d.at(1), connection, d.at(2), cellText, d.at(2));
                        chosen = Get_Field_Value(d.at(1), connection, d.at(2), code, QStringLiteral("Autotrno"))
                                     .toLongLong();
                    });
                } catch (const DbError &e) {
                    // A server that cannot be reached is told: the code stays typed, not taken.
                    if (e.isConnectionLost())
                        msgBox(e.words(), Msg::Information);
                    continue;
                }
                if (chosen == 0)
                    continue;
                // The edit is ended before the id is set, so that the typed code is not written
                // over the id afterwards.
                grid->commitPendingEdit();
                column->valueItems().setTranslate(true);
                column->valueItems().setPresentation(ValueItems::Presentation::Normal);
                // Example: id 57 with code A12 leaves 57 in the cell and shows A12.
                column->valueItems().add(QString::number(chosen), code);
                column->setValue(DbValue(chosen));
                continue;
            }
            // The dialog is asked for the row's Autotrno as its result and for the code as
            // secondValue; below they become the cell's value and its shown text.
            LookupRequest request;
            request.connection = connectionName.isEmpty() ? QStringLiteral("CONN") : connectionName;
            request.keyColumn = QStringLiteral("Autotrno");
            request.query = query;
            request.secondColumn = d.at(2);
            request.mode = 1;
            const std::optional<LookupPick> pick = openLookup(request, grid->window());
            const QString picked = pick ? pick->result.trimmed() : QString();
            if (picked.isEmpty())
                continue;
            column->setValue(DbValue(picked));
            chosen = picked.toLongLong();
            column->valueItems().setTranslate(true);
            column->valueItems().setPresentation(ValueItems::Presentation::Normal);
            column->valueItems().add(picked, pick->secondValue);
            grid->commitPendingEdit();
            // Example: F10 with two columns filled beside the code queues 1 + 2 = 3 moves; Return
            // in an empty cell queues 2, as the picked column then adds none.
            if (keyCode != KeyCode::Return) {
                queueRight(grid);
                ++rights;
            }
        } else if (!column->button()) {
            const QStringList e = LineGrids::elementsOf(column->fieldDefinition());
            // A column shares the pick when its first element equals the picked column's key, in
            // either case of letters; chosen 0 means nothing was picked.
            if (e.size() < 2 || pickedKey.isEmpty() || e.at(0).toUpper() != pickedKey.toUpper() || chosen == 0)
                continue;
            column->setValue(DbValue(chosen));
            column->valueItems().setTranslate(true);
            column->valueItems().setPresentation(ValueItems::Presentation::Normal);
            // Without a third element there is no column to read a description from, so the id is
            // paired with an empty text.
            column->valueItems().add(QString::number(chosen),
                                     e.size() > 2 ? fieldValue(e.at(1), connection, QStringLiteral("Autotrno"),
                                                               QString::number(chosen), e.at(2))
                                                  : QString());
            queueRight(grid);
            ++rights;
        }
    }
    return rights;
}
