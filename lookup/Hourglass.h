#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>

class StatusBar;

// The hourglass while a window reads, writes or sorts; the arrow comes back
// however the work ends.
//
// A long run (a report's View, a workbook's EXCEL) gives a status text too: the
// main window's status bar says what is being done in its free text panel. The
// run holds the screen's thread, so nothing would be painted before it ends: the
// text is painted at once. The panel's own text comes back with the arrow.
class Hourglass {
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    explicit Hourglass(const QString &status);
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

    // The status text of the main window shown (empty when none is).
    static QString statusText();

private:
    QPointer<StatusBar> bar_;
    QString before_;
};
