#include "CompanyMast.h"

#include "common/ColorScheme.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QApplication>
#include <QStyle>

std::function<void()> CompanyMast::showChooser;
std::function<void()> CompanyMast::showReport;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The boxes in tab order: index of Text1, caption of the label beside it (empty:
// none), and the most characters it takes (0: no limit).
struct Box {
    int index;
    const char *caption;
    int maxLength;
};
const Box BoxesBeforeDate[] = {
    {0, "Company Name", 100}, {1, "CompanyAdderss", 100}, {2, "", 100}, {3, "", 100}, {4, "", 100},
    {5, "Phone (Office) :", 50}, {6, "", 50}, {33, "", 50}, {12, "E-Mail   :", 100},
};
const Box BoxesAfterDate[] = {
    {7, "Fax No   :", 50},  {10, "PAN No  :", 10}, {35, "GST No  :", 15},   {36, "Adhar No :", 12},
    {18, "State :", 50},    {11, "TDS No :", 30},  {8, "Vat No. :", 30},    {9, "C.St No. :", 30},
    {39, "Terms & Condi (1) ", 255}, {40, "", 255}, {41, "", 255}, {13, "", 255}, {14, "", 255}, {15, "", 255},
};

}  // namespace

CompanyMast::CompanyMast(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("CompanyMast"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11400, 8400);
    setKeyPreview(true);

    auto *title = add<Label>(QStringLiteral("Label1"));
    title->setText(QStringLiteral("  Company Master"));
    title->setTag(QStringLiteral("T"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    title->setFont(titleFont);
    title->setGeometryTwips(0, 0, 11400, 450);

    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(100, 500, 11200, 6500);
    int tab = 0;
    int row = 0;
    auto place = [&](QWidget *w, const char *caption, int labelIndex) {
        const int column = row < 17 ? 0 : 1;
        const int top = 150 + (row % 17) * 370;
        const int left = column * 5600;
        if (caption && *caption) {
            auto *l = add<Label>(QStringLiteral("Label2"), Frame1, labelIndex);
            l->setText(QString::fromUtf8(caption));
            l->setGeometryTwips(left + 100, top, 1900, 330);
        }
        if (auto *c = dynamic_cast<ControlBase *>(w)) {
            c->setGeometryTwips(left + 2050, top, 3400, 330);
            c->setTabIndex(tab++);
        }
        ++row;
    };
    int labelIndex = 0;
    auto addBox = [&](const Box &b) {
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), Frame1, b.index);
        if (b.maxLength > 0)
            t->setMaxLength(b.maxLength);
        text_.insert(b.index, t);
        place(t, b.caption, labelIndex++);
    };
    for (const Box &b : BoxesBeforeDate)
        addBox(b);
    DTPicker1 = add<DatePicker>(QStringLiteral("DTPicker1"), Frame1);
    place(DTPicker1, "Opening Date  :", labelIndex++);
    for (const Box &b : BoxesAfterDate)
        addBox(b);
    List1 = add<ComboBox>(QStringLiteral("List1"), Frame1);
    for (const QString &t : companyTypes())
        List1->addItem(t);
    place(List1, "Type of Company :", labelIndex++);
    Combo2 = add<ComboBox>(QStringLiteral("Combo2"), Frame1);
    Combo3 = add<ComboBox>(QStringLiteral("Combo3"), Frame1);
    for (ComboBox *c : {Combo2, Combo3})
        for (const QString &t : postingStyles())
            c->addItem(t);
    place(Combo2, "Kapat Posting :", labelIndex++);
    place(Combo3, "TDS Posting :", labelIndex++);
    Check1 = add<CheckBox>(QStringLiteral("Check1"), Frame1);
    Check1->setText(QStringLiteral("No"));
    place(Check1, "Maintain Bill Series :", labelIndex++);

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setGeometryTwips(100, 7050, 7500, 600);
    auto button = [&](const char *name, const char *caption, QWidget *frame, int left, int width) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), frame);
        b->setText(QString::fromUtf8(caption));
        b->setGeometryTwips(left, 120, width, 400);
        b->setTabIndex(tab++);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", Frame2, 100, 880);
    CmdEdit = button("CmdEdit", "&Edit", Frame2, 1000, 880);
    CmdDelete = button("CmdDelete", "&Delete", Frame2, 1900, 880);
    CmdSave = button("CmdSave", "&Save", Frame2, 2800, 880);
    CmdCancel = button("CmdCancel", "&Cancel", Frame2, 3700, 880);
    CmdView = button("CmdView", "&View", Frame2, 4600, 880);
    CmdPrint = button("CmdPrint", "P&rint", Frame2, 5500, 880);
    CmdExit = button("CmdExit", "E&xit", Frame2, 6400, 880);
    FrameNavigation = add<Frame>(QStringLiteral("FrameNavigation"));
    FrameNavigation->setGeometryTwips(100, 7700, 11200, 600);
    CmdFirst = button("CmdFirst", "&First", FrameNavigation, 100, 1100);
    CmdPrev = button("CmdPrev", "P&revious", FrameNavigation, 1250, 1100);
    CmdNext = button("CmdNext", "&Next", FrameNavigation, 2400, 1100);
    CmdLast = button("CmdLast", "&Last", FrameNavigation, 3550, 1100);
    BtnRefresh = add<PictureButton>(QStringLiteral("BtnRefresh"), FrameNavigation);
    BtnRefresh->setPicture(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnRefresh->setGeometryTwips(4750, 120, 500, 400);
    RecNo = add<Label>(QStringLiteral("RecNo"), FrameNavigation);
    RecNo->setText(QStringLiteral("Record No "));
    RecNo->setGeometryTwips(5500, 150, 3000, 330);

    for (TextBox *t : std::as_const(text_)) {
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(t, &TextBox::lostFocus, this, [t] { t->setBackColor(Qt::white); });
        connect(t, &TextBox::keyPress, this, [](int &key) {
            if (key == '\'' || key == '"')
                key = 0;
        });
    }
    connect(Text1(0), &TextBox::lostFocus, this, [this] {
        // Checked when the operator moves on within the form, not for Cancel and not
        // when the form closes or another window takes the focus.
        QWidget *to = QApplication::focusWidget();
        if (mode_ == Mode::Browsing || !to || !isAncestorOf(to) || to == CmdCancel)
            return;
        if (!nameBoxLeft())
            Text1(0)->setFocus();
    });
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) { Check1->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        QWidget *f = QApplication::focusWidget();
        const bool entry = f && f != Check1 && Frame1->isAncestorOf(f);
        if (key == KeyCode::Escape) {
            key = 0;
            reject();
        } else if (key == KeyCode::Return && f == Combo3) {
            key = 0;
            if (Check1->isEnabled())
                Check1->setFocus();
        } else if (key == KeyCode::Return && entry) {
            key = 0;
            Form::sendTab();
        } else if (key == KeyCode::Up && entry) {
            key = 0;
            Form::sendBackTab();
        }
    });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdPrint, &QPushButton::clicked, this, [this] { printClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { exitClick(); });
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { refreshClick(); });
    connect(this, &Form::activated, this, [this] {
        if (!addStarted_ && companies_.recordCount() == 0) {
            addStarted_ = true;
            addClick();
        }
    });

    formLoad();
}

