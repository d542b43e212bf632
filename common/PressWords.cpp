#include "PressWords.h"

#include "common/PendingSave.h"
#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ControlRouter.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace PressWords {

Doing doingOf(const QObject *receiver, const QEvent *event)
{
    if (event && event->type() == QEvent::KeyPress && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return Doing::Leaving;
    const auto *button = qobject_cast<const QAbstractButton *>(receiver);
    if (!button) {
        // A box's check on the way to another box, or a box's own Enter or Tab:
        // the box was being left.
        const bool leavingKey = event && event->type() == QEvent::KeyPress
                                && QList<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab}.contains(
                                    static_cast<const QKeyEvent *>(event)->key());
        const bool box = qobject_cast<const QWidget *>(receiver) && !qobject_cast<const QWidget *>(receiver)->isWindow();
        return box && (!event || leavingKey) ? Doing::LeavingBox : Doing::Working;
    }
    const QString caption = QString(button->text()).remove(u'&').trimmed();
    const auto is = [&caption](const char *word) { return caption.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("Exit") || is("Close"))
        return Doing::Leaving;
    // A box's check on the way to the button: the press has not happened, so its
    // save or delete was not begun. A failure out of the press itself may have
    // come after its commit: plain words, which promise nothing of it.
    if (!event && is("Save"))
        return Doing::Saving;
    if (!event && is("Delete"))
        return Doing::Deleting;
    return Doing::Working;
}

QString windowName(const QWidget *window)
{
    if (const QString title = window->windowTitle().trimmed(); !title.isEmpty())
        return title;
    // A window drawn without a title bar shows its name in a heading of its own:
    // the first label coloured as a title that says something.
    for (const Label *label : window->findChildren<const Label *>())
        if (label->Tag() == QLatin1String("T"))
            if (const QString heading = label->text().simplified(); !heading.isEmpty())
                return heading;
    return QString();
}

bool focusGoesToSave()
{
    const auto *button = qobject_cast<const QAbstractButton *>(QApplication::focusWidget());
    return button && doingOf(button, nullptr) == Doing::Saving;
}

void install()
{
    Application::setLostConnectionTeller([](const DbError &lost, QObject *receiver, const QEvent *event) {
        msgBox(lostConnectionWords(doingOf(receiver, event), lost), Msg::Information);
    });
    // A save whose commit the cut met and which the session made again found
    // stored: it goes on as saved, and the operator hears why it took a moment;
    // a press that is no save (a delete) tells it itself, in its own words.
    Connection::setSavedAfterCutTeller([] {
        if (FoundAtOnce::note())
            return;
        msgBox(QStringLiteral("The connection to the database server was lost as the changes were being saved. It has "
                              "been made again, and they were saved."),
               Msg::Information);
    });
    // A save whose entry was cancelled before it was known, or a delete whose
    // window was left, found out at last: told once, naming the window it was
    // made in, at the program's next opportunity (the next step, in whatever
    // window, which then goes on; a window opened or made active).
    Connection::setLetGoTeller([](const QString &what, bool deleting, Connection::CutOutcome outcome) {
        msgBox(PendingSave::cancelledFoundWords(what, outcome, deleting), Msg::Information);
    });
    PendingSave::setWindowNamer([] {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (auto *form = qobject_cast<Form *>(w))
                return windowName(form);
        return QString();
    });
    // A failure met by a box's check on its way to a button speaks of that press,
    // also where the window tells the failure's own description.
    Connection::setLossWords([](const ConnectionLoss &loss) -> QString {
        QWidget *target = ControlRouter::instance().checkTarget();
        const Doing doing = target ? doingOf(target, nullptr) : Doing::Working;
        if (doing == Doing::Working)
            return QString();
        return lostConnectionWords(doing, connectionLostError(loss));
    });
}

}  // namespace PressWords
