// The boxes: masked dates, numbers, choices, and the twips arithmetic of placing.

#include "ControlsTesting.h"

#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Form.h"
#include "platform/controls/Frame.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "tests/support/Printers.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// One window with one box of a kind, the box having the focus.
template <class Box>
class OneBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        box = window.add<Box>(QStringLiteral("Box"));
        window.setSizeTwips(4000, 1500);
        box->setGeometryTwips(200, 200, 2000, 300);
        // The window must be shown and active before the box can take the focus, and the tests'
        // type() names no box, so its keys depend on that focus. A failed assertion here also
        // keeps the test body from running.
        ASSERT_TRUE(showActive(&window));
        box->setFocus();
    }
    Form window;
    // Null until SetUp fills it. Each test gets a new fixture, so a prompt, a lock or a number of
    // decimals set in one test does not reach the next.
    Box *box = nullptr;
};

using MaskedDates = OneBox<MaskedDateBox>;
using Numbers = OneBox<NumericBox>;

}  // namespace

// Digits alone are typed and the slashes are stepped over: of "05067" the first four fill day and
// month, and the 7 lands in the first place of the year, giving "05/06/7___". Places not yet
// reached keep the prompt character.
TEST_F(MaskedDates, EmptyTextAndTypedDigitsFillingTheMask)
{
    EXPECT_EQ(box->text(), QStringLiteral("__/__/____"));
    EXPECT_TRUE(box->isBlank());
    QSignalSpy changes(box, &MaskedDateBox::change);
    struct Case {
        const char *typed;
        const char *shown;
    } cases[] = {{"0104", "01/04/____"}, {"01042024", "01/04/2024"}, {"05067", "05/06/7___"},
                 {"1", "1_/__/____"}, {"31129", "31/12/9___"}};
    for (const Case &c : cases) {
        box->clear();
        // Typing fills the mask from the cursor on, so each case starts at the first place,
        // wherever the case before it stopped.
        box->setCursorPosition(0);
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Only that the signal comes is checked; how many times per key is left open.
    EXPECT_GT(changes.count(), 0);
    // The bare mask set as text counts as no date, just as a box never typed in does.
    box->setText(QStringLiteral("__/__/____"));
    EXPECT_TRUE(box->isBlank());
    box->setText(QStringLiteral("15/08/2023"));
    EXPECT_EQ(box->text(), QStringLiteral("15/08/2023"));
}

TEST_F(MaskedDates, BlankPromptOfTheLookupDateBoxes)
{
    // The empty text follows the prompt at once: the slashes stay and the eight digit places turn
    // into spaces.
    box->setPromptChar(u' ');
    EXPECT_EQ(box->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(box->emptyText(), QStringLiteral("  /  /    "));
    box->setCursorPosition(0);
    type(QStringLiteral("0702"));
    EXPECT_EQ(box->text(), QStringLiteral("07/02/    "));
    box->clear();
    EXPECT_TRUE(box->isBlank());
}

// Each key is taken or dropped by itself. With two decimals the last 5 of "-12.345" is dropped,
// not rounded in; in "5-.5.5" the minus that is not in front and the second point go, leaving
// 5.55. With no decimals the point of "12.5" goes and 125 remains. A lone "-" may stand in the box
// and reads as 0.
TEST_F(Numbers, TakesDigitsSignAndPointAndReadsItsValue)
{
    struct Case {
        int decimals;
        const char *typed;
        const char *shown;
        const char *value;
    } cases[] = {
        {2, "-12.345", "-12.34", "-12.34"}, {2, "1a2,3", "123", "123"}, {2, "5-.5.5", "5.55", "5.55"},
        {0, "12.5", "125", "125"},          {2, "-", "-", "0"},         {3, "0.1254", "0.125", "0.125"},
    };
    for (const Case &c : cases) {
        box->setDecimals(c.decimals);
        box->clear();
        type(QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(box->value(), Decimal::fromText(QString::fromLatin1(c.value))) << c.typed;
    }
    // The last case left three decimals; two are needed for 1180 to show as 1180.00.
    box->setDecimals(2);
    box->setValue(Decimal(1180));
    EXPECT_EQ(box->text(), QStringLiteral("1180.00"));
    box->setLocked(true);
    type(QStringLiteral("9"));
    EXPECT_EQ(box->text(), QStringLiteral("1180.00")) << "a locked box takes no input";
}

// Commas are taken in groups of thousands or of lakhs, "1,00,000" being 100000. A wrong group, as
// in "1,5" or "1,0000", refuses the whole paste and reads as 0, never as 15 or 10000. "1,000.505"
// has good groups but a decimal too many: the paste is refused, while the same text set by the
// program still reads as 1000.505.
TEST_F(Numbers, AGroupedNumberIsReadWholeOrNotTaken)
{
    struct Case {
        const char *given;
        const char *text;   // after a paste into the empty box
        const char *value;  // of the text set as it stands
    } cases[] = {
        {"1,000.50", "1000.50", "1000.50"},    {"1,00,000", "100000", "100000"},
        {"-12,34,567.25", "-1234567.25", "-1234567.25"}, {"1,5", "", "0"},
        {"1,0000", "", "0"},                   {"1,000.505", "", "1000.505"},
    };
    for (const Case &c : cases) {
        box->clear();
        box->insert(QString::fromLatin1(c.given));  // as a paste: through the box's rule
        EXPECT_EQ(box->text(), QString::fromLatin1(c.text)) << c.given;
        box->setText(QString::fromLatin1(c.given));  // as the program sets it
        EXPECT_EQ(box->value(), Decimal::fromText(QString::fromLatin1(c.value))) << c.given;
    }
}

TEST(ChoiceBoxes, ComboItemDataWithNoEntryChosenAtFirst)
{
    ComboBox combo;
    QSignalSpy clicks(&combo, &ComboBox::click);
    combo.addItem(QStringLiteral("GST"), 1);
    combo.addItem(QStringLiteral("IGST"), 2);
    combo.addItem(QStringLiteral("NIL GST"), 3);
    // A plain QComboBox chooses the first entry added to it; this one stays at -1 and sends no
    // click while it is filled.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(combo.ItemData(1), 2);
    EXPECT_EQ(combo.findItemData(3), 2);
    EXPECT_EQ(combo.findItemData(9), -1);
    // findItemData turns data into an index: data 2 sits at index 1, which is IGST. Data that no
    // entry has gives -1, which as an index means no choice.
    combo.setCurrentIndex(combo.findItemData(2));
    EXPECT_EQ(combo.currentText(), QStringLiteral("IGST"));
    EXPECT_EQ(clicks.count(), 1) << "choosing an entry from the program is a click too";
    combo.setItemData(0, 7);
    EXPECT_EQ(combo.ItemData(0), 7);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.currentText(), QString());
}

// The list opens on its box: dropping from the box's lower edge, whichever entry
// is chosen (none, the first, the last), as wide as the box at least.
TEST(ChoiceBoxes, TheListOpensRightBelowItsBox)
{
    QWidget window;
    window.resize(400, 300);
    ComboBox *combo = new ComboBox(&window);
    combo->setGeometry(100, 120, 150, 24);
    combo->addItem(QStringLiteral("NO"), 0);
    combo->addItem(QStringLiteral("YES"), 1);
    window.show();
    // The positions below are compared on the screen, so the window has to be there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int chosen : {-1, 0, 1}) {
        combo->setCurrentIndex(chosen);
        combo->showPopup();
        // The view sits inside the popup's own top-level window, and it is that window's place
        // that counts.
        const QWidget *popup = combo->view()->window();
        ASSERT_TRUE(popup->isVisible()) << chosen;
        const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
        // QRect::bottom() is the last row inside the box: with a height of 24 it is top + 23, so
        // the list begins at top + 24.
        EXPECT_EQ(popup->geometry().top(), box.bottom() + 1) << chosen;
        EXPECT_EQ(popup->geometry().left(), box.left()) << chosen;
        EXPECT_GE(popup->width(), box.width()) << chosen;
        combo->hidePopup();
    }
}

// Entries are added out of order, so sorting moves them between rows; the data has to move along.
// 30 is added first and ends in row 2 with "2025-26".
TEST(ChoiceBoxes, SortedListKeepsEachEntrysItemData)
{
    ListBox list;
    list.setSortingEnabled(true);
    list.addItem(QStringLiteral("2025-26"), 30);
    list.addItem(QStringLiteral("2023-24"), 10);
    list.addItem(QStringLiteral("2024-25"), 20);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.list(0), QStringLiteral("2023-24"));
    EXPECT_EQ(list.ItemData(0), 10);
    EXPECT_EQ(list.ItemData(2), 30);
    // An index past the end answers with an empty text.
    EXPECT_EQ(list.list(5), QString());
}

