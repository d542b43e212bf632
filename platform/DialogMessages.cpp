#include "DialogMessages.h"

#include "platform/Calculator.h"
#include "platform/WaitNotice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace {

// A filter written "Excel File (*.xlsx)|*.xlsx|All (*.*)|*.*" (a description and
// its patterns in turn) as the file dialog takes it: "Excel File (*.xlsx);;All (*.*)".
QString dialogFilter(const QString &filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        out << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

// The buttons of a style, in their order on the box, with the answer of each.
std::vector<std::pair<QMessageBox::StandardButton, int>> buttonsOf(int style)
{
    switch (style & 7) {
    case Msg::OkCancel:
        return {{QMessageBox::Ok, Msg::Ok}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::AbortRetryIgnore:
        return {{QMessageBox::Abort, Msg::Abort}, {QMessageBox::Retry, Msg::Retry}, {QMessageBox::Ignore, Msg::Ignore}};
    case Msg::YesNoCancel:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}, {QMessageBox::Cancel, Msg::Cancel}};
    case Msg::YesNo:
        return {{QMessageBox::Yes, Msg::Yes}, {QMessageBox::No, Msg::No}};
    case Msg::RetryCancel:
        return {{QMessageBox::Retry, Msg::Retry}, {QMessageBox::Cancel, Msg::Cancel}};
    default:
        return {{QMessageBox::Ok, Msg::Ok}};
    }
}

// Qt leaves a message box 50 pixels beside its title, and a desktop's title bar,
// with its icon and buttons, then cut "Velmor Technology" to "Vel...ogy" over a
// short message: the box is made wide enough for the whole title.
void makeRoomForTitle(QMessageBox &box)
{
    constexpr int TitleBarRoom = 120;  // the title bar's icon and buttons
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid || box.windowTitle().isEmpty())
        return;
    const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle());
    grid->addItem(new QSpacerItem(width + TitleBarRoom, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

class DialogSink : public MessageSink {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(prompt);
        switch (style & 112) {
        case Msg::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case Msg::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case Msg::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case Msg::Information:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        const auto buttons = buttonsOf(style);
        std::vector<QPushButton *> pushButtons;
        for (const auto &b : buttons)
            pushButtons.push_back(box.addButton(b.first));
        const size_t defaultIndex = std::min<size_t>(size_t((style >> 8) & 3), buttons.size() - 1);
        box.setDefaultButton(pushButtons[defaultIndex]);
        makeRoomForTitle(box);
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == pushButtons[i])
                return buttons[i].second;
        // Closed without a button: the Cancel answer where there is one.
        for (const auto &b : buttons)
            if (b.second == Msg::Cancel || b.second == Msg::No)
                return b.second;
        return buttons.front().second;
    }

    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                                   defaultText, &ok);
        return ok ? text : QString();
    }

    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, dialogFilter(filter));
    }

    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, dialogFilter(filter));
    }

    QString folderName(const QString &caption, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
    }

    void calculator() override
    {
        Calculator::showShared();
    }

    std::optional<unsigned> color(unsigned initialRgb) override
    {
        const QColor picked = QColorDialog::getColor(QColor::fromRgb(initialRgb), QApplication::activeWindow());
        if (!picked.isValid())
            return std::nullopt;
        return unsigned(picked.rgb() & 0xffffffu);
    }
};

// The wait notice as a small label over the active window, painted at once: the
// program is blocked in the wait it tells of.
void showWaitNotice(const QString &text)
{
    // Only the main thread's waits are the operator's, and only it may touch a
    // window: another thread's wait (a session of its own waiting for its save's
    // turn) shows nothing.
    if (QThread::currentThread() != qApp->thread())
        return;
    static QPointer<QLabel> label;
    if (text.isEmpty()) {
        if (label)
            label->hide();
        return;
    }
    if (!label) {
        label = new QLabel(QApplication::activeWindow(), Qt::ToolTip);
        label->setObjectName(QStringLiteral("WaitNotice"));
        label->setMargin(12);
    }
    label->setText(text);
    label->adjustSize();
    if (QWidget *over = label->parentWidget())
        label->move(over->geometry().center() - label->rect().center());
    label->show();
    label->repaint();
}

}  // namespace

void installDialogMessages()
{
    setDefaultMessageSink(std::make_shared<DialogSink>());
    WaitNotice::install(showWaitNotice);
}