void CompanyMast::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, true);
    companies_.open(QStringLiteral("Select * from MyComp order by AutoTrNo"), Conn);
    yearRows_ = long(Conn.fetch(QStringLiteral("Select autotrno from myyear")).rows.size());
    Lock_Controls();
    if (companies_.recordCount() > 0)
        companies_.moveFirst();
    Fill_Company();
}

CompanyFields CompanyMast::fields() const
{
    CompanyFields c;
    c.name = Text1(0)->text();
    c.add1 = Text1(1)->text();
    c.add2 = Text1(2)->text();
    c.add3 = Text1(3)->text();
    c.add4 = Text1(4)->text();
    c.phone1 = Text1(5)->text();
    c.phone2 = Text1(6)->text();
    c.phone3 = Text1(33)->text();
    c.fax = Text1(7)->text();
    c.email = Text1(12)->text();
    c.opDate = DTPicker1->value();
    c.vatNo = Text1(8)->text();
    c.cstNo = Text1(9)->text();
    c.panNo = Text1(10)->text();
    c.homeState = Text1(18)->text();
    c.gstin = Text1(35)->text();
    c.aadharNo = Text1(36)->text();
    const int tc[6] = {39, 40, 41, 13, 14, 15};
    for (int i = 0; i < 6; ++i)
        c.tc[i] = Text1(tc[i])->text();
    c.acType = List1->currentIndex() < 0 ? QString() : List1->currentText();
    c.maintainSr = Check1->isChecked();
    c.kapatStyle = postingStyleCode(Combo2->currentIndex());
    c.tdsStyle = postingStyleCode(Combo3->currentIndex());
    c.tdsNo = Text1(11)->text();
    return c;
}

