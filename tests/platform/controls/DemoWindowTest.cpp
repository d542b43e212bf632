// One window made of every control, as an entry window of the system is made, and
// a picture of it for a reviewer to look at (controls-demo.png in the artefacts).

#include "ControlsTesting.h"

#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/Form.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/RichTextBox.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Recordset.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// The constructor builds the whole window, with each control placed by hand in twips. add() makes
// a control under a name and an optional index, inside the given parent or else the window, and
// find() in the test looks it up by the same two. The test also counts the controls and reads
// fixed values, so a control added, renamed or refilled here may need its expectation changed
// there.
class DemoWindow : public Form {
public:
    DemoWindow()
    {
        setWindowTitle(QStringLiteral("Controls"));
        // A twip is 1/1440 inch, so the window is 10 by 6 2/3 inches. The status bar starts at
        // 9150 and is 450 high, which ends it at 9600 exactly; a change of height here has to move
        // it as well.
        setSizeTwips(14400, 9600);
        setKeyPreview(true);
        // Without this the Return that the test sends from the bill number would not take the
        // focus to the date box.
        setEnterMovesNext(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(192, 192, 192));
        setPalette(p);

        auto *title = add<Label>(QStringLiteral("Label53"));
        title->setText(QStringLiteral("Sale Entry"));
        title->setTag(QStringLiteral("T"));
        title->setAlignment(Qt::AlignCenter);
        title->setBackColor(QColor(128, 0, 0));
        title->setForeColor(QColor(255, 255, 192));
        title->setGeometryTwips(120, 60, 14100, 360);

        auto *header = add<Frame>(QStringLiteral("Frame4"));
        header->setTitle(QStringLiteral("Header"));
        header->setBackColor(QColor(217, 214, 254));
        header->setGeometryTwips(120, 480, 7000, 3000);
        int y = 330;
        // y is captured by reference, so a caption lands on the row that is current when it is
        // called. y goes into its name too: Label330, Label730 and so on to Label2330, so two
        // captions on one y would share a name.
        auto caption = [&](const QString &text) {
            auto *l = add<Label>(QStringLiteral("Label%1").arg(y), header);
            l->setText(text);
            l->setForeColor(QColor(66, 1, 69));
            l->setGeometryTwips(150, y, 1500, 300);
        };
        caption(QStringLiteral("Bill No"));
        // The test finds this box as txt with index 0. Only a caption is made between it and MSK,
        // and no tab index is set, so Enter leads from the one to the other.
        auto *billNo = add<TextBox>(QStringLiteral("txt"), header, 0);
        billNo->setTag(QStringLiteral("BillNo"));
        billNo->setText(QStringLiteral("GS0042"));
        billNo->setGeometryTwips(1700, y, 1800, 300);
        y += 400;
        caption(QStringLiteral("Bill Date"));
        // Left without a date, so that the eight digits the test types fill it from the start.
        auto *billDate = add<MaskedDateBox>(QStringLiteral("MSK"), header, 0);
        billDate->setTag(QStringLiteral("BillDate"));
        billDate->setGeometryTwips(1700, y, 1800, 300);
        auto *searchDate = add<MaskedDateBox>(QStringLiteral("MyDate"), header);
        searchDate->setPromptChar(u' ');
        searchDate->setText(QStringLiteral("01/04/2024"));
        searchDate->setGeometryTwips(3700, y, 1500, 300);
        y += 400;
        caption(QStringLiteral("GST Type"));
        auto *billType = add<ComboBox>(QStringLiteral("cbobilltype"), header);
        billType->setTag(QStringLiteral("BillType"));
        billType->setWhatsThisHelpID(1);
        billType->addItem(QStringLiteral("GST"), 1);
        billType->addItem(QStringLiteral("IGST"), 2);
        billType->addItem(QStringLiteral("NIL GST"), 3);
        // Index 1 is the second entry, IGST: indexes count from 0, while the data kept with the
        // entries runs from 1. Hence the test reads 3 for index 2.
        billType->setCurrentIndex(1);
        billType->setGeometryTwips(1700, y, 1800, 315);
        y += 400;
        caption(QStringLiteral("Amount"));
        auto *amount = add<NumericBox>(QStringLiteral("MyNumAmt"), header);
        // Taken from text, the amount is not put through a binary double here.
        amount->setValue(Decimal::fromText(QStringLiteral("11800.5")));
        amount->setGeometryTwips(1700, y, 1800, 300);
        y += 400;
        caption(QStringLiteral("Password"));
        auto *password = add<TextBox>(QStringLiteral("txtPassword"), header);
        password->setPasswordChar(u'*');
        password->setText(QStringLiteral("secret"));
        password->setGeometryTwips(1700, y, 1800, 300);
        y += 400;
        caption(QStringLiteral("Period"));
        auto *from = add<DatePicker>(QStringLiteral("DTPicker3"), header);
        from->setValue(QDate(2024, 4, 1));
        from->setGeometryTwips(1700, y, 1800, 315);

        auto *options = add<Frame>(QStringLiteral("Frame1"), header);
        options->setTitle(QStringLiteral("Mode"));
        options->setGeometryTwips(3700, 900, 3100, 1500);
        // The two options share one name and differ by index. Only index 0 is switched on, and the
        // test expects index 1 to read false.
        auto *cash = add<OptionButton>(QStringLiteral("Option1"), options, 0);
        cash->setText(QStringLiteral("Cash"));
        cash->setValue(true);
        cash->setGeometryTwips(150, 300, 1400, 300);
        auto *credit = add<OptionButton>(QStringLiteral("Option1"), options, 1);
        credit->setText(QStringLiteral("Credit"));
        credit->setGeometryTwips(150, 650, 1400, 300);
        auto *hide = add<CheckBox>(QStringLiteral("Check1"), options);
        hide->setText(QStringLiteral("Hide"));
        hide->setValue(1);
        hide->setGeometryTwips(1600, 300, 1400, 300);
        auto *years = add<ListBox>(QStringLiteral("Listyear"), options);
        // Sorting is on before the rows go in, so 2023-24, though added second, comes to row 0,
        // and row 1 below picks 2024-25.
        years->setSortingEnabled(true);
        years->addItem(QStringLiteral("2024-25"), 2);
        years->addItem(QStringLiteral("2023-24"), 1);
        years->setCurrentRow(1);
        years->setGeometryTwips(1600, 650, 1400, 750);

        auto *tabs = add<TabControl>(QStringLiteral("SSTab1"));
        tabs->setGeometryTwips(7300, 480, 7000, 3000);
        // The pages come from the tab control and not from add(), so they are not among the 33
        // controls the test counts; what is put on them is.
        QWidget *typesPage = tabs->addPage(QStringLiteral("&Types"));
        QWidget *letterPage = tabs->addPage(QStringLiteral("&Letter"));
        QWidget *seriesPage = tabs->addPage(QStringLiteral("&Series"));
        auto *types = add<FlexGrid>(QStringLiteral("HGrid"), typesPage);
        types->setRows(5);
        types->setCols(2);
        types->setFixedCols(0);
        types->setColWidthTwips(0, 1200);
        types->setColWidthTwips(1, 3000);
        // The bounds have to match setRows(), setCols() and the loops below: 5 rows, the headings
        // in row 0 among them, by 2 columns.
        const char *typeRows[5][2] = {{"Type Code", "Type Desc."}, {"BR", "Bank Receipt"},
                                      {"BP", "Bank Payment/Withdrawal"}, {"CR", "Cash Receipt"},
                                      {"CP", "Cash Payment/Withdrawal"}};
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c)
                types->setTextMatrix(r, c, QString::fromLatin1(typeRows[r][c]));
        types->setGeometryTwips(100, 100, 6600, 2300);
        auto *letter = add<RichTextBox>(QStringLiteral("RichTextBox1"), letterPage);
        letter->setText(QStringLiteral("Dear Sir,\nPlease find below the bills outstanding."));
        letter->setGeometryTwips(100, 100, 6600, 2300);
        // The recordset is filled before the grid is given its address. Its rows are made in
        // memory, so no connection is opened for them.
        series.openData(seriesRows());
        auto *seriesGrid = add<ListGrid>(QStringLiteral("TDBGrid1"), seriesPage);
        seriesGrid->setRecordset(&series);
        seriesGrid->setGeometryTwips(100, 100, 6600, 2300);

