#include "Application.h"

#include "platform/DialogMessages.h"
#include "platform/MemoryReuse.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    keepFreedMemoryForReuse();
    installDialogMessages();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Critical);
    } catch (const std::exception &e) {
        msgBox(QString::fromStdString(e.what()), Msg::Critical);
    }
    return false;
}
