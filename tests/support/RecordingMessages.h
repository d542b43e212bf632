#pragma once

#include "platform/MessageLayer.h"

#include <QStringList>

// The scripted operator, who also remembers where each save dialog started (the
// folder, or the proposed file's path) and the filter it offered.
class RecordingMessages : public ScriptedMessages {
public:
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        saveStarts << folder;
        saveFilters << filter;
        return ScriptedMessages::saveFileName(caption, folder, filter);
    }
    QStringList saveStarts, saveFilters;
};
