/*
 * Shows the way from the root down to the open folder, then that folder's subfolders, each line
 * carrying its full path as data. Clicks and keys work on the highlighted line; opening it goes
 * through setPath(), which checks the folder, rebuilds the list with fill() and raises change() if
 * the path is a new one.
 */
#include "FolderList.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The full path is kept apart from the text, which is indented and holds only the last name.
constexpr int FolderRole = Qt::UserRole;

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString joinedPath(const QString &folder, const QString &name)
{
    // With no folder the name stays relative; a separator here would place it under the root.
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

FolderList::FolderList(QWidget *parent) : QListWidget(parent), FocusControl<FolderList>(this)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setPath(QDir::currentPath());
}

bool FolderList::setPath(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // Cleaned before comparing, so that another spelling of the open folder is no change:
    // "/srv/x/../data/" becomes "/srv/data".
    const QString cleaned = cleanFolder(folder);
    const bool changed = cleaned != path_;
    path_ = cleaned;
    // Filled even when the path is the same, which reads the folder again; the list is ready
    // before change() is raised.
    fill();
    if (changed)
        Q_EMIT change();
    return true;
}

void FolderList::refresh()
{
    fill();
}

QString FolderList::highlightedFolder() const
{
    const QListWidgetItem *line = currentItem();
    return line ? line->data(FolderRole).toString() : QString();
}

void FolderList::fill()
{
    clear();
    // The folders from the root down to the open one, indented by depth, then the
    // open folder's own folders one step further in.
    QStringList above;
    for (QDir dir(path_);; ) {
        above.prepend(dir.absolutePath());
        // Also ends where the parent cannot be entered, so the loop cannot run on.
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString &folder : above) {
        // The root has no file name and would show as a blank line.
        const QString shown = folder == QLatin1String("/") ? folder : QFileInfo(folder).fileName();
        auto *line = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + shown);
        line->setData(FolderRole, folder);
        addItem(line);
        ++depth;
    }
    const QStringList inside =
        QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : inside) {
        auto *line = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name);
        line->setData(FolderRole, joinedPath(path_, name));
        addItem(line);
    }
    // Highlights the open folder, the last of those above: for "/srv/data" the lines "/", "srv"
    // and "data" are rows 0 to 2, so row 2.
    setCurrentRow(int(above.size()) - 1);
}

void FolderList::openHighlighted()
{
    // Held as a copy, because setPath() deletes the line it was read from.
    const QString folder = highlightedFolder();
    if (!folder.isEmpty())
        setPath(folder);
}

void FolderList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openHighlighted();
        // Enter stops here and does not go on to the window, where it would press the default
        // button.
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    openHighlighted();
}

void FolderList::mousePressEvent(QMouseEvent *event)
{
    QListWidget::mousePressEvent(event);
    // Raised after the list has handled the press, so a handler already finds the clicked line
    // highlighted.
    Q_EMIT click();
}
