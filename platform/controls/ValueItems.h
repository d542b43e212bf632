#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One entry of a grid column's value list: a stored value and the text shown for it.
struct ValueItem {
    QString value;
    QString DisplayValue;
};

// A grid column's value list. With translation on, a cell shows the DisplayValue of
// the first entry whose value equals the cell's value (numbers compared by value,
// so "5" and "5.00" are one id), and a typed text equal to a DisplayValue is stored
// as that entry's value. A list limited to its entries takes nothing else: a text
// typed that no entry shows leaves the cell's value as it was (what the column
// holds is picked, by the window's lookup). Entries are appended, duplicates
// allowed; clear() empties the list. With the check-box presentation the cells show
// tick boxes instead.
class ValueItems {
public:
    enum class Presentation { Normal, CheckBox };

    void add(const QString &value, const QString &displayValue);
    void clear();
    int count() const { return int(items_.size()); }
    const ValueItem &item(int index) const { return items_.at(size_t(index)); }

    bool translate() const { return translate_; }
    void setTranslate(bool on);
    Presentation presentation() const { return presentation_; }
    void setPresentation(Presentation presentation);
    bool limitedToList() const { return limited_; }
    void setLimitedToList(bool on) { limited_ = on; }

    // The text shown for a stored value, when translation is on and an entry has it.
    std::optional<QString> displayFor(const QString &value) const;
    // The stored value for a shown text, when translation is on and an entry shows it.
    std::optional<QString> valueFor(const QString &displayText) const;

    // Told after every change, so that the grid repaints.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    static QString keyOf(const QString &value);
    void changed();

    std::vector<ValueItem> items_;
    bool translate_ = false;
    bool limited_ = false;
    Presentation presentation_ = Presentation::Normal;
    // The first entry of each value, built when a cell is first shown: a grid of
    // many rows looks its value list up for every cell it paints.
    mutable QHash<QString, int> byValue_;
    mutable bool indexed_ = false;
    std::function<void()> changed_;
};
