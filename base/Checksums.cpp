/*
 * Computes MD5 digests, CRC-32/BZIP2 values and base64 text as three independent parts. MD5Sum
 * gathers input in 64-byte blocks and transforms each one as it fills; hexDigest then pads the
 * message and formats the result. A CRC register goes from crc32Init through any number of
 * crc32Update calls to crc32Final, and an update uses either lookup tables or, for longer input on
 * x86-64 processors that support it, carry-less folding, with the same result. For base64, the two
 * length functions give the sizes that the encoder and decoder need.
 */
#include "Checksums.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// ---- MD5 (RFC 1321) ----

struct MD5Context {
    uint32_t state[4] = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
    // Bytes fed so far. Its remainder by 64 is also the number of bytes waiting in block, so no
    // separate count is kept.
    uint64_t length = 0;
    unsigned char block[64];
    // hexDigest returns a pointer into this array, so the text lives as long as the MD5Sum that
    // owns the context.
    char digest[33] = {0};
    bool finished = false;
};

namespace {
const uint32_t md5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const int md5Shifts[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// n must be 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit value.
// The shift table stays within 4 to 23.
uint32_t rotateLeft(uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

void md5Transform(uint32_t state[4], const unsigned char block[64])
{
    uint32_t w[16];
    for (int i = 0; i < 16; ++i) {
        // Assembled byte by byte, low byte first, so the host's byte order does not matter: 80 00
        // 00 00 gives 0x00000080.
        w[i] = static_cast<uint32_t>(block[i * 4]) | static_cast<uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(block[i * 4 + 2]) << 16 | static_cast<uint32_t>(block[i * 4 + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // Each round of 16 steps uses every word once, in its own order; here i = 16, 17, 18
            // take words 1, 6, 11.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // Must be computed before the registers move round one place below, since it needs the old
        // a and an f made from the old b, c and d.
        const uint32_t rotated = rotateLeft(a + f + md5Sines[i] + w[g], md5Shifts[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void md5Append(MD5Context* ctx, const unsigned char* data, size_t length)
{
    size_t used = static_cast<size_t>(ctx->length % 64);
    ctx->length += length;
    while (length > 0) {
        // With 60 bytes waiting and 10 new ones, take is 4, the full block is transformed, and the
        // other 6 start the next block.
        const size_t take = length < 64 - used ? length : 64 - used;
        std::memcpy(ctx->block + used, data, take);
        used += take;
        data += take;
        length -= take;
        if (used == 64) {
            md5Transform(ctx->state, ctx->block);
            used = 0;
        }
    }
}
} // namespace

MD5Sum::MD5Sum() : m_context(new MD5Context) {}

MD5Sum::MD5Sum(const void* data, int length) : MD5Sum()
{
    update(data, length);
}

MD5Sum::~MD5Sum()
{
    delete m_context;
}

void MD5Sum::update(const void* data, int length)
{
    // Once hexDigest has run, the state includes the padding, so further data could no longer
    // continue the message.
    if (m_context->finished || !data || length <= 0)
        return;
    md5Append(m_context, static_cast<const unsigned char*>(data), static_cast<size_t>(length));
}

const char* MD5Sum::hexDigest()
{
    MD5Context* ctx = m_context;
    if (!ctx->finished) {
        // Taken before the padding is added, because md5Append counts the padding in length too.
        const uint64_t bits = ctx->length * 8;
        static const unsigned char padding[64] = {0x80};
        const size_t used = static_cast<size_t>(ctx->length % 64);
        // Pads to 56 bytes within a block, leaving 8 for the bit count. With 3 bytes used it adds
        // 53; with 60 used the count no longer fits, so it adds 60 and ends 56 bytes into the next
        // block. The result is 1 to 64, which the padding array covers.
        md5Append(ctx, padding, used < 56 ? 56 - used : 120 - used);
        unsigned char lengthBytes[8];
        for (int i = 0; i < 8; ++i)
            lengthBytes[i] = static_cast<unsigned char>(bits >> (8 * i));
        md5Append(ctx, lengthBytes, 8);
        static const char hex[] = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) {
            // Each state word is printed low byte first: 0x67452301 would appear as 01234567.
            const unsigned byte = (ctx->state[i / 4] >> (8 * (i % 4))) & 0xFF;
            ctx->digest[i * 2] = hex[byte >> 4];
            ctx->digest[i * 2 + 1] = hex[byte & 0xF];
        }
        ctx->digest[32] = '\0';
        ctx->finished = true;
    }
    return ctx->digest;
}

// ---- CRC-32/BZIP2 ----

namespace {
// Sixteen tables: entries[k][b] is the CRC of byte b followed by k zero
// bytes, so that sixteen bytes fold into the running value at once.
struct CrcTable {
    uint32_t entries[16][256];
    CrcTable()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            // For byte 1, seven shifts bring its bit to the top and the eighth pushes it out, so
            // entries[0][1] is 0x04C11DB7.
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
            entries[0][i] = value;
        }
        for (int k = 1; k < 16; ++k) {
            // Feeds one more zero byte to the CRC in the previous table: the top byte leaves the
            // register and comes back through table 0.
            for (uint32_t i = 0; i < 256; ++i)
                entries[k][i] = (entries[k - 1][i] << 8) ^ entries[0][entries[k - 1][i] >> 24];
        }
    }
};
} // namespace

uint32_t crc32Init()
{
    return 0xFFFFFFFFu;
}

namespace {

const CrcTable& crcTable()
{
    // Built on the first call; the language makes the initialization of a local static
    // thread-safe.
    static const CrcTable table;
    return table;
}

uint32_t crc32Tables(const unsigned char* p, int length, uint32_t running)
{
    const auto& t = crcTable().entries;
    int i = 0;
    for (; i + 16 <= length; i += 16, p += 16) {
        // The register reaches only the first four bytes. p[0] has 15 bytes after it and so uses
        // table 15, while p[15] has none and uses table 0.
        const uint32_t a = running ^ (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        running = t[15][a >> 24] ^ t[14][(a >> 16) & 0xFF] ^ t[13][(a >> 8) & 0xFF] ^ t[12][a & 0xFF] ^ t[11][p[4]] ^
                  t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^ t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]] ^
                  t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^ t[0][p[15]];
    }
    for (; i < length; ++i, ++p)
        running = (running << 8) ^ t[0][((running >> 24) ^ *p) & 0xFF];
    return running;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZQ_CRC_CARRYLESS 1

// x^n mod P, P the CRC-32/BZIP2 polynomial with its x^32 term.
uint64_t powerModPolynomial(unsigned n)
{
    // Multiplies by x once per step and reduces whenever x^32 appears: n = 32 gives 0x04C11DB7.
    // The result stays below 2^32, which foldBlock depends on.
    uint64_t value = 1;
    for (unsigned i = 0; i < n; ++i) {
        value <<= 1;
        if (value & 0x100000000ull)
            value ^= 0x104C11DB7ull;
    }
    return value;
}

// One 16-byte block, most significant bit first.
__attribute__((target("pclmul,ssse3"))) inline __m128i loadBlock(const unsigned char* at)
{
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), reverse);
}

// The block moved forward by the distance the constants stand for, plus
// the next one.
__attribute__((target("pclmul,ssse3"))) inline __m128i foldBlock(__m128i block, __m128i constants, __m128i next)
{
    // 0x11 multiplies the two high halves and 0x00 the two low ones, so the constant with the
    // extra x^64 must sit in the high half. A 64-bit half times a constant below 2^32 fits in 96
    // bits, so nothing is lost.
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(block, constants, 0x11), _mm_clmulepi64_si128(block, constants, 0x00)),
        next);
}

// Folding with carry-less multiplication: the message, most significant
// bit first, is a polynomial whose 128-bit blocks fold forward with
// x^(128k) and x^(128k+64) mod P until one block is left. It is congruent
// to the message modulo P, so the table loop over its 16 bytes from a zero
// register gives the register the message would. The running register
// enters by XOR into the message's first 32 bits.
__attribute__((target("pclmul,ssse3"))) uint32_t crc32Carryless(const unsigned char* p, int length, uint32_t running)
{
    // Four blocks are 512 bits and one block is 128; the added 64 accounts for the high half of a
    // block standing 64 bits further up.
    static const uint64_t fold4High = powerModPolynomial(512 + 64);
    static const uint64_t fold4Low = powerModPolynomial(512);
    static const uint64_t fold1High = powerModPolynomial(128 + 64);
    static const uint64_t fold1Low = powerModPolynomial(128);
    const int blocks = length / 16;
    // The first block is loaded without a check, so length must be at least 16.
    __m128i a = _mm_xor_si128(loadBlock(p), _mm_set_epi32(int(running), 0, 0, 0));
    int done = 1;
    // Four lanes fold independently, each jumping four blocks at a time. For 200 bytes there are
    // 12 blocks: done goes 4, 8, 12, the lanes are merged, and the last 8 bytes go to the table
    // loop.
    if (blocks >= 8) {
        const __m128i four = _mm_set_epi64x(int64_t(fold4High), int64_t(fold4Low));
        __m128i b = loadBlock(p + 16);
        __m128i c = loadBlock(p + 32);
        __m128i d = loadBlock(p + 48);
        for (done = 4; done + 4 <= blocks; done += 4) {
            const unsigned char* at = p + 16 * done;
            a = foldBlock(a, four, loadBlock(at));
            b = foldBlock(b, four, loadBlock(at + 16));
            c = foldBlock(c, four, loadBlock(at + 32));
            d = foldBlock(d, four, loadBlock(at + 48));
        }
        const __m128i one = _mm_set_epi64x(int64_t(fold1High), int64_t(fold1Low));
        // The lanes hold adjacent blocks in message order, so each merge moves forward by one
        // block and needs the 128-bit constants.
        a = foldBlock(foldBlock(foldBlock(a, one, b), one, c), one, d);
    }
    const __m128i one = _mm_set_epi64x(int64_t(fold1High), int64_t(fold1Low));
    // Takes the blocks the four lanes left over, or everything after the first block when there
    // are fewer than eight.
    for (; done < blocks; ++done)
        a = foldBlock(a, one, loadBlock(p + 16 * done));
    const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    unsigned char last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), _mm_shuffle_epi8(a, reverse));
    // The bytes are back in message order. The register starts at 0 because the incoming one was
    // already mixed into the first block.
    running = crc32Tables(last, 16, 0);
    return crc32Tables(p + 16 * blocks, length - 16 * blocks, running);
}

