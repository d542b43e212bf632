/*
 * Reads worksheets from an .xlsx file, a zip archive of XML parts, with libzip and expat. Package
 * finds a part and feeds its bytes to an XmlWalk, whose handlers pick out what they need as the
 * elements pass. readBook follows the relationships from the package's root to the workbook and on
 * to its sheets, styles and shared texts. SheetReader keeps that result and reads the sheet's part
 * anew at each walk; only WorkbookReader::sheet gathers all rows. Errors inside are worded as
 * fragments, which reading() completes with the file's name.
 */
#include "WorkbookReader.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

#include <expat.h>
#include <zip.h>

QString SheetValue::toText() const
{
    switch (type) {
    case Type::Null:
        return QString();
    case Type::Text:
        return text;
    case Type::Number: {
        // A number written plainly is given back digit for digit, so "0.10" keeps its last zero.
        // Other spellings go through the double: "1.5E-3" becomes "0.0015".
        static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
        if (plain.match(text).hasMatch())
            return text;
        return QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
    }
    case Type::Date:
        // A time of exactly midnight counts as no time and is left out.
        return date.time() == QTime(0, 0) ? date.toString(QStringLiteral("dd/MM/yyyy"))
                                          : date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Type::Boolean:
        return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return QString();
}

int ReadSheet::columnCount() const
{
    // Rows end at their last cell with a value, so their lengths differ and the widest one
    // decides.
    size_t widest = 0;
    for (const std::vector<SheetValue> &row : rows)
        widest = std::max(widest, row.size());
    return int(widest);
}

const SheetValue &ReadSheet::cell(int row, int column) const
{
    // Static because a reference to it is returned for positions outside the sheet or past a row's
    // end. Rows count from 1 and columns from 0 here, so cell(1, 0) is A1.
    static const SheetValue null;
    if (row < 1 || row > rowCount() || column < 0)
        return null;
    const std::vector<SheetValue> &r = rows[size_t(row - 1)];
    return size_t(column) < r.size() ? r[size_t(column)] : null;
}

namespace {

// An element's name without its namespace: expat hands "uri|name".
QString localName(const XML_Char *name)
{
    // A name without a namespace has no bar and is taken whole. The prefix is lost as well: the
    // attribute r:id arrives as "id".
    const char *bar = std::strrchr(name, '|');
    return QString::fromUtf8(bar ? bar + 1 : name);
}

using Attributes = QHash<QString, QString>;

// Walks one XML part with the handlers given, fed in pieces as it is read; a part
// that is no well-formed XML throws, and so does a handler. A handler's exception
// never unwinds through the parser (C code): it is kept, the parse stopped, and
// thrown once the parser is back. A handler may also end the walk (stop()).
struct XmlWalk {
    std::function<void(const QString &, const Attributes &)> start;
    std::function<void(const QString &)> end;
    std::function<void(const char *, int)> text;

    // Borrowed from run() and valid only while it is running, so stop() is for handlers alone.
    XML_Parser parser_ = nullptr;
    std::exception_ptr failure_;
    bool stopped_ = false;

    template <typename Handler>
    static void guarded(void *self, Handler handler)
    {
        auto *walk = static_cast<XmlWalk *>(self);
        // expat may still deliver a few callbacks after it was told to stop; they must not reach
        // the handlers or replace the first failure.
        if (walk->failure_ || walk->stopped_)
            return;
        try {
            handler(*walk);
        } catch (...) {
            walk->failure_ = std::current_exception();
            // XML_FALSE ends the parse for good instead of suspending it.
            XML_StopParser(walk->parser_, XML_FALSE);
        }
    }

    // Ends the walk after the element in hand; what follows is not read.
    void stop()
    {
        stopped_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }

    // `read` fills the buffer and answers how many bytes it put there: 0 at the
    // part's end, below 0 when the part cannot be read.
    void run(const std::function<qint64(char *, qint64)> &read, const QString &part)
    {
        // The encoding given here overrides the one the part declares. The bar is the separator
        // that localName looks for.
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS("UTF-8", '|'),
                                                                        XML_ParserFree);
        parser_ = parser.get();
        // Cleared so that the same walk can be run again.
        failure_ = nullptr;
        stopped_ = false;
        // expat hands this pointer to each callback. The lambdas registered below capture nothing,
        // as they must convert to plain C function pointers.
        XML_SetUserData(parser.get(), this);
        XML_SetElementHandler(
            parser.get(),
            [](void *self, const XML_Char *name, const XML_Char **atts) {
                guarded(self, [&](XmlWalk &walk) {
                    if (!walk.start)
                        return;
                    Attributes a;
                    // Names and values alternate in the array, which ends with a null name.
                    for (int i = 0; atts[i]; i += 2)
                        a.insert(localName(atts[i]), QString::fromUtf8(atts[i + 1]));
                    walk.start(localName(name), a);
                });
            },
            [](void *self, const XML_Char *name) {
                guarded(self, [&](XmlWalk &walk) {
                    if (walk.end)
                        walk.end(localName(name));
                });
            });
        // One run of text may arrive in several calls, split anywhere, so handlers have to append
        // and not assign.
        XML_SetCharacterDataHandler(parser.get(), [](void *self, const XML_Char *s, int len) {
            guarded(self, [&](XmlWalk &walk) {
                if (walk.text)
                    walk.text(s, len);
            });
        });
        std::vector<char> buffer(size_t(1) << 16);
        for (;;) {
            const qint64 got = read(buffer.data(), qint64(buffer.size()));
            if (got < 0)
                throw WorkbookError(QStringLiteral("its part %1 is damaged").arg(part));
            // The empty read at the end is passed on as the final piece; that is how expat learns
            // the part is over and reports elements left open.
            const XML_Status status = XML_Parse(parser.get(), buffer.data(), int(got), got == 0);
            // Stopping the parser makes XML_Parse return an error too, so a handler's exception
            // and a wanted stop are looked at before the status.
            if (failure_)
                std::rethrow_exception(failure_);
            if (stopped_)
                return;
            if (status == XML_STATUS_ERROR)
                throw WorkbookError(QStringLiteral("its part %1 is damaged (%2 at line %3)")
                                        .arg(part, QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser.get()))))
                                        .arg(XML_GetCurrentLineNumber(parser.get())));
            if (got == 0)
                return;
        }
    }
};

