/*
 * Asks for a transaction type, a document type and a number, and keeps them as search criteria for
 * the caller. Each box runs its typing through LocateChecks, and boxLeft() checks the first two
 * when the focus moves to another control of the dialog. locateClick() and cancelClick() fill or
 * empty criteria_ before they close the dialog, so the caller reads criteria() after exec() has
 * returned.
 */
#include "FrmTransLocate.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"

#include <QApplication>

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

}  // namespace

FrmTransLocate::FrmTransLocate(Connection &year, QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("FrmTransLocate"));
    setWindowTitle(QStringLiteral("Locate Transaction For"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(5940, 2805);

    const char *captions[3] = {"Transaction Type ", "Document Type ", "Transaciton No. "};
    Label *labels[3];
    // The index ties a row together: label, box, key filter and leave check use the same number.
    // The tops are 300, 800 and 1300 twips.
    for (int i = 0; i < 3; ++i) {
        labels[i] = add<Label>(QStringLiteral("Label") + QString::number(i + 1));
        labels[i]->setText(QString::fromLatin1(captions[i]));
        labels[i]->setGeometryTwips(300, 300 + i * 500, 2000, 330);
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), nullptr, i);
        t->setGeometryTwips(2400, 300 + i * 500, i == 2 ? 1500 : 700, 330);
        t->setTabIndex(i);
        text_.insert(i, t);
    }
    Label1 = labels[0];
    Label2 = labels[1];
    Label3 = labels[2];
    Text1(0)->setMaxLength(2);
    Text1(1)->setMaxLength(2);
    Text1(2)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1(0)->setText(QStringLiteral("BR"));
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("&Locate"));
    Command1->setGeometryTwips(1500, 1950, 1300, 450);
    Command1->setTabIndex(3);
    Command2 = add<CommandButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("&Cancel"));
    Command2->setGeometryTwips(3000, 1950, 1300, 450);
    Command2->setTabIndex(4);

    for (int i = 0; i < 3; ++i) {
        TextBox *t = Text1(i);
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(t, &TextBox::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });
        // The filter gets the index because the boxes accept different keys; what it returns
        // replaces the key typed.
        connect(t, &TextBox::keyPress, this, [i](int &key) { key = LocateChecks::keyFilter(i, key); });
        connect(t, &TextBox::lostFocus, this, [this, i, t] {
            t->setBackColor(Qt::white);
            QWidget *to = QApplication::focusWidget();
            // Only a move within the dialog is checked.
            if (!to || !isAncestorOf(to))
                return;
            boxLeft(i, to);
        });
    }
    connect(Command1, &QPushButton::clicked, this, [this] { locateClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancelClick(); });

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Opened once and kept for the life of the dialog, since boxLeft() hands this set to the
    // document check. A failure is told, and the dialog still opens.
    try {
        books_.open(QStringLiteral("select * from DocuMast order by code"), year);
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
    }
}

bool FrmTransLocate::boxLeft(int index, QWidget *to)
{
    // Cancel must be reachable with a wrong text in the box, so it is let through before the
    // checks.
    if (to == Command2)
        return true;
    const QString text = Text1(index)->text();
    if (index == 0 && !LocateChecks::typeAccepted(text)) {
        // The focus is put back before the message, so the operator is in the refused box again
        // when the message closes.
        Text1(0)->setFocus();
        msgBox(QString::fromLatin1(LocateChecks::TypeRefused), Msg::Information, Title);
        return false;
    }
    if (index == 1 && !LocateChecks::documentAccepted(books_, text)) {
        Text1(1)->setFocus();
        msgBox(QString::fromLatin1(LocateChecks::DocumentRefused), Msg::Information, Title);
        return false;
    }
    return true;
}

// Nothing is checked again here. The number box has no leave check either, so its text reaches the
// caller as typed.
void FrmTransLocate::locateClick()
{
    criteria_ = {Text1(0)->text(), Text1(1)->text(), Text1(2)->text()};
    accept();
}

// Empty criteria are how a caller learns of the cancel: the voucher window's showLocate drops the
// result of exec() and looks at the texts alone.
void FrmTransLocate::cancelClick()
{
    criteria_ = {};
    reject();
}
