#include "ESAtom.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The number a canonical decimal text names (0 to 2^32 - 2), or -1.
int64_t decimalIndexOf(const QString& text)
{
    const int n = text.size();
    if (n == 0 || n > 10 || (n > 1 && text[0] == QLatin1Char('0')))
        return -1;
    int64_t value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 4294967294 ? value : -1;
}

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
            atom = new ESAtom{ESAtom::NoNumber, text, decimalIndexOf(text)};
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

    // The atom of a decimal index if its text was interned, remembered as
    // index does.
    ESAtom* findIndex(uint32_t i)
    {
        if (i < 100)
            return indexAtoms[i];
        if (i >= IndexCacheBound)
            return map.value(QString::number(i), nullptr);
        if (i < indexCache.size() && indexCache[i])
            return indexCache[i];
        ESAtom* atom = map.value(QString::number(i), nullptr);
        if (atom) {
            if (i >= indexCache.size())
                indexCache.resize(std::max<size_t>(i + 1, indexCache.size() * 2), nullptr);
            indexCache[i] = atom;
        }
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

ESAtom* findIndexAtom(uint32_t index)
{
    return table().findIndex(index);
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
