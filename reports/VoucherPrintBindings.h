#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;
struct YearContext;

// The viewer's bindings of the voucher prints and the journal of voucher lines.
// Each reads its opener (still open behind the viewer) and the open company year,
// sets its designer, and answers it for the viewer to show.
namespace VoucherPrintBindings {

// "Voucher": the voucher shown in the voucher entry window (its type Text1(0),
// its document type Text1(1), its number MyTrno) on the designer Voucher.
ReportDesigner &bindVoucher(ReportRegistry &registry, const ReportOpener &opener);
// "PrintVoue": the vouchers of one type and document type from number Text1(2)
// to Text1(3), from the voucher print window, on the designer Voucher.
ReportDesigner &bindPrintVoue(ReportRegistry &registry, const ReportOpener &opener);
// "Bank": one bank receipt, by its voucher key Rep_AutoTrnNo, on the designer
// BankTran, whose selection formula the voucher entry window has just set.
ReportDesigner &bindBank(ReportRegistry &registry, const ReportOpener &opener);
// "J/V": every voucher line of the year handed to the designer Journal, which
// keeps those from DTPicker3 to DTPicker4.
ReportDesigner &bindJournal(ReportRegistry &registry, const ReportOpener &opener);

// The text of field 11 of Voucher: "'(YEAR -  2024/25)'" for the context's year
// from 1 April 2024.
QString yearLabel(const YearContext &context);
// The query whose rows the journal shows.
extern const char *const JournalQuery;

}  // namespace VoucherPrintBindings
