#pragma once

#include "platform/controls/ControlBase.h"

#include <QListWidget>
#include <QStringList>

// The folder list: the folders above the current one and the folders in it, one
// per line. A double-click or Enter on a line opens that folder (it becomes the
// path and change() fires); a single click only highlights it. There is no drive
// list: every folder hangs off the one root.
class FolderList : public QListWidget, public FocusControl<FolderList> {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);

    // The open folder, absolute and without a trailing separator (the root stays
    // "/"). Setting a folder that does not exist leaves the path as it was and
    // answers false.
    QString path() const { return path_; }
    bool setPath(const QString &folder);
    // Reads the open folder again (folders made or removed meanwhile).
    void refresh();
    // The folder on the highlighted line; empty when none is.
    QString highlightedFolder() const;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The open folder changed, by the operator or by the program.
    void change();
    // The operator clicked a line.
    void click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fill();
    void openHighlighted();

    QString path_;
};

// Joins a folder and a name with one separator, whether or not the folder ends
// with one (the root "/" gives "/name").
QString joinedPath(const QString &folder, const QString &name);
