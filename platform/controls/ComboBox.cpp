#include "ComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent), FocusControl<ComboBox>(this)
{
    // With a placeholder Qt does not choose the first entry added to an empty list.
    setPlaceholderText(QStringLiteral(" "));
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::click);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (isEditable())
            Q_EMIT change();
    });
}

int ComboBox::addItem(const QString &text, int itemData)
{
    QComboBox::addItem(text, itemData);
    return count() - 1;
}

int ComboBox::ItemData(int index) const
{
    return itemData(index).toInt();
}

void ComboBox::setItemData(int index, int value)
{
    QComboBox::setItemData(index, value);
}

int ComboBox::findItemData(int value) const
{
    return findData(value);
}

void ComboBox::showPopup()
{
    if (isLocked())
        return;
    QComboBox::showPopup();
    // The list drops from the box's lower edge (or rises from its upper one where
    // the screen has no room below), as wide as the box at least: the style would
    // otherwise lay the chosen entry over the box, which with no entry chosen, or
    // the last, puts the list away from it.
    QWidget *popup = view() ? view()->window() : nullptr;
    if (!popup || popup == window())
        return;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QRect r(below, QSize(std::max(popup->width(), width()), popup->height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        if (r.bottom() > room.bottom() && mapToGlobal(QPoint(0, 0)).y() - r.height() >= room.top())
            r.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
    }
    popup->setGeometry(r);
}

void ComboBox::applyLocked(bool locked)
{
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    // A locked box keeps its entry: the keys that would choose another do nothing.
    if (isLocked() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void ComboBox::wheelEvent(QWheelEvent *event)
{
    if (!isLocked())
        QComboBox::wheelEvent(event);
}