bool hasCarrylessMultiply()
{
    // The folding functions are compiled for these instructions whatever the build targets, so
    // they may run only where the processor has both.
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    return supported;
}
#endif

} // namespace

// A message can be cut into pieces anywhere, as the register carries all that is needed. A null
// pointer or a length of 0 or less leaves it unchanged.
uint32_t crc32Update(const void* bytes, int length, uint32_t running)
{
    if (!bytes || length <= 0)
        return running;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
#ifdef ZQ_CRC_CARRYLESS
    if (length >= 64 && hasCarrylessMultiply())
        return crc32Carryless(p, length, running);
#endif
    return crc32Tables(p, length, running);
}

uint32_t crc32Final(uint32_t running)
{
    return ~running;
}

uint32_t crc32(const void* bytes, int length)
{
    // The same value that an empty message gets from the init and final steps, since ~0xFFFFFFFF
    // is 0.
    if (!bytes || length <= 0)
        return 0;
    return crc32Final(crc32Update(bytes, length, crc32Init()));
}

// ---- base64 ----

namespace {
const char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The padding character '=' also ends in the 0 at the bottom, so it adds no bits to a group in
// base64Decode.
unsigned base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0;
}
} // namespace

int base64EncodedSize(int count)
{
    if (count < 0)
        count = 0;
    // Rounds up to whole groups of three: 4 bytes give 6 / 3 * 4 + 1 = 9.
    return (count + 2) / 3 * 4 + 1;
}

