#pragma once

// A window worked as an operator who reads it works it: a box found by the
// caption beside it (or over it, or a grid's column heading), a button by its
// caption, a list's row by what it shows; typed into, clicked and picked with
// the mouse and the keys through the event path.

#include "tests/support/WidgetDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace ByCaption {

using WidgetDriver::waitUntil;

inline QString plain(QString caption)
{
    caption.remove(u'&');
    caption = caption.trimmed();
    while (caption.endsWith(u':'))
        caption = caption.chopped(1).trimmed();
    return caption;
}

inline QRect rectIn(const QWidget *w, const QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

inline bool isBox(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
}

// The label of the window that shows the caption (its mnemonic and colon aside).
inline QLabel *labelOf(QWidget *window, const QString &caption)
{
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisible() && (plain(l->text()) == caption || l->text().trimmed() == caption))
            return l;
    return nullptr;
}

// The box an operator types into for a caption: the nearest box to the right of
// its label on the same line, else the box just under it; with a column caption,
// the box of the line of `caption` under that column's heading.
inline QWidget *boxOf(QWidget *window, const QString &caption, const QString &column = QString())
{
    QLabel *row = labelOf(window, caption);
    if (!row)
        return nullptr;
    const QRect r = rectIn(row, window);
    QLabel *heading = column.isEmpty() ? nullptr : labelOf(window, column);
    if (!column.isEmpty() && !heading)
        return nullptr;
    QWidget *best = nullptr;
    int bestDistance = INT_MAX;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!isBox(w) || !w->isVisible() || (w->parentWidget() && isBox(w->parentWidget())))
            continue;
        const QRect b = rectIn(w, window);
        if (!heading && b.top() >= r.bottom() - 2 && r.left() >= b.left() - 20 && r.left() <= b.right()) {
            // A caption over its box.
            const int distance = 100000 + b.top() - r.bottom();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = w;
            }
            continue;
        }
        if (b.center().y() < r.top() || b.center().y() > r.bottom())
            continue;
        if (heading) {
            const int x = rectIn(heading, window).left() + 2;
            if (x >= b.left() && x <= b.right())
                return w;
            continue;
        }
        const int distance = b.left() - r.left();
        if (distance > 0 && distance < bestDistance) {
            bestDistance = distance;
            best = w;
        }
    }
    return best;
}

inline QAbstractButton *buttonOf(QWidget *window, const QString &caption)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && plain(b->text()) == caption)
            return b;
    return nullptr;
}

inline void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), k, modifiers);
}

// Clicks into the box, types the text over what it holds and presses Enter.
inline void typeInto(QWidget *box, const QString &text, bool enter = true)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    // Reached with Enter, as the README moves, a box has its text selected.
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
    QTest::keyClicks(box, text);
    if (enter)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
}

// The row of a list (a lookup's grid, a list box) that shows the text in one of
// its cells; -1: none.
inline int rowShowing(QAbstractItemView *list, const QString &text)
{
    QAbstractItemModel *m = list->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            auto *table = qobject_cast<QTableView *>(list);
            if ((!table || !table->isColumnHidden(c)) && m->index(r, c).data().toString().trimmed() == text)
                return r;
        }
    return -1;
}

inline void doubleClickRow(QAbstractItemView *list, int row)
{
    int column = 0;
    if (auto *table = qobject_cast<QTableView *>(list))
        while (table->isColumnHidden(column))
            ++column;
    const QModelIndex index = list->model()->index(row, column);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// A click on a window behind another brings it to the front on a desktop; the
// offscreen platform has no window manager to do it.
inline void toFront(QWidget &window)
{
    if (QApplication::activeWindow() == &window)
        return;
    window.activateWindow();
    EXPECT_TRUE(waitUntil([&window] { return QApplication::activeWindow() == &window; }))
        << window.objectName().toStdString();
}

// The key (F10, or Enter in a box that takes no typing) in the box opens its
// list; the row showing the text is double-clicked.
inline void pickWith(QWidget *box, Qt::Key key, const QString &text)
{
    ASSERT_NE(box, nullptr) << text.toStdString();
    toFront(*box->window());
    if (!box->hasFocus())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
    auto listed = std::make_shared<bool>(false);
    WidgetDriver::inNextModal([text, listed](QWidget *list) {
        waitUntil([list] { return list->isActiveWindow(); });
        auto *rows = list->findChild<QTableView *>();
        int row = -1;
        waitUntil([&] { return rows && (row = rowShowing(rows, text)) >= 0; });
        *listed = row >= 0;
        if (*listed)
            doubleClickRow(rows, row);
        if (list->isVisible()) {
            ADD_FAILURE() << "the list did not take " << text.toStdString();
            if (auto *dialog = qobject_cast<QDialog *>(list))
                dialog->reject();
        }
    });
    QTest::keyClick(box, key);
    // A list the key opens from a queued step comes up once it has run.
    EXPECT_TRUE(waitUntil([listed] { return *listed; }))
        << QKeySequence(key).toString().toStdString() << " in " << box->objectName().toStdString() << " listed no "
        << text.toStdString();
    // The window the list was over is the one the next keys go to.
    waitUntil([box] { return box->window()->isActiveWindow(); });
}

inline void pickWithF10(QWidget *box, const QString &text)
{
    pickWith(box, Qt::Key_F10, text);
}

inline void click(QWidget &window, const QString &caption)
{
    toFront(window);
    QAbstractButton *b = buttonOf(&window, caption);
    ASSERT_NE(b, nullptr) << caption.toStdString() << " on " << window.objectName().toStdString();
    ASSERT_TRUE(b->isEnabled()) << caption.toStdString() << " on " << window.objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void type(QWidget &window, const QString &caption, const QString &text, const QString &column = QString())
{
    QWidget *box = boxOf(&window, caption, column);
    ASSERT_NE(box, nullptr) << "no box \"" << caption.toStdString() << "\" on " << window.objectName().toStdString();
    toFront(window);
    typeInto(box, text);
}
// Picks the choice of the box's list with the mouse.
inline void choose(QWidget &window, const QString &caption, const QString &choice)
{
    auto *combo = qobject_cast<QComboBox *>(boxOf(&window, caption));
    ASSERT_NE(combo, nullptr) << caption.toStdString();
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString() << " not among the choices of " << caption.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    if (!waitUntil([combo] { return combo->view()->isVisible(); }, 1000))
        combo->showPopup();
    QAbstractItemView *view = combo->view();
    const QModelIndex item = view->model()->index(index, combo->modelColumn());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    EXPECT_EQ(combo->currentText(), choice);
}

inline void escape(QWidget &window)
{
    toFront(window);
    key(Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Esc left " << window.objectName().toStdString() << " open";
}

}  // namespace ByCaption
