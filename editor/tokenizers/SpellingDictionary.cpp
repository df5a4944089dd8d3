/*
 * Lets Latin-1 words be checked whatever encoding the dictionary uses. The constructor chooses the
 * conversion once, spell() applies it, and loadSpellingDictionary() creates the shared instance on
 * demand.
 */
#include "SpellingDictionary.h"

#include "qtx/Directories.h"

#include <QFileInfo>
#include <QTextCodec>

#include <hunspell.hxx>

#include <string>

SpellingDictionary* spellingDictionary = nullptr;

SpellingDictionary::SpellingDictionary(const QString& affixPath, const QString& dictionaryPath)
    : m_hunspell(std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                            QFile::encodeName(dictionaryPath).constData()))
{
    const QByteArray encoding = QByteArray::fromStdString(m_hunspell->get_dict_encoding()).toUpper();
    m_utf8 = encoding == "UTF-8" || encoding == "UTF8";
    // The codec stays null for Latin-1 and for a name Qt does not know; spell() then passes the
    // bytes unchanged.
    if (!m_utf8 && encoding != "ISO8859-1" && encoding != "ISO-8859-1")
        m_codec = QTextCodec::codecForName(encoding);
}

// Defined here, where Hunspell is a complete type, as the unique_ptr needs to delete it.
SpellingDictionary::~SpellingDictionary() = default;

bool SpellingDictionary::spell(const char* latin1Word, int length) const
{
    if (length <= 0 || length > maximumWordLength)
        return false;
    std::string word;
    if (m_utf8) {
        word.reserve(size_t(length) * 2);
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(latin1Word[i]);
            if (c < 0x80) {
                word += char(c);
            } else {
                // Latin-1 needs two bytes at most: 0xE9 becomes 0xC3 0xA9.
                word += char(0xC0 | (c >> 6));
                word += char(0x80 | (c & 0x3F));
            }
        }
    } else if (m_codec) {
        word = m_codec->fromUnicode(QString::fromLatin1(latin1Word, length)).toStdString();
    } else {
        word.assign(latin1Word, size_t(length));
    }
    return m_hunspell->spell(word);
}

SpellingDictionary* loadSpellingDictionary()
{
    if (spellingDictionary)
        return spellingDictionary;
    const QString affix = rezovoDir() + QStringLiteral("/bin/en_us.aff");
    const QString dictionary = rezovoDir() + QStringLiteral("/bin/en_us.dic");
    // When a file is missing the pointer stays null, so the next call looks for both again.
    if (QFileInfo(affix).isFile() && QFileInfo(dictionary).isFile())
        spellingDictionary = new SpellingDictionary(affix, dictionary);
    return spellingDictionary;
}
