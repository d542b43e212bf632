#include "SqlText.h"

#include "DbValue.h"

namespace SqlText {

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\'':
            out += QLatin1String("\\'");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        case 26:  // Ctrl+Z ends a statement on some clients
            out += QLatin1String("\\Z");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString quote(const QString &text)
{
    return u'\'' + escape(text) + u'\'';
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

// The server reads a LIKE literal twice: once as a string literal, where a backslash
// escapes the next character, then as a pattern, where it escapes a wildcard. The
// pattern is written first and the whole of it quoted, so each reading gets its own
// escapes; a "\" put in only once would be eaten by the first reading.
QString like(QStringView before, const QString &text, QStringView after)
{
    return quote(before.toString() + escapeLike(text) + after.toString());
}

QString date(const QDate &day)
{
    // DbValue writes a day as the server writes it; an invalid one is Null, the empty text.
    return quote(DbValue(day).toString());
}

QString dateOrNull(const QDate &day)
{
    return day.isValid() ? date(day) : QStringLiteral("NULL");
}

QString identifier(const QString &name)
{
    QString n = name;
    n.replace(u'`', QLatin1String("``"));
    return u'`' + n + u'`';
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                        || c == u'_' || c == u'$';
        if (!ok)
            return false;
    }
    return true;
}

QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const int n = script.size();
    int i = 0;
    auto flush = [&] {
        const QString s = current.trimmed();
        // A chunk made only of comments is no statement.
        bool onlyComments = true;
        for (const QString &line : s.split(u'\n')) {
            const QString l = line.trimmed();
            if (!l.isEmpty() && !l.startsWith(QLatin1String("--")) && !l.startsWith(u'#')) {
                onlyComments = false;
                break;
            }
        }
        if (!s.isEmpty() && !onlyComments)
            statements << s;
        current.clear();
    };
    while (i < n) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            const QChar q = c;
            current += c;
            ++i;
            while (i < n) {
                const QChar d = script[i];
                current += d;
                ++i;
                if (d == u'\\' && q != u'`' && i < n) {
                    current += script[i];
                    ++i;
                } else if (d == q) {
                    if (i < n && script[i] == q) {  // doubled quote
                        current += script[i];
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        if ((c == u'-' && i + 1 < n && script[i + 1] == u'-') || c == u'#') {
            while (i < n && script[i] != u'\n')
                current += script[i++];
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            current += script.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u';') {
            flush();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return statements;
}

}  // namespace SqlText
