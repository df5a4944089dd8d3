#pragma once

// The spelling dictionary on one outside word of arbitrary bytes (read as
// Latin-1), shared by the fuzz target and the mutation test. Answers false
// when a word of 100 bytes or more is accepted, when two checks of one word
// disagree, or when an ASCII word's verdict differs from Hunspell's own.

#include "editor/tokenizers/SpellingDictionary.h"

#include <QByteArray>
#include <QFile>

#include <hunspell.hxx>

#include "tests/support/ZqPaths.h"
#include <memory>
#include <string>

inline bool runSpellingInput(const QByteArray& word)
{
    static const QString affix = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/en_us.aff");
    static const QString dictionary = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/en_us.dic");
    static SpellingDictionary checker(affix, dictionary);
    static Hunspell direct(QFile::encodeName(affix).constData(), QFile::encodeName(dictionary).constData());
    const bool accepted = checker.spell(word.constData(), word.size());
    if (word.size() >= 100 && accepted)
        return false;
    if (checker.spell(word.constData(), word.size()) != accepted)
        return false;
    bool ascii = word.size() < 100;
    for (char c : word)
        ascii = ascii && c > 0 && uchar(c) < 0x80;
    return !ascii || word.isEmpty() || direct.spell(word.toStdString()) == accepted;
}
