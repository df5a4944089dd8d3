#pragma once
// Counts as text with thousands separators, the one form of the build log and
// the object-file records.
#include <QString>

// Groups of three digits joined by "," from 1000 up (1,234,567), whatever the
// locale. With showSign a positive value gets "+", a negative one "-";
// without it a negative value is written plainly (-1234).
QString formatGroupedNumber(long value, bool showSign);
