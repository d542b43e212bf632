#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The texts of one column met lately, so a text that comes again (a group's
// name, a mark, a kind, the date down a sorted list) shares the one already
// made instead of a new one per row. A column whose texts rarely come again
// (codes, names) soon stops looking.
class RecentTexts {
public:
    QString text(const CellBytes &cell)
    {
        if (looking_) {
            const std::string_view bytes(cell.data, size_t(cell.size));
            for (const auto &[known, text] : recent_)
                if (known == bytes) {
                    ++found_;
                    return text;
                }
        }
        QString t = QString::fromUtf8(cell.data, cell.size);
        if (looking_) {
            if (recent_.size() < Kept)
                recent_.emplace_back(std::string(cell.data, size_t(cell.size)), t);
            else
                recent_[next_++ % Kept] = {std::string(cell.data, size_t(cell.size)), t};
            // After a first stretch of rows, keep looking only where most texts came again.
            if (++made_ == Trial && found_ < made_)
                looking_ = false;
        }
        return t;
    }

private:
    static constexpr size_t Kept = 16;
    static constexpr size_t Trial = 256;
    std::vector<std::pair<std::string, QString>> recent_;
    size_t next_ = 0;
    size_t made_ = 0;
    size_t found_ = 0;
    bool looking_ = true;
};
