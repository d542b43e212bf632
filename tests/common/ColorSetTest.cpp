/*
 * Drives the colour scheme window through its buttons, with dialog answers queued beforehand, and
 * checks three places a colour can live: the window's working colours, the setcolormain and
 * setcolorsub tables, and the applied colours in globals such as ClrTitle. Picking a colour
 * changes only the working set, saving writes it to the tables, and applying marks one scheme as
 * selected and loads it into the globals. The last test applies schemes from two threads and
 * expects a single selected row.
 */
#include "common/ColorScheme.h"
#include "common/ColorSchemes.h"
#include "common/FormColors.h"
#include "common/FrmColorSet.h"
#include "common/Globals.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Form.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"

#include <QPalette>

#include <gtest/gtest.h>
#include <thread>

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 200);
// The dialog answers are queued as 0xRRGGBB, but the program's colour values hold red in the
// lowest byte. Red therefore reads back as 255 and this blue as 200 * 65536 = 13107200.
constexpr unsigned RedRgb = 0xff0000;
constexpr unsigned BlueRgb = 0x0000c8;

long long selectedCount()
{
    return Conn.scalar(QStringLiteral("SELECT count(*) FROM setcolormain WHERE Sel = 1")).toLongLong();
}

// Matches the name exactly, case included. The -1 for a missing name is also what an unpicked list
// reports as its current index.
int pickIndex(ComboBox *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == name)
            return i;
    return -1;
}

}  // namespace

class ColorSetTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the scheme is loaded over Conn.
        WorkstationTest::SetUp();
        Load_Color_Scheme(Conn);  // the shipped "Default" scheme
    }
};

TEST_F(ColorSetTest, TheWindowOpensInTheAppliedColoursWithNoSchemePicked)
{
    FrmColorSet w(Conn);
    EXPECT_EQ(w.workingColors(), SchemeColors::applied());
    EXPECT_EQ(w.schemeList()->currentIndex(), -1);
    EXPECT_GE(pickIndex(w.schemeList(), QStringLiteral("Default")), 0);
    EXPECT_EQ(w.palette().color(QPalette::Window), colorFromValue(ClrFormBack));
    EXPECT_FALSE(w.sampleGrid()->isEnabled());
    EXPECT_EQ(w.sampleGrid()->array()->value(1, 1).toString(), QStringLiteral("STARCH I.P."));
}

TEST_F(ColorSetTest, AColourPickedRepaintsTheWindowAndCancelKeepsTheColourItHad)
{
    FrmColorSet w(Conn);
    auto *title = w.find<Label>(QStringLiteral("Label1"));
    ASSERT_NE(title, nullptr);
    const long labelBefore = w.workingColors().colors[SchemeColors::Label];

    // Queued before the click, since the dialog takes its answer while the click is being handled.
    messages->queueColor(RedRgb);
    w.colorButton(SchemeColors::Title)->click();
    EXPECT_EQ(w.workingColors().colors[SchemeColors::Title], 255);
    EXPECT_EQ(title->backColor(), Red);

    w.colorButton(SchemeColors::Label)->click();  // the dialog cancelled
    // Two dialogs show that the second click did open one, so the unchanged label colour comes
    // from the cancel and not from a dead button.
    EXPECT_EQ(messages->colorDialogCount(), 2);
    EXPECT_EQ(w.workingColors().colors[SchemeColors::Label], labelBefore);

    messages->queueColor(BlueRgb);
    w.colorButton(SchemeColors::GridOddRowColor)->click();
    EXPECT_EQ(w.sampleGrid()->oddRowBackColor(), Blue);

    // The frame colour is kept but frames here show the text back colour.
    messages->queueColor(BlueRgb);
    w.frameButton()->click();
    // The frame colour is held as decimal text, here "13107200", unlike the numeric entries in
    // colors.
    EXPECT_EQ(w.workingColors().frame, QString::number(200L * 65536));
    EXPECT_EQ(w.find<Frame>(QStringLiteral("Frame1"))->backColor(),
              colorFromValue(w.workingColors().colors[SchemeColors::TextBack]));
}

