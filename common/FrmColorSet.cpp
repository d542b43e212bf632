/*
 * A dialog for editing a colour scheme, with one working copy, working_, at its centre. The
 * constructor builds the controls, copies the applied colours into working_, paints itself and
 * lists the stored schemes. Picking a scheme replaces working_, while a colour button changes one
 * value in it; both then repaint the preview. Save writes working_ to the master database under a
 * name. Apply works from the scheme selected in the list, not from working_, so edits have to be
 * saved and the scheme picked again before they can be applied.
 */
#include "FrmColorSet.h"

#include "common/ColorScheme.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"

#include <QPalette>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

// The name becomes the control's object name. The ampersand in a caption marks its shortcut
// letter, so "F&orm Back" answers to O and leaves F to the Frame button.
struct ButtonSpec {
    const char *name;
    const char *caption;
};

// The colour buttons, by slot of SchemeColors.
const ButtonSpec Buttons[SchemeColors::SlotCount] = {
    {"CmdTitle", "&Title"},
    {"CmdTitleBack", "Title &Back"},
    {"CmdFormBack", "F&orm Back"},
    {"CmdGridDeadArea", "&Grid Dead Area"},
    {"CmdGridHeader", "Grid &Header"},
    {"CmdCommandFore", "&Command Fore"},
    {"CmdCommandBack", "Command &Back"},
    {"CmdTextFore", "T&ext Fore"},
    {"CmdTextBack", "Text B&ack"},
    {"CmdTextBackGotFocus", "Text BackGot Fo&cus"},
    {"CmdLabel", "&Label"},
    {"CmdGridOddRowColor", "Grid Odd &Row Color"},
    {"Cmdlabelback", "La&bel back"},
};

// Columns follow the headings in buildSample: code, name, batch, quantity. The sizes 3 and 4 are
// repeated there in the resize and the fill loops, so a row or column added here has to be added
// there too.
const char *const SampleRows[3][4] = {
    {"PARA", "PARACITAMOL", "BA-01", "10"},
    {"STAR", "STARCH I.P.", "BA-02", "15"},
    {"OMEPRA", "OMEPRAZOLE", "BA-03", "20"},
};

}  // namespace

// The connection is held by reference and used by later clicks, so it must outlive the window.
FrmColorSet::FrmColorSet(Connection &master, QWidget *parent) : Form(parent), master_(master)
{
    setObjectName(QStringLiteral("FrmColorSet"));
    setWindowTitle(QStringLiteral("Colour Scheme"));
    setSizeTwips(10900, 6600);

    Combo1 = add<ComboBox>(QStringLiteral("Combo1"));
    Combo1->setGeometryTwips(150, 150, 3000, 330);
    Combo1->setToolTip(QStringLiteral("Select Scheme"));
    for (int s = 0; s < SchemeColors::SlotCount; ++s) {
        buttons_[s] = add<CommandButton>(QString::fromLatin1(Buttons[s].name));
        buttons_[s]->setText(QString::fromLatin1(Buttons[s].caption));
        // Buttons fill two columns, left to right. Place 3 (column 1, row 1) is left free for
        // CmdFrem, so slots from GridDeadArea on move one place further: slot 2 stays at place 2,
        // while slot 3 goes to place 4, at x 150 and y 650 + 2 * 420 = 1490.
        const int place = s < SchemeColors::GridDeadArea ? s : s + 1;  // the frame button sits among them
        buttons_[s]->setGeometryTwips(150 + (place % 2) * 1950, 650 + (place / 2) * 420, 1900, 380);
        // The slot is captured by value, so each button keeps its own number; a reference would
        // refer to a loop variable that is gone by the time of the click.
        connect(buttons_[s], &CommandButton::clicked, this, [this, s] { pickColor(s); });
    }
    CmdFrem = add<CommandButton>(QStringLiteral("CmdFrem"));
    CmdFrem->setText(QStringLiteral("&Frame"));
    CmdFrem->setGeometryTwips(150 + 1950, 650 + 420, 1900, 380);
    connect(CmdFrem, &CommandButton::clicked, this, [this] { pickColor(-1); });

    CmdSave = add<CommandButton>(QStringLiteral("CmdSave"));
    CmdSave->setText(QStringLiteral("&Save"));
    CmdSave->setGeometryTwips(150, 5900, 1000, 400);
    CmdApplay = add<CommandButton>(QStringLiteral("CmdApplay"));
    CmdApplay->setText(QStringLiteral("&Apply"));
    CmdApplay->setGeometryTwips(1250, 5900, 1000, 400);
    CmdQuit = add<CommandButton>(QStringLiteral("CmdQuit"));
    CmdQuit->setText(QStringLiteral("E&xit"));
    CmdQuit->setGeometryTwips(2350, 5900, 1000, 400);
    connect(CmdSave, &CommandButton::clicked, this, [this] { saveClick(); });
    connect(CmdApplay, &CommandButton::clicked, this, [this] { applyClick(); });
    connect(CmdQuit, &CommandButton::clicked, this, [this] { accept(); });
    connect(Combo1, &ComboBox::click, this, [this] { schemePicked(); });

    // Built before the first Paint_Preview, which ends by using sampleGrid_ and would meet a null
    // pointer otherwise.
    buildSample();

    // A copy is edited, so picking colours here leaves the applied scheme alone until Apply. It
    // must be filled before the painting below reads it.
    working_ = SchemeColors::applied();
    Paint_Preview();
    FillCombo();
}

