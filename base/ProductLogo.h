#pragma once
// The product's logo as the bytes of a PNG file (140 x 92 pixels).

// Returns the PNG bytes (static storage) and stores their count in *length when given.
const unsigned char* productLogoPng(int* length);
