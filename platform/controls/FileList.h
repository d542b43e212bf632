#pragma once

#include "platform/controls/ControlBase.h"

#include <QListWidget>

// The file list: the files of one folder whose names match the pattern ("*.txt";
// several patterns separated by ';'), matched without regard to case and sorted
// by name. Folders are never listed.
class FileList : public QListWidget, public FocusControl<FileList> {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    QString path() const { return path_; }
    void setPath(const QString &folder);
    QString pattern() const { return pattern_; }
    void setPattern(const QString &pattern);
    void refresh();
    // The highlighted file's name (no folder); empty when none is.
    QString fileName() const;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The operator clicked a file or moved the highlight onto one.
    void click();
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString path_;
    QString pattern_ = QStringLiteral("*.*");
};
