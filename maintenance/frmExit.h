#pragma once

#include "platform/controls/Form.h"

#include <QDate>
#include <functional>

class CommandButton;
class Connection;
class Label;
class TextBox;

// The backup window of the exit entries and of "&BackUp Data": the open year's
// database (CallMode 31) or every database of the installation (32) dumped by the
// server's dump tool into a dated folder under the folder in `Text1`. A failed
// dump is listed and the window stays open for another folder or "E&xit".
class frmExit : public Form {
    Q_OBJECT
public:
    // `server`: a connection that lists the installation's databases (Conn).
    explicit frmExit(Connection &server, QWidget *parent = nullptr);
    // Shows the window modally for the entry of CallMode: "&BackUp Data" (32)
    // backs up every database, the users' passwords included, and is refused to
    // anyone but an administrator; the exit's backup is for everyone.
    static void open(Connection &server, QWidget *parent);

    Label *LblTitle, *Label2, *Label1;
    TextBox *Text1;
    CommandButton *btnView, *btnOk, *ctButton2;

    // The day the dated folder is named after (tests fix it).
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    void btnView_Click();
    void btnOk_Click();

private:
    Connection &server_;
};
