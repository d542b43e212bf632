/*
 * Hashes and checks users' passwords with libsodium, and still reads the older form in which each
 * character is shifted. The prefix of the stored text decides which check verify uses and whether
 * needsRehash asks for a new hash.
 */
#include "Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// The scrambled form: each character shifted by this much.
constexpr int ShiftOffset = 5;

void ensureSodium()
{
    // Runs once per process; a failed start is remembered, and every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("the password library could not start");
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

}  // namespace

QString Encript(const QString &plain)
{
    QString out;
    out.reserve(plain.size());
    for (const QChar c : plain)
        out += QChar(char16_t(c.unicode() + ShiftOffset));
    return out;
}

QString Decript(const QString &stored)
{
    QString out;
    out.reserve(stored.size());
    for (const QChar c : stored)
        out += QChar(char16_t(c.unicode() - ShiftOffset));
    return out;
}

namespace Passwords {

QString hash(const QString &plain)
{
    ensureSodium();
    // verify must encode the typed text in UTF-8 too, or accented passwords would not match.
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login on an office PC takes a fraction of a second.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to store the password");
    return QString::fromLatin1(out);
}

bool verify(const QString &stored, const QString &typed)
{
    // Tested first, as an empty value is neither hash nor scrambled text.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!isHash(stored))
        return Decript(stored) == typed;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), static_cast<unsigned long long>(t.size())) == 0;
}

bool needsRehash(const QString &stored)
{
    return !stored.isEmpty() && !isHash(stored);
}

}  // namespace Passwords
