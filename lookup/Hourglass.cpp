#include "lookup/Hourglass.h"

#include "platform/controls/StatusBar.h"

#include <QMainWindow>

namespace {

// The free text panel is the main window's status bar's first.
constexpr int TextPanel = 1;

// The status bar of the main window on screen, if any.
StatusBar *mainStatusBar()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<QMainWindow *>(w);
        if (!main || !main->isVisible())
            continue;
        if (auto *bar = main->findChild<StatusBar *>(QString(), Qt::FindDirectChildrenOnly); bar && bar->panelCount() >= TextPanel)
            return bar;
    }
    return nullptr;
}

}  // namespace

Hourglass::Hourglass(const QString &status) : Hourglass()
{
    bar_ = mainStatusBar();
    if (!bar_)
        return;
    before_ = bar_->panelText(TextPanel);
    bar_->setPanelText(TextPanel, status);
    bar_->repaint();
}

Hourglass::~Hourglass()
{
    if (bar_)
        bar_->setPanelText(TextPanel, before_);
    QApplication::restoreOverrideCursor();
}

QString Hourglass::statusText()
{
    const StatusBar *bar = mainStatusBar();
    return bar ? bar->panelText(TextPanel) : QString();
}
