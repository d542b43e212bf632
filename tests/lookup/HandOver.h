#pragma once

#include "lookup/LookupHandover.h"

#include <QString>

// The dialogs' own tests stand where openLookup stands: they hand the dialog its
// inputs, stale values included, before opening it themselves. The kind goes over
// as the dialogs take it, through their own value (openLookup writes it the same
// way); every other variable stays as the test set it.
inline void handOverKind(const QString &kind)
{
    LookupHandover h = LookupHandover::read();
    h.query.kind = kind;
    h.write();
}
