#pragma once

#include <QApplication>

#include <functional>

class DbError;

// The program's application object. A database or other failure that a window's
// handler leaves unhandled is shown to the operator with its description, and the
// program goes on, instead of ending it. A lost connection to the database server
// is told in the words of the press that met it, by the teller the program sets.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Tells the operator of a lost connection met by what `receiver` was doing with
    // `event` (a button's click, a key; no event: a box's check on the way to the
    // control `receiver`). Without a teller set, the failure's own description.
    using LostConnectionTeller = std::function<void(const DbError &lost, QObject *receiver, const QEvent *event)>;
    static void setLostConnectionTeller(LostConnectionTeller teller);
    static void tellLostConnection(const DbError &lost, QObject *receiver, const QEvent *event);
};
