#pragma once

#include <QDate>
#include <QHash>
#include <QString>

// What a report binding reads of the window that showed the viewer, which stays
// open behind it: the text of a box or of a public member by its name
// ("Text1(0)", "MyTrno", "Rep_AutoTrnNo"), the date of a date picker ("DTPicker3").
// Each opener window answers for its own controls.
class ReportOpener {
public:
    virtual ~ReportOpener() = default;
    virtual QString controlText(const QString &name) const = 0;
    // The picker's date; by default the control's text read as "dd/MM/yyyy".
    virtual QDate controlDate(const QString &name) const;
};

// An opener given as a list of names and texts: for a window that hands its
// values over as they stand, and for tests.
class OpenerValues : public ReportOpener {
public:
    OpenerValues() = default;
    OpenerValues(std::initializer_list<std::pair<QString, QString>> values);

    OpenerValues &set(const QString &name, const QString &text);
    OpenerValues &setDate(const QString &name, const QDate &date);
    QString controlText(const QString &name) const override { return texts_.value(name); }

private:
    QHash<QString, QString> texts_;
};