void CompanyMast::Fill_Company()
{
    if (!companies_.isOpen() || companies_.recordCount() == 0 || companies_.eof() || companies_.bof())
        return;
    shown_ = companies_.value(QStringLiteral("AutoTrNo")).toInt();
    const QList<QPair<int, const char *>> trimmed = {
        {0, "Ac_Name"},   {1, "Ac_Add1"},   {2, "Ac_Add2"},   {3, "Ac_Add3"}, {4, "Ac_Add4"}, {7, "Ac_Fax"},
        {12, "Ac_Email"}, {8, "Gst_No"},    {9, "Cst_No"},    {10, "Pan_No"}, {18, "HomeState"}, {35, "GSTNo"},
        {36, "AadharNo"}, {39, "TCNo1"},    {40, "TCNo2"},    {41, "TCNo3"},  {13, "TCNo4"},  {14, "TCNo5"},
        {15, "TCNo6"},
    };
    for (const auto &f : trimmed)
        Text1(f.first)->setText(companies_.value(QString::fromLatin1(f.second)).toString().trimmed());
    const QList<QPair<int, const char *>> asStored = {{5, "Ac_Phone1"}, {6, "Ac_Phone2"}, {33, "Ac_Phone3"}, {11, "TdsNo"}};
    for (const auto &f : asStored)
        Text1(f.first)->setText(companies_.value(QString::fromLatin1(f.second)).toString());
    const DbValue opDate = companies_.value(QStringLiteral("Op_Date"));
    DTPicker1->setValue(opDate.isNull() ? QDate::currentDate() : opDate.toDate());
    const int type = companyTypes().indexOf(companies_.value(QStringLiteral("Ac_Type")).toString());
    if (type >= 0)
        List1->setCurrentIndex(type);
    const int kapat = postingStylePosition(companies_.value(QStringLiteral("KapatStyle")));
    if (kapat >= 0)
        Combo2->setCurrentIndex(kapat);
    const int tds = postingStylePosition(companies_.value(QStringLiteral("TdsStyle")));
    if (tds >= 0)
        Combo3->setCurrentIndex(tds);
    const DbValue series = companies_.value(QStringLiteral("MaintainSr"));
    Check1->setChecked(!series.isNull() && series.toLongLong() != 0);
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

bool CompanyMast::Is_Duplicate_Name()
{
    return ::Is_Duplicate_Name(Conn, Text1(0)->text(), mode_ == Mode::Editing, shown_);
}

bool CompanyMast::nameBoxLeft()
{
    if (Text1(0)->text().isEmpty()) {
        msgBox(QStringLiteral("Company Name Can't Be Blank........"));
        return false;
    }
    if (Is_Duplicate_Name()) {
        Text1(0)->clear();
        msgBox(QStringLiteral("Duplicate Name ........Enter Again......."));
        return false;
    }
    if (mode_ == Mode::Editing)
        Conn.execute(QStringLiteral("update mycomp set Ac_Name = ") + SqlText::quote(Text1(0)->text())
                     + QStringLiteral(" where AutoTrNo = ") + QString::number(shown_));
    return true;
}

bool CompanyMast::Save_Company()
{
    const bool adding = mode_ == Mode::Adding;
    int number = shown_;
    try {
        if (adding) {
            number = newCompanyNumber(Conn, SrvConn, StartIni, DbSuffix);
            Conn.execute(companyInsertSql(number, fields(), UserId, QDate::currentDate()));
        } else {
            if (Conn.execute(companyUpdateSql(number, fields(), UserId, QDate::currentDate())) == 0)
                throw DbError(DbError::RowCannotBeLocated, QStringLiteral("The company was deleted meanwhile."));
        }
    } catch (const DbError &e) {
        // Reported once; the operator's boxes keep what was typed.
        if (e.number() == DbError::RowCannotBeLocated)
            msgBox(QStringLiteral("Another User Exist On the Same Entry...Can't Edit....Wait...."));
        else
            msgBox(e.description(), Msg::Information, Title);
        return false;
    }
    companies_.open(QStringLiteral("select * From mycomp where AutoTrNo = ") + QString::number(number), Conn);
    if (companies_.recordCount() > 0)
        shown_ = companies_.value(QStringLiteral("AutoTrNo")).toInt();
    if (number == CompNo && CompNo != 0) {
        KapatStyle = companies_.value(QStringLiteral("kapatstyle")).toString();
        TdsStyle = companies_.value(QStringLiteral("TDSSTYLE")).toString();
        const DbValue tax = companies_.value(QStringLiteral("taxon"));
        TaxOn = tax.isNull() ? 0 : tax.toInt();
        MaintainSr = Check1->isChecked();
    }
    return true;
}

void CompanyMast::Open_Company_Row()
{
    companies_.open(QStringLiteral("SELECT * from mycomp where autotrno= ") + QString::number(shown_), Conn);
    if (companies_.recordCount() > 0)
        shown_ = companies_.value(QStringLiteral("AutoTrNo")).toInt();
}

void CompanyMast::Clear_Controls()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
    DTPicker1->setValue(QDate::currentDate());
    List1->setCurrentIndex(0);
    Combo2->setCurrentIndex(0);
    Combo3->setCurrentIndex(0);
}

