// Real files of the corpus mutated from a fixed seed: marks cut in half, CR
// and LF mixed, NUL bytes, lone surrogates and odd lengths in UTF-16 and an
// 8 MB line. Loading them with the automatic choice and with explicit
// encodings must not crash and must take at most a second per MiB; where
// decoding replaced nothing and the line endings were uniform, the bytes
// written are the bytes read.
#include "EditorTestSupport.h"

#include "gui/widgets/RezovoMessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <cstring>
#include <ctime>
#include <random>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a source in another form: marks and UTF-16 in either order.
QByteArray encoded(const QByteArray& utf8, const char* codec, const char* mark)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QString::fromUtf8(utf8);
    return QByteArray(mark) + QTextCodec::codecForName(codec)->fromUnicode(text.constData(), text.size(), &state);
}

// One mutation of the bytes; utf16 says whether they are UTF-16 text.
QByteArray mutated(QByteArray bytes, bool utf16, std::mt19937& random)
{
    const auto at = [&](int size) { return size > 0 ? int(random() % unsigned(size)) : 0; };
    switch (random() % 7) {
    case 0: // the mark cut in half
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(1 + at(2), 1);
        else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
            bytes.remove(1, 1);
        else
            bytes.prepend(random() % 2 ? "\xEF\xBB" : "\xFF");
        break;
    case 1: { // line ends changed here and there
        static const char* const ends[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r"};
        for (int n = 0; n < 8; ++n) {
            const int found = bytes.indexOf('\n', at(bytes.size()));
            if (found >= 0)
                bytes.replace(found, 1, ends[random() % std::size(ends)]);
        }
        break;
    }
    case 2: // NUL bytes
        for (int n = int(random() % 4) + 1; n > 0; --n)
            bytes.insert(at(bytes.size()), '\0');
        break;
    case 3: // a lone surrogate (in UTF-16), else a stray UTF-8 lead byte
        if (utf16) {
            const int unit = at(bytes.size() / 2) * 2;
            const bool little = !bytes.startsWith("\xFE\xFF");
            const char high = random() % 2 ? '\xD8' : '\xDC';
            bytes.insert(unit, little ? QByteArray("\0", 1) + high : QByteArray(1, high) + QByteArray("\0", 1));
        } else {
            bytes.insert(at(bytes.size()), random() % 2 ? '\xC3' : '\xE9');
        }
        break;
    case 4: // an odd length
        if (!bytes.isEmpty())
            bytes.chop(1 + at(utf16 ? 1 : 3));
        break;
    case 5: // bytes flipped
        for (int n = 0; n < 4 && !bytes.isEmpty(); ++n)
            bytes[at(bytes.size())] = char(random());
        break;
    default: // unchanged
        break;
    }
    return bytes;
}

class TextFileMutation : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        setMessageBoxTestHook([](const QString&, const QString&) { return 1; });
    }
    void TearDown() override
    {
        setMessageBoxTestHook(nullptr);
        EditorTest::TearDown();
    }

    // Loads the bytes in every way; the failures seen.
    void check(const QByteArray& bytes, const std::string& what)
    {
        SCOPED_TRACE(what);
        const QString name = dir.filePath(QStringLiteral("input.txt"));
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        // Encodings whose decoding and encoding are inverse where nothing was replaced.
        static const char* const exact[] = {"", "UTF-8", "UTF-16LE", "UTF-16BE", "ISO-8859-1"};
        static const char* const others[] = {"GBK", "CP 1252", "Shift-JIS", "nonsense"};
        const double budget = 0.25 + double(bytes.size()) / (1 << 20);
        for (const char* codec : exact) {
            SCOPED_TRACE(codec);
            CodeEdit edit;
            const std::clock_t start = std::clock();
            ASSERT_TRUE(edit.load(Path(name), QString::fromLatin1(codec)));
            const QByteArray written = edit.encodedText();
            EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, budget);
            if (!edit.decodingReplaced && !edit.isModified()) {
                ++exactRoundTrips;
                EXPECT_TRUE(written == bytes) << "written back as read";
            }
        }
        for (const char* codec : others) {
            CodeEdit edit;
            const std::clock_t start = std::clock();
            ASSERT_TRUE(edit.load(Path(name), QString::fromLatin1(codec)));
            edit.encodedText();
            EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, budget);
        }
    }

    QTemporaryDir dir;
    int exactRoundTrips = 0;
};

TEST_F(TextFileMutation, MutatedCorpusFilesLoadInBoundedTimeAndWriteBackWhatTheyRead)
{
    const QString gbk = corpusPath(QStringLiteral("cdt-projects/kinetis-K60-smartCar-using-pid/src/image_pid.c"));
    const QByteArray chinese = QTextCodec::codecForName("GBK")->toUnicode(readAll(gbk)).toUtf8();
    const QList<QByteArray> texts = {
        readAll(corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/CMSIS/Include/core_cm4.h"))),
        readAll(corpusPath(QStringLiteral("cdt-projects/protoThreadMcuxpresso/drivers/fsl_tsi_v4.h"))),
        readAll(corpusPath(QStringLiteral("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd"))),
        chinese,
    };
    for (const QByteArray& text : texts)
        ASSERT_GT(text.size(), 1000);
    const struct {
        const char* codec;
        const char* mark;
        bool utf16;
    } forms[] = {
        {"UTF-8", "", false},           {"UTF-8", "\xEF\xBB\xBF", false}, {"UTF-16LE", "\xFF\xFE", true},
        {"UTF-16BE", "\xFE\xFF", true}, {"UTF-16LE", "", true},
    };
    std::mt19937 random(20261219u);
    int index = 0;
    for (const QByteArray& text : texts) {
        for (const auto& form : forms) {
            const QByteArray base = encoded(text, form.codec, form.mark);
            for (int round = 0; round < 6; ++round) {
                check(mutated(base, form.utf16, random), "text " + std::to_string(index) + " " + form.codec + " " +
                                                             std::to_string(std::strlen(form.mark)) + " round " +
                                                             std::to_string(round));
                if (HasFatalFailure())
                    return;
            }
        }
        ++index;
    }
    EXPECT_GT(exactRoundTrips, 100) << "most mutations still decode exactly somewhere";

    // One line of 8 MB, plain and with a mark cut in half.
    QByteArray line(8 << 20, 'x');
    for (int i = 0; i < line.size(); i += 4099)
        line[i] = char(0x20 + random() % 0x5F);
    check(line, "8 MB line");
    check("\xEF\xBB" + line, "8 MB line after half a mark");
}

} // namespace
