#pragma once

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"

#include <initializer_list>

// A master window on the test databases: its lookups answered by the test (what
// they were asked kept), another workstation's connection to the open year, and
// the buttons the window has enabled.
class MasterWindowTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedLookup_ = setLookupOpener([this](const LookupRequest &, QWidget *) {
            ++lookups;
            lookupQueries << HelpQuery;
            lookupQuery = HelpQuery;
            lookupTitle = HelpResult;
            lookupConnection = HelpConnection;
            HelpResult = lookupAnswer;
            HelpSecondValue = lookupSecond;
            HelpThirdValue = lookupThird;
        });
    }
    void TearDown() override
    {
        setLookupOpener(savedLookup_);
        other_.close();
        WorkstationTest::TearDown();
    }
    QStringList prompts() const { return messages->prompts(); }
    // The columns of the table's row with the AutoTrNo, joined by "|"; "<none>"
    // when there is no such row.
    static QString storedRow(Connection &db, const QString &table, long id, const QString &columns)
    {
        const DbValue v = db.scalar(QStringLiteral("select concat_ws('|', ") + columns + QStringLiteral(") from ") + table
                                    + QStringLiteral(" where AutoTrNo = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Another workstation on the open year's database.
    Connection &other()
    {
        if (!other_.isOpen())
            other_.open(dbs().yearConnectionString());
        return other_;
    }
    // The buttons that are enabled, in the order given, without their "Cmd" or
    // "Btn": "Add Exit".
    static QString enabledButtons(std::initializer_list<CommandButton *> buttons)
    {
        QStringList on;
        for (CommandButton *b : buttons)
            if (b->isEnabled())
                on << b->objectName().mid(3);
        return on.join(u' ');
    }

    // What the lookups were asked: how many, their queries (the last one apart),
    // the last one's title and connection; and what they answer.
    int lookups = 0;
    QStringList lookupQueries;
    QString lookupQuery, lookupTitle, lookupConnection;
    QString lookupAnswer, lookupSecond, lookupThird;

private:
    LookupOpener savedLookup_;
    Connection other_;
};
