#pragma once

// The product and installation macros ($(RezovoDir), $(RezovoUserDir),
// $(RezovoProjectFileExt) ...), defined in the system macro table at start-up.

#include <QString>

// Loads the installation configuration first, so that product macros replace
// configuration macros of the same name.
void registerRezovoMacros(const QString& installationDirectory);

// Major digit, then the two-digit minor and the revision letter's number
// ("a" 01): major 2 with minor "15b" gives "21502".
QString orvelleVersionNumber(int majorVersion, const QString& minorVersion);
