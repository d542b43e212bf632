#include "ReportOpener.h"

#include "platform/DateCheckingObject.h"

QDate ReportOpener::controlDate(const QString &name) const
{
    return QDate::fromString(controlText(name).trimmed(), QStringLiteral("dd/MM/yyyy"));
}

OpenerValues::OpenerValues(std::initializer_list<std::pair<QString, QString>> values)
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
