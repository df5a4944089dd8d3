#pragma once

// Version texts for the compiler driver: the parsing of a product version and
// the number of the predefined version macro. The StandardProjectSystem
// helpers that compose driver arguments from options live in the .cpp.

#include <QString>

struct VersionParts {
    int major = -1;
    int minor = -1;
    int revision = -1;
};

// "major.minor[letter][.revision]": a lower-case letter ending the minor part
// is the revision ("a" = 1); otherwise the third part, else 0. Missing or
// non-numeric parts give -1.
VersionParts parseVersion(const QString& text);

// major * 10000 + minor * 100 + revision of a version text.
int versionNumber(const QString& text);