// The workbook file: its parts by name.
class Package {
public:
    explicit Package(const QString &path)
    {
        int error = 0;
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
        if (!zip_) {
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString why = QString::fromUtf8(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw WorkbookError(QStringLiteral("it is no Excel workbook (.xlsx) or it is damaged (%1)").arg(why));
        }
    }
    // Closes the archive without writing anything. When opening fails the constructor throws and
    // this does not run, so zip_ is never null here.
    ~Package() { zip_discard(zip_); }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // Part names are matched without regard to case, here and in walk().
    bool has(const QString &part) const { return zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    // Walks the part as it comes out of the file, never holding it whole.
    void walk(XmlWalk &walk, const QString &part) const
    {
        const zip_int64_t index = zip_name_locate(zip_, part.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw WorkbookError(QStringLiteral("its part %1 is missing").arg(part));
        std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen_index(zip_, zip_uint64_t(index), 0),
                                                                zip_fclose);
        if (!file)
            throw WorkbookError(QStringLiteral("its part %1 is damaged").arg(part));
        // zip_fread answers the bytes read, 0 at the end and -1 on failure, which is what run()
        // expects of its reader.
        walk.run([&](char *into, qint64 room) { return qint64(zip_fread(file.get(), into, zip_uint64_t(room))); }, part);
    }

private:
    zip_t *zip_ = nullptr;
};

// A relationship's target as a part name: absolute targets ("/xl/worksheets/sheet1.xml")
// from the package's root, others from the folder of the part that names them.
QString resolve(const QString &fromPart, const QString &target)
{
    // From "xl/workbook.xml" the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // and "../custom/a.xml" gives "custom/a.xml".
    QStringList parts;
    if (!target.startsWith(u'/')) {
        parts = fromPart.split(u'/');
        parts.removeLast();
    }
    for (const QString &piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("..")) {
            // A step up from the root is dropped, so the result stays within the package.
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != QLatin1String("."))
            parts.append(piece);
    }
    return parts.join(u'/');
}

struct Relationship {
    QString type;  // the last piece of its type ("worksheet", "sharedStrings")
    QString part;
};

// The relationships of a part, by id.
QHash<QString, Relationship> relationshipsOf(const Package &package, const QString &part)
{
    // "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels". An empty part name
    // stands for the package itself and leads to "_rels/.rels".
    QStringList pieces = part.split(u'/');
    const QString name = pieces.takeLast();
    pieces.append(QStringLiteral("_rels"));
    pieces.append(name + QStringLiteral(".rels"));
    const QString relsPart = pieces.join(u'/');
    QHash<QString, Relationship> found;
    // A part without relationships simply has no such file, so this is no error.
    if (!package.has(relsPart))
        return found;
    XmlWalk walk;
    walk.start = [&](const QString &element, const Attributes &a) {
        // External targets, such as links to the web, name nothing inside the package.
        if (element != QLatin1String("Relationship") || a.value(QStringLiteral("TargetMode")) == QLatin1String("External"))
            return;
        // The format's strict and transitional forms use different addresses for a type but end
        // them alike, so the last piece is enough to compare.
        found.insert(a.value(QStringLiteral("Id")),
                     {a.value(QStringLiteral("Type")).section(u'/', -1), resolve(part, a.value(QStringLiteral("Target")))});
    };
    package.walk(walk, relsPart);
    return found;
}

// Whether a number format shows a date or time: the built-in date formats, or a
// format of the workbook's own that holds day, month, year, hour or second
// outside quoted text, escapes and [colour] sections.
bool isDateFormat(int id, const QString &code)
{
    // Built-in formats are known by their number alone; the file need not hold a code for them.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    // Collects what is left once literals and sections are gone: [Red]0.00" days" leaves "0.00",
    // so the d of "Red" and the d, y and s of "days" do not make it a date.
    QString bare;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // Each of these takes the next character with it: a backslash shows it, an underscore
            // leaves its width, an asterisk repeats it.
            ++i;
        } else {
            bare.append(c.toLower());
        }
    }
    if (bare.contains(QLatin1String("general")))
        return false;
    for (const QChar c : bare)
        if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u's')
            return true;
    return false;
}

