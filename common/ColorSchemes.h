#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

class Connection;

// The stored colour schemes (setcolormain: one row per scheme, Sel 1 on the one
// applied; setcolorsub: the scheme's fourteen colours) and the colours of one.

// The fourteen colours of a scheme, in the columns' order of the colour row.
struct SchemeColors {
    enum Slot {
        Title,
        TitleBack,
        FormBack,
        GridDeadArea,
        GridHeader,
        CommandFore,
        CommandBack,
        TextFore,
        TextBack,
        TextBackGotFocus,
        Label,
        GridOddRowColor,
        labelback,
        SlotCount
    };
    std::array<long, SlotCount> colors{};
    QString frame;  // the frame colour's decimal digits

    static const char *columnName(Slot slot);
    // The colours applied now (the colour variables).
    static SchemeColors applied();
    friend bool operator==(const SchemeColors &a, const SchemeColors &b)
    {
        return a.colors == b.colors && a.frame == b.frame;
    }
};

struct ColorSchemeEntry {
    long id = 0;
    QString name;
};

// Every scheme, by name.
std::vector<ColorSchemeEntry> colorSchemes(Connection &master);
// The scheme's colours; none when it has no colour row.
std::optional<SchemeColors> schemeColors(Connection &master, long schemeId);
// The scheme of that name, letter case aside.
std::optional<long> findColorScheme(Connection &master, const QString &name);
// Stores the colours as a new scheme of that name, its two rows together; answers
// the new scheme's id.
long saveNewColorScheme(Connection &master, const QString &name, const SchemeColors &colors);
// Overwrites a stored scheme's colours (a scheme without a colour row keeps none).
void updateColorScheme(Connection &master, long schemeId, const SchemeColors &colors);
// Makes the scheme the one applied: exactly one scheme is selected afterwards,
// also when another workstation applies one at the same moment. False, with
// nothing changed, when the scheme is gone.
bool applyColorScheme(Connection &master, long schemeId);