// A sample entry window, painted with the colours being edited; none of it does anything.
void FrmColorSet::buildSample()
{
    auto *sample = add<Frame>(QStringLiteral("Frame1"));
    sample->setGeometryTwips(4100, 150, 6600, 5600);
    auto *title = add<Label>(QStringLiteral("Label1"), sample);
    // The tag is what Paint_Preview looks at to give a label the title colours instead of the
    // ordinary label colours.
    title->setTag(QStringLiteral("T"));
    title->setText(QStringLiteral("Opening Stock Entry"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometryTwips(150, 250, 6300, 400);
    // Has no text: it is a thin strip, 120 twips high, that shows the title's background colour.
    auto *title2 = add<Label>(QStringLiteral("Label2"), sample);
    title2->setTag(QStringLiteral("T"));
    title2->setGeometryTwips(150, 700, 6300, 120);
    const char *captions[] = {"Stock Party : -", "Bill No", "Bill Date"};
    for (int i = 0; i < 3; ++i) {
        auto *label = add<Label>(QStringLiteral("Label3"), sample, i);
        label->setText(QString::fromLatin1(captions[i]));
        label->setGeometryTwips(150, 1000 + i * 420, 1500, 300);
    }
    auto *code = add<TextBox>(QStringLiteral("Text1"), sample, 0);
    code->setText(QStringLiteral("RM06001"));
    code->setGeometryTwips(1700, 980, 1400, 330);
    auto *party = add<TextBox>(QStringLiteral("Text1"), sample, 1);
    party->setText(QStringLiteral("Party Name"));
    party->setGeometryTwips(3200, 980, 3200, 330);
    auto *date = add<DatePicker>(QStringLiteral("DTPicker1"), sample);
    // Stands level with the third label, "Bill Date", whose top is 1000 + 2 * 420 = 1840. The
    // fields start 20 twips higher than the labels because they are 30 twips taller.
    date->setGeometryTwips(1700, 1820, 1600, 330);
    date->setLocked(true);

    sampleGrid_ = add<LineGrid>(QStringLiteral("TDBGrid1"), sample);
    sampleGrid_->setGeometryTwips(150, 2300, 6300, 1900);
    const char *headings[] = {"R.Code", "R.Name", "Batch No", "Qty"};
    for (const char *h : headings)
        sampleGrid_->addColumn(QString::fromLatin1(h));
    sampleCells_.resize(3, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            sampleCells_.setValue(r, c, QString::fromLatin1(SampleRows[r][c]));
    // The grid is given the address of a member, which stays valid after this method returns; a
    // local array would not.
    sampleGrid_->setArray(&sampleCells_);

    const char *outer[] = {"&First", "&Last"};
    for (int i = 0; i < 2; ++i) {
        auto *b = add<CommandButton>(QStringLiteral("Command1"), sample, i);
        b->setText(QString::fromLatin1(outer[i]));
        b->setGeometryTwips(150 + i * 1100, 4500, 1000, 400);
    }
    auto *inner = add<Frame>(QStringLiteral("Frame2"), sample);
    inner->setGeometryTwips(2500, 4350, 3950, 700);
    const char *innerCaptions[] = {"&Del", "E&xit", "&View"};
    for (int i = 0; i < 3; ++i) {
        auto *b = add<CommandButton>(QStringLiteral("Command2"), inner, i);
        b->setText(QString::fromLatin1(innerCaptions[i]));
        b->setGeometryTwips(100 + i * 1250, 170, 1150, 400);
    }
}

// Sets what the sample grid needs beyond the general painting. It runs at the end of each
// Paint_Preview, so a newly picked odd row colour shows at once.
void FrmColorSet::gRIDsETTING()
{
    sampleGrid_->setEnabled(false);
    sampleGrid_->setAlternatingRowColors(true);
    sampleGrid_->setOddRowBackColor(colorFromValue(working_.colors[SchemeColors::GridOddRowColor]));
}

// Paints the window as Set_Form_Colors paints any window, with the colours being
// edited. Labels also show the label back colour; frames show the text back
// colour (the frame colour is seen on the other windows).
void FrmColorSet::Paint_Preview()
{
    // Reads working_ at each call, so the painting follows the colours being edited and not the
    // applied ones.
    auto colour = [this](SchemeColors::Slot s) { return colorFromValue(working_.colors[s]); };
    QPalette p = palette();
    p.setColor(QPalette::Window, colour(SchemeColors::FormBack));
    setPalette(p);
    setAutoFillBackground(true);
    for (ControlBase *c : controls()) {
        QWidget *w = c->asWidget();
        const QString tag = c->Tag();
        if (qobject_cast<Label *>(w)) {
            if (tag == QLatin1String("T")) {
                // Here the Title slot is the background and TitleBack the text, the reverse of
                // what the names suggest. Frames tagged T use Title as their background too, so
                // the two belong together.
                c->setBackColor(colour(SchemeColors::Title));
                c->setForeColor(colour(SchemeColors::TitleBack));
            } else if (tag != QLatin1String("N")) {
                // A label tagged N matches neither branch and keeps the colours it has.
                c->setForeColor(colour(SchemeColors::Label));
                c->setBackColor(colour(SchemeColors::labelback));
            }
        } else if (auto *grid = qobject_cast<LineGrid *>(w)) {
            grid->setDeadAreaBackColor(colour(SchemeColors::GridDeadArea));
            grid->setHeadBackColor(colour(SchemeColors::GridHeader));
            c->setBackColor(colour(SchemeColors::TextBack));
            grid->setEditBackColor(colour(SchemeColors::TextBackGotFocus));
        } else if (qobject_cast<CommandButton *>(w)) {
            c->setBackColor(colour(SchemeColors::CommandBack));
        } else if (qobject_cast<TextBox *>(w) || qobject_cast<ComboBox *>(w)) {
            c->setBackColor(colour(SchemeColors::TextBack));
            c->setForeColor(colour(SchemeColors::TextFore));
        } else if (qobject_cast<Frame *>(w)) {
            if (tag == QLatin1String("T"))
                c->setBackColor(colour(SchemeColors::Title));
            else if (tag != QLatin1String("N"))
                c->setBackColor(colour(SchemeColors::TextBack));
        }
    }
    gRIDsETTING();
}

// Reads the stored schemes afresh and leaves none selected; working_ and the preview are not
// touched.
void FrmColorSet::FillCombo()
{
    // Holds back the list's signals until this method returns. Otherwise refilling could reach
    // schemePicked and replace the colours being edited with a stored scheme.
    const QSignalBlocker quiet(Combo1);
    Combo1->clear();
    // The scheme's id travels as item data, which is how schemePicked and applyClick know the
    // scheme without looking up its name.
    for (const ColorSchemeEntry &scheme : colorSchemes(master_))
        Combo1->addItem(scheme.name, int(scheme.id));
    Combo1->setCurrentIndex(-1);
}

void FrmColorSet::schemePicked()
{
    const int index = Combo1->currentIndex();
    if (index < 0)
        return;
    // An empty result, for a scheme that is not found, leaves both the working colours and the
    // preview as they were.
    if (const auto colours = schemeColors(master_, Combo1->ItemData(index))) {
        working_ = *colours;
        Paint_Preview();
    }
}

// slot -1 is the frame colour, kept as its digits.
void FrmColorSet::pickColor(int slot)
{
    // Frame text that is empty or not a number converts to 0, and the dialog then opens on the
    // colour of that value.
    const long current = slot < 0 ? working_.frame.toLong() : working_.colors[size_t(slot)];
    // The mask drops the alpha byte that rgb() puts on top: opaque red, 0xffff0000, is passed as
    // 0xff0000.
    const std::optional<unsigned> picked = chooseColor(unsigned(colorFromValue(current).rgb()) & 0xffffffu);
    if (!picked)
        return;  // cancelled: the colour stays as it was
    // The picked colour is split as red, green, blue from the high byte down, so 0x336699 gives
    // 51, 102 and 153. colorValue turns these into the number form the scheme keeps.
    const long value = colorValue(int((*picked >> 16) & 0xff), int((*picked >> 8) & 0xff), int(*picked & 0xff));
    if (slot < 0)
        working_.frame = QString::number(value);
    else
        working_.colors[size_t(slot)] = value;
    Paint_Preview();
}

void FrmColorSet::saveClick()
{
    // The second callable serves the case described at pending_. It ignores the number it is
    // handed, because FillCombo reads the whole list again.
    pending_.press([this] { saveScheme(); }, [this](long) { FillCombo(); });
}

void FrmColorSet::saveScheme()
{
    try {
        // Repeats until a name is settled. Answering No to the overwrite question asks for another
        // name; Cancel or an empty name leaves with nothing written; a new name or Yes writes and
        // breaks out to the success message.
        for (;;) {
            const QString name = inputBox(QStringLiteral("Enter Scheme Name "), QStringLiteral("Scheme Name "),
                                          QStringLiteral("Scheme 1"));
            if (name.isEmpty())
                return;
            const auto existing = findColorScheme(master_, name);
            if (!existing) {
                saveNewColorScheme(master_, name, working_);
                break;
            }
            const int answer = msgBox(QStringLiteral("Scheme Name Already Exist Want To Update It "), Msg::YesNoCancel);
            if (answer == Msg::Cancel)
                return;
            if (answer == Msg::Yes) {
                // The id found under the entered name decides which scheme is overwritten,
                // whatever is selected in the list.
                updateColorScheme(master_, *existing, working_);
                break;
            }
        }
    } catch (const DbError &e) {
        msgBox(unitOutcomeWords(e, QStringLiteral("The scheme could not be saved: "), QString()) + e.description(),
               Msg::Critical, Title);
        // Leaves before the success message and the refill; working_ still holds the edits, so
        // Save can be pressed again.
        return;
    }
    msgBox(QStringLiteral("Scheme Save"), Msg::Information, Title);
    FillCombo();
}

void FrmColorSet::applyClick()
{
    // After a save the list has been refilled with nothing selected, so this asks for a choice
    // even when a scheme was stored a moment ago.
    const int index = Combo1->currentIndex();
    if (index < 0) {
        msgBox(QStringLiteral("Please Select Colour Schem to Apply.."), Msg::OkOnly);
        return;
    }
    try {
        // False means the scheme went away after the list was filled; refilling removes the stale
        // name.
        if (!applyColorScheme(master_, Combo1->ItemData(index))) {
            msgBox(QStringLiteral("This scheme is no longer stored."), Msg::Information, Title);
            FillCombo();
            return;
        }
        // Comes after the scheme has been applied, so that what is loaded is the new choice.
        Load_Color_Scheme(master_);
    } catch (const DbError &e) {
        msgBox(unitOutcomeWords(e, QStringLiteral("The scheme could not be applied: "), QString()) + e.description(),
               Msg::Critical, Title);
        return;
    }
    msgBox(QStringLiteral("Scheme Changed .."), Msg::Information, Title);
}

void showColorSet(Connection &master, QWidget *parent)
{
    // The window lives on the stack: exec blocks until it closes, and edits not saved by then are
    // dropped with it.
    FrmColorSet window(master, parent);
    window.exec();
}