int base64Encode(char* out, const void* bytes, int count)
{
    if (!out)
        return 0;
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    // Null input or a negative count is encoded as an empty string.
    if (!in || count < 0)
        count = 0;
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5,
        // 46 and gives "TWFu".
        const unsigned group = in[i] << 16 | in[i + 1] << 8 | in[i + 2];
        *out++ = base64Alphabet[(group >> 18) & 63];
        *out++ = base64Alphabet[(group >> 12) & 63];
        *out++ = base64Alphabet[(group >> 6) & 63];
        *out++ = base64Alphabet[group & 63];
    }
    const int rest = count - i;
    if (rest > 0) {
        // Missing bytes count as zero bits and their characters become '=': a lone "M" gives 19,
        // 16 and the text "TQ==".
        const unsigned group = in[i] << 16 | (rest == 2 ? in[i + 1] << 8 : 0);
        *out++ = base64Alphabet[(group >> 18) & 63];
        *out++ = base64Alphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? base64Alphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return 1;
}

int base64DecodedLength(const char* text)
{
    if (!text)
        return -1;
    const size_t length = std::strlen(text);
    if (length == 0 || length % 4 != 0 || length / 4 * 3 > 0x7FFFFFFF)
        return -1;
    int padding = 0;
    // A '=' in the last place but one means two of them: "TQ==" gives 3 - 2 = 1 byte.
    if (text[length - 2] == '=')
        padding = 2;
    else if (text[length - 1] == '=')
        padding = 1;
    return static_cast<int>(length / 4 * 3) - padding;
}

int base64Decode(void* out, const char* text, int count)
{
    if (count < 1 || !text || !out)
        return 0;
    unsigned char* p = static_cast<unsigned char*>(out);
    int written = 0;
    while (written < count) {
        // Stop at the terminator rather than read past the text.
        unsigned group = 0;
        int taken = 0;
        for (; taken < 4 && text[taken]; ++taken)
            group |= base64Value(text[taken]) << (18 - 6 * taken);
        // One character carries only 6 bits, too few for a byte.
        if (taken < 2)
            break;
        const unsigned char bytes[3] = {static_cast<unsigned char>(group >> 16), static_cast<unsigned char>(group >> 8),
                                        static_cast<unsigned char>(group)};
        // A group of n characters holds n - 1 whole bytes. For "TQ==" all four are taken and the
        // bytes are 4D 00 00, so it is count, here 1, that keeps the padding zeros out of the
        // output.
        for (int k = 0; k < taken - 1 && written < count; ++k)
            p[written++] = bytes[k];
        // A short group means the terminator was reached, and stepping on by 4 would pass it.
        if (taken < 4)
            break;
        text += 4;
    }
    return 1;
}
