#pragma once

#include "platform/workbook/Workbook.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// A one-sheet workbook for an import's test, written by our own writer: each row
// a list of cells, a text, a date or a number; an invalid QVariant leaves the
// cell empty.
inline void writeSheet(const QString &path, const std::vector<std::vector<QVariant>> &rows)
{
    Workbook book;
    Worksheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const QVariant &v = rows[r][c];
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::QString)
                sheet.setText(int(r) + 1, int(c) + 1, v.toString());
            else if (v.typeId() == QMetaType::QDate)
                sheet.setDate(int(r) + 1, int(c) + 1, v.toDate());
            else
                sheet.setNumber(int(r) + 1, int(c) + 1, v.toDouble());
        }
    book.saveAs(path);
}
