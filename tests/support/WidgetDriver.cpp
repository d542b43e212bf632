#include "WidgetDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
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

void clickBox(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

void pressInNextModal(int key)
{
    inNextModal([key](QWidget *modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key(key));
    });
}

void inNextModal(const std::function<void(QWidget *modal)> &act, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    QElapsedTimer started;
    started.start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, started, act, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool shown = modal && modal != before && modal->isVisible();
        if (!shown && started.elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (shown)
            act(modal);
    });
    timer->start();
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
