#pragma once

// BinaryEditInterface: the byte store the binary editor edits. It owns the
// bytes, the file path and the read-only, fixed-size and modified flags;
// the editor decides every editing rule against these operations.

#include "qtx/Path.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class BinaryEditInterface {
public:
    virtual ~BinaryEditInterface();

    virtual int size() const = 0;
    // ok is false, and value 0, for a position at or past the end.
    virtual void byteAt(uint32_t position, uint8_t& value, bool& ok) const = 0;
    virtual bool setByte(uint32_t position, uint8_t value) = 0;
    virtual bool insertByte(uint32_t position, uint8_t value) = 0;
    virtual bool removeByte(uint32_t position) = 0;
    virtual bool save() = 0;
    virtual bool saveAs(const Path& target) = 0;
    virtual Path path() const = 0;
    virtual void setPath(const Path& path) = 0;
    // Answers the read-only state before the toggle.
    virtual bool toggleReadOnly() = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    virtual bool isReadOnly() const = 0;
    virtual void setFixedSize(bool fixed) = 0;
    virtual bool isFixedSize() const = 0;
    virtual bool resize(uint32_t size) = 0;
    // The first position at or after from holding the byte, or -1.
    virtual int indexOf(char byte, int from) const = 0;
    virtual int count(char byte) const = 0;
    virtual void setData(const QByteArray& bytes) = 0;
    virtual bool isModified() const = 0;
    virtual void clearModified() = 0;
    virtual void markModified() = 0;

    // Inserts the bytes in one step, as insertByte would one after another;
    // false, with nothing inserted, where insertByte would fail.
    virtual bool insertBytes(uint32_t position, const QByteArray& bytes);
    // The first position from from up to, but not including, end at which
    // the bytes start and lie whole below end; -1 when there is none.
    virtual int indexOf(const QByteArray& bytes, int from, int end) const;
    // What the last save, which succeeded, could not keep of the file's
    // backups, as a sentence for the user; empty when it kept them all.
    virtual QString saveWarning() const;
};
