#pragma once

// The spelling dictionary of comments and documentation text: Hunspell over
// an affix and a dictionary file, asked about one 8-bit Latin-1 word at a
// time. Words are converted to the dictionary's own encoding.

#include <QString>

#include <memory>

class Hunspell;
class QTextCodec;

class SpellingDictionary {
public:
    // Words longer than this, in Latin-1 bytes, are rejected unchecked.
    static const int maximumWordLength = 99;

    SpellingDictionary(const QString& affixPath, const QString& dictionaryPath);
    ~SpellingDictionary();
    SpellingDictionary(const SpellingDictionary&) = delete;
    SpellingDictionary& operator=(const SpellingDictionary&) = delete;

    // Accepted (true) or rejected; the word is Latin-1 text.
    bool spell(const char* latin1Word, int length) const;

private:
    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = false;
    QTextCodec* m_codec = nullptr;
};

// The process's dictionary; null until loaded, and null while the editor only
// computes line states, so that tokenizers check no spelling then.
extern SpellingDictionary* spellingDictionary;

// Loads the dictionary once from "/bin/en_us.aff" and "/bin/en_us.dic" under
// the installation directory, unless one exists; it stays null when the files
// are missing. Returns the dictionary.
SpellingDictionary* loadSpellingDictionary();

// Withholds the dictionary for the life of the object (the editor's state walk).
class SpellingDictionaryWithheld {
public:
    SpellingDictionaryWithheld() : m_saved(spellingDictionary) { spellingDictionary = nullptr; }
    ~SpellingDictionaryWithheld() { spellingDictionary = m_saved; }
    SpellingDictionaryWithheld(const SpellingDictionaryWithheld&) = delete;
    SpellingDictionaryWithheld& operator=(const SpellingDictionaryWithheld&) = delete;

private:
    SpellingDictionary* m_saved;
};
