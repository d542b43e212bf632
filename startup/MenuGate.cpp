#include "MenuGate.h"

#include <QScopeGuard>
#include <utility>

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <optional>

namespace MenuGate {

std::vector<Step> parse(const QString &notation)
{
    std::vector<Step> steps;
    for (const QString &part : notation.split(u';', Qt::SkipEmptyParts)) {
        const QString step = part.trimmed();
        if (step.isEmpty())
            continue;
        const QString name = step.mid(1).trimmed();
        switch (step.at(0).unicode()) {
        case 'R':
            steps.push_back({Step::Kind::Rights, name});
            break;
        case 'H':
            steps.push_back({Step::Kind::Hourglass, QString()});
            break;
        case 'L':
            steps.push_back({Step::Kind::Lock, name});
            break;
        case 'E':
            steps.push_back({Step::Kind::Log, name});
            break;
        default:
            qFatal("Unknown gate step \"%s\"", qPrintable(step));
        }
    }
    return steps;
}

namespace {

// What the gate took, given back when the entry ends, whichever way it ends.
class Taken {
public:
    explicit Taken(Connection &year) : year_(year) {}
    Taken(const Taken &) = delete;
    Taken &operator=(const Taken &) = delete;
    ~Taken()
    {
        normalPointer();
        if (entry_)
            Exit_Form(year_, *entry_);
        if (!lock_.isEmpty())
            Unlock_Form(year_, lockHolder_, lock_);
    }

    void hourglass()
    {
        if (!busy_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }
    void normalPointer()
    {
        if (busy_)
            QApplication::restoreOverrideCursor();
        busy_ = false;
    }
    void lock(const YearContext::User &holder, const QString &name)
    {
        lockHolder_ = holder;
        lock_ = name;
    }
    void entry(const FormEntry &e) { entry_ = e; }
    long entryId() const { return entry_ ? entry_->id : 0; }

private:
    Connection &year_;
    bool busy_ = false;
    YearContext::User lockHolder_;
    QString lock_;
    std::optional<FormEntry> entry_;
};

// The workstation's sessions made again where a cut one is found: an entry not
// opened for a lost connection opens at the next try, whichever of the two
// connections its window reads first.
void wakeSessions(Connection &master, Connection &year)
{
    wakeSession(master);
    wakeSession(year);
}

long &runningId()
{
    static long id = 0;
    return id;
}

void showProcessLockRefusal(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Standard:
        msgBox(ProcessLockText, Msg::Information, QStringLiteral("Velmor Technology"));
        break;
    case Refusal::ApplicationTitle:
        msgBox(ProcessLockText, Msg::Information);
        break;
    case Refusal::Plain:
        msgBox(ProcessLockText, Msg::OkOnly);
        break;
    }
}

}  // namespace

bool run(Connection &master, Connection &year, const QStringList &menuRights, const std::vector<Step> &steps,
         Refusal refusal, const std::function<void()> &window)
{
    const YearContext::User user = YearContext::current().user;
    // A step that refuses the entry (the refusal has been shown) may have met a
    // lost connection on one session while the other's went with the same
    // restart: both are made again here, so that the next try opens the entry.
    const auto refused = [&] {
        wakeSessions(master, year);
        return false;
    };
    for (const QString &right : menuRights)
        if (!Chk_Rights(master, user, right))
            return refused();
    Taken taken(year);
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Kind::Rights:
            if (!Chk_Rights(master, user, step.name))
                return refused();
            break;
        case Step::Kind::Hourglass:
            taken.hourglass();
            break;
        case Step::Kind::Lock:
            if (Lock_Form(year, user, step.name))
                return refused();
            taken.lock(user, step.name);
            break;
        case Step::Kind::Log: {
            const FormEntry entry = Enter_Form(year, user, step.name);
            if (entry.outcome == FormEntry::Outcome::ProcessLocked) {
                taken.normalPointer();
                showProcessLockRefusal(refusal);
                return false;
            }
            if (!entry)
                return refused();
            taken.entry(entry);
            break;
        }
        }
    }
    taken.normalPointer();
    const long outer = std::exchange(runningId(), taken.entryId());
    const auto restore = qScopeGuard([&] { runningId() = outer; });
    try {
        window();
    } catch (const DbError &e) {
        // What a window reads as it is made met a lost connection: it is not
        // opened (a failure while it is up is its handlers' to tell). The
        // connection has been made again, so the entry can simply be chosen again.
        if (!e.isConnectionLost())
            throw;
        taken.normalPointer();
        msgBox(lostConnectionWords(Doing::Opening, e), Msg::Information, QStringLiteral("Velmor Technology"));
        wakeSessions(master, year);
        return false;
    }
    return true;
}

long runningEntryId() { return runningId(); }

}  // namespace MenuGate
