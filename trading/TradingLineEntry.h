#pragma once

#include "trading/TradingLine.h"

#include <QObject>

class TradingWindow;

// The item lines of a trading window while a document is added or edited: the
// grid's cell events work each line out (workLine, taxLine) and bring the footer
// up to date, the typing filter, the grid keys Delete, Insert, Enter and F10 (the
// column lookups, then the item's unit, tax code and rate as the window's kind
// fills them), and the re-taxing of every line when the GST type changes.
//
// The window owns it; it reads the window's kind, LineArray and grid, and the
// masters one value at a time on MainConn.
class TradingLineEntry : public QObject {
    Q_OBJECT
public:
    explicit TradingLineEntry(TradingWindow &window);

    // True while Enter or F10 is dealt with: the lookup dialog then takes the
    // focus and the grid keeps its pending edit.
    bool GridBusy = false;

    // The line arithmetic of the current line after a change in `column`, then
    // the footer; nothing outside Add and Edit.
    void workCurrentLine(int column);
    // Before the cursor leaves the quantity cell: false (after the message) when
    // the quantity reads 0.
    bool quantityAccepted();
    // Every line taxed again at the GST type shown, then the footer.
    void retaxAll();

    // The grid keys, as the key-down handler runs them.
    void deleteLine();
    void insertLine();
    void lookupKey(int keyCode);
    // The item fill of the kind on the current line (its item in the item or
    // description column).
    void fillItem();

private:
    bool entering() const;
    bool gridEditable() const;
    TaxRates ratesOf(int row) const;
    QString gstType() const;
    QString masterValue(const QString &table, const QString &id, const QString &field) const;
    long cellId(int row, int column) const;
    // workLine for a change of `changed`, taxLine, and the changed cells written back.
    void settleRow(int row, int column);
    void footer();

    TradingWindow &w_;
};
