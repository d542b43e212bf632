/*
 * Gives the bindings the opener's dates and database connections, and keeps the name and text list
 * of OpenerValues. Connections are held as plain pointers that are not owned, and a missing one is
 * reported only when a binding asks for it.
 */
#include "ReportOpener.h"

#include "platform/DateCheckingObject.h"
#include "platform/report/ReportError.h"

namespace {

// Turns a missing connection into a ReportError, so the references handed out never stand for a
// null pointer.
Connection &given(Connection *connection)
{
    if (!connection)
        throw ReportError(QStringLiteral("The report was asked for without the databases it reads."));
    return *connection;
}

}  // namespace

QDate ReportOpener::controlDate(const QString &name) const
{
    // Text that is not a date in this form, empty text included, gives an invalid QDate and no
    // error.
    return QDate::fromString(controlText(name).trimmed(), QStringLiteral("dd/MM/yyyy"));
}

Connection &ReportOpener::masterConnection() const
{
    return given(master_);
}

Connection &ReportOpener::yearConnection() const
{
    return given(year_);
}

ReportConnections ReportOpener::layoutConnections() const
{
    // The connections, not the opener: a designer may read again after its
    // opener is gone, and the connections outlive every window.
    return [master = master_, year = year_](const QString &name) -> Connection * {
        if (name == QLatin1String("Conn"))
            return master;
        if (name == QLatin1String("MainConn"))
            return year;
        // Another name, or a connection the opener was made without, gives null rather than an
        // error.
        return nullptr;
    };
}

OpenerValues::OpenerValues(std::initializer_list<std::pair<QString, QString>> values)
{
    // A name given twice keeps its last text.
    for (const auto &[name, text] : values)
        texts_.insert(name, text);
}

OpenerValues::OpenerValues(Connection &master, Connection &year,
                           std::initializer_list<std::pair<QString, QString>> values)
    : ReportOpener(master, year)
{
    for (const auto &[name, text] : values)
        texts_.insert(name, text);
}

OpenerValues &OpenerValues::set(const QString &name, const QString &text)
{
    texts_.insert(name, text);
    return *this;
}

OpenerValues &OpenerValues::setDate(const QString &name, const QDate &date)
{
    texts_.insert(name, DateCheckingObject::text(date));
    return *this;
}
