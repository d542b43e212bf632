#pragma once

#include "platform/report/ReportDesigner.h"

#include <QDate>
#include <QHash>
#include <QString>

class Connection;

// What a report binding reads of the window that showed the viewer, which stays
// open behind it: the text of a box or of a public member by its name
// ("Text1(0)", "MyTrno", "Rep_AutoTrnNo"), the date of a date picker ("DTPicker3").
// Each opener window answers for its own controls.
//
// The opener also says which databases the report reads: the master database's
// and the year's connections the window was given when it was made. The bindings'
// queries and the layouts' own tables are read on them, never on the
// workstation's connections of their own accord.
class ReportOpener {
public:
    virtual ~ReportOpener() = default;
    virtual QString controlText(const QString &name) const = 0;
    // The picker's date; by default the control's text read as "dd/MM/yyyy".
    virtual QDate controlDate(const QString &name) const;

    // The connections the report reads on; a ReportError when the opener was
    // made without them.
    Connection &masterConnection() const;
    Connection &yearConnection() const;
    // The same by the names the report layouts give their tables' connections
    // ("Conn" the master database, "MainConn" the year).
    ReportConnections layoutConnections() const;

protected:
    ReportOpener() = default;
    ReportOpener(Connection &master, Connection &year) : master_(&master), year_(&year) {}
    // An opener whose reports read the year alone.
    explicit ReportOpener(Connection &year) : year_(&year) {}

private:
    Connection *master_ = nullptr;
    Connection *year_ = nullptr;
};

// An opener given as a list of names and texts: for a window that hands its
// values over as they stand, and for tests.
class OpenerValues : public ReportOpener {
public:
    OpenerValues() = default;
    OpenerValues(std::initializer_list<std::pair<QString, QString>> values);
    OpenerValues(Connection &master, Connection &year, std::initializer_list<std::pair<QString, QString>> values = {});

    OpenerValues &set(const QString &name, const QString &text);
    OpenerValues &setDate(const QString &name, const QDate &date);
    QString controlText(const QString &name) const override { return texts_.value(name); }

private:
    QHash<QString, QString> texts_;
};
