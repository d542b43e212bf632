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

}  // namespace

namespace WaitNotice {

void show(const QString &text)
{
    std::function<void(const QString &)> shower;
    {
        std::lock_guard lock(guard());
        shower = current();
    }
    if (shower)
        shower(text);
}

std::function<void(const QString &)> install(std::function<void(const QString &)> shower)
{
    std::lock_guard lock(guard());
    std::swap(current(), shower);
    return shower;
}

}  // namespace WaitNotice
