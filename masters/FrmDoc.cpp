#include "FrmDoc.h"

#include "common/DocumentTypes.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QApplication>

std::function<void(QWidget *)> FrmDoc::showReport;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

QString describe(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->description();
    return QString::fromStdString(e.what());
}

void setRights(bool browsing, bool rows)
{
    BtnAddRight = BtnViewRight = BtnListRight = BtnExitRight = browsing;
    BtnEditRight = BtnDeleteRight = browsing && rows;
    BtnSaveRight = BtnCancelRight = !browsing;
}

}  // namespace

FrmDoc::FrmDoc(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmDoc"));
    setWindowTitle(QStringLiteral("Document Master"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(8200, 4300);
    setKeyPreview(true);

    auto *title = add<Label>(QStringLiteral("Label5"));
    title->setText(QStringLiteral("DOCUMENT MASTER"));
    title->setTag(QStringLiteral("T"));
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(12);
    title->setFont(f);
    title->setGeometryTwips(0, 0, 8200, 450);

    auto *frame = add<Frame>(QStringLiteral("Frame1"));
    frame->setTitle(QStringLiteral("         Document  Code/Name/Account Code                   "));
    frame->setGeometryTwips(100, 500, 8000, 1800);
    const struct {
        const char *caption;
        int maxLength;
        int width;
    } boxes[] = {{"Document Code", 2, 800}, {"Document Name", 30, 4500}, {"Account Code", 20, 2600}};
    for (int i = 0; i < 3; ++i) {
        auto *l = add<Label>(QStringLiteral("Label1"), frame, i);
        l->setText(QString::fromLatin1(boxes[i].caption));
        l->setGeometryTwips(200, 300 + i * 450, 1800, 330);
        auto *t = add<TextBox>(QStringLiteral("Text1"), frame, i);
        t->setMaxLength(boxes[i].maxLength);
        t->setGeometryTwips(2100, 300 + i * 450, boxes[i].width, 330);
        t->setTabIndex(i);
        text_.insert(i, t);
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(t, &TextBox::lostFocus, this, [t] { t->setBackColor(Qt::white); });
        connect(t, &TextBox::keyPress, this, [this](int &key) { key = Chk_Key_Input(this, QStringLiteral("KEYDOWN"), key); });
    }
    connect(Text1(0), &TextBox::validate, this, [this](bool &cancel) { cancel = !codeBoxLeft(); });
    connect(Text1(2), &TextBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F10) {
            key = 0;
            ledgerLookup();
        }
    });

    auto *nav = add<Frame>(QStringLiteral("Frame2"));
    nav->setGeometryTwips(100, 2350, 8000, 1850);
    int tab = 3;
    auto button = [&](const char *name, const char *caption, int left, int top) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), nav);
        b->setText(QString::fromLatin1(caption));
        b->setGeometryTwips(left, top, 1250, 400);
        b->setTabIndex(tab++);
        return b;
    };
    BtnFirst = button("BtnFirst", "&First", 150, 150);
    BtnPrev = button("BtnPrev", "&Previous", 1450, 150);
    BtnNext = button("BtnNext", "&Next", 2750, 150);
    BtnLast = button("BtnLast", "&Last", 4050, 150);
    Label4 = add<Label>(QStringLiteral("Label4"), nav);
    Label4->setGeometryTwips(5450, 200, 2400, 330);
    BtnAdd = button("BtnAdd", "&Add", 150, 700);
    BtnEdit = button("BtnEdit", "&Edit", 1450, 700);
    BtnDelete = button("BtnDelete", "&Delete", 2750, 700);
    BtnSave = button("BtnSave", "&Save", 4050, 700);
    BtnCancel = button("BtnCancel", "&Cancel", 5350, 700);
    BtnView = button("BtnView", "&View", 150, 1250);
    BtnList = button("BtnList", "P&rint", 1450, 1250);
    BtnExit = button("BtnExit", "E&xit", 2750, 1250);

    connect(BtnAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(BtnView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(BtnList, &QPushButton::clicked, this, [this] { printClick(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { exitClick(); });
    connect(BtnFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Escape) {
            key = 0;
            if (!BtnSave->isEnabled())
                accept();
        } else if (key == KeyCode::Return) {
            ControlBase *c = activeControl();
            if (c && (c == Text1(0) || c == Text1(1) || c == Text1(2))) {
                key = 0;
                Form::sendTab();
            }
        }
    });

    formLoad();
}

void FrmDoc::reportFailure(const std::exception &e)
{
    msgBox(describe(e), Msg::Critical, Title);
}

void FrmDoc::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, false);
    FormMode.clear();
    try {
        // The books' account codes follow their ledgers' codes as they are now.
        DocumentTypes::updateLedgerCodes(MainConn);
        DocList.open(QStringLiteral("select * from DocuMast order by code"), MainConn);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    browse();
}

