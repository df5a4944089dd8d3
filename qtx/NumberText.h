#pragma once
// Counts as text with thousands separators, the one form of the build log and
// the object-file records.
#include <QString>

#include <cstdint>

// Groups of three digits joined by "," from 1000 up (1,234,567), whatever the
// locale. With showSign a positive value gets "+", a negative one "-";
// without it a negative value is written plainly (-1234).
QString formatGroupedNumber(long value, bool showSign);

// A byte count with a unit prefix: style 0 "k"/"M" over 1000, style 1
// "K"/"M" over 1024, style 2 "ki"/"Mi" over 1024 (other styles read as 0).
// One decimal place, truncated (1.5 KB); with byteWords a count below one
// unit reads "1 byte" or "%1 bytes". longUnit is not shown.
QString formatByteSize(uint64_t value, int style, const QString& longUnit, const QString& unit, bool space,
                       bool byteWords);
