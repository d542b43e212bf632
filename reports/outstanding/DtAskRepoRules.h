#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// The rules of the outstanding and ageing report dialog that need no screen: its
// modes, the ageing slabs as the operator leaves their boxes, the statements that
// mark the parties, and what View hands the report (key, formula fields, title).
namespace DtAskRepoRules {

struct Mode {
    QString purpose;     // ReportPurpose: "D", "C" or "Aging"
    QString caption;     // lblCaption
    QString partyLabel;  // Label4
    QString partyKind;   // PartyKind at load
    bool ageing = false;
};

// The mode of a ReportPurpose; nothing for a purpose no menu entry reaches.
std::optional<Mode> modeOf(const QString &reportPurpose);
// The party kind of party "All": "R" receivable for debtors and the ageing report,
// "P" payable for creditors; the ledgers of that FlgType are marked.
QString partyKindOfAll(const QString &reportPurpose);

// "2024-2025": the years of the year's first and last day (dd/mm/yyyy texts).
QString yearRangeText(const QString &yearStartDate, const QString &yearEndDate);

// ---- The ageing slabs --------------------------------------------------------------------

// The eight boxes Text1(0) to Text1(7): From and To of slabs 1 to 4.
using SlabBoxes = std::array<QString, 8>;
// The boxes as "For Next Selection " fills them, and "Range Above :".
SlabBoxes startingSlabs();
inline const char *StartingAbove = "60";
// The slab members Fs1..Fs4 and Ts1..Ts4 as the dialog loads in the ageing mode.
SlabBoxes loadedSlabMembers();

inline const char *BlankSlab = "Can't Keep Blank........";
inline const char *ImproperSlab = "Enter Proper Value.....";

struct SlabLeave {
    bool accepted = true;
    QString message;  // shown with OK alone, no title; the focus goes back to the box
};
// The operator leaves box `index`. A box must hold a whole number of days (the
// report compares the day counts with them as numbers). A To below its From is
// refused and emptied; a To of slabs 1 to 3 derives the next slab (From To + 1,
// the same width); the To of slab 4 sets "Range Above :" to one day more.
SlabLeave leaveSlabBox(SlabBoxes &boxes, QString &above, int index);

// ---- Marks -------------------------------------------------------------------------------

// Removes this workstation's mark from every ledger; the others' characters stay.
QString clearMarks(const QString &mark);
// Appends the mark to every ledger of the FlgType (a null branchstr becomes the mark).
QString markKind(const QString &mark, const QString &flgType);

// ---- View --------------------------------------------------------------------------------

struct Choice {
    bool ageing = false;
    bool pendingLetter = false;  // Check2
    bool summary = false;        // Sum
    bool monthly = false;        // Check3
    bool ageingDetail = true;    // Option17 "Detail", else Option16 "Summary"
    QDate asOn;                  // DTPicker3
    QString mark;                // SelectionMark
    bool companyAll = false, companySelected = true;  // Option3, Option4 (hidden, "Selected")
};

struct Field {
    QString designer;
    int number;
    QString text;
};

struct ViewOutputs {
    QString key;                // ReportName
    QString designer;           // the designer the key binds
    std::vector<Field> fields;  // formula fields View writes before the viewer opens
    bool setsTitle = true;      // Str1 and reptype are renewed (not for the letter)
    QString title;              // Str1
    QString reptype;
    QString tDate;              // TDate
};
ViewOutputs viewOutputs(const Choice &c);

// The as-on date as the report formula reads it: DateTime(2024,1,5,00,00,00).
QString asOnFormula(const QDate &d);

// The ageing designer's sections and text objects for Detail (a line per bill)
// or Summary (a line per party).
inline const char *AgingBillSection = "Section8";
inline const char *AgingPartySection = "GroupFooterSection1";
inline const char *AgingBillHeadings[2] = {"BillNoHeading", "BillDateHeading"};

}  // namespace DtAskRepoRules
