#pragma once

// Bounds of a statement file from outside, whatever its format.

#include <QtGlobal>

// A bank's statement of many years is a few tens of MB; a larger file (or
// zip entry) is something else chosen by mistake, and reading it could
// exhaust memory.
constexpr qint64 kMaxStatementFileBytes = qint64(128) << 20;

// Characters kept of one text of a line (a name, a remittance, a cell): far
// more than the archive stores, far fewer than a junk field holds.
constexpr int kMaxFormatText = 1024;
