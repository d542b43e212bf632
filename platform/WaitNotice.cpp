/*
 * Keeps the notice's text and the function that shows it under one mutex, so that a change of
 * either is seen whole by other threads.
 */
#include "WaitNotice.h"

#include <mutex>

namespace {

std::mutex &guard()
{
    static std::mutex m;
    return m;
}

std::function<void(const QString &)> &current()
{
    static std::function<void(const QString &)> shower;
    return shower;
}

QString &shownText()
{
    static QString text;
    return text;
}

}  // namespace

namespace WaitNotice {

void show(const QString &text)
{
    std::function<void(const QString &)> shower;
    {
        std::lock_guard lock(guard());
        shower = current();
        shownText() = text;
    }
    // Called on the copy once the lock is released: a shower that calls text() would otherwise
    // deadlock.
    if (shower)
        shower(text);
}

QString text()
{
    std::lock_guard lock(guard());
    return shownText();
}

std::function<void(const QString &)> install(std::function<void(const QString &)> shower)
{
    std::lock_guard lock(guard());
    std::swap(current(), shower);
    return shower;
}

}  // namespace WaitNotice
