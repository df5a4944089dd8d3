#pragma once

// Language options for the code model: the "-x" language pair that clang
// needs for a file kind.

#include <QString>
#include <QStringList>

// "-x" and the language of the file kind; empty for kinds without one.
QStringList languagePairOfFileKind(const QString& kind);
