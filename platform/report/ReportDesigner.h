#pragma once

#include "platform/report/FormulaValue.h"
#include "platform/report/PrinterSettings.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ValueColumn.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Connection;
class Recordset;
class QWidget;
struct ResultData;

// The connections by the names a layout's tables give; null for a name the
// program has no connection for.
using ReportConnections = std::function<Connection *(const QString &name)>;

// The rows of one table of a report, every value already in the formula
// language's kinds (numbers exact, dates as dates), column by column, each
// column in the one kind its values share (see ValueColumn).
struct TableData {
    QStringList columns;
    size_t rowCount = 0;

    FormulaValue value(size_t row, size_t column) const { return data_[column].at(row); }

    // Rows given one by one; a short row is filled with Null.
    static TableData fromRows(const QStringList &columns, const std::vector<std::vector<FormulaValue>> &rows);
    static TableData fromResult(const ResultData &result);
    // The rows of a query, read straight into the columns: numbers parsed from
    // the server's text, no row kept in between.
    static TableData fromQuery(Connection &connection, const QString &sql);
    // The recordset's rows as it shows them (its filter and sort applied).
    static TableData fromRecordset(const Recordset &recordset);

private:
    class Reader;
    void start(const QStringList &names, size_t rows);
    std::vector<ValueColumn> data_;
};

class ReportDesigner;

// One table of a designer's database, numbered from 1.
class ReportTable {
public:
    const QString &name() const;
    // The log-on writes connection properties ("Password"); the tables read
    // through the program's own connections, so they are kept and nothing more.
    void setConnectionProperty(const QString &name, const QString &value);
    QString connectionProperty(const QString &name) const;
    // The table takes its rows from the recordset from now on, instead of its own
    // query; the rows are copied, so the recordset may go.
    void setDataSource(const Recordset &recordset);
    void setDataSource(TableData data);
    // Rows read once for two tables of one report: both share them, uncopied.
    void setDataSource(std::shared_ptr<const TableData> data);
    bool hasDataSource() const { return source_ != nullptr; }
    // "{Table.Column}" of the column at the position (from 1) of the rows handed
    // over; the empty text when there is no such column.
    QString fieldReference(int position) const;

private:
    friend class ReportDesigner;
    friend class ReportComposer;
    ReportTable(ReportDesigner *designer, int index) : designer_(designer), index_(index) {}

    ReportDesigner *designer_;
    int index_;
    QHash<QString, QString> properties_;
    std::shared_ptr<const TableData> source_;
    std::shared_ptr<const TableData> saved_;  // rows its own query read last, kept until discarded
    QString savedSql_;
};

// A formula field of a designer, by number (from 1) or by name.
class FormulaField {
public:
    int number() const { return index_ + 1; }
    QString name() const;
    QString text() const;
    void setText(const QString &text);

private:
    friend class ReportDesigner;
    FormulaField(ReportDesigner *designer, int index) : designer_(designer), index_(index) {}
    ReportDesigner *designer_;
    int index_;
};

// A report designer: one object per designer name for the whole run, made from
// its layout at first use by whichever window touches it first. Everything set on
// it (formula texts, the record selection formula, the title, the data of a
// table, suppressed sections and objects, texts, group conditions, the printer)
// stays until it is set again. Sub-reports are designers of their own, opened by
// name, kept with their parent.
class ReportDesigner {
public:
    ReportDesigner(ReportLayout layout, ReportConnections connections);
    ~ReportDesigner();
    ReportDesigner(const ReportDesigner &) = delete;
    ReportDesigner &operator=(const ReportDesigner &) = delete;

    const QString &name() const { return layout_.name; }
    const ReportLayout &layout() const { return layout_; }

    int tableCount() const { return int(tables_.size()); }
    ReportTable &table(int number);

    int formulaFieldCount() const { return int(layout_.formulas.size()); }
    FormulaField formulaField(int number);
    FormulaField formulaField(const QString &name);

    const QString &recordSelectionFormula() const { return layout_.selection; }
    void setRecordSelectionFormula(const QString &formula) { layout_.selection = formula; }
    const QString &reportTitle() const { return layout_.title; }
    void setReportTitle(const QString &title) { layout_.title = title; }

    ReportDesigner &openSubreport(const QString &name);

    bool sectionSuppressed(const QString &sectionName) const;
    void setSectionSuppress(const QString &sectionName, bool suppress);
    bool objectSuppressed(const QString &objectName) const;
    void setObjectSuppress(const QString &objectName, bool suppress);
    QString objectText(const QString &textObjectName) const;
    void setText(const QString &textObjectName, const QString &text);

    int groupCount() const { return int(layout_.groups.size()); }
    QString groupCondition(int group) const;
    void setGroupCondition(int group, const QString &formula);

    // Drops the rows the tables read through their own queries, so the next
    // showing reads them afresh. Rows handed over with setDataSource stay.
    void discardSavedData();
    bool hasSavedData() const;

    PrinterSettings &printerSettings() { return printer_; }
    // The printer set-up over the designer's printer, opened on the paper the next
    // print goes on. A paper the layout's page cannot be printed on whole is
    // refused: the settings stay as they were and the refusal says why in words.
    struct PrinterSetupOutcome {
        bool changed = false;
        QString refusal;
    };
    PrinterSetupOutcome printerSetup(QWidget *owner);

    // Reads the data and lays the report out. Throws ReportError, FormulaError
    // or DbError when it cannot.
    ReportDocument compose();

private:
    friend class ReportComposer;
    friend class ReportTable;
    friend class FormulaField;
    LayoutObject &object(const QString &name);
    const LayoutObject *findObject(const QString &name) const;
    LayoutSection &section(const QString &name);

    ReportLayout layout_;
    ReportConnections connections_;
    std::vector<std::unique_ptr<ReportTable>> tables_;
    std::map<QString, std::unique_ptr<ReportDesigner>> subreports_;
    PrinterSettings printer_;
};
