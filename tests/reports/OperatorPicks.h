#pragma once

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/db/DbValue.h"

#include <QStringList>

// The operator's answer to a multi-select lookup, as the dialog records it: a
// cancel leaves "Cancel" in FormMode and no mark; otherwise the picked rows of the
// kind's table carry this workstation's mark.
inline void answerMultiSelect(const LookupRequest &request, const QStringList &pick, bool cancel)
{
    if (cancel) {
        FormMode = QStringLiteral("Cancel");
        return;
    }
    FormMode.clear();
    for (const QString &id : pick)
        MainConn.execute(LookupKinds::markRowStatement(request.kind, SelectionMark, DbValue(id.toLongLong())));
}