        TDB1 = add<LineGrid>(QStringLiteral("TDB1"));
        TDB1->setTag(QStringLiteral("iNV_Sub"));
        TDB1->setGeometryTwips(120, 3600, 14100, 3300);
        // The order of the columns has to match the values in lineRows, from this one at 0 to Free
        // at 6. A hidden column still counts, which is why the item is column 1 in
        // setCurrentCell() and in the test.
        TDB1->addColumn(QStringLiteral("Autotrno"))->setVisible(false);
        GridColumn *item = TDB1->addColumn(QStringLiteral("Item Code *"));
        item->setButton(true);
        // With translation on, a cell stores the code and shows the text paired with it: the
        // second line stores 6 and reads B002, which the test expects from the model. 0 is paired
        // with no text, so the last line, which has no item yet, shows none.
        item->valueItems().setTranslate(true);
        item->valueItems().add(QStringLiteral("5"), QStringLiteral("A001"));
        item->valueItems().add(QStringLiteral("6"), QStringLiteral("B002"));
        item->valueItems().add(QStringLiteral("0"), QString());
        TDB1->addColumn(QStringLiteral("Item Desc"))->setWidth(3000);
        GridColumn *qty = TDB1->addColumn(QStringLiteral("Qty"));
        qty->setNumberFormat(QStringLiteral("0.000"));
        qty->setWidth(1000);
        GridColumn *rate = TDB1->addColumn(QStringLiteral("Rate"));
        rate->setNumberFormat(QStringLiteral("0.00"));
        GridColumn *total = TDB1->addColumn(QStringLiteral("Amount"));
        total->setNumberFormat(QStringLiteral("0.00"));
        total->setLocked(true);
        GridColumn *free = TDB1->addColumn(QStringLiteral("Free"));
        free->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
        free->setWidth(700);
        lines.resize(4, 7);
        // The amounts are given, not worked out, so a changed quantity or rate needs its amount
        // changed by hand: 5 x 245.5 = 1227.5 on the third line.
        const char *lineRows[4][7] = {{"1", "5", "Copier paper A4", "10", "250", "2500", "0"},
                                      {"2", "6", "Toner cartridge", "2", "1800", "3600", "-1"},
                                      {"3", "5", "Copier paper A4", "5", "245.5", "1227.5", "0"},
                                      {"", "0", "", "1", "", "", "0"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 7; ++c)
                lines.setValue(r, c, DbValue(QString::fromLatin1(lineRows[r][c])));
        TDB1->setAlternatingRowColors(true);
        TDB1->setOddRowBackColor(QColor(238, 238, 238));
        TDB1->setDeadAreaBackColor(QColor(217, 214, 254));
        // The grid is handed a pointer, so the array is a member of the window; a local one would
        // be gone once the constructor returned.
        TDB1->setArray(&lines);
        TDB1->setCurrentCell(1, 1);

        // A caption and a name belong together by their position in the two arrays. Exit has x as
        // its access key, since E is Edit's.
        const char *buttons[] = {"&Add", "&Edit", "&Save", "&Cancel", "E&xit"};
        const char *names[] = {"CmdAdd", "CmdEdit", "CmdSave", "CmdCancel", "CmdExit"};
        for (int i = 0; i < 5; ++i) {
            auto *b = add<CommandButton>(QString::fromLatin1(names[i]));
            b->setText(QString::fromLatin1(buttons[i]));
            b->setBackColor(QColor(213, 213, 213));
            // Steps of 1300 leave 100 twips between buttons 1200 wide. The fifth ends at 120 + 4 x
            // 1300 + 1200 = 6520, short of the refresh button at 6700.
            b->setGeometryTwips(120 + i * 1300, 7050, 1200, 420);
        }
        QPixmap picture(16, 16);
        // A new pixmap holds undefined pixels, which would show around the circle if they were not
        // cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setBrush(QColor(5, 54, 126));
        painter.drawEllipse(2, 2, 12, 12);
        // The painter has to let go of the pixmap before the icon is made from it.
        painter.end();
        auto *refresh = add<PictureButton>(QStringLiteral("BtnRefresh"));
        refresh->setPicture(QIcon(picture));
        refresh->setGeometryTwips(6700, 7050, 600, 420);

        auto *progress = add<ProgressBar>(QStringLiteral("ProgressBar2"));
        progress->setValue(60);
        progress->setGeometryTwips(7500, 7100, 6700, 300);

        auto *status = add<StatusBar>(QStringLiteral("StatusBar1"));
        status->addPanel(StatusBar::PanelStyle::Text, QStringLiteral("Ready"));
        status->addPanel(StatusBar::PanelStyle::CapsLock, QString(), 700);
        status->addPanel(StatusBar::PanelStyle::NumLock, QString(), 700);
        status->addPanel(StatusBar::PanelStyle::Date, QString(), 1350);
        status->addPanel(StatusBar::PanelStyle::Time, QString(), 1200);
        status->setGeometryTwips(0, 9150, 14400, 450);
    }