void CompanyMast::Lock_Controls()
{
    for (ControlBase *c : controls())
        if (!dynamic_cast<Label *>(c))
            c->asWidget()->setEnabled(false);
    const bool rows = companies_.isOpen() && companies_.recordCount() > 0;
    for (QWidget *w : std::initializer_list<QWidget *>{Frame2, FrameNavigation, CmdAdd, CmdExit, CmdEdit, CmdView, CmdPrint, CmdDelete})
        w->setEnabled(true);
    Frame1->setEnabled(true);
    for (CommandButton *b : {CmdFirst, CmdLast, CmdNext, CmdPrev})
        b->setEnabled(rows);
    mode_ = Mode::Browsing;
    try {
        if (!Text1(0)->text().isEmpty() && shown_ != 0)
            Conn.execute(QStringLiteral("Update MyComp set Editing=0 where AutotrNo = ") + QString::number(shown_));
        if (rows)
            companies_.requery();
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
    }
}

void CompanyMast::Unlock_Controls()
{
    for (ControlBase *c : controls())
        c->asWidget()->setEnabled(true);
    for (CommandButton *b : {CmdFirst, CmdLast, CmdNext, CmdPrev, CmdAdd, CmdEdit, CmdDelete, CmdView, CmdPrint})
        b->setEnabled(false);
    CmdExit->setEnabled(true);
}

void CompanyMast::showNumber(int number)
{
    shown_ = number;
    Open_Company_Row();
    Fill_Company();
    RecNo->setText(QStringLiteral("Record : ") + QString::number(shown_));
}

void CompanyMast::setPaging(bool firstPrev, bool nextLast)
{
    CmdFirst->setEnabled(firstPrev);
    CmdPrev->setEnabled(firstPrev);
    CmdNext->setEnabled(nextLast);
    CmdLast->setEnabled(nextLast);
}

void CompanyMast::addClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("1.2.a")))
        return;
    Unlock_Controls();
    companies_.requery();
    const long count = companies_.recordCount();
    if (count == 0) {
        // The first company starts without bill series; a later edit can tick it.
        Check1->setEnabled(false);
    } else {
        Clear_Controls();
        RecNo->setText(QStringLiteral("New Record : ") + QString::number(count + 1));
    }
    DTPicker1->setValue(YearStartDate.isEmpty() ? QDate(QDate::currentDate().year(), 4, 1)
                                                : QDate::fromString(YearStartDate, QStringLiteral("dd/MM/yyyy")));
    Check1->setChecked(false);
    mode_ = Mode::Adding;
    Text1(0)->setFocus();
}

