#include "ESAtom.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The atom table: texts to atoms, and the numbered atoms by number. The 100
// decimal index texts take numbers 0 to 99 before anything else.
struct AtomTable {
    AtomTable()
    {
        map.reserve(1024);
        for (uint32_t i = 0; i < 100; ++i)
            indexAtoms[i] = intern(QString::number(i), true);
    }
    ~AtomTable()
    {
        for (ESAtom* atom : map)
            delete atom;
    }

    ESAtom* intern(const QString& text, bool numbered)
    {
        auto it = map.constFind(text);
        ESAtom* atom;
        if (it != map.constEnd()) {
            atom = it.value();
        } else {
            atom = new ESAtom{ESAtom::NoNumber, text};
            map.insert(text, atom);
        }
        if (numbered && atom->number == ESAtom::NoNumber) {
            atom->number = uint32_t(byNumber.size());
            byNumber.push_back(atom);
        }
        return atom;
    }

    // The atom of a decimal index, remembered by number below a bound so
    // that array loops skip formatting and hashing the text.
    ESAtom* index(uint32_t i)
    {
        if (i < 100)
            return indexAtoms[i];
        if (i >= IndexCacheBound)
            return intern(QString::number(i), false);
        if (i >= indexCache.size())
            indexCache.resize(std::max<size_t>(i + 1, indexCache.size() * 2), nullptr);
        ESAtom*& atom = indexCache[i];
        if (!atom)
            atom = intern(QString::number(i), false);
        return atom;
    }

    static constexpr uint32_t IndexCacheBound = 1u << 20;
    QHash<QString, ESAtom*> map;
    std::vector<ESAtom*> byNumber;
    ESAtom* indexAtoms[100];
    std::vector<ESAtom*> indexCache;
};

AtomTable& table()
{
    static AtomTable atoms;
    return atoms;
}

// The index atoms exist before main, so their numbers are 0 to 99.
[[maybe_unused]] const bool indexAtomsReady = (table(), true);

} // namespace

ESAtom* ESCommonAtoms::length;
ESAtom* ESCommonAtoms::prototype;
ESAtom* ESCommonAtoms::null;
ESAtom* ESCommonAtoms::trueAtom;
ESAtom* ESCommonAtoms::falseAtom;
ESAtom* ESCommonAtoms::eval;
ESAtom* ESCommonAtoms::arguments;
ESAtom* ESCommonAtoms::callee;
ESAtom* ESCommonAtoms::constructor;
ESAtom* ESCommonAtoms::index;

ESAtom* internAtom(const QString& text)
{
    return table().intern(text, true);
}

ESAtom* internUnnumberedAtom(const QString& text)
{
    return table().intern(text, false);
}

ESAtom* findAtom(const QString& text)
{
    return table().map.value(text, nullptr);
}

ESAtom* indexAtom(uint32_t index)
{
    return table().index(index);
}

ESAtom* indexAtomSigned(int32_t index)
{
    if (index >= 0)
        return table().index(uint32_t(index));
    return table().intern(QString::number(index), false);
}

ESAtom* atomByNumber(uint32_t number)
{
    return table().byNumber[number];
}

uint32_t atomNumberCount()
{
    return uint32_t(table().byNumber.size());
}

size_t atomTableSize()
{
    return size_t(table().map.size());
}
