#pragma once

#include <QString>

#include <optional>

class Connection;
struct ResultData;

// The journal counter: the numbers (tr_no) of the journal vouchers the system
// writes by itself (the automatic kasar and TDS journals, the closing journals of
// the final accounts). All of them draw on one counter, the first "MJ" row of
// NoMast (by its key), which also numbers the manual journals of its book: it
// holds the last number given.

// Answers the next journal number and stores it in the counter: a counter holding
// n answers n + 1; a missing counter is made ("MJ", no book) and answers 1, as
// does an empty or zero one. Drawn inside the caller's transaction with the
// counter row locked until it ends, so a number is never given twice and a save
// that rolls back takes its number back with it. 32-bit: the counter runs past
// 32767. Throws on failure (nothing is numbered 0).
long Get_Trno(Connection &year);
// The same for `count` journals written together (the depreciation journals of
// the final accounts): takes count consecutive numbers in one step and answers
// the first of them.
long Get_Trno(Connection &year, int count);

// "The voucher number counter is busy; try again.": a counter's row or the making
// of a counter waited for longer than a save waits for its turn.
QString counterBusyMessage();

// The server lock held while a number counter of NoMast that is not there yet is
// made: the row lock cannot keep two workstations from both making it. Every
// drawer of a counter takes it under the same name (type, and the book or the
// empty text for the type's first counter); a counter that exists is drawn under
// its row's lock alone, which the server grants in the order it was asked for.
class CounterLock {
public:
    CounterLock(Connection &year, const QString &type, const QString &bookKey);
    ~CounterLock();
    CounterLock(const CounterLock &) = delete;
    CounterLock &operator=(const CounterLock &) = delete;

private:
    Connection &year_;
    QString name_;
};

// A counter's row read by `lockingRead` (its select "... for update") inside the
// caller's transaction, as every drawer reads it: in line behind the saves that
// hold the row (fetchWaitingInLine, refused with counterBusyMessage). A counter
// not there yet is read again under `making`, the CounterLock of its type and
// book, which the caller keeps until it has made the counter and committed.
ResultData readCounter(Connection &year, const QString &lockingRead, const QString &type, const QString &bookKey,
                       std::optional<CounterLock> &making);
