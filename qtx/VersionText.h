#pragma once
// Version texts of packages and releases ("4.10b"): parsing into numbers and
// the one way they are shown.
#include <QString>

// Splits text at "." (empty parts dropped). Every output is optional; all
// numbers start as -1 and textOut empty. major is the first part, minor the
// second (0 when not numeric); a trailing a-z letter on the second part is the
// revision (letter - 96), otherwise the revision is the third part, or 0 with
// only two parts. textOut and build are not filled from the text.
void parseVersion(const QString& text, int* major, int* minor = nullptr, int* rev = nullptr, QString* textOut = nullptr,
                  int* build = nullptr);

// "4.02", "4.10b", "5": the major number, then with a minor number "." and
// the minor with at least two digits, then for a revision above 0 the letter
// 96 + revision. Empty for a negative major.
QString formatVersionNumber(int major, int minor, int revision);
