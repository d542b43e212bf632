#include "MessageLayer.h"

#include "platform/Calculator.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString &titleStore()
{
    static QString title = QStringLiteral("Velmor");
    return title;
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
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
    }

    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, folder, filter);
    }

    QString folderName(const QString &caption, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
    }

    void calculator() override
    {
        Calculator::showShared();
    }

    QColor color(const QColor &initial) override
    {
        return QColorDialog::getColor(initial, QApplication::activeWindow());
    }
};

std::shared_ptr<MessageSink> &currentSink()
{
    static std::shared_ptr<MessageSink> sink = std::make_shared<DialogSink>();
    return sink;
}

QString titleOrDefault(const QString &title)
{
    return title.isEmpty() ? titleStore() : title;
}

}  // namespace

namespace Msg {

QString applicationTitle()
{
    return titleStore();
}

void setApplicationTitle(const QString &title)
{
    titleStore() = title;
}

}  // namespace Msg

int defaultAnswerFor(int style)
{
    const auto buttons = buttonsOf(style);
    const size_t index = std::min<size_t>(size_t((style >> 8) & 3), buttons.size() - 1);
    return buttons[index].second;
}

int msgBox(const QString &prompt, int style, const QString &title)
{
    return currentSink()->messageBox(prompt, style, titleOrDefault(title));
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return currentSink()->inputBox(prompt, titleOrDefault(title), defaultText);
}

QString openFileDialog(const QString &caption, const QString &folder, const QString &filter)
{
    return currentSink()->openFileName(caption, folder, filter);
}

QString saveFileDialog(const QString &caption, const QString &folder, const QString &filter)
{
    return currentSink()->saveFileName(caption, folder, filter);
}

QString browseForFolder(const QString &caption, const QString &folder)
{
    return currentSink()->folderName(caption, folder);
}

void showCalculator()
{
    currentSink()->calculator();
}

QColor chooseColor(const QColor &initial)
{
    return currentSink()->color(initial);
}

std::shared_ptr<MessageSink> installMessageSink(std::shared_ptr<MessageSink> sink)
{
    std::shared_ptr<MessageSink> old = currentSink();
    currentSink() = sink ? std::move(sink) : std::make_shared<DialogSink>();
    return old;
}

// ---- ScriptedMessages ---------------------------------------------------------

QStringList ScriptedMessages::prompts() const
{
    QStringList out;
    for (const ShownMessage &m : shown_)
        out << m.prompt;
    return out;
}

void ScriptedMessages::clear()
{
    answers_.clear();
    inputs_.clear();
    files_.clear();
    shown_.clear();
    inputPrompts_.clear();
    calculators_ = 0;
    colors_.clear();
    colorDialogs_ = 0;
}

int ScriptedMessages::messageBox(const QString &prompt, int style, const QString &title)
{
    int answer = defaultAnswerFor(style);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    shown_.push_back({prompt, style, title, answer});
    return answer;
}

QString ScriptedMessages::inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    (void)title;
    inputPrompts_ << prompt;
    if (inputs_.empty())
        return defaultText.isNull() ? QString(QLatin1String("")) : defaultText;
    QString text = inputs_.front();
    inputs_.pop_front();
    return text;
}

QString ScriptedMessages::nextFile()
{
    if (files_.empty())
        return QString();
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedMessages::openFileName(const QString &, const QString &, const QString &)
{
    return nextFile();
}

QString ScriptedMessages::saveFileName(const QString &, const QString &, const QString &)
{
    return nextFile();
}

QString ScriptedMessages::folderName(const QString &, const QString &)
{
    return nextFile();
}

QColor ScriptedMessages::color(const QColor &)
{
    ++colorDialogs_;
    if (colors_.empty())
        return QColor();
    const QColor c = colors_.front();
    colors_.pop_front();
    return c;
}