    static ResultData seriesRows()
    {
        ResultData data;
        FieldInfo code;
        code.name = QStringLiteral("SrNo");
        FieldInfo last;
        last.name = QStringLiteral("LastNo");
        data.fields = {code, last};
        // Values follow the order of data.fields: GS goes to SrNo and 42 to LastNo.
        data.rows = {{DbValue("GS"), DbValue("42")}, {DbValue("GX"), DbValue("7")}};
        return data;
    }

    LineGrid *TDB1 = nullptr;
    CellArray lines;
    Recordset series;
};

}  // namespace

TEST(DemoWindow, EveryControlOnOneWindowAndItsPicture)
{
    DemoWindow window;
    ASSERT_TRUE(showActive(&window));
    // Set once the window is active, because type() and press() send to whatever has the focus.
    window.find<TextBox>(QStringLiteral("txt"), 0)->setFocus();
    type(QStringLiteral("7"));
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("MSK")) << "Enter moves on as the window asks";
    // Only digits are typed; the box supplies the slashes between them.
    type(QStringLiteral("15082024"));
    EXPECT_EQ(window.find<MaskedDateBox>(QStringLiteral("MSK"), 0)->text(), QStringLiteral("15/08/2024"));

    // Frames and captions count too: 15 up to the period's date picker, 20 with the mode frame, 24
    // with the tabs and what they hold, then the line grid, six buttons, the progress bar and the
    // status bar.
    EXPECT_EQ(window.controls().size(), 33);
    EXPECT_EQ(window.find<ComboBox>(QStringLiteral("cbobilltype"))->ItemData(2), 3);
    EXPECT_EQ(window.find<OptionButton>(QStringLiteral("Option1"), 1)->value(), false);
    EXPECT_EQ(window.TDB1->model()->index(1, 1).data().toString(), QStringLiteral("B002"));

    const QString path = WidgetDriver::saveScreenshot(&window, QStringLiteral("controls-demo.png"));
    // QFileInfo gives size 0 for a file that does not exist, so this catches a picture that was
    // not written as well as one too small.
    EXPECT_GT(QFileInfo(path).size(), 10000) << path.toStdString();
}
