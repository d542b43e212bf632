#pragma once

#include <QApplication>

// The program's application object. A database or other failure that a window's
// handler leaves unhandled is shown to the operator with its description, and the
// program goes on, instead of ending it.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