void FrmDoc::browse()
{
    FormMode.clear();
    const bool rows = DocList.isOpen() && DocList.recordCount() > 0;
    if (rows)
        Fill_Entry();
    else
        Clear_Entry();
    setRights(true, rows);
    Entry_NotAllow();
    Set_Nav_Buttons(DocList, this);
    showRecordLabel();
}

void FrmDoc::showRecordLabel()
{
    if (!DocList.isOpen() || DocList.recordCount() == 0)
        Label4->setText(QStringLiteral("No Record  "));
    else
        Label4->setText(QStringLiteral("Record No : ") + QString::number(DocList.absolutePosition()));
}

void FrmDoc::Fill_Entry()
{
    if (!DocList.isOpen() || DocList.recordCount() == 0 || DocList.eof() || DocList.bof())
        return;
    Text1(0)->setText(DocList.value(QStringLiteral("code")).toString());
    Text1(1)->setText(DocList.value(QStringLiteral("name")).toString());
    Text1(2)->setText(DocList.value(QStringLiteral("ac_code")).toString());
}

void FrmDoc::Clear_Entry()
{
    for (TextBox *t : std::as_const(text_))
        t->clear();
}

void FrmDoc::Entry_Allow()
{
    for (TextBox *t : std::as_const(text_))
        t->setEnabled(true);
}

void FrmDoc::Entry_NotAllow()
{
    for (TextBox *t : std::as_const(text_))
        t->setEnabled(false);
}

bool FrmDoc::allowed(const QString &right, CommandButton *button)
{
    if (Chk_Rights(Conn, YearContext::current().user, right))
        return true;
    button->setFocus();
    return false;
}

void FrmDoc::reopen(const QString &sql)
{
    DocList.open(sql, MainConn);
}