TEST_F(ColorSetTest, ASchemeSavedAndAppliedPaintsTheWindowsOpenedAfterwards)
{
    FrmColorSet w(Conn);
    messages->queueColor(RedRgb);
    w.colorButton(SchemeColors::Title)->click();
    // The apostrophe checks that the name survives being put into SQL, and the lookup below in
    // capitals that names match regardless of case.
    messages->queueInput(QStringLiteral("Rose's"));
    w.saveButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Scheme Save")});
    EXPECT_EQ(w.schemeList()->currentIndex(), -1);
    const auto id = findColorScheme(Conn, QStringLiteral("ROSE'S"));
    ASSERT_TRUE(id.has_value());
    // Saving stores the scheme without selecting it; only Apply sets Sel.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Sel FROM setcolormain WHERE Autotrno = ") + QString::number(*id)).toInt(), 0);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT count(*) FROM setcolorsub WHERE MainAuto = ") + QString::number(*id))
                  .toLongLong(),
              1);
    // The desktop's colours are stored as negative numbers and come back unchanged.
    EXPECT_LT(Conn.scalar(QStringLiteral("SELECT TextFore FROM setcolorsub WHERE MainAuto = ") + QString::number(*id))
                  .toLongLong(),
              0);
    EXPECT_EQ(schemeColors(Conn, *id), w.workingColors());

    messages->clear();
    // Nothing is picked in the list after the save, so Apply only asks for a scheme and ClrTitle
    // keeps the 128 loaded in SetUp.
    w.applyButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Colour Schem to Apply..")});
    EXPECT_EQ(ClrTitle, 128);

    messages->clear();
    w.schemeList()->setCurrentIndex(pickIndex(w.schemeList(), QStringLiteral("Rose's")));
    w.applyButton()->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Scheme Changed ..")});
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Autotrno FROM setcolormain WHERE Sel = 1")).toLongLong(), *id);
    EXPECT_EQ(ClrTitle, 255);

    // A window opened now is painted in the applied scheme.
    Form later;
    auto *heading = later.add<Label>(QStringLiteral("Label1"));
    // The tag makes Set_Form_Colors paint this label in the title colour, so it has to be set
    // before that call.
    heading->setTag(QStringLiteral("T"));
    Set_Form_Colors(&later, true, false, false, nullptr, true);
    EXPECT_EQ(heading->backColor(), Red);
}

TEST_F(ColorSetTest, ANameStoredAlreadyIsOverwrittenOnlyAfterYes)
{
    const long rose = saveNewColorScheme(Conn, QStringLiteral("Scheme 1"), SchemeColors::applied());
    // Counted after the first save, so an overwrite that added a row would show at the end.
    const long rows = long(Conn.scalar(QStringLiteral("SELECT count(*) FROM setcolormain")).toLongLong());
    FrmColorSet w(Conn);
    // The working colours must differ from the stored ones, or an unwanted overwrite would go
    // unnoticed.
    messages->queueColor(BlueRgb);
    w.colorButton(SchemeColors::FormBack)->click();

    messages->queueInput(QStringLiteral("scheme 1"));
    messages->queueAnswer(Msg::No);
    messages->queueInput(QString());  // asked again, then cancelled
    w.saveButton()->click();
    messages->queueInput(QStringLiteral("SCHEME 1"));
    messages->queueAnswer(Msg::Cancel);
    w.saveButton()->click();
    EXPECT_EQ(schemeColors(Conn, rose), SchemeColors::applied());
    // No asks for a name again, which makes two prompts for the first click. Cancel ends the save
    // at once, so the second click adds just one.
    EXPECT_EQ(messages->inputPrompts().size(), 3);

    messages->queueInput(QStringLiteral("scheme 1"));
    messages->queueAnswer(Msg::Yes);
    w.saveButton()->click();
    EXPECT_EQ(schemeColors(Conn, rose)->colors[SchemeColors::FormBack], 200L * 65536);
    // The overwrite keeps the name as first stored, not the spelling typed this time.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT Name FROM setcolormain WHERE Autotrno = ") + QString::number(rose))
                  .toString(),
              QStringLiteral("Scheme 1"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT count(*) FROM setcolormain")).toLongLong(), rows);
}

TEST_F(ColorSetTest, TwoWorkstationsApplyingAtOnceLeaveOneSchemeSelected)
{
    const long a = saveNewColorScheme(Conn, QStringLiteral("A"), SchemeColors::applied());
    const long b = saveNewColorScheme(Conn, QStringLiteral("B"), SchemeColors::applied());
    // Each thread opens its own connection, as a separate workstation would, and applies its one
    // scheme 40 times so that the two overlap.
    auto work = [](long scheme) {
        Connection c;
        c.open(TestDatabases::instance().masterConnectionString());
        for (int i = 0; i < 40; ++i) {
            for (int attempt = 0;; ++attempt) {
                try {
                    applyColorScheme(c, scheme);
                    break;
                } catch (const DbError &e) {
                    // A retryable database error is expected when both write at once, so the same
                    // apply is tried again. Attempts 0 to 5 may fail this way; a failure on
                    // attempt 6, the seventh try, is thrown on.
                    if (!e.isRetryable() || attempt > 5)
                        throw;
                }
            }
        }
    };
    std::thread first(work, a);
    std::thread second(work, b);
    first.join();
    second.join();
    // Either scheme may finish last, so the test checks how many are selected and not which one.
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_FALSE(applyColorScheme(Conn, 99999));  // a scheme that is gone changes nothing
    EXPECT_EQ(selectedCount(), 1);
}
