#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Recordset;

// One field of a recordset's current row: its description and its value.
class Field {
public:
    Field(Recordset *rs, int index) : rs_(rs), index_(index) {}
    const QString &name() const;
    int type() const;
    int definedSize() const;
    int precision() const;
    int numericScale() const;
    DbValue value() const;
    void setValue(const DbValue &v);
    int index() const { return index_; }

private:
    Recordset *rs_;
    int index_;
};

// A client-side recordset: every row of a query fetched into memory at open.
//
// Moves, searches (find), filters and sorts work on the rows in memory and send
// nothing to the server. A recordset over one table can change it: assigning a
// field starts an edit, update() writes it with an UPDATE that finds the row by its
// key and by the original values of the changed fields (so a row changed meanwhile
// by another workstation gives DbError::RowCannotBeLocated instead of being
// overwritten), addNew() and update() insert a row and read its auto-increment key
// back, deleteCurrent() deletes the row. Moving away from an edited row saves it.
class Recordset {
public:
    using Bookmark = int;
    enum class Direction { Forward, Backward };
    enum class EditMode { None, InProgress, Add };
    // Positions answered by absolutePosition() when there is no current row.
    static constexpr long PositionUnknown = -1;
    static constexpr long PositionBof = -2;
    static constexpr long PositionEof = -3;

    Recordset() = default;

    // Opens a query, or a shaped command of the form
    //   SHAPE {parent query} APPEND ({child query} AS Name RELATE 'parentColumn' TO 'childColumn')
    // whose rows each carry the child rows that relate to them (see chapter()).
    void open(const QString &sql, Connection &connection);
    // Opens over rows already at hand (the rows of a related query, a test's rows).
    void openData(ResultData data, Connection *connection = nullptr, const QString &sql = QString());
    void close();
    bool isOpen() const { return open_; }
    // Runs the query again; the filter and sort stay, the first row becomes current.
    void requery();
    const QString &source() const { return sql_; }
    Connection *activeConnection() const { return connection_; }

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    long recordCount() const;
    long absolutePosition() const;
    void setAbsolutePosition(long position);  // 1 .. recordCount()
    Bookmark bookmark() const;
    void setBookmark(Bookmark b);

    int fieldCount() const { return int(fields_.size()); }
    const FieldInfo &fieldInfo(int index) const { return fields_.at(size_t(index)); }
    int fieldIndex(const QString &name) const;  // -1 when there is no such field
    Field field(int index);
    Field field(const QString &name);  // DbError::ItemNotFound when there is no such field
    DbValue value(int index) const;
    DbValue value(const QString &name) const;
    void setValue(int index, const DbValue &v);
    void setValue(const QString &name, const DbValue &v);

    // Searches for the first row that meets one criterion ("code = 'A1'",
    // "AUTOTRNO = 12", "name like 'Ab*'"), from the current row (or the start
    // bookmark) after skipping skipRecords rows. Not found: EOF going forward, BOF
    // going back.
    void find(const QString &criterion, long skipRecords = 0, Direction direction = Direction::Forward,
              std::optional<Bookmark> start = std::nullopt);
    // Shows only the rows that meet the criteria ("a = 1 and (b = 'x' or b = 'y')");
    // the empty text shows every row again. The first row becomes current.
    void setFilter(const QString &criteria);
    const QString &filter() const { return filter_; }
    // Orders the rows by "col [ASC|DESC], ..."; the empty text restores the query's order.
    void setSort(const QString &sort);
    const QString &sort() const { return sort_; }

    // The child rows of the current row under a shaped command's chapter name: the
    // rows of the child query whose child column equals the current row's parent
    // column. The recordset they come in can add and change rows of the child table.
    Recordset chapter(const QString &name) const;
    QStringList chapterNames() const;

    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();
    EditMode editMode() const { return editMode_; }

private:
    friend class Field;
    struct Criterion;
    void rebuildView();
    void saveEditBeforeMove();
    void requireCurrentRow() const;
    int currentRowIndex() const;
    std::vector<DbValue> &currentRow();
    const std::vector<DbValue> &currentRow() const;
    void setValueAt(int index, const DbValue &v);
    QString baseTableFrom(QString *database) const;
    QString literalFor(int index, const DbValue &v) const;
    QString keyCondition(const std::vector<DbValue> &original, const std::vector<int> &alsoMatch) const;

    struct Chapter {
        QString name;
        QString childSql;
        int parentColumn = -1;
        int childColumn = -1;
        std::shared_ptr<const ResultData> rows;
    };
    void openShaped(const QString &sql, Connection &connection);

    QString sql_;
    Connection *connection_ = nullptr;
    std::vector<Chapter> chapters_;
    bool open_ = false;
    std::vector<FieldInfo> fields_;
    QHash<QString, int> fieldByName_;
    std::vector<std::vector<DbValue>> rows_;
    std::vector<bool> deleted_;
    std::vector<int> view_;  // row indices shown, after filter and sort
    int pos_ = -1;           // index into view_; -1 BOF, view_.size() EOF
    bool currentDeleted_ = false;
    QString filter_;
    QString sort_;
    EditMode editMode_ = EditMode::None;
    std::vector<DbValue> original_;
    std::vector<bool> assigned_;
};