// For each cell style (the index a cell's s attribute gives): whether it shows a date.
std::vector<bool> dateStyles(const Package &package, const QString &part)
{
    QHash<int, QString> codes;
    std::vector<bool> dates;
    // The styles part has xf elements in other lists as well, such as cellStyleXfs. Counting those
    // would shift every index a cell's s attribute refers to.
    bool inCellXfs = false;
    XmlWalk walk;
    walk.start = [&](const QString &element, const Attributes &a) {
        if (element == QLatin1String("numFmt"))
            codes.insert(a.value(QStringLiteral("numFmtId")).toInt(), a.value(QStringLiteral("formatCode")));
        else if (element == QLatin1String("cellXfs"))
            inCellXfs = true;
        else if (inCellXfs && element == QLatin1String("xf")) {
            // The numFmt elements stand before cellXfs in the part, so the workbook's own codes
            // are already collected; a built-in id finds an empty code.
            const int id = a.value(QStringLiteral("numFmtId")).toInt();
            dates.push_back(isDateFormat(id, codes.value(id)));
        }
    };
    walk.end = [&](const QString &element) {
        if (element == QLatin1String("cellXfs"))
            inCellXfs = false;
    };
    package.walk(walk, part);
    return dates;
}

// The workbook's shared texts, kept as the file holds them (UTF-8, end to end)
// and made into text only when a cell takes one: a sheet of many rows holds as
// many texts, and this keeps them in about the room of the file's own.
class SharedTexts {
public:
    int size() const { return int(ends_.size()); }
    QString at(int i) const
    {
        // Text i runs from the end of the one before it to its own end: "ab" and "cde" give the
        // ends 2 and 5, so at(1) takes bytes 2 to 5. The index must lie within size(); callers
        // check it.
        const qsizetype from = i == 0 ? 0 : ends_[size_t(i - 1)];
        return QString::fromUtf8(bytes_.constData() + from, ends_[size_t(i)] - from);
    }
    void append(const QByteArray &text)
    {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }

private:
    QByteArray bytes_;
    std::vector<qsizetype> ends_;
};

// Every shared string, in order; phonetic runs left out.
SharedTexts sharedStrings(const Package &package, const QString &part)
{
    SharedTexts strings;
    QByteArray current;
    // Text counts only inside a t element outside rPh. A string with mixed formatting has several
    // t elements, which join into one text because current is cleared only at the next si.
    bool inText = false;
    bool inPhonetic = false;
    XmlWalk walk;
    walk.start = [&](const QString &element, const Attributes &) {
        if (element == QLatin1String("si"))
            current.clear();
        else if (element == QLatin1String("rPh"))
            inPhonetic = true;
        else if (element == QLatin1String("t"))
            inText = !inPhonetic;
    };
    walk.end = [&](const QString &element) {
        if (element == QLatin1String("si"))
            strings.append(current);
        else if (element == QLatin1String("rPh"))
            inPhonetic = false;
        else if (element == QLatin1String("t"))
            inText = false;
    };
    walk.text = [&](const char *s, int len) {
        if (inText)
            current.append(s, len);
    };
    package.walk(walk, part);
    return strings;
}

