#pragma once

#include <QtGlobal>

class QString;

// The logo of a chip or board vendor: the bytes of a PNG file kept in the
// program and their length, or null (length left alone) when the vendor has
// none. The name is compared in lower case; "dravon associates" and "zarqin"
// match every name that begins with them, and "generic" gives the logo of
// packages without a vendor.
const uchar* vendorLogo(const QString& vendor, int* length);
