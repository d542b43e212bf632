/*
 * Answers a column's role by scanning the roles in order, skipping Column11 itself.
 */
#include "trading/RoleMap.h"

std::optional<LineRole> RoleMap::roleAt(int column) const
{
    for (size_t r = 0; r < columns_.size(); ++r) {
        if (LineRole(r) != LineRole::Column11 && columns_[r] == column)
            return LineRole(r);
    }
    return std::nullopt;
}