void CompanyMast::editClick()
{
    BusyCursor busy;
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("1.2.b")))
        return;
    try {
        const DbValue still =
            Conn.scalar(QStringLiteral("select AutoTrNo from mycomp where AutoTrNo = ") + QString::number(shown_));
        if (shown_ == 0 || still.isNull()) {
            msgBox(QStringLiteral("Sorry....Entry Deleted By Another mUser......"));
            companies_.requery();
            return;
        }
        Recordset row;
        row.open(QStringLiteral("select AutoTrNo, Editing from mycomp where AutoTrNo = ") + QString::number(shown_), Conn);
        row.setValue(QStringLiteral("Editing"), DbValue(1));
        try {
            row.update();
        } catch (const DbError &e) {
            if (e.number() != DbError::RowCannotBeLocated)
                throw;
            row.cancelUpdate();
            msgBox(QStringLiteral("Sorry...Another mUser On the Same Entry............."));
            Lock_Controls();
            CmdEdit->setFocus();
            return;
        }
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
        return;
    }
    Unlock_Controls();
    CmdExit->setEnabled(false);
    Check1->setText(Check1->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No"));
    mode_ = Mode::Editing;
    Text1(0)->setFocus();
}

void CompanyMast::saveClick()
{
    if (mode_ == Mode::Browsing)
        return;
    // The name is checked again here: a save must never store a blank or repeated name.
    if (Text1(0)->text().trimmed().isEmpty()) {
        msgBox(QStringLiteral("Company Name Can't Be Blank........"));
        Text1(0)->setFocus();
        return;
    }
    if (Is_Duplicate_Name()) {
        msgBox(QStringLiteral("Duplicate Name ........Enter Again......."));
        Text1(0)->setFocus();
        return;
    }
    if (!Save_Company())
        return;  // the boxes keep what was typed; Cancel leaves
    Lock_Controls();
    Fill_Company();
    RecNo->setText(QStringLiteral("Record : ") + QString::number(shown_));
}

void CompanyMast::cancelClick()
{
    try {
        if (mode_ == Mode::Editing)
            Conn.execute(QStringLiteral("UPDATE mycomp set Editing=0 where AutoTrno=") + QString::number(shown_));
        else if (mode_ == Mode::Adding)
            Clear_Controls();
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
    }
    Lock_Controls();
    firstClick();
}

void CompanyMast::firstClick()
{
    BusyCursor busy;
    const DbValue first = Conn.scalar(QStringLiteral("select min(autotrno) from mycomp"));
    FormMode.clear();
    if (first.isNull()) {
        msgBox(QStringLiteral(" No Record Found !!!!"));
        RecNo->setText(QStringLiteral("No Record  "));
        return;
    }
    showNumber(first.toInt());
    setPaging(false, true);
}

void CompanyMast::lastClick()
{
    BusyCursor busy;
    const DbValue last = Conn.scalar(QStringLiteral("select max(autotrno) as a1 from mycomp"));
    FormMode.clear();
    if (last.isNull()) {
        msgBox(QStringLiteral(" No Record Found !!!!"));
        RecNo->setText(QStringLiteral("No Record  "));
        return;
    }
    showNumber(last.toInt());
    setPaging(true, false);
}

void CompanyMast::nextClick()
{
    BusyCursor busy;
    const DbValue last = Conn.scalar(QStringLiteral("select max(autotrno) as a1 from mycomp"));
    if (last.isNull()) {
        msgBox(QStringLiteral(" No Record Found !!!!"));
        RecNo->setText(QStringLiteral("No Record  "));
        return;
    }
    if (shown_ >= last.toInt()) {
        msgBox(QStringLiteral("Last record .."));
        CmdNext->setEnabled(false);
        CmdLast->setEnabled(false);
        Open_Company_Row();
        return;
    }
    const DbValue next = Conn.scalar(QStringLiteral("select min(autotrno) from mycomp where autotrno > ")
                                     + QString::number(shown_));
    showNumber(next.toInt());
    setPaging(true, shown_ < last.toInt());
}

void CompanyMast::previousClick()
{
    BusyCursor busy;
    const DbValue first = Conn.scalar(QStringLiteral("select min(autotrno) as a1  from mycomp"));
    if (first.isNull()) {
        msgBox(QStringLiteral(" No Record Found !!!!"), Msg::Information, Title);
        RecNo->setText(QStringLiteral("No Record  "));
        return;
    }
    const DbValue below = Conn.scalar(QStringLiteral("select max(autotrno) from mycomp where autotrno < ")
                                      + QString::number(shown_));
    showNumber(below.isNull() ? first.toInt() : below.toInt());
    if (shown_ <= first.toInt())
        setPaging(false, true);
    else
        setPaging(true, true);
}

