#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// Message boxes, the input box, the file and folder dialogs and the calculator.
//
// This is the interface only: the routines that need no screen (posting, gates,
// numbering) tell the operator through it, and the screen side supplies the
// dialogs (DialogMessages).
//
// Every window asks through these functions, never through Qt's dialogs directly,
// so that one place decides how a question reaches the operator. A test installs a
// ScriptedMessages sink, queues the answers, and reads back what was shown.
namespace Msg {

// Styles, combined by adding, and answers: the numbers the windows use.
enum Style : int {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
enum Answer : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// The title of a message box that names none.
QString applicationTitle();
void setApplicationTitle(const QString &title);

}  // namespace Msg

// One message as it was shown.
struct ShownMessage {
    QString prompt;
    int style = 0;
    QString title;
    int answer = 0;
    int buttons() const { return style & 7; }
    int icon() const { return style & 112; }
};

// Where the questions go. The default sink shows Qt dialogs.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual int messageBox(const QString &prompt, int style, const QString &title) = 0;
    // Answers the typed text, or a null text when the operator cancelled.
    virtual QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    virtual QString openFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString folderName(const QString &caption, const QString &folder) = 0;
    virtual void calculator() = 0;
    // The colour dialog, opened on a colour given as 0xRRGGBB: the colour picked,
    // or none when the operator cancelled.
    virtual std::optional<unsigned> color(unsigned initialRgb)
    {
        (void)initialRgb;
        return std::nullopt;
    }
};

// Shows a message box and answers the button pressed (Msg::Answer). An empty title
// is the application's title.
int msgBox(const QString &prompt, int style = Msg::OkOnly, const QString &title = QString());
// How many message boxes have been shown since the program started.
quint64 messagesShown();
// Asks for one line of text; a null text when cancelled.
QString inputBox(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString());
QString openFileDialog(const QString &caption, const QString &folder = QString(), const QString &filter = QString());
QString saveFileDialog(const QString &caption, const QString &folder = QString(), const QString &filter = QString());
QString browseForFolder(const QString &caption, const QString &folder = QString());
void showCalculator();
// Asks for a colour (0xRRGGBB), starting from the one given; none when cancelled.
std::optional<unsigned> chooseColor(unsigned initialRgb);

// Installs a sink for the whole run (a test's), answering the one it replaced; a
// null sink puts back the default one.
std::shared_ptr<MessageSink> installMessageSink(std::shared_ptr<MessageSink> sink);
// The sink used when none is installed. Without a screen it is the console (the
// prompt on standard error, the default button's answer); the program's
// application object makes the message boxes and dialogs the default.
void setDefaultMessageSink(std::shared_ptr<MessageSink> sink);

// A sink for tests: records every message and answers from queues. A message with
// no queued answer gets its default button, as if the operator pressed Enter.
class ScriptedMessages : public MessageSink {
public:
    void queueAnswer(int answer) { answers_.push_back(answer); }
    void queueInput(const QString &text) { inputs_.push_back(text); }  // null text: Cancel
    void queueFile(const QString &path) { files_.push_back(path); }
    void queueColor(std::optional<unsigned> rgb) { colors_.push_back(rgb); }  // none: Cancel

    const std::vector<ShownMessage> &shown() const { return shown_; }
    const QStringList &inputPrompts() const { return inputPrompts_; }
    int calculatorCount() const { return calculators_; }
    QStringList prompts() const;
    void clear();

    int messageBox(const QString &prompt, int style, const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;
    void calculator() override { ++calculators_; }
    // A colour dialog with no queued answer is cancelled.
    std::optional<unsigned> color(unsigned initialRgb) override;
    int colorDialogCount() const { return colorDialogs_; }

private:
    QString nextFile();
    std::deque<int> answers_;
    std::deque<QString> inputs_;
    std::deque<QString> files_;
    std::deque<std::optional<unsigned>> colors_;
    int colorDialogs_ = 0;
    std::vector<ShownMessage> shown_;
    QStringList inputPrompts_;
    int calculators_ = 0;
};

// The answer Enter gives for a style: its default button.
int defaultAnswerFor(int style);
