#pragma once
// A byte buffer with a cursor in which a message for a host I/O link is
// built or taken apart: 8-, 16- and 32-bit values in either byte order,
// byte blocks, C strings and variable-length integers.
//
// Every put and get reports the bytes it covered. One that does not fit in
// the buffer touches nothing outside it and reports 0; a get then leaves its
// output 0 or empty.
#include <cstdint>
#include <string>

class HIOInterface;

class HMessage {
public:
    // A new owned buffer of length bytes, all zero.
    explicit HMessage(int length);
    // An owned copy of length bytes; null data gives an empty message.
    HMessage(const unsigned char* data, int length);
    // Copies data when copy is set (the copy is always owned), else uses the
    // caller's buffer, freed with delete[] on destruction when owned is set.
    HMessage(unsigned char* data, int length, bool owned, bool copy);
    // Bytes from hexadecimal text; length -1 reads up to the NUL.
    explicit HMessage(const char* hexText, int length = -1);
    explicit HMessage(const std::string& hexText);
    // The first message's bytes followed by the second's.
    HMessage(const HMessage& first, const HMessage& second);
    HMessage(const HMessage& other);
    HMessage& operator=(const HMessage& other);
    virtual ~HMessage();

    virtual int receive(HIOInterface& io);
    virtual int send(HIOInterface& io);

    virtual int putInt32(int32_t value, bool bigEndian);
    virtual int putInt32At(int position, int32_t value, bool bigEndian);
    virtual int getInt32(int32_t* value, bool bigEndian);
    virtual int getInt32At(int position, int32_t* value, bool bigEndian);
    virtual int putUInt32(uint32_t value, bool bigEndian);
    virtual int putUInt32At(int position, uint32_t value, bool bigEndian);
    virtual int getUInt32(uint32_t* value, bool bigEndian);
    virtual int getUInt32At(int position, uint32_t* value, bool bigEndian);

    virtual int putInt16(int16_t value, bool bigEndian);
    virtual int putInt16At(int position, int16_t value, bool bigEndian);
    virtual int getInt16(int16_t* value, bool bigEndian);
    virtual int getInt16At(int position, int16_t* value, bool bigEndian);
    virtual int putUInt16(uint16_t value, bool bigEndian);
    virtual int putUInt16At(int position, uint16_t value, bool bigEndian);
    virtual int getUInt16(uint16_t* value, bool bigEndian);
    virtual int getUInt16At(int position, uint16_t* value, bool bigEndian);

    virtual int putInt8(int8_t value);
    virtual int putInt8At(int position, int8_t value);
    virtual int getInt8(int8_t* value);
    virtual int getInt8At(int position, int8_t* value);
    virtual int putUInt8(uint8_t value);
    virtual int putUInt8At(int position, uint8_t value);
    virtual int getUInt8(uint8_t* value);
    virtual int getUInt8At(int position, uint8_t* value);

    virtual int putBytes(const void* data, int count);
    virtual int putBytesAt(int position, const void* data, int count);
    virtual int getBytes(void* data, int count);
    virtual int getBytesAt(int position, void* data, int count);

    // A get copies at most capacity bytes (without a NUL when the string is
    // longer) and reports the stored string's length + 1.
    virtual int putString(const char* text);
    virtual int putStringAt(int position, const char* text);
    virtual int getString(char* text, int capacity);
    virtual int getStringAt(int position, char* text, int capacity);

    // Variable-length integers (LEB128, at most 4 bytes) are read only;
    // the puts write nothing and report 0.
    virtual int putVarUInt(uint32_t value);
    virtual int putVarUIntAt(int position, uint32_t value);
    virtual int getVarUInt(uint32_t* value);
    virtual int getVarUIntAt(int position, uint32_t* value);
    virtual int putVarInt(int32_t value);
    virtual int putVarIntAt(int position, int32_t value);
    virtual int getVarInt(int32_t* value);
    virtual int getVarIntAt(int position, int32_t* value);

    virtual int reserved1();
    virtual int reserved2();
    virtual int reserved3();
    virtual int reserved4();

    // -1 moves the cursor to the mark.
    virtual void seek(int position);
    virtual void setMark(int position);
    virtual void setLimit(int count);

    unsigned char* data() const { return m_data; }
    int32_t length() const { return m_length; }
    bool isEmpty() const { return m_length == 0; }
    int32_t cursor() const { return m_cursor; }
    bool fitsAt(int position, int count) const;
    // Room for count bytes at the cursor, keeping the limit free; false
    // while the cursor is before the mark.
    bool fits(int count) const;
    // Two upper-case digits a byte, separated by single blanks.
    void toHexString(std::string& text) const;
    void dump() const;

private:
    // A zeroed buffer of length bytes, or a copy of the first length bytes
    // of from.
    void allocate(int length, const unsigned char* from = nullptr);
    void release();
    // Moves the cursor past count bytes; count.
    int advance(int count);

    unsigned char* m_data;
    int32_t m_length;
    bool m_owned;
    int32_t m_mark;
    int32_t m_limit;
    int32_t m_cursor;
};