void CompanyMast::refreshClick()
{
    BusyCursor busy;
    try {
        if (companies_.recordCount() > 0) {
            const int noted = shown_;
            companies_.open(QStringLiteral("Select * from mycomp order by AutoTrNo"), Conn);
            if (companies_.recordCount() == 0) {
                msgBox(QStringLiteral("Data Deleted By Other mUser"));
                return;
            }
            companies_.find(QStringLiteral("AutoTrNo = ") + QString::number(noted));
            if (companies_.eof())
                firstClick();
            else
                showNumber(noted);
            msgBox(QStringLiteral("Refresh Data Completed !!!!!"));
        } else {
            companies_.open(QStringLiteral("Select * from mycomp order by AutoTrNo"), Conn);
            if (companies_.recordCount() > 0)
                firstClick();
            else
                msgBox(QStringLiteral("No Data Found"));
        }
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
    }
}

void CompanyMast::viewClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("1.2.c")))
        return;
    companies_.requery();
    if (companies_.recordCount() == 0)
        return;
    LookupRequest request;
    request.query = QStringLiteral("SELECT Ac_Name as CompanyName,concat(ac_add1,'-',ac_add2,' ',ac_add3) AS `COMPANY "
                               "ADDRESS` from MyComp");
    request.connection = QStringLiteral("Conn");
    request.keyColumn = QStringLiteral("CompanyName");
    request.title = QStringLiteral(" C O M P A N Y   M A S T E R");
    const std::optional<LookupPick> pick = openLookup(request, this);
    if (!pick || pick->result.isEmpty())
        return;
    companies_.open(QStringLiteral("select * from mycomp where ac_name=") + SqlText::quote(pick->result), Conn);
    Fill_Company();
    RecNo->setText(QStringLiteral("Record : ") + QString::number(shown_));
}

void CompanyMast::printClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("1.2.c")) || shown_ == 0)
        return;
    ReportName = QStringLiteral("Company");
    Open_Company_Row();
    if (showReport)
        showReport();
    else
        msgBox(QStringLiteral("The company print has no report yet."), Msg::Information, Title);
}

void CompanyMast::deleteClick()
{
    if (!Chk_Rights(Conn, YearContext::current().user, QStringLiteral("1.2.d")) || shown_ == 0)
        return;
    try {
        companies_.requery();
        if (msgBox(QStringLiteral("Delete.....Are you Sure......."), Msg::YesNo + Msg::DefaultButton2,
                   QStringLiteral("Confirmation"))
            != Msg::Yes)
            return;
        // The open company year's own books: a company with ledgers or vouchers stays.
        const QString code = QString::number(shown_).rightJustified(3, u'0');
        if (CompNo == shown_ && MainConn.isOpen() && YearDb.startsWith(u'D' + code, Qt::CaseInsensitive)) {
            const bool vouchers = !MainConn.fetch(QStringLiteral("Select autotrno from Mast_Tra limit 1")).rows.empty();
            const bool ledgers = !MainConn.fetch(QStringLiteral("Select autotrno from Master limit 1")).rows.empty();
            if (vouchers || ledgers) {
                msgBox(QStringLiteral("Transaction Records Exist.....Can't Delete....."));
                return;
            }
        }
        Conn.execute(QStringLiteral("delete from mycomp where AutoTrNo = ") + QString::number(shown_));
        companies_.requery();
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
        return;
    }
    previousClick();
    Lock_Controls();
}

void CompanyMast::exitClick()
{
    CallMode = IsAdmin ? 14 : 13;
    try {
        companies_.open(shown_ == 0 ? QStringLiteral(" select * from mycomp")
                                    : QStringLiteral(" select * from mycomp where autotrno= ") + QString::number(shown_),
                        Conn);
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Information, Title);
        return;
    }
    if (yearRows_ > 0 && companies_.recordCount() != 1) {
        addClick();
        return;
    }
    accept();
    if (showChooser)
        showChooser();
}
