#pragma once

// FileBinaryEdit: a whole file held in memory as the binary editor's byte
// store, written back with numbered backups through an atomic save. Every
// change of the bytes marks it modified, so that no edit closes unasked.

#include "BinaryEditInterface.h"

#include <QString>

class FileBinaryEdit : public BinaryEditInterface {
public:
    // The largest store: positions are 32-bit signed on the way to the
    // editor, and a byte array holds a little less than 2 GiB.
    static const int maximumSize = 0x7FFFFFFF - 64;

    // An empty path makes an empty, writable, growable store. Any other
    // path is read whole when it can be; a path that cannot be written, or
    // an existing file that cannot be read, makes the store read-only (and
    // so fixed-size). A file larger than maximumSize is not read.
    explicit FileBinaryEdit(const Path& path);
    ~FileBinaryEdit() override;

    int size() const override { return m_bytes.size(); }
    void byteAt(uint32_t position, uint8_t& value, bool& ok) const override;
    bool setByte(uint32_t position, uint8_t value) override;
    bool insertByte(uint32_t position, uint8_t value) override;
    // A fixed-size store zeroes the byte instead of removing it.
    bool removeByte(uint32_t position) override;
    bool save() override;
    bool saveAs(const Path& target) override;
    Path path() const override { return m_path; }
    void setPath(const Path& path) override { m_path = path; }
    bool toggleReadOnly() override;
    void setReadOnly(bool readOnly) override;
    bool isReadOnly() const override { return m_readOnly; }
    // A read-only store stays fixed.
    void setFixedSize(bool fixed) override;
    bool isFixedSize() const override { return m_fixedSize; }
    bool resize(uint32_t size) override;
    int indexOf(char byte, int from) const override;
    int count(char byte) const override;
    // Leaves the flags, the modified one included, as they are.
    void setData(const QByteArray& bytes) override;
    bool isModified() const override { return m_modified; }
    void clearModified() override { m_modified = false; }
    void markModified() override { m_modified = true; }

    bool insertBytes(uint32_t position, const QByteArray& bytes) override;
    int indexOf(const QByteArray& bytes, int from, int end) const override;

    QString saveWarning() const override { return m_saveWarning; }

    const QByteArray& bytes() const { return m_bytes; }

private:
    // Backups, then the bytes through the atomic save; false, traced, when
    // the file was not replaced.
    bool write(const Path& target);

    QByteArray m_bytes;
    QString m_saveWarning;
    Path m_path;
    bool m_readOnly = false;
    bool m_fixedSize = false;
    bool m_modified = false;
};

// Reads the whole file; false, with bytes empty, when it cannot be opened or
// read, or is larger than FileBinaryEdit::maximumSize.
bool readWholeFile(const QString& name, QByteArray& bytes);