// A day number of the workbook as a date and time, to the second.
QDateTime fromDayNumber(double serial, bool date1904)
{
    // From day 61 on the base is 30 December 1899, which makes 61 the 1st of March 1900. With the
    // later base used below 60, day 1 is the 1st of January 1900.
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Day 60 of the 1900 system is 29 February 1900, which never was: the days
    // before it count from one day later.
    if (!date1904 && serial < 60)
        base = QDate(1899, 12, 31);
    // The fraction is the time of day: 0.75 gives 64800 seconds, 18:00. Rounding may reach 86400,
    // which addSecs carries into the next day.
    const double days = std::floor(serial);
    const qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    return QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addSecs(seconds);
}

// "BC12" as its column position (54) and row (12); -1 for a column that is not there.
std::pair<int, int> cellAddress(const QString &ref)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    // A reference without digits gives row 0. The cell walk takes only the column from here, its
    // row coming from the row element.
    return {column - 1, ref.mid(i).toInt()};
}

struct Book {
    QStringList names;
    QStringList parts;  // each sheet's part, in the names' order
    // This part and the styles are optional; an empty name means that the workbook has none.
    QString sharedStringsPart;
    QString stylesPart;
    // Tells which of two day counts the dates use, from 1904 or from 1900.
    bool date1904 = false;
};

Book readBook(const Package &package)
{
    // The usual place, used when the package's own relationships do not name the workbook.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const Relationship &r : relationshipsOf(package, QString()))
        if (r.type == QLatin1String("officeDocument"))
            workbookPart = r.part;
    // Read before the workbook part, because its sheet elements name their parts only by
    // relationship id.
    const QHash<QString, Relationship> rels = relationshipsOf(package, workbookPart);
    Book book;
    for (const Relationship &r : rels) {
        if (r.type == QLatin1String("sharedStrings"))
            book.sharedStringsPart = r.part;
        else if (r.type == QLatin1String("styles"))
            book.stylesPart = r.part;
    }
    XmlWalk walk;
    walk.start = [&](const QString &element, const Attributes &a) {
        if (element == QLatin1String("workbookPr")) {
            const QString v = a.value(QStringLiteral("date1904"));
            book.date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (element == QLatin1String("sheet")) {
            const auto found = rels.constFind(a.value(QStringLiteral("id")));
            if (found == rels.constEnd() || found->type != QLatin1String("worksheet"))
                return;  // a chart sheet or a dialog sheet holds no cells
            // Both lists grow together, so one index serves for a sheet's name and its part.
            book.names.append(a.value(QStringLiteral("name")));
            book.parts.append(found->part);
        }
    };
    package.walk(walk, workbookPart);
    return book;
}

// Runs a step of reading, turning a failure into one that names the file.
template <class Step>
auto reading(const QString &path, Step step)
{
    // Asked first, so that a missing file gets its own message and not that of a damaged one.
    if (!QFileInfo(path).isFile())
        throw WorkbookError(QStringLiteral("The workbook %1 is not there.").arg(path));
    try {
        // Only a WorkbookError is reworded; any other exception, such as one from a caller's row
        // handler, passes through as it is.
        return step();
    } catch (const WorkbookError &e) {
        throw WorkbookError(QStringLiteral("The workbook %1 cannot be read: %2.").arg(path, e.description()));
    }
}

}  // namespace

QStringList WorkbookReader::sheetNames(const QString &path)
{
    // Only worksheets are listed, so a name's position here is the index that sheet() and
    // SheetReader take.
    return reading(path, [&] {
        Package package(path);
        return readBook(package).names;
    });
}

ReadSheet WorkbookReader::sheet(const QString &path, int index)
{
    const SheetReader reader(path, index);
    ReadSheet sheet;
    sheet.name = reader.name();
    reader.walk([&](int row, std::vector<SheetValue> &cells) {
        // Rows without values are not handed over; resizing to the row's number fills the gap with
        // empty ones. After row 1, row 4 makes the size 4, with rows 2 and 3 empty. Nothing is cut
        // off, because the walk refuses rows that do not ascend.
        sheet.rows.resize(size_t(row));
        sheet.rows.back() = std::move(cells);
        return true;
    });
    return sheet;
}

