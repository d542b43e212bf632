/*
 * Keeps a list of texts, each with an integer stored under Qt::UserRole, and signals changes of
 * the current row and double clicks.
 */
#include "ListBox.h"

ListBox::ListBox(QWidget *parent) : QListWidget(parent), FocusControl<ListBox>(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // click() follows the current row, so the arrow keys raise it too, while clicking the row
    // already current does not.
    connect(this, &QListWidget::currentRowChanged, this, &ListBox::click);
}

int ListBox::addItem(const QString &text, int itemData)
{
    auto *item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, itemData);
    QListWidget::addItem(item);
    return row(item);
}

int ListBox::ItemData(int index) const
{
    const QListWidgetItem *entry = item(index);
    // An index outside the list gives 0.
    return entry ? entry->data(Qt::UserRole).toInt() : 0;
}

void ListBox::setItemData(int index, int value)
{
    if (QListWidgetItem *entry = item(index))
        entry->setData(Qt::UserRole, value);
}

QString ListBox::list(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->text() : QString();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
