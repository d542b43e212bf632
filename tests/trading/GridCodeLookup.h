#pragma once

#include "lookup/LookupHandover.h"

// The code lookup of a trading window's line grid (Show_Help_Grid), told apart from
// the window's View and header lookups by a test's one lookup opener: it has no
// title, and the row's id is its key.
inline bool isGridCodeLookup(const LookupRequest &request)
{
    return request.title.isEmpty() && request.keyColumn == QLatin1String("Autotrno");
}
