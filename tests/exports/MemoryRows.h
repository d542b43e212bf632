/*
 * Stands in for a database behind the sheet writer: each canned result is filed under its query's
 * text, and the source handed out looks a query up, announces its fields and row count, then sends
 * the rows in order as UTF-8 bytes.
 */
#pragma once

#include "exports/SheetWriter.h"
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

// Query results kept in memory, by the query's text: the sheet writer reads them
// as it reads the year database's, with no server.
class MemoryRows {
public:
    using Row = std::vector<std::optional<QString>>;  // none: Null
    void add(const QString &sql, const QStringList &fields, const std::vector<Row> &rows)
    {
        // A second add with the same text replaces the earlier result.
        results_[sql] = {fields, rows};
    }
    SheetWriter::RowSource source() const
    {
        // The function holds a pointer to this object, which must outlive it; results added later
        // are found too.
        return [this](const QString &sql, RowReceiver &into) {
            const auto found = results_.find(sql);
            if (found == results_.end())
                throw ExportError(QStringLiteral("You have an error in your SQL syntax near '") + sql + u'\'');
            std::vector<FieldInfo> fields;
            for (const QString &f : found->second.first) {
                FieldInfo i;
                i.name = f;
                fields.push_back(i);
            }
            into.begin(fields, found->second.second.size());
            for (const Row &r : found->second.second) {
                std::vector<QByteArray> bytes;
                std::vector<CellBytes> cells;
                for (const auto &v : r)
                    bytes.push_back(v ? v->toUtf8() : QByteArray());
                // Cells point into bytes, so their pointers last only until row() returns.
                for (size_t i = 0; i < r.size(); ++i)
                    cells.push_back({bytes[i].constData(), bytes[i].size(), !r[i].has_value()});
                into.row(cells.data());
            }
        };
    }

private:
    std::map<QString, std::pair<QStringList, std::vector<Row>>> results_;
};