TEST(ChoiceBoxes, CheckValuesAndOneOptionPerFrame)
{
    // Declared before its children so that it is destroyed after them; a parent going first would
    // delete children that live on the stack.
    Frame frame;
    CheckBox check(&frame);
    for (int value : {1, 2, 0}) {
        check.setValue(value);
        EXPECT_EQ(check.value(), value);
    }
    // Both buttons share a parent, which makes them one group: setting b clears a with no further
    // call.
    OptionButton a(&frame), b(&frame);
    a.setValue(true);
    b.setValue(true);
    EXPECT_FALSE(a.value());
    EXPECT_TRUE(b.value());
}

TEST(TwipsArithmetic, PixelsAndCentringOverTheMainWindow)
{
    EXPECT_EQ(Twips::toPixels(1500), 100);
    EXPECT_EQ(Twips::toPixels(1700), 113);
    EXPECT_EQ(Twips::toPixels(8), 1);
    EXPECT_EQ(Twips::fromPixels(113), 1695);
    struct Case {
        int outerWidth, innerWidth, outerHeight, innerHeight, left, top;
    } cases[] = {
        {9480, 6005, 7000, 3000, 1738, 1975},  // 1737.5 goes to the even 1738
        {9480, 6007, 7000, 3001, 1736, 1975},  // 1736.5 to 1736; 1999.5 to 2000, less 25
        {6000, 9000, 3000, 5000, -1500, -1025},
    };
    // Left is half the difference of the widths, top half that of the heights less 25. An inner
    // window larger than the outer one gets negative places, not zero: (3000 - 5000) / 2 - 25 =
    // -1025.
    for (const Case &c : cases) {
        const QPoint at = Twips::centredOver(QSize(c.outerWidth, c.outerHeight), QSize(c.innerWidth, c.innerHeight));
        EXPECT_EQ(at, QPoint(c.left, c.top)) << c.innerWidth;
    }
}

TEST(DatePickers, TabLeavesThePickerAndEnterMovesOn)
{
    Form window;
    window.setEnterMovesNext(true);
    auto *from = window.add<DatePicker>(QStringLiteral("DTPicker3"));
    auto *to = window.add<DatePicker>(QStringLiteral("DTPicker4"));
    auto *box = window.add<TextBox>(QStringLiteral("Text1"));
    to->move(0, 40);
    box->move(0, 80);
    from->setValue(QDate(2024, 4, 1));
    ASSERT_TRUE(showActive(&window));
    from->setFocus();
    // One Tab has to leave the whole picker, though a date has several parts a Tab could step
    // through.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("DTPicker4")) << "not the picker's month";
    // Return moves on like Tab because the form was told so by setEnterMovesNext above.
    press(Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    // Neither key may alter the date on its way through.
    EXPECT_EQ(from->value(), QDate(2024, 4, 1));
}