// What stays between walks: the open archive, the workbook's structure and the date styles, but
// neither cells nor shared texts.
struct SheetReader::Data {
    QString path;
    std::unique_ptr<Package> package;
    Book book;
    int index = 0;
    QString name;
    QString part;
    // By a cell's style index; empty without a styles part, and numbers are then never taken for
    // dates.
    std::vector<bool> dates;
};

SheetReader::SheetReader(const QString &path, int index) : d_(std::make_unique<Data>())
{
    d_->path = path;
    d_->index = index;
    reading(path, [&] {
        d_->package = std::make_unique<Package>(path);
        d_->book = readBook(*d_->package);
        // Possible only once the workbook is read, as chart and dialog sheets do not count towards
        // the index.
        if (index < 0 || index >= d_->book.parts.size())
            throw WorkbookError(QStringLiteral("it has no worksheet"));
        d_->name = d_->book.names[index];
        d_->part = d_->book.parts[index];
        if (!d_->book.stylesPart.isEmpty())
            d_->dates = dateStyles(*d_->package, d_->book.stylesPart);
        return 0;
    });
}

SheetReader::~SheetReader() = default;

const QString &SheetReader::name() const { return d_->name; }

// Counts the rows after row 1 that hold a value, without building cells or loading shared texts.
// The walk ends once the count passes atMost, so the answer is at most one more: with atMost 100,
// 101 means "more than 100".
int SheetReader::countRowsBelowFirst(int atMost) const
{
    return reading(d_->path, [&] {
        int counted = 0;
        int row = 0;
        bool holds = false;
        XmlWalk walk;
        walk.start = [&](const QString &element, const Attributes &a) {
            if (element == QLatin1String("row")) {
                const QString r = a.value(QStringLiteral("r"));
                // The row number is optional in the file; without one a row follows the row before
                // it.
                row = r.isEmpty() ? row + 1 : r.toInt();
                holds = false;
            } else if (element == QLatin1String("v") || element == QLatin1String("is")) {
                holds = true;
            }
        };
        walk.end = [&](const QString &element) {
            // The order of the conditions matters: the counter moves only for a row that holds
            // something and is not the first.
            if (element == QLatin1String("row") && holds && row > 1 && ++counted > atMost)
                walk.stop();
        };
        d_->package->walk(walk, d_->part);
        return counted;
    });
}

