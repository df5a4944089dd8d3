#pragma once

// LinkerScriptGenerator: composes a GNU ld linker script from memory
// segments (a memory-map file or a segment list) and a section placement
// (a placement file or the built-in one).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class LinkerScriptGenerator {
public:
    struct Segment {
        QString name;
        quint32 start = 0;
        quint64 size = 0;
        bool writable = true;
        bool executable = true;
    };

    // One output section as the placement describes it: a "ProgramSection"
    // with its inputsections (default "*(name name.*)"), keep, alignment,
    // load ("No" reserves space only), size (bytes reserved after the
    // inputs), start, fill and the extra symbol names. A section with runin
    // is loaded in its own segment and runs where the named section stands;
    // that section's entry only marks the place.
    struct Section {
        QString name;
        QString inputSections;
        bool keep = false;
        quint32 alignment = 4;
        bool load = true;
        QString runin;
        QString sizeText;
        bool hasStart = false;
        quint32 start = 0;
        QString fill;
        QString addressSymbol;
        QString endSymbol;
        QString sizeSymbol;
    };

    struct PlacedSegment {
        QString name;
        QList<Section> sections;
    };

    // Each loader returns false and sets errorText on failure.
    bool loadMemoryMapFile(const QString& path, const QString& macros);
    // Items "NAME ACCESS START SIZE" separated by ";"; other shapes are skipped.
    bool loadSegmentList(const QString& text);
    bool loadPlacementFile(const QString& path, const QString& macros);
    // code and data sections in the first non-writable and the first
    // writable segment; used when no placement file is given.
    bool useDefaultPlacement();
    // "name=value" entries separated by ";".
    bool setSymbols(const QString& text);
    bool setDefaultFill(const QString& pattern);
    void setCheckSegmentOverflow(bool check) { checkOverflow = check; }

    // The whole script; empty with errorText set when it cannot be made.
    QString script();

    const QList<Segment>& segments() const { return memorySegments; }
    QString errorText;
    // Texts of placement entries that were passed over.
    QStringList warnings;

private:
    const Segment* findSegment(const QString& name) const;
    void emitSection(QString& out, const Section& section, const QString& region, const QString& loadRegion,
                     QMap<QString, QString>& usedEnd) const;

    QList<Segment> memorySegments;
    QList<PlacedSegment> placement;
    QList<QPair<QString, QString>> symbols;
    QString defaultFill;
    bool checkOverflow = false;
};
