#pragma once

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <initializer_list>

// What the lookups share of their look: the grid's highlighted row takes one
// colour while View or Cancel has the focus and another when either loses it;
// the "Ask For" menu over the grid's headings.
namespace LookupStyle {

inline const QColor ButtonFocusHighlight(0xD2, 0xDD, 0xFB);
inline const QColor ButtonBlurHighlight(0xFF, 0xC0, 0xFF);

inline void setHighlight(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, QPalette::Highlight, colour);
    p.setColor(QPalette::Inactive, QPalette::Highlight, colour);
    p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    w->setPalette(p);
}

// One choice of a lookup's "Ask For" menu (its heading's right-click menu).
struct AskChoice {
    const char *caption;
    const char *objectName;
    std::function<void()> run;
};

// The "Ask For" menu every lookup window offers over its grid's headings.
inline QMenu *askMenu(QWidget *parent, const QString &title, const QString &objectName,
                      std::initializer_list<AskChoice> choices)
{
    auto *menu = new QMenu(title, parent);
    menu->setObjectName(objectName);
    for (const AskChoice &c : choices) {
        QAction *a = menu->addAction(QString::fromLatin1(c.caption));
        a->setObjectName(QString::fromLatin1(c.objectName));
        QObject::connect(a, &QAction::triggered, parent, c.run);
    }
    return menu;
}

}  // namespace LookupStyle
