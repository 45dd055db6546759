#pragma once

// The access password: its file, its reading and its change, apart from the
// screens. The password lives enciphered in a settings text file in the
// installation folder; the deciphered text only exists during one comparison.

#include <QString>

extern const QString kPasswordFileName;     // "unins000.dll"
extern const QString kPasswordSection;      // "Accesso"
extern const QString kPasswordKey;          // "Valore"

// Full path of the password file in the installation folder.
QString PasswordFilePath();

// A typed password as it is compared and stored: ASCII letters a-z upper-cased,
// every other character as typed, then trimmed.
QString PasswordComparisonForm(const QString& typed);

// Reads and deciphers the stored password of the file at path. A missing file,
// section or key gives an empty password. False when the file cannot be read
// or the value is not made of hexadecimal pairs.
bool ReadStoredPassword(const QString& path, QString& password);

// Enciphers password and writes it as the value of the password file at path,
// creating the file, section or key when missing and keeping every other line.
// The new file replaces the old one only once it is completely written.
bool WriteStoredPassword(const QString& path, const QString& password);

// Whether a password can be stored: at most 255 characters, none above U+00FF.
bool IsStorablePassword(const QString& password);

enum class TLoginResult { Granted, Wrong, ReadError };

// Compares the typed password with the one stored in the installation folder.
TLoginResult CheckLogin(const QString& typed);

enum class TChangeResult {
    Done,           // the new password is stored
    OldWrong,       // the old password does not match
    NotConfirmed,   // new password and confirmation differ
    NotStorable,    // the new password has too many characters or one above U+00FF
    Error           // the file could not be read, deciphered or written
};

// Changes the password stored in the installation folder.
TChangeResult ChangePassword(const QString& oldTyped, const QString& newTyped,
                             const QString& confirmTyped);

// Set-up: writes the password file with the installation's initial password
// into folder, only when the folder has none. created tells whether it did.
bool ProvidePasswordFile(const QString& folder, bool* created = nullptr);
