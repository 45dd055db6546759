#pragma once

// What the stored data needs to know of the world: today's date and time,
// the installation folder the archives sit in, and the user's documents
// folder. The system's by default; the desktop seam (TServices) is one, so
// a test that scripts the seam scripts these too.

#include <QDate>
#include <QDateTime>
#include <QString>

class TEnvironment {
public:
    virtual ~TEnvironment() = default;

    virtual QDateTime now() const;
    // The folder of the running executable, with a trailing separator.
    virtual QString installDir() const;
    // The user's documents folder, where a print to PDF is proposed.
    virtual QString documentsDir() const;

    static TEnvironment& instance();
    // Replaces the environment; returns the previous one. Not owned; null
    // goes back to the system's.
    static TEnvironment* install(TEnvironment* environment);
};

QDate Today();
// Full path of a file in the installation folder.
QString InstallPath(const QString& fileName);
