/*
 * Remembers the page shown in shown_, because Qt's signal names only the new page while click()
 * reports the one left.
 */
#include "TabControl.h"

TabControl::TabControl(QWidget *parent) : QTabWidget(parent), FocusControl<TabControl>(this)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        const int previous = shown_;
        shown_ = index;
        // Going from page 0 to page 2 emits click(0); the first page, coming from -1, emits
        // nothing.
        if (previous >= 0 && index >= 0 && previous != index)
            Q_EMIT click(previous);
    });
}

QWidget *TabControl::addPage(const QString &caption)
{
    auto *page = new QWidget;
    addTab(page, caption);
    if (shown_ < 0)
        shown_ = currentIndex();
    return page;
}
