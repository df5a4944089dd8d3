#pragma once
// Checksums and encodings on bytes: MD5, CRC-32/BZIP2 and base64.
#include <cstdint>

struct MD5Context;

// RFC 1321 message digest, fed piecewise; the digest text is fixed by the first hexDigest.
class MD5Sum {
public:
    MD5Sum();
    MD5Sum(const void* data, int length);
    MD5Sum(const MD5Sum&) = delete;
    MD5Sum& operator=(const MD5Sum&) = delete;
    virtual ~MD5Sum();

    // Ignored once hexDigest has been called.
    void update(const void* data, int length);
    // 32 lower-case hexadecimal digits, owned by the object.
    const char* hexDigest();

private:
    MD5Context* m_context;
};

// CRC-32/BZIP2: polynomial 0x04C11DB7, not reflected, initial 0xFFFFFFFF, final complement.
uint32_t crc32(const void* bytes, int length);
uint32_t crc32Init();
uint32_t crc32Update(const void* bytes, int length, uint32_t running);
uint32_t crc32Final(uint32_t running);

// Buffer size for base64Encode of count bytes, terminator included.
int base64EncodedSize(int count);
int base64Encode(char* out, const void* bytes, int count);
// Bytes encoded by text: -1 unless its length is a positive multiple of 4.
int base64DecodedLength(const char* text);
// Decodes exactly count bytes; characters outside the alphabet count as 0.
int base64Decode(void* out, const char* text, int count);