// Hands over each row that has a value, in ascending order, until the handler answers false. The
// handler may move the cells away, as the vector is cleared before the next row fills it.
void SheetReader::walk(const RowHandler &handler) const
{
    reading(d_->path, [&] {
        const Book &book = d_->book;
        const QString &sheetName = d_->name;
        const std::vector<bool> &dates = d_->dates;
        // Read at each walk, not kept between them: a reader that only counts never
        // holds them.
        const SharedTexts strings =
            book.sharedStringsPart.isEmpty() ? SharedTexts() : sharedStrings(*d_->package, book.sharedStringsPart);

        // The variables from here on carry state from one callback to the next: the start of an
        // element resets them, text is gathered in between, and the end of a cell or row uses what
        // was gathered.
        int row = 0;
        int lastRow = 0;
        std::vector<SheetValue> cells;
        int column = -1;
        QString type;
        int style = 0;
        QByteArray value;
        QByteArray inline_;
        bool inValue = false;
        bool inInlineText = false;
        bool inPhonetic = false;

        // Turns the finished cell into a value by its type attribute and places it in the row.
        auto store = [&] {
            SheetValue v;
            const QString raw = QString::fromUtf8(value);
            if (type == QLatin1String("s")) {
                bool ok = false;
                // For a shared text the cell holds only the text's position in the list.
                const int at = raw.trimmed().toInt(&ok);
                if (!ok || at < 0 || at >= strings.size())
                    throw WorkbookError(QStringLiteral("a cell of sheet %1 names a text the workbook does not hold")
                                            .arg(sheetName));
                v.type = SheetValue::Type::Text;
                v.text = strings.at(at);
            } else if (type == QLatin1String("inlineStr")) {
                v.type = SheetValue::Type::Text;
                v.text = QString::fromUtf8(inline_);
            } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                // A formula's text result and an error such as #N/A are both kept as their text.
                v.type = SheetValue::Type::Text;
                v.text = raw;
            } else if (type == QLatin1String("b")) {
                v.type = SheetValue::Type::Boolean;
                v.number = raw.trimmed() == QLatin1String("1") || raw.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (type == QLatin1String("d")) {
                // A date written in ISO form; one that cannot be read is kept as text and not
                // refused.
                v.date = QDateTime::fromString(raw.trimmed(), Qt::ISODate);
                v.type = v.date.isValid() ? SheetValue::Type::Date : SheetValue::Type::Text;
                v.text = raw;
            } else if (!raw.trimmed().isEmpty()) {
                // A cell without a type, or with one not handled above, is a number. An empty one
                // never gets here and keeps the value it was made with.
                bool ok = false;
                v.number = raw.trimmed().toDouble(&ok);
                if (!ok)
                    throw WorkbookError(QStringLiteral("a number cell of sheet %1 holds \"%2\"").arg(sheetName, raw));
                // The file's own spelling is kept beside the double, so that toText() can return
                // it unchanged.
                v.text = raw.trimmed();
                // The style index comes from the file and may exceed the styles known; such a cell
                // stays a number.
                if (style >= 0 && size_t(style) < dates.size() && dates[size_t(style)]) {
                    v.type = SheetValue::Type::Date;
                    v.date = fromDayNumber(v.number, book.date1904);
                } else {
                    v.type = SheetValue::Type::Number;
                }
            }
            // An empty text counts as no value, so a row of such cells is not handed over.
            if (v.type == SheetValue::Type::Text && v.text.isEmpty())
                v.type = SheetValue::Type::Null;
            // Cells without a value are not placed, which keeps rows short. The other two
            // conditions drop cells that have no usable position.
            if (v.isNull() || column < 0 || row < 1)
                return;
            // Excel's own bounds: a cell reference past them is a damaged sheet, not
            // a reason to make room for a billion rows.
            if (row > 1048576 || column > 16383)
                throw WorkbookError(QStringLiteral("a cell of sheet %1 lies outside a worksheet's rows and columns")
                                        .arg(sheetName));
            // Skipped columns are filled with default values: A followed by C makes three cells. A
            // second cell with the same reference replaces the first.
            if (size_t(column) >= cells.size())
                cells.resize(size_t(column) + 1);
            cells[size_t(column)] = std::move(v);
        };

        XmlWalk walk;
        walk.start = [&](const QString &element, const Attributes &a) {
            if (element == QLatin1String("row")) {
                const QString r = a.value(QStringLiteral("r"));
                row = r.isEmpty() ? row + 1 : r.toInt();
                // lastRow starts at 0, so a row number of 0 or one that cannot be read is refused
                // as well as a repeated or descending one.
                if (row <= lastRow)
                    throw WorkbookError(QStringLiteral("the rows of sheet %1 are out of order").arg(sheetName));
                lastRow = row;
                cells.clear();
                // A first cell without a reference then lands in column 0.
                column = -1;
            } else if (element == QLatin1String("c")) {
                const QString r = a.value(QStringLiteral("r"));
                column = r.isEmpty() ? column + 1 : cellAddress(r).first;
                type = a.value(QStringLiteral("t"));
                style = a.value(QStringLiteral("s")).toInt();
                value.clear();
                inline_.clear();
            } else if (element == QLatin1String("v")) {
                inValue = true;
            } else if (element == QLatin1String("rPh")) {
                inPhonetic = true;
            } else if (element == QLatin1String("t")) {
                // Outside a v element, text matters only in a t element, which holds an inline
                // string, and not in its phonetic runs.
                inInlineText = !inPhonetic;
            }
        };
        walk.end = [&](const QString &element) {
            // Only at the end of the cell are its value and inline text complete.
            if (element == QLatin1String("c"))
                store();
            else if (element == QLatin1String("row")) {
                // A false answer ends the walk here, and the rest of the part is not read.
                if (!cells.empty() && !handler(row, cells))
                    walk.stop();
            } else if (element == QLatin1String("v"))
                inValue = false;
            else if (element == QLatin1String("rPh"))
                inPhonetic = false;
            else if (element == QLatin1String("t"))
                inInlineText = false;
        };
        walk.text = [&](const char *s, int len) {
            // A formula's own text sits in an f element, which sets neither flag, so only its
            // stored result is read.
            if (inValue)
                value.append(s, len);
            else if (inInlineText)
                inline_.append(s, len);
        };
        d_->package->walk(walk, d_->part);
        return 0;
    });
}
