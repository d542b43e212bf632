#pragma once

#include "platform/controls/ControlBase.h"

#include <QStatusBar>
#include <vector>

class QLabel;
class QTimer;

// The status bar along a window's bottom edge, made of panels numbered from 1 as
// the windows number them. A text panel shows what the window puts in it; the date
// and time panels keep today's date (dd/MM/yyyy) and the time current by
// themselves; the Caps Lock and Num Lock panels show their caption ("CAPS",
// "NUM"): Qt tells no lock state, so they do not dim when the lock is off.
class StatusBar : public QStatusBar, public ControlBase {
    Q_OBJECT
public:
    enum class PanelStyle { Text, CapsLock, NumLock, Date, Time };

    explicit StatusBar(QWidget *parent = nullptr);

    // Appends a panel and answers its number; a width of 0 lets it take the room left.
    int addPanel(PanelStyle style = PanelStyle::Text, const QString &text = QString(), int widthTwips = 0);
    int panelCount() const { return int(panels_.size()); }
    QString panelText(int number) const;
    void setPanelText(int number, const QString &text);
    void setPanelWidthTwips(int number, int width);

private:
    struct Panel {
        PanelStyle style;
        QLabel *label;
    };
    QLabel *labelOf(int number) const;
    void showClock();

    std::vector<Panel> panels_;
    QTimer *clock_ = nullptr;
};
