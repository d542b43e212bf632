/*
 * Free functions pass each request for a message, an input, a file, a colour or the calculator to
 * the current sink and return its answer. The default sink is kept apart from the current one, so
 * a sink can be installed for a while and the default restored afterwards. Message and input
 * prompts pass through a step that drops input held during a server wait and says so in the text.
 * The scripted sink answers from queues and records what it was asked.
 */
#include "MessageLayer.h"

#include "platform/ServerWait.h"

#include <cstdio>

namespace {

// Made on first use, so the title is ready even for code that runs during static initialisation.
QString &titleStore()
{
    static QString title = QStringLiteral("Velmor");
    return title;
}

// The answers of a style's buttons, in their order on the box.
std::vector<int> answersOf(int style)
{
    // The low three bits choose the buttons. The order matters, since the default button is an
    // index into this list.
    switch (style & 7) {
    case Msg::OkCancel:
        return {Msg::Ok, Msg::Cancel};
    case Msg::AbortRetryIgnore:
        return {Msg::Abort, Msg::Retry, Msg::Ignore};
    case Msg::YesNoCancel:
        return {Msg::Yes, Msg::No, Msg::Cancel};
    case Msg::YesNo:
        return {Msg::Yes, Msg::No};
    case Msg::RetryCancel:
        return {Msg::Retry, Msg::Cancel};
    default:
        return {Msg::Ok};
    }
}

// Where messages go when no screen has installed its dialogs (a program without
// one, such as a command-line tool): the prompt on standard error, and the default
// button's answer.
class ConsoleSink : public MessageSink {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(prompt));
        return defaultAnswerFor(style);
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QString openFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString folderName(const QString &, const QString &) override { return QString(); }
    void calculator() override {}
};

std::shared_ptr<MessageSink> &defaultSink()
{
    static std::shared_ptr<MessageSink> sink = std::make_shared<ConsoleSink>();
    return sink;
}

std::shared_ptr<MessageSink> &currentSink()
{
    // Starts as the very same object as the default; setDefaultMessageSink compares the two to see
    // whether another sink is installed.
    static std::shared_ptr<MessageSink> sink = defaultSink();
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
    const std::vector<int> answers = answersOf(style);
    // Bits 8 and 9 of the style hold the index of the default button, limited to the last one:
    // Msg::YesNo with index 2 gives Msg::No.
    const size_t index = std::min<size_t>(size_t((style >> 8) & 3), answers.size() - 1);
    return answers[index];
}

namespace {
quint64 shownCount = 0;

// What the operator typed while a step waited on the server is not passed on
// to a message: the message says it was not taken.
QString withHeldInputDropped(const QString &prompt)
{
    if (!ServerWait::dropHeldInput())
        return prompt;
    return prompt + QStringLiteral("\n\n") + ServerWait::heldInputDroppedWords();
}
}  // namespace

int msgBox(const QString &prompt, int style, const QString &title)
{
    // Counted before the sink is asked, so the count has already risen while the box is open.
    // Input boxes and file dialogs are not counted.
    ++shownCount;
    return currentSink()->messageBox(withHeldInputDropped(prompt), style, titleOrDefault(title));
}

quint64 messagesShown()
{
    return shownCount;
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return currentSink()->inputBox(withHeldInputDropped(prompt), titleOrDefault(title), defaultText);
}

QString openFileDialog(const QString &caption, const QString &folder, const QString &filter)
{
    // File and folder dialogs get their caption as given: no default title is filled in and held
    // input is not dropped.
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

std::optional<unsigned> chooseColor(unsigned initialRgb)
{
    return currentSink()->color(initialRgb);
}

void setDefaultMessageSink(std::shared_ptr<MessageSink> sink)
{
    // Must be worked out before the default is replaced; afterwards the two would differ and the
    // current sink would stay the old default. A sink installed by installMessageSink is left in
    // place.
    const bool current = currentSink() == defaultSink();
    defaultSink() = std::move(sink);
    if (current)
        currentSink() = defaultSink();
}

std::shared_ptr<MessageSink> installMessageSink(std::shared_ptr<MessageSink> sink)
{
    std::shared_ptr<MessageSink> old = currentSink();
    // A null sink goes back to the default. The sink that was current is returned, so the caller
    // can reinstall it later.
    currentSink() = sink ? std::move(sink) : defaultSink();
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

// Drops both the answers still queued and the record of what was shown, so anything scripted must
// be queued again after it.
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
    // Without a queued answer the style's default button is taken. A queued one is used as it
    // stands, not checked against the style's buttons.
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
    // With nothing queued, the box behaves as if the operator accepted the default text; the
    // prompt is recorded either way.
    if (inputs_.empty())
        return defaultText.isNull() ? QString(QLatin1String("")) : defaultText;
    QString text = inputs_.front();
    inputs_.pop_front();
    return text;
}

// Open, save and folder dialogs share this one queue, so names must be queued in the order the
// program asks for them. An empty queue gives a null text.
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

std::optional<unsigned> ScriptedMessages::color(unsigned)
{
    // The dialog is counted even when no colour is queued and the answer is no choice.
    ++colorDialogs_;
    if (colors_.empty())
        return std::nullopt;
    const std::optional<unsigned> c = colors_.front();
    colors_.pop_front();
    return c;
}
