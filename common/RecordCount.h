#pragma once

#include <QString>

#include <functional>

// The record count a browsing window shows: read from the year at opening and
// refresh, then moved by the window's own new records, since counting a year's
// documents takes longer than saving one. Another workstation's records show at
// the next reading, which a save found gone in after a lost connection brings.
class RecordCount {
public:
    // Reads the count; unknown when the read throws (the throw goes on).
    void read(const std::function<long long()> &count)
    {
        count_ = -1;
        count_ = count();
    }
    // After this window saved a record, new (added) or edited; false when the
    // count is not known and must be read.
    bool saved(bool added)
    {
        if (count_ < 0)
            return false;
        if (added)
            ++count_;
        return true;
    }
    // A save found gone in after a lost connection: while the window could not
    // know, other workstations may have saved too, so the count is read again at
    // the window's next step (saved() answers false) rather than moved.
    void forget() { count_ = -1; }
    QString text() const { return QString::number(count_); }

private:
    long long count_ = -1;
};
