#pragma once

#include "bank/OpeningEntryWindow.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "platform/db/Recordset.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <memory>

// An opening window worked by keys, as an operator would, on the test year.
template <typename Window>
class OpeningWindowTest : public WorkstationTest {
protected:
    void TearDown() override
    {
        window.reset();
        setLookupOpener({});
        UserId = 1;
        IsAdmin = true;
        if (AdRights.isOpen())
            AdRights.close();
        WorkstationTest::TearDown();
    }
    Window &open()
    {
        window = std::make_unique<Window>(MainConn, Conn);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }
    // Types the code into the box and presses Enter.
    void take(const QString &code)
    {
        TextBox *box = window->codeBox();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Types into the cell and presses Enter, which takes the edit.
    void typeInCell(int row, int column, const QString &text)
    {
        LineGrid *grid = window->grid();
        grid->setFocus();
        grid->setCurrentCell(row, column);
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    void pressInGrid(Qt::Key key)
    {
        window->grid()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    QStringList rows(const QString &sql) { return rowTexts(MainConn, sql); }
    QStringList prompts() { return messages->prompts(); }
    // A clerk whose rights refuse the procedure numbers given.
    void clerkWithout(const QStringList &numbers)
    {
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, Administrator) VALUES (7, 'clerk', 0)"));
        for (const QString &n : numbers)
            Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (7, '") + n
                         + QStringLiteral("', 0)"));
        UserId = 7;
        IsAdmin = false;
        // The logged-in user's rights rows, as the login opens them.
        AdRights.open(QStringLiteral("Select * from ParaRights where userid = 7 order by userid,ProcNo "), Conn);
    }
    // A second workstation on the same year.
    Connection &other()
    {
        static Connection connection;
        if (!connection.isOpen())
            connection.open(dbs().yearConnectionString());
        return connection;
    }

    std::unique_ptr<Window> window;
};
