#pragma once

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "tests/support/Workstation.h"
#include "tests/trading/GridCodeLookup.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingKind.h"
#include "trading/TradingWindow.h"

#include <QPair>
#include <gtest/gtest.h>
#include <memory>

// The buttons of a trading window that are enabled, by name: "CmdAdd,CmdExit".
inline QString enabledTradingButtons(const TradingWindow &w)
{
    QStringList on;
    for (CommandButton *b : {w.CmdAdd, w.CmdEdit, w.CmdDelete, w.CmdSave, w.CmdCancel, w.CmdView, w.CmdPrint, w.CmdPrint1,
                             w.cmdPrint2, w.CmdExit, w.CmdFirst, w.CmdPrev, w.CmdNext, w.CmdLast})
        if (b->isEnabled())
            on << b->objectName();
    return on.join(u',');
}

// A trading window over the test databases, its lookups answered by the test: the
// line grid's code lookups from gridPick (counted in gridLookups), the window's
// other lookups (View, the header's) from pick, what they were asked kept in
// viewQuery, viewTitle and viewMode (counted in lookups).
class TradingWindowFixture : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        saved = setLookupOpener([this](const LookupRequest &request, QWidget *) {
            if (isGridCodeLookup(request)) {
                ++gridLookups;
                HelpResult = gridPick.first;
                HelpSecondValue = gridPick.second;
                return;
            }
            ++lookups;
            viewQuery = HelpQuery;
            viewTitle = HelpResult;
            viewMode = HelpMode;
            HelpResult = pick;
        });
    }
    void TearDown() override
    {
        window.reset();
        setLookupOpener(saved);
        WorkstationTest::TearDown();
    }
    TradingWindow &openKind(const TradingKind &kind)
    {
        window = std::make_unique<TradingWindow>(kind, MainConn, Conn);
        return *window;
    }
    QString enabledButtons() const { return enabledTradingButtons(*window); }
    QString shown(const char *label) { return window->label(QString::fromLatin1(label))->text(); }
    // A value typed into the current line's cell and the cursor leaving it, as the grid raises them.
    void type(int column, const char *value)
    {
        window->TDB1->setCurrentCell(window->TDB1->currentRow(), column);
        window->LineArray.setValue(window->TDB1->currentRow(), column, DbValue(QString::fromLatin1(value)));
        window->GridEvents->cellUpdated(column);
        bool cancel = false;
        window->GridEvents->cellLeave(cancel);
        EXPECT_FALSE(cancel);
    }

    LookupOpener saved;
    int lookups = 0, gridLookups = 0;
    QString viewQuery, viewTitle, pick;
    int viewMode = -1;
    QPair<QString, QString> gridPick;
    std::unique_ptr<TradingWindow> window;
};
