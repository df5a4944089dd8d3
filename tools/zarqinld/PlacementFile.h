#pragma once

// PlacementFile: reads the edition linker's placement file (regions,
// symbols, blocks and "place in" statements) and writes the GNU ld script
// that places the same sections.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class PlacementFile {
public:
    struct Region {
        QString name;
        quint64 start = 0;
        quint64 size = 0;
    };

    // A "section PATTERN", a "block NAME", or an ordered block of the
    // sections named after each of its names (".NAME" and ".NAME.*").
    struct Item {
        enum Kind { Section, Block, Ordered };
        Kind kind = Section;
        QString name;
        QStringList names;
    };

    struct Block {
        QString name;
        QString size;
        quint32 alignment = 0;
        QList<Item> items;
        int line = 0;
    };

    // A "place in" a region or a "place at address".
    struct Placement {
        QString region;
        QString address;
        QList<Item> items;
        int line = 0;
    };

    // Reads the file; false with errorText set when it cannot be read or
    // holds a statement outside the placement language.
    bool load(const QString& path);
    bool parse(const QByteArray& text);

    // Adds a region or replaces the one of the same name.
    void setRegion(const Region& region);

    // The GNU ld script; empty with errorText set when a placement names an
    // unknown region or block. An entry symbol name that no input defines
    // falls back to Reset_Handler, then to the start of the code region.
    // core (as -mcpu names it) selects the instruction set of the return
    // that stands in for missing _init and _fini; empty gives none.
    QString linkerScript(const QString& entry, const QString& core);

    QString errorText;

private:
    struct Token {
        QString text;
        int line = 0;
    };
    struct Piece;

    bool fail(int line, const QString& text);
    const Token& peek() const;
    Token take();
    bool expect(const char* text);
    bool parseStatement();
    bool parseItems(QList<Item>& items, bool ordered);
    bool parseItemList(QList<Item>& items, bool ordered);
    bool parseExpression(QString& expression, bool stopAtComma);
    bool flatten(const QList<Item>& items, QList<Piece>& pieces, QStringList& open, bool keep);
    QString codeRegion() const;

    QString m_path;
    QList<Token> m_tokens;
    int m_position = 0;
    int m_nesting = 0;
    int m_pieceCount = 0;

    QList<Region> m_regions;
    QList<QPair<QString, QString>> m_symbols;
    QList<Block> m_blocks;
    QList<Placement> m_placements;
    QStringList m_keep;
    QStringList m_noInit;
};