bool FrmDoc::codeBoxLeft()
{
    if (FormMode != QLatin1String("ADD") && FormMode != QLatin1String("EDIT"))
        return true;
    const QString code = Text1(0)->text().trimmed();
    if (code.isEmpty()) {
        msgBox(QStringLiteral("Blank Not Allowed"));
        return false;
    }
    std::optional<QString> holder;
    try {
        // While editing, the book being edited keeps its own code.
        holder = DocumentTypes::bookWithCode(MainConn, code, FormMode == QLatin1String("EDIT") ? OldCode : QString());
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    if (!holder)
        return true;
    msgBox(LedgerRules::duplicateCodeMessage(code, *holder), Msg::Critical, LedgerRules::DuplicateCodeTitle);
    msgBox(QStringLiteral("Code Duplicate Not Allowed"));
    if (FormMode == QLatin1String("ADD"))
        Text1(0)->clear();
    return false;
}

void FrmDoc::addClick()
{
    if (!allowed(QStringLiteral("1.5.a"), BtnAdd))
        return;
    FormMode = QStringLiteral("ADD");
    Clear_Entry();
    setRights(false, false);
    Set_Nav_Buttons(DocList, this);
    Entry_Allow();
    Text1(0)->setFocus();
}

void FrmDoc::editClick()
{
    if (!allowed(QStringLiteral("1.5.b"), BtnEdit))
        return;
    if (!DocList.isOpen() || DocList.recordCount() == 0)
        return;
    bool carried = false;
    try {
        carried = DocumentTypes::hasVouchers(MainConn, Text1(0)->text());
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    FormMode = QStringLiteral("EDIT");
    setRights(false, false);
    Entry_Allow();
    Set_Nav_Buttons(DocList, this);
    OldCode = DocList.value(QStringLiteral("code")).toString();
    if (carried) {
        Text1(0)->setEnabled(false);
        Text1(1)->setFocus();
    } else {
        Text1(0)->setFocus();
    }
}

void FrmDoc::saveClick()
{
    for (TextBox *t : std::as_const(text_))
        t->setBackColor(Qt::white);
    const char *missing[] = {"Must Enter Doc. Code....", "Must Enter Doc. Name......", "Must Enter A/c. Code......."};
    for (int i = 0; i < 3; ++i)
        if (Text1(i)->text().trimmed().isEmpty()) {
            Text1(i)->setFocus();
            msgBox(QString::fromLatin1(missing[i]), Msg::Information, Title);
            return;
        }
    const bool adding = FormMode == QLatin1String("ADD");
    if (!codeBoxLeft())
        return;
    // The name is stored exactly as typed; the codes without surrounding blanks.
    const DocumentTypes::Book book{Text1(0)->text().trimmed(), Text1(1)->text(), Text1(2)->text().trimmed()};
    try {
        if (!DocumentTypes::ledgerIdOf(MainConn, book.ledgerCode)) {
            Text1(2)->setFocus();
            msgBox(DocumentTypes::LedgerNotFound, Msg::Information, Title);
            return;
        }
        if (adding) {
            if (const auto other = DocumentTypes::bookWithLedger(MainConn, book.ledgerCode)) {
                msgBox(LedgerRules::duplicateCodeMessage(book.ledgerCode, *other), Msg::Critical,
                       LedgerRules::DuplicateCodeTitle);
                Text1(2)->setFocus();
                msgBox(QStringLiteral("Duplicate A/c. Not Valid "), Msg::Information, Title);
                return;
            }
        }
        const QString refusal = DocumentTypes::saveBook(MainConn, book, adding ? QString() : OldCode, UserId);
        if (!refusal.isEmpty()) {
            msgBox(refusal, Msg::Information, Title);
            (refusal == DocumentTypes::CannotChange ? Text1(0) : Text1(2))->setFocus();
            return;
        }
        reopen(QStringLiteral("SELECT * FROM DOCUMAST"));
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    browse();
}

void FrmDoc::cancelClick()
{
    // While adding, an empty code box that has the focus keeps it.
    if (FormMode == QLatin1String("ADD") && activeControl() == Text1(0) && !codeBoxLeft())
        return;
    for (TextBox *t : std::as_const(text_))
        t->setBackColor(Qt::white);
    browse();
}

void FrmDoc::deleteClick()
{
    if (!allowed(QStringLiteral("1.5.d"), BtnDelete))
        return;
    if (!DocList.isOpen() || DocList.recordCount() == 0)
        return;
    const QString code = DocList.value(QStringLiteral("code")).toString();
    try {
        if (DocumentTypes::hasVouchers(MainConn, code)) {
            msgBox(DocumentTypes::CannotDelete, Msg::Information, Title);
            return;
        }
        if (msgBox(QStringLiteral("Are you Sure to Delete ?"), Msg::YesNo + Msg::Question, Title) != Msg::Yes)
            return;
        const long position = DocList.absolutePosition();
        // A voucher saved under the book after the question stops the delete too.
        const QString refusal = DocumentTypes::deleteBook(MainConn, code);
        if (!refusal.isEmpty()) {
            msgBox(refusal, Msg::Information, Title);
            return;
        }
        DocList.requery();
        if (DocList.recordCount() > 0)
            DocList.setAbsolutePosition(qBound(1L, position - 1, DocList.recordCount()));
    } catch (const std::exception &e) {
        reportFailure(e);
        try {
            DocList.requery();
        } catch (const std::exception &) {
        }
    }
    browse();
}

void FrmDoc::viewClick()
{
    if (!allowed(QStringLiteral("1.5.c"), BtnView))
        return;
    LookupRequest request;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Doc_Code");
    request.title = QStringLiteral(" D O C U M E N T   M A S T E R");
    request.query = QStringLiteral("Select A.code as Doc_Code, A.name as Name, A.autotrno, b.ac_NAME as \"A/c_Name\" from ")
                + YearDb + QStringLiteral(".documast as A, ") + YearDb
                + QStringLiteral(".master as b WHERE A.AUTOTRNO = b.AUTOTRNO order by A.code");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString picked = pick ? pick->result.trimmed() : QString();
    if (picked.isEmpty())
        return;
    DocList.moveFirst();
    DocList.find(QStringLiteral("Code=") + SqlText::quote(picked));
    if (DocList.eof())
        DocList.moveFirst();
    Fill_Entry();
    Set_Nav_Buttons(DocList, this);
    showRecordLabel();
}

void FrmDoc::printClick()
{
    if (!allowed(QStringLiteral("1.5.c"), BtnList))
        return;
    ReportName = QStringLiteral("Document");
    if (showReport)
        showReport(this);
}

void FrmDoc::ledgerLookup()
{
    LookupRequest request;
    request.mode = 2;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("AC_Code");
    request.title = QStringLiteral(" L E D G E R   M A S T E R");
    request.query = QStringLiteral("select Autotrno,AC_code as AC_Code, AC_name as Name from ") + YearDb
                + QStringLiteral(".master Where FLGTYPE='B' OR FLGTYPE='C' order by AC_code");
    const std::optional<LookupPick> pick = openLookup(request, this);
    Text1(2)->setText(pick ? pick->result : QString());
    Set_Nav_Buttons(DocList, this);
}

void FrmDoc::exitClick()
{
    accept();
}

void FrmDoc::firstClick()
{
    DocList.moveFirst();
    browse();
}

void FrmDoc::lastClick()
{
    DocList.moveLast();
    browse();
}

void FrmDoc::previousClick()
{
    DocList.movePrevious();
    if (DocList.bof())
        DocList.moveFirst();
    browse();
}

void FrmDoc::nextClick()
{
    DocList.moveNext();
    if (DocList.eof())
        DocList.moveLast();
    browse();
}
