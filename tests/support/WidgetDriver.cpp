#include "WidgetDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace WidgetDriver {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

void typeText(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
}

QString artifactsFolder()
{
    QString folder = qEnvironmentVariable("VELMOR_ARTIFACTS");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/velmor-artifacts");
    QDir().mkpath(folder);
    return folder;
}

QString saveScreenshot(QWidget *widget, const QString &fileName)
{
    const QString path = artifactsFolder() + u'/' + fileName;
    widget->grab().save(path);
    return path;
}

}  // namespace WidgetDriver
