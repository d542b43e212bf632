#include "ComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>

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
    if (!isLocked())
        QComboBox::showPopup();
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
