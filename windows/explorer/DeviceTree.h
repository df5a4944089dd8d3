#pragma once

// The device-tree texts the explorer edits, without widgets: the tokenizer
// shared by both readers, the overlay entries with their reader and writer,
// and the compiled tree read into a flat list of node and property rows.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The bytes up to the first NUL, as Latin-1.
QString readAsciiText(const QByteArray& bytes);

// Strings (with their quotes), runs of word characters and single other
// characters; an unterminated string ends the list.
QStringList tokenizeDeviceTree(const QByteArray& text);

// One overlay setting: a node reference (a label, or "{/full/path}" for a
// node without one), a property and its value; a property read without "="
// has none and is written without one.
struct DeviceTreeOverlayEntry {
    QString node;
    QString property;
    QString value;
    bool assigned = true;
};

class DeviceTreeOverlay {
public:
    static const char* const Header;

    // Reads the "&node { prop = value; ... };" blocks; everything else is
    // dropped.
    void read(const QByteArray& text);
    // One line per entry, without the header.
    QString text() const;
    // The whole file: header line and entries.
    QByteArray fileText() const;

    // An existing entry takes the value, or goes when the value is empty;
    // a new one is appended unless the value is empty.
    void setValue(const QString& node, const QString& property, const QString& value);
    bool hasValue(const QString& node, const QString& property) const;
    const QList<DeviceTreeOverlayEntry>& entries() const { return m_entries; }

private:
    int find(const QString& node, const QString& property) const;
    QList<DeviceTreeOverlayEntry> m_entries;
};

// One row of the compiled tree, in file order; parent is the index of the
// node row above (-1 for the root).
struct DeviceTreeRow {
    bool node = false;
    int parent = -1;
    QString name;      // column "name": label, node name or property name
    QString value;     // column "value": node name when labelled, or the value
    QString reference; // nodes: the label, empty without one
    QString nodeName;  // nodes: the name with its unit address
};

// The compiled tree's rows; the first is the root "/".
QList<DeviceTreeRow> readDeviceTree(const QByteArray& text);

// What an overlay names the node row by: its label, else "{/full/path}".
QString deviceTreeReference(const QList<DeviceTreeRow>& rows, int index);

// The stored form of an edited value: the brackets or quotes the old value
// had are put back where missing; blanks simplified.
QString editedDeviceTreeValue(const QString& oldValue, const QString& newValue);
