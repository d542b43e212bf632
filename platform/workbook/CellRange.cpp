/*
 * Reads cell addresses and ranges into row and column numbers and writes column numbers as
 * letters. Column letters are digits of base 26 that run from 1 to 26 without a zero, so both
 * directions shift by one.
 */
#include "CellRange.h"

#include <QStringList>

#include <stdexcept>

int columnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char l = c.toUpper().toLatin1();
        if (l < 'A' || l > 'Z')
            return 0;
        // "BC" gives 2 for B, then 2 * 26 + 3 = 55.
        n = n * 26 + (l - 'A' + 1);
    }
    return n;
}

QString columnLetters(int column)
{
    QString out;
    while (column > 0) {
        // 28 leaves rest 1, "B", and goes on with 27 / 26 = 1, "A": "AB".
        const int rest = (column - 1) % 26;
        out.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return out;
}

namespace {

void parseCell(const QString &text, int &row, int &column)
{
    int i = 0;
    while (i < text.size() && text[i].isLetter())
        ++i;
    bool ok = false;
    column = columnNumber(text.left(i));
    row = text.mid(i).toInt(&ok);
    if (!ok || column == 0 || row < 1)
        throw std::invalid_argument("not a cell address: " + text.toStdString());
}

}  // namespace

CellRange CellRange::parse(const QString &address)
{
    const QStringList ends = address.trimmed().split(u':');
    if (ends.size() > 2)
        throw std::invalid_argument("not a cell range: " + address.toStdString());
    CellRange r;
    parseCell(ends[0], r.firstRow, r.firstColumn);
    r.lastRow = r.firstRow;
    r.lastColumn = r.firstColumn;
    if (ends.size() == 2)
        parseCell(ends[1], r.lastRow, r.lastColumn);
    // Corners may come in any order: "K12:E5" becomes rows 5 to 12, columns 5 to 11.
    if (r.lastRow < r.firstRow)
        std::swap(r.lastRow, r.firstRow);
    if (r.lastColumn < r.firstColumn)
        std::swap(r.lastColumn, r.firstColumn);
    return r;
}
