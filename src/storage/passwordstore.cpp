/*
 * Keeps the access password enciphered as one key of one section in a settings text file. Reading
 * goes from the file's bytes through IniReadValue and TCrypt::Desencripta, then trimming. Writing
 * goes through IniWriteValue and ReplaceFileContents under an exclusive lock on an existing file.
 * Login and change both compare PasswordComparisonForm of the typed text with the stored text,
 * then zero-fill the deciphered copy. ProvidePasswordFile writes the installation's initial
 * password at set-up.
 */
#include "storage/passwordstore.h"

#include "storage/filelock.h"
#include "storage/environment.h"
#include "storage/textutils.h"
#include "storage/crypt.h"
#include "storage/inifile.h"
#include "storage/installation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString kPasswordFileName = QStringLiteral("unins000.dll");
const QString kPasswordSection = QStringLiteral("Accesso");
const QString kPasswordKey = QStringLiteral("Valore");

namespace {

// The file's bytes; an absent file reads as empty. False when it is there but
// cannot be read.
bool readFile(const QString& path, QByteArray& content)
{
    content.clear();
    // An absent file gives empty content: reading then finds no value, and writing creates the
    // file.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    content = file.readAll();
    // A read error after a successful open counts as a failure.
    return file.error() == QFileDevice::NoError;
}

} // namespace

QString PasswordFilePath()
{
    return InstallPath(kPasswordFileName);
}

QString PasswordComparisonForm(const QString& typed)
{
    QString form = typed;
    // Only ASCII a to z are raised. For example, "abc é " becomes "ABC é" once trimmed.
    for (QChar& c : form) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return TrimText(form);
}

bool ReadStoredPassword(const QString& path, QString& password)
{
    password.clear();
    QByteArray content;
    if (!readFile(path, content))
        return false;
    const QString value = IniReadValue(content, kPasswordSection, kPasswordKey);
    bool ok = false;
    QString plain = TCrypt::Desencripta(value, &ok);
    // On failure the password is left empty.
    if (!ok)
        return false;
    password = TrimText(plain);
    // Zero-fills the deciphered text once its trimmed copy has been taken.
    plain.fill(QChar(0));
    return true;
}

bool WriteStoredPassword(const QString& path, const QString& password)
{
    // Another copy of the program changing the password at the same moment
    // would write the same temporary file: the lock keeps the two apart,
    // from reading the lines to keep until the new file is in place.
    TFileLock lock;
    // With no file yet, no lock is taken and the file is created.
    if (QFileInfo::exists(path)) {
        lock = TFileLock(path, TLockKind::Exclusive, TFileLock::OpenExisting);
        if (!lock.isLocked())
            return false;
    }
    QByteArray content;
    if (!readFile(path, content))
        return false;
    return ReplaceFileContents(
        path, IniWriteValue(content, kPasswordSection, kPasswordKey, TCrypt::Encripta(password)));
}

bool IsStorablePassword(const QString& password)
{
    if (password.size() > 255)
        return false;
    for (const QChar c : password) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

TLoginResult CheckLogin(const QString& typed)
{
    QString stored;
    if (!ReadStoredPassword(PasswordFilePath(), stored))
        return TLoginResult::ReadError;
    // The stored text is already in comparison form, as every write stores it that way.
    const bool same = stored == PasswordComparisonForm(typed);
    stored.fill(QChar(0));
    return same ? TLoginResult::Granted : TLoginResult::Wrong;
}

TChangeResult ChangePassword(const QString& oldTyped, const QString& newTyped,
                             const QString& confirmTyped)
{
    const QString path = PasswordFilePath();
    QString stored;
    if (!ReadStoredPassword(path, stored))
        return TChangeResult::Error;
    const bool oldMatches = stored == PasswordComparisonForm(oldTyped);
    stored.fill(QChar(0));
    if (!oldMatches)
        return TChangeResult::OldWrong;
    // Confirmed as typed, before any upper-casing.
    if (TrimText(newTyped) != TrimText(confirmTyped))
        return TChangeResult::NotConfirmed;
    const QString form = PasswordComparisonForm(newTyped);
    // Checked on the form to be stored, after upper-casing and trimming.
    if (!IsStorablePassword(form))
        return TChangeResult::NotStorable;
    return WriteStoredPassword(path, form) ? TChangeResult::Done : TChangeResult::Error;
}

bool ProvidePasswordFile(const QString& folder, bool* created)
{
    if (created)
        *created = false;
    const QString path = QDir(folder).filePath(kPasswordFileName);
    if (QFileInfo::exists(path))
        return true;  // a password already set, maybe changed: never reset it
    // Creates the folder and any missing parents, and succeeds when they already exist.
    if (!QDir().mkpath(folder))
        return false;
    // The initial password is stored in comparison form, so typing it in any case of a to z
    // matches it.
    if (!WriteStoredPassword(path, PasswordComparisonForm(TInstallation::initialPassword())))
        return false;
    if (created)
        *created = true;
    return true;
}
