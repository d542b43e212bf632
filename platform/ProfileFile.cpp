/*
 * Reads and changes single entries of a settings file handled as a list of lines. Both read and
 * write load the whole file through readLines and recognise sections and keys with the same two
 * matchers, so they agree on which line is the entry. Before touching the file, write asks
 * refusal; it then replaces or inserts the entry in memory and saves the whole list. Nothing is
 * kept between calls.
 */
#include "ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList readLines(const QString &path, bool *exists)
{
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    // The ending of the last line splits off an empty string; left in, it would add a blank line
    // to the file at each write.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section a line opens, or a null text when the line opens none.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[')) {
        const int end = t.indexOf(u']');
        if (end > 0)
            return t.mid(1, end - 1).trimmed();
    }
    return QString();
}

// Hands back everything after the first "=", not yet trimmed or unquoted: "a=b=c" is key a with
// value "b=c". A null value pointer asks only whether the key matches.
bool keyMatches(const QString &line, const QString &key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    const int eq = t.indexOf(u'=');
    if (eq < 0)
        return false;
    if (t.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = t.mid(eq + 1);
    return true;
}

bool holdsLineBreak(const QString &text)
{
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085))
            return true;
    return false;
}

// Reading trims blanks and one pair of enclosing quotes; a value that would lose
// either goes between double quotes, which reading takes off again.
QString storedForm(const QString &value)
{
    const bool trimmed = value.trimmed() == value;
    const bool enclosed = value.size() >= 2
                          && ((value.startsWith(u'"') && value.endsWith(u'"'))
                              || (value.startsWith(u'\'') && value.endsWith(u'\'')));
    return trimmed && !enclosed ? value : u'"' + value + u'"';
}

}  // namespace

namespace ProfileFile {

// Section and key are judged trimmed, since that is how write stores them; the value is judged as
// given, because its outer blanks are kept by quoting.
QString refusal(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.trimmed();
    const QString s = section.trimmed();
    if (s.isEmpty() || s.contains(u']') || holdsLineBreak(s))
        return QStringLiteral("The settings section \"%1\" cannot be written: a section name must be one line "
                              "without \"]\".")
            .arg(s);
    if (k.isEmpty() || k.contains(u'=') || k.startsWith(u';') || k.startsWith(u'[') || holdsLineBreak(k))
        return QStringLiteral("The settings key \"%1\" cannot be written: a key must be one line, not empty, "
                              "without \"=\", and not start with \";\" or \"[\".")
            .arg(k);
    if (holdsLineBreak(value))
        return QStringLiteral("The value of the setting \"%1\" holds a line break; a setting is one line. "
                              "Nothing was written.")
            .arg(k);
    return QString();
}

QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int maxChars)
{
    bool exists = false;
    const QStringList lines = readLines(path, &exists);
    bool inSection = false;
    for (const QString &line : lines) {
        const QString s = sectionOf(line);
        if (!s.isNull()) {
            // Set anew at each section line, so a section that appears twice is searched in both
            // places and the first matching key wins.
            inSection = s.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && keyMatches(line, key, &value)) {
            value = value.trimmed();
            if (value.size() >= 2
                && ((value.startsWith(u'"') && value.endsWith(u'"'))
                    || (value.startsWith(u'\'') && value.endsWith(u'\''))))
                value = value.mid(1, value.size() - 2);
            // The cut comes after the quotes are off, so they do not count towards maxChars.
            return value.left(maxChars);
        }
    }
    return defaultValue.left(maxChars);
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value, QString *why)
{
    const QString refused = refusal(section, key, value);
    if (!refused.isEmpty()) {
        if (why)
            *why = refused;
        return false;
    }
    bool exists = false;
    QStringList lines = readLines(path, &exists);
    const QString entry = key.trimmed() + u'=' + storedForm(value);
    int sectionStart = -1;
    int sectionEnd = -1;  // the line after the section's last key
    int keyLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString s = sectionOf(lines[i]);
        if (!s.isNull()) {
            // The end is tested before the start is set, so the header that opens the section is
            // not also taken as its end. Only the first section of that name is edited, which is
            // also where read looks first.
            if (sectionStart >= 0 && sectionEnd < 0)
                sectionEnd = i;
            if (sectionStart < 0 && s.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
                sectionStart = i;
            continue;
        }
        if (sectionStart >= 0 && sectionEnd < 0 && keyLine < 0 && keyMatches(lines[i], key, nullptr))
            keyLine = i;
    }
    if (sectionStart >= 0 && sectionEnd < 0)
        sectionEnd = int(lines.size());
    if (keyLine >= 0) {
        lines[keyLine] = entry;
    } else if (sectionStart >= 0) {
        int at = sectionEnd;
        // Steps back over blank lines so that the new entry joins the section's last line and the
        // gap before the next header stays. With "[A]", "x=1", "", "[B]" the end is 3 and the
        // entry goes in at 2; the header itself is never passed.
        while (at - 1 > sectionStart && lines[at - 1].trimmed().isEmpty())
            --at;
        lines.insert(at, entry);
    } else {
        lines << u'[' + section.trimmed() + u']' << entry;
    }
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        if (!exists)
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write((lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8());
        // QSaveFile remembers a failed write and commit then answers false, so the result of
        // out.write needs no check of its own.
        if (out.commit())
            return true;
    }
    if (why)
        *why = QStringLiteral("The settings file %1 cannot be written: %2").arg(path, out.errorString());
    return false;
}

}  // namespace ProfileFile
