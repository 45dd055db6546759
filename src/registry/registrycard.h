#pragma once

// What the registry card is, apart from its screen: the province codes of the
// drop-down edits, the checks a card passes before it is saved, and the
// printed card. Everything works on the card's texts as they stand on screen,
// keyed by record field name ("Cognome", "Rata", "File01", ...).

#include "ui/report.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

using TRegistryTexts = QHash<QString, QString>;

// How lists and prints name a card: surname and first name with one blank,
// or the surname alone (a company).
QString RegistryName(const QString& cognome, const QString& nome);

// The 112 province codes offered by the two drop-down edits, in list order.
const QStringList& ProvinceCodes();

// The first check a card fails: its message, the box it goes in, and the
// field that takes the focus (empty when the focus stays where it is).
struct TRegistryRefusal {
    QString message;
    bool plain = false; // plain message box rather than a warning
    QString focusField;
};

// Runs the save checks in order; currentYear completes dates typed without
// a year. Nothing when the card can be saved.
std::optional<TRegistryRefusal> CheckRegistryCard(const TRegistryTexts& texts, int currentYear);

// The printed card: "SCHEDA ANAGRAFICA", 24 rows from the trimmed texts and
// the print line of when.
TCardReport RegistryCardReport(const TRegistryTexts& texts, const QDateTime& when);
