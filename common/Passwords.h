#pragma once

#include <QString>

// Users' passwords in UserPass.mPassword.
//
// A password is stored as a salted argon2id hash ("$argon2id$..."), never in a
// form that gives the password back. A stored value that is no hash is the
// password scrambled by a character shift; such a password is accepted,
// and the caller then stores it again as a hash (Passwords::needsRehash).
namespace Passwords {

QString hash(const QString &plain);
// True when the typed password matches what is stored. A Null or empty stored
// value is an empty password.
bool verify(const QString &stored, const QString &typed);
// True for a stored value that is not yet a hash (the scrambled form).
bool needsRehash(const QString &stored);

}  // namespace Passwords

// The character-shift scrambling, kept only to read passwords stored in that form.
QString Encript(const QString &plain);
QString Decript(const QString &stored);
