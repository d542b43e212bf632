/*
 * Lists a folder's files straight from the disk. Setting the folder or the pattern reads the
 * folder again through refresh(); files made or removed later show only after another refresh().
 */
#include "FileList.h"

#include <QDir>
#include <QFileInfo>

FileList::FileList(QWidget *parent) : QListWidget(parent), FocusControl<FileList>(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Emptying the list in refresh() moves the current row to -1, which is not a click.
        if (row >= 0)
            Q_EMIT click();
    });
}

void FileList::setPath(const QString &folder)
{
    path_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    pattern_ = pattern;
    refresh();
}

void FileList::refresh()
{
    clear();
    if (path_.isEmpty())
        return;
    QDir dir(path_);
    // "*.txt;*.log" gives two filters; an empty pattern gives none, so every file is listed.
    dir.setNameFilters(pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    // Name filters already match without regard to case (QDir's default).
    const QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    addItems(names);
}

QString FileList::fileName() const
{
    const QListWidgetItem *line = currentItem();
    return line ? line->text() : QString();
}

void FileList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
