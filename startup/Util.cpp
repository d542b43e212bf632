/*
 * Edits the header and footer of the pending letters in a small modal window. The constructor
 * reads the stored row into letter_ and the two boxes, and Exit or the close box writes the boxes
 * back to that same row. Both the reading and the saving depend on the global LetterMode, which is
 * looked at once, while the window is being built.
 */
#include "Util.h"

#include "common/ColorScheme.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/RichTextBox.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

std::optional<LetterTexts> readLetterTexts(Connection &master)
{
    // Descending ids with a limit of one give the last row: of ids 1, 2 and 5, row 5. Its id goes
    // along as rowId for saveLetterTexts.
    const ResultData data =
        master.fetch(QStringLiteral("select Autotrno, Header, Footer from pendletter order by Autotrno desc limit 1"));
    if (data.rows.empty())
        return std::nullopt;
    const auto &row = data.rows.front();
    return LetterTexts{long(row[0].toLongLong()), row[1].toString(), row[2].toString()};
}

// The row is found by the id read earlier, so a row added since then is not touched.
bool saveLetterTexts(Connection &master, const LetterTexts &texts)
{
    return master.execute(QStringLiteral("Update pendletter set Header = ") + SqlText::quote(texts.header)
                          + QStringLiteral(", footer = ") + SqlText::quote(texts.footer)
                          + QStringLiteral(" where Autotrno = ") + QString::number(texts.rowId))
           > 0;
}

Util::Util(Connection &master, QWidget *parent)
    : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("Util"));
    setWindowTitle(QStringLiteral("Pending Letter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setSizeTwips(8070, 4260);
    // Must follow setSizeTwips, as it pins the size the window has at this moment.
    setFixedSize(size());

    auto *frame = add<Frame>(QStringLiteral("Frame1"));
    frame->setBorder(false);
    frame->setTag(QStringLiteral("N"));
    frame->setGeometryTwips(120, 120, 7900, 3300);
    const char *captions[] = {"Enter Header Information :", "Enter Footer Information :"};
    for (int i = 0; i < 2; ++i) {
        auto *label = add<Label>(QStringLiteral("Label1"), frame, i);
        label->setTag(QStringLiteral("N"));
        label->setText(QString::fromLatin1(captions[i]));
        label->setForeColor(QColor(128, 0, 0));
        // The labels stand at 150 and 1750, each 50 twips below the top of its box at 100 and
        // 1700.
        label->setGeometryTwips(100, 150 + i * 1600, 2500, 285);
    }
    RichTextBox1 = add<RichTextBox>(QStringLiteral("RichTextBox1"), frame);
    RichTextBox1->setGeometryTwips(2600, 100, 5200, 1400);
    RichTextBox1->setTabIndex(0);
    RichTextBox2 = add<RichTextBox>(QStringLiteral("RichTextBox2"), frame);
    RichTextBox2->setGeometryTwips(2600, 1700, 5200, 1400);
    RichTextBox2->setTabIndex(1);
    CmdCancel = add<CommandButton>(QStringLiteral("CmdCancel"));
    CmdCancel->setText(QStringLiteral("&Clear All"));
    CmdCancel->setGeometryTwips(2400, 3550, 1300, 420);
    CmdCancel->setTabIndex(2);
    CmdExit = add<CommandButton>(QStringLiteral("CmdExit"));
    CmdExit->setText(QStringLiteral("E&xit"));
    CmdExit->setGeometryTwips(4200, 3550, 1300, 420);
    CmdExit->setTabIndex(3);
    // Only the boxes are emptied here. In the letter mode the stored texts change when the window
    // is left, so Clear All and then Exit stores two empty texts.
    connect(CmdCancel, &CommandButton::clicked, this, [this] {
        RichTextBox1->clear();
        RichTextBox2->clear();
    });
    connect(CmdExit, &CommandButton::clicked, this, [this] { exitClick(); });
    // The close box keeps the texts too, as Exit does.
    setExit([this] { exitClick(); });

    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Set after Set_Form_Colors, so that this grey is the last colour given to the frame.
    frame->setBackColor(QColor(192, 192, 192));
    Paint_Gradient(this, 209, 200, 164, false);

    letterMode_ = LetterMode == QLatin1String("R");
    if (letterMode_) {
        letter_ = readLetterTexts(master_);
        // With no stored row the boxes stay empty, the title stays as it was, and exitClick has
        // nothing to write to.
        if (letter_) {
            setWindowTitle(QStringLiteral("Letter Format"));
            RichTextBox1->setText(letter_->header);
            RichTextBox2->setText(letter_->footer);
        }
    }
}

void Util::exitClick()
{
    if (letterMode_ && letter_) {
        // A copy carries the row id along with the new texts. letter_ itself is unchanged, so
        // after a lost connection Exit can simply be pressed again.
        LetterTexts texts = *letter_;
        texts.header = RichTextBox1->text();
        texts.footer = RichTextBox2->text();
        try {
            saveLetterTexts(master_, texts);
        } catch (const DbError &e) {
            // The texts are kept by Exit: not kept, the window stays with them.
            if (!e.isConnectionLost())
                throw;
            msgBox(lostConnectionWords(Doing::Leaving, e), Msg::Information);
            return;
        }
    }
    accept();
}

void showLetterFormat(Connection &master, QWidget *parent)
{
    // Must be set before the window is made, because the constructor reads it.
    LetterMode = QStringLiteral("R");
    Util window(master, parent);
    window.exec();
}
