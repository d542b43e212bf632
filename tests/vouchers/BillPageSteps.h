#pragma once

#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "vouchers/FrmTransnew.h"

// An operator's steps of a bank receipt being added on book "01" of 06/04/2024
// with one line, party "A" for 1,000.00 credit, the line then opened on the bill
// page. False when the date was refused. The bill page's tests and the worker
// that abandons such an Add take the same steps.
inline bool keyReceiptOnTheBillPage(FrmTransnew &w)
{
    using namespace VoucherLines;
    w.addClick();
    w.Text1(0)->setText(QStringLiteral("BR"));
    w.typeBoxLeft(w.Text1(1));
    w.Text1(1)->setText(QStringLiteral("01"));
    w.bookBoxLeft(w.MaskEdBox1(0));
    w.MaskEdBox1(0)->setText(QStringLiteral("06/04/2024"));
    if (!w.dateBoxValidate(w.MyTrno))
        return false;
    w.dateBoxLeft(w.MyTrno);
    w.TDB1->setCurrentCell(0, LedgerCode);
    w.LineArray.setValue(0, LedgerCode, DbValue(QStringLiteral("A")));
    w.gridAfterColUpdate(LedgerCode);
    w.TDB1->setCurrentCell(0, Amount);
    int typed = '1';
    w.gridKeyPress(typed);
    w.LineArray.setValue(0, Side, DbValue(QStringLiteral("C")));
    w.LineArray.setValue(0, Amount, DbValue(QStringLiteral("1000")));
    w.gridAfterColUpdate(Amount);
    w.SSTab1->setTab(1);
    return true;
}
