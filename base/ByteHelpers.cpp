#include "ByteHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
const char HexDigits[] = "0123456789ABCDEF";

bool isPrintable(unsigned char c)
{
    return c >= 0x20 && c < 0x7F;
}
} // namespace

void hexDump(int length, const void* data)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int start = 0; start < length; start += 16) {
        std::string line;
        for (int i = start; i < start + 16; ++i) {
            if (i < length) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
                line += hex;
            } else {
                line += "   ";
            }
        }
        line += "  ";
        for (int i = start; i < start + 16; ++i) {
            if (i >= length)
                line += ' ';
            else
                line += isPrintable(bytes[i]) ? static_cast<char>(bytes[i]) : '.';
        }
        std::puts(line.c_str());
    }
}

void printCArray(const char* name, int length, const void* data)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::printf("unsigned char %s[] = {\n", name);
    for (int start = 0; start < length; start += 16) {
        for (int i = start; i < start + 16 && i < length; ++i)
            std::printf(i + 1 < length ? " 0x%02X," : " 0x%02X", bytes[i]);
        std::printf("\n");
    }
    std::printf("};\n");
}

int hexDigitValue(char c, unsigned char* value)
{
    if (c >= '0' && c <= '9')
        *value = static_cast<unsigned char>(c - '0');
    else if (c >= 'A' && c <= 'F')
        *value = static_cast<unsigned char>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
        *value = static_cast<unsigned char>(c - 'a' + 10);
    else
        return 0;
    return 1;
}

int hexToBytes(const char* text, unsigned char* output, int length, int maximum)
{
    if (!text)
        return 0;
    const size_t end = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const bool limited = maximum >= 0;
    int count = 0;
    bool pending = false;
    unsigned char value = 0;
    // The byte is written only once complete, so output never receives more
    // than maximum bytes.
    auto complete = [&]() {
        if (output)
            output[count] = value;
        ++count;
        pending = false;
    };
    for (size_t i = 0; i < end && !(limited && count >= maximum); ++i) {
        unsigned char digit;
        if (hexDigitValue(text[i], &digit)) {
            if (pending) {
                value = static_cast<unsigned char>(value * 16 + digit);
                complete();
            } else {
                value = digit;
                pending = true;
            }
        } else if (pending) {
            complete();
        }
    }
    if (pending && !(limited && count >= maximum))
        complete();
    return count;
}

int hexTextToBytes(const char* text, unsigned char* output)
{
    if (!text)
        return 0;
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        unsigned char digit;
        if (!hexDigitValue(*p, &digit))
            continue;
        if (output) {
            unsigned char& byte = output[digits / 2];
            if (digits % 2)
                byte = static_cast<unsigned char>(byte | digit);
            else
                byte = static_cast<unsigned char>(p[1] ? digit << 4 : digit);
        }
        ++digits;
    }
    return (digits + 1) / 2;
}

int bytesToHex(const void* data, char* output, int length, bool spaced)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    char* out = output;
    for (int i = 0; i < length; ++i) {
        if (spaced && i > 0)
            *out++ = ' ';
        *out++ = HexDigits[bytes[i] >> 4];
        *out++ = HexDigits[bytes[i] & 0xF];
    }
    *out = '\0';
    return static_cast<int>(out - output);
}

int parseByteList(const char* text, unsigned char* output, int capacity)
{
    if (!text)
        return 0;
    int count = 0;
    const char* p = text;
    while (*p && count < capacity) {
        unsigned char digit;
        if (hexDigitValue(*p, &digit)) {
            char* end = nullptr;
            const long number = std::strtol(p, &end, 0);
            if (end == p) {
                // A word that is no C number, such as "ff": skip it whole.
                while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')
                    ++p;
                continue;
            }
            output[count++] = static_cast<unsigned char>(number);
            p = end;
        } else if (*p == '\'') {
            if (!p[1])
                break;
            output[count++] = static_cast<unsigned char>(p[1]);
            p += 2;
            if (*p == '\'')
                ++p;
        } else if (*p == '"') {
            ++p;
            while (*p && *p != '"' && count < capacity)
                output[count++] = static_cast<unsigned char>(*p++);
            if (*p == '"')
                ++p;
        } else {
            ++p;
        }
    }
    return count;
}
