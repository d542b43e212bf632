#pragma once

#include <QString>

// Users' passwords in UserPass.mPassword.
//
// A password is stored as a salted argon2id hash ("$argon2id$..."), never in a
// form that gives the password back. Rows written by older installations hold the
// password scrambled by a character shift; such a password is still accepted,
// and the caller then stores it again as a hash (Passwords::needsRehash).
namespace Passwords {

QString hash(const QString &plain);
// True when the typed password matches what is stored. A Null or empty stored
// value is an empty password.
bool verify(const QString &stored, const QString &typed);
// True for a stored value that is not yet a hash (the old scrambled form).
bool needsRehash(const QString &stored);

}  // namespace Passwords

// The old scrambling, kept only to read passwords stored by older installations.
QString Encript(const QString &plain);
QString Decript(const QString &stored);
