#pragma once
// The DES block cipher of FIPS PUB 46-3 on single 8-byte blocks (electronic
// codebook: every block on its own). Bit 1 of a key or block is the most
// significant bit of its first byte; the key's parity bits are ignored.
#include <cstdint>

enum DesMode { DesEncipher = 1, DesDecipher = 2 };

// Derives the sixteen 48-bit round keys of an 8-byte key.
void desKeySchedule(const unsigned char key[8], uint64_t roundKeys[16]);
// Runs one block through the round keys, in reverse order when deciphering.
// input and output may be the same buffer.
void desCryptBlock(const uint64_t roundKeys[16], bool decipher, const unsigned char input[8], unsigned char output[8]);
// Enciphers (DesEncipher) or deciphers (DesDecipher) one block under key.
// Returns false, leaving output alone, for any other mode.
bool desCryptBuffer(int mode, const unsigned char key[8], const unsigned char input[8], unsigned char output[8]);
