/*
 * Builds the window for one consignee row at a time: four text boxes bound by tag to the columns
 * of Consignee, the command buttons and a record count. The constructor makes all controls,
 * describes them in a Setup and hands over to RecordWindow, which runs the record cycle and calls
 * back for the entry check, the View pick and Print. Text(0), the name, is both the entry box and
 * the one required field.
 */
#include "frmConsignee.h"

#include "common/FormState.h"
#include "lookup/LookupHandover.h"
#include "masters/DatabaseWords.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"

#include <QApplication>

frmConsignee::frmConsignee(Connection &master, QWidget *parent) : RecordWindow(master, parent)
{
    setObjectName(QStringLiteral("frmConsignee"));
    setWindowTitle(QStringLiteral("CONSIGNEE / CONSIGNOR MASTER"));
    setSizeTwips(8400, 4600);
    setEnterMovesNext(true);

    auto *band = add<Label>(QStringLiteral("lblTitle"));
    band->setTag(QStringLiteral("T"));
    band->setText(QStringLiteral("CONSIGNEE / CONSIGNOR MASTER"));
    band->setAlignment(Qt::AlignCenter);
    band->setGeometryTwips(0, 0, 8400, 450);
    // The position in this array is also the box's index, so Name has to stay first: the setup and
    // entryAccepted reach it as Text(0).
    const char *columns[4] = {"Name", "Add1", "Add2", "Add3"};
    for (int i = 0; i < 4; ++i) {
        // Two labels serve four boxes; "Address" at i = 1 stands for all three address lines.
        if (i < 2) {
            auto *l = add<Label>(QStringLiteral("Label1"), nullptr, i);
            l->setText(i == 0 ? QStringLiteral("Name") : QStringLiteral("Address"));
            l->setGeometryTwips(200, 650 + i * 420, 1200, 300);
        }
        auto *t = add<TextBox>(QStringLiteral("Text"), nullptr, i);
        t->setTag(QString::fromLatin1(columns[i]));
        t->setMaxLength(100);  // the columns' width
        // The rows are 420 twips apart, so the boxes sit at 650, 1070, 1490 and 1910, above the
        // buttons at 2500.
        t->setGeometryTwips(1500, 650 + i * 420, 6600, 330);
        text_.insert(i, t);
        marksFocus(t);
        // The returned key replaces the typed one, because the handler gets it by reference.
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    }
    CmdAdd = addButton("CmdAdd", "&Add", nullptr, 100, 2500, 1000);
    CmdEdit = addButton("CmdEdit", "&Edit", nullptr, 1150, 2500, 1000);
    CmdSave = addButton("CmdSave", "&Save", nullptr, 2200, 2500, 1000);
    CmdCancel = addButton("CmdCancel", "&Cancel", nullptr, 3250, 2500, 1000);
    CmdDelete = addButton("CmdDelete", "&Delete", nullptr, 4300, 2500, 1000);
    CmdView = addButton("CmdView", "&View", nullptr, 5350, 2500, 1000);
    CmdPrint = addButton("CmdPrint", "P&rint", nullptr, 6400, 2500, 1000);
    CmdExit = addButton("CmdExit", "E&xit", nullptr, 7300, 2980, 1000);
    CmdFirst = addButton("CmdFirst", "&First", nullptr, 100, 2980, 1000);
    CmdPrev = addButton("CmdPrev", "P&revious", nullptr, 1150, 2980, 1000);
    CmdNext = addButton("CmdNext", "&Next", nullptr, 2200, 2980, 1000);
    CmdLast = addButton("CmdLast", "&Last", nullptr, 3250, 2980, 1000);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"));
    // Ends at 7200 twips, just short of the Exit button, which starts at 7300 in the same row.
    LblREcNo->setGeometryTwips(4400, 3030, 2800, 330);

    Setup setup;
    setup.table = QStringLiteral("Consignee");
    setup.entryBoxes = {Text(0)};
    setup.countLabel = LblREcNo;
    setup.emptiedCaption = QStringLiteral("No Record");
    setup.messages.failure = {QString(), Msg::OkOnly, QString()};
    // The second button, No, is the default, so a stray Enter does not close the window.
    setup.messages.exitQuestion = {QStringLiteral("Do You want to exit ?"),
                                   Msg::YesNo + Msg::Question + Msg::DefaultButton2, QStringLiteral("VELMOR Message")};
    // Comes last, because the setup points to controls that must exist by then.
    start(setup);
}

// Refuses the entry when the name is blank and puts the focus back in its box. The address lines
// may stay empty.
bool frmConsignee::entryAccepted()
{
    // A name of blanks would be stored as no name.
    if (!Text(0)->text().trimmed().isEmpty())
        return true;
    msgBox(QStringLiteral("Please Insert Value In Name "), Msg::Information, QStringLiteral("VELMOR Message"));
    Text(0)->setFocus();
    return false;
}

std::optional<long> frmConsignee::pickToView()
{
    LookupRequest request;
    request.query = QStringLiteral("select Consignee.Autotrno,Name,Add1,Add2,add3 from Consignee ");
    // Names the master database, in line with the connection the constructor gives to
    // RecordWindow.
    request.connection = masterDatabaseWord();
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = QStringLiteral(" Consignee");
    request.mode = 1;
    // The id comes from the key column, which the query therefore has to select.
    return pickedId(request, QApplication::activeWindow());
}

void frmConsignee::print()
{
    msgBox(QStringLiteral("Pending"));
}
