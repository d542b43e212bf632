/*
 * Names the steps of a store's write and passes each step reached to the hook set for its
 * connection. setHook and reached share one process-wide table keyed by the connection's address.
 * setHook changes it under a mutex and keeps its size in an atomic count, so reached returns
 * without locking while no hook is set.
 */
#include "common/StoreSteps.h"

#include <QHash>
#include <QMutex>

#include <atomic>

namespace {

struct Hooks {
    QMutex guard;
    QHash<const Connection *, StoreSteps::Hook> byConnection;
    // Read without the guard on every step: no hook is the rule outside the tests.
    std::atomic<int> count{0};
};

Hooks &hooks()
{
    static Hooks h;
    return h;
}

}  // namespace

QString storeStepName(StoreStep step)
{
    switch (step) {
    case StoreStep::ReadStored:
        return QStringLiteral("read stored");
    case StoreStep::TakeNumber:
        return QStringLiteral("take number");
    case StoreStep::WriteHeader:
        return QStringLiteral("write header");
    case StoreStep::WriteLines:
        return QStringLiteral("write lines");
    case StoreStep::Retax:
        return QStringLiteral("retax");
    case StoreStep::PostLedger:
        return QStringLiteral("post ledger");
    case StoreStep::PostStock:
        return QStringLiteral("post stock");
    case StoreStep::OutstandingBill:
        return QStringLiteral("outstanding bill");
    case StoreStep::DeleteDocument:
        return QStringLiteral("delete document");
    case StoreStep::AdjustBills:
        return QStringLiteral("adjust bills");
    case StoreStep::AutomaticJournals:
        return QStringLiteral("automatic journals");
    }
    return QString();
}

namespace StoreSteps {

// An entry stays until an empty hook is given; remove it before its Connection is destroyed.
void setHook(Connection &connection, Hook hook)
{
    Hooks &h = hooks();
    QMutexLocker lock(&h.guard);
    if (hook)
        h.byConnection.insert(&connection, std::move(hook));
    else
        h.byConnection.remove(&connection);
    h.count = int(h.byConnection.size());
}

void reached(Connection &connection, StoreStep step)
{
    Hooks &h = hooks();
    if (h.count.load() == 0)
        return;
    // Copied under the guard but called after its release: QMutex is not recursive, so a hook
    // calling setHook would otherwise deadlock.
    Hook hook;
    {
        QMutexLocker lock(&h.guard);
        hook = h.byConnection.value(&connection);
    }
    if (hook)
        hook(step);
}

}  // namespace StoreSteps
