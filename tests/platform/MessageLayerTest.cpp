/*
 * Checks message boxes, input boxes, file dialogs and the calculator without a user. A scripted
 * sink is installed in place of the current one, hands back queued answers and records each box
 * shown, and the former sink is put back at the end. The calculator's engine is driven directly by
 * key strings.
 */
#include "platform/Calculator.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"

#include <QPushButton>
#include <QTest>

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(MessageLayer, ATestAnswersAndReadsWhatWasShown)
{
    auto scripted = std::make_shared<ScriptedMessages>();
    // The sink is shared by the whole program, so the former one is kept to be reinstalled for
    // later tests.
    auto previous = installMessageSink(scripted);
    scripted->queueAnswer(Msg::No);
    // Buttons and icon travel added together in one number; the recorded box splits them again
    // below.
    EXPECT_EQ(msgBox(QStringLiteral("Do You want to exit ?"), Msg::YesNo + Msg::Question), Msg::No);
    // No queued answer: the default button, as Enter would give.
    EXPECT_EQ(msgBox(QStringLiteral("Delete ?"), Msg::YesNo + Msg::DefaultButton2, QStringLiteral("Velmor Technology")),
              Msg::No);
    EXPECT_EQ(msgBox(QStringLiteral("Saved")), Msg::Ok);
    // Stops here if a box is missing, as the next lines index into the list.
    ASSERT_EQ(scripted->shown().size(), 3u);
    EXPECT_EQ(scripted->shown()[0].title, Msg::applicationTitle());
    EXPECT_EQ(scripted->shown()[0].icon(), int(Msg::Question));
    EXPECT_EQ(scripted->shown()[0].buttons(), int(Msg::YesNo));
    EXPECT_EQ(scripted->shown()[1].title, QStringLiteral("Velmor Technology"));

    scripted->queueInput(QStringLiteral("2009"));
    // A null string queued as input comes back null, which a caller can tell from typed text.
    scripted->queueInput(QString());
    EXPECT_EQ(inputBox(QStringLiteral(" Enter Year  [ e.g. : 2009 ] "), QStringLiteral("Enter Year"), QStringLiteral("2026")),
              QStringLiteral("2009"));
    EXPECT_TRUE(inputBox(QStringLiteral("again")).isNull());
    scripted->queueFile(QStringLiteral("/tmp/out.xlsx"));
    EXPECT_EQ(saveFileDialog(QStringLiteral("Save")), QStringLiteral("/tmp/out.xlsx"));
    showCalculator();
    EXPECT_EQ(scripted->calculatorCount(), 1);
    installMessageSink(previous);
}

TEST(Calculator, WorksInExactDecimals)
{
    // Keys are pressed one by one: N changes the sign, B removes the last digit and C clears to 0.
    // The percent key finishes the product: 118 * 18 / 100 = 21.24.
    struct Case {
        const char *keys;
        const char *display;
    } cases[] = {
        {"0.1+0.2=", "0.3"}, {"12*3-6=", "30"}, {"10/4=", "2.5"}, {"1/0=", "Cannot divide by zero"},
        {"118*18%", "21.24"}, {"25N", "-25"}, {"123B", "12"}, {"5+C", "0"},
    };
    for (const Case &c : cases) {
        // A new engine for each case, so no pending operation carries over.
        CalculatorEngine e;
        e.press(QString::fromLatin1(c.keys));
        EXPECT_EQ(e.display(), QString::fromLatin1(c.display)) << c.keys;
    }
}

// A failure a window's handler leaves unhandled is shown, and the program goes on.
TEST(MessageLayer, AnUnhandledFailureInAHandlerIsShown)
{
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] {
        throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to server during query"));
    });
    // The handler's exception must not come out of this call; it has to end as one critical box.
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(scripted->shown().size(), 1u);
    EXPECT_EQ(scripted->shown()[0].prompt, QStringLiteral("Lost connection to server during query"));
    EXPECT_EQ(scripted->shown()[0].icon(), int(Msg::Critical));
    installMessageSink(previous);
}
