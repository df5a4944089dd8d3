/*
 * Checks the settings store at two levels: the static read and write, which move a whole map to
 * and from an XML file, and Settings objects, which track changes and merge them with what others
 * wrote. Each entry has a state: 0 as in the file, 1 changed, 2 removed. A write builds a ".new"
 * file under a ".lck" lock and keeps the previous file as ".bak". The tests compare the file on
 * disk with the store's memory, then go on to interrupted writes, a held lock, several processes
 * and a full disk.
 */
#include "QtTestSupport.h"
#include "qtx/Settings.h"

#include "LockHolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// U+00B7, which the file spells as an entity.
const QString middleDot(QChar(0x00B7));

// Key to value, the form tests compare maps in.
std::map<QString, QString> valuesOf(const SettingsMap& entries)
{
    std::map<QString, QString> values;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        // Removed entries stay in a map with state 2, so they have to be left out when values are
        // compared.
        if (it.value().state != 2)
            values[it.key()] = it.value().value;
    }
    return values;
}

// Gives each test a settings path in a directory that does not exist yet, so the first write has
// to create it. The helpers put and contents go straight to the disk, past the lock and the
// backup, and can play the part of another program or of damage.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        name = temp.path() + "/user/settings.xml";
        path = Path(name);
    }

    QByteArray contents(const QString& file) const
    {
        QFile in(file);
        // The marker tells a missing file from an empty one.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    void put(const QString& file, const QByteArray& text)
    {
        QFileInfo(file).dir().mkpath(".");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }

    static QByteArray settingsFile(const QByteArray& lines)
    {
        return "<!DOCTYPE Halvenstok_Settings_File>\n<settings>\n" + lines + "</settings>\n";
    }

    // Reads afresh from disk, so a check shows what was saved and not what a store still holds in
    // memory.
    std::map<QString, QString> fileValues() const
    {
        SettingsMap entries;
        EXPECT_TRUE(Settings::read(path, entries));
        return valuesOf(entries);
    }

    // ".new" is the file being built and ".lck" the lock; neither may remain once an operation is
    // over, whether it succeeded or failed.
    void expectNoCompanions() const
    {
        EXPECT_FALSE(QFile::exists(name + ".new"));
        EXPECT_FALSE(QFile::exists(name + ".lck"));
    }

    QTemporaryDir temp;
    QString name;
    Path path;
};

TEST_F(SettingsTest, WritesTheFileText)
{
    SettingsMap entries;
    entries["b"] = SettingsEntry{"2", 0};
    entries["a&<>\"'" + middleDot] = SettingsEntry{"x & <y> \"q\" 'a' " + middleDot + " &lt;", 1};
    // State 2 means removed, so this entry must not appear in the file; states 0 and 1 are both
    // written.
    entries["c"] = SettingsEntry{"gone", 2};
    entries["e"] = SettingsEntry{"", 1};
    entries["m"] = SettingsEntry{QString::fromUtf8("line 1\nline 2 \xE2\x82\xAC"), 0};
    entries["Environment/Internet/HTTP Proxy Port"] = SettingsEntry{"8080", 0};

    ASSERT_TRUE(Settings::write(path, entries));
    // The lines follow the order of the map, in which upper-case letters come before lower-case
    // ones, and not the order of insertion.
    EXPECT_EQ(contents(name), settingsFile("  <setting name=\"Environment/Internet/HTTP Proxy Port\">8080</setting>\n"
                                           "  <setting name=\"a&amp;&lt;&gt;&quot;&apos;&middot;\">"
                                           "x &amp; &lt;y&gt; &quot;q&quot; &apos;a&apos; &middot; &amp;lt;</setting>\n"
                                           "  <setting name=\"b\">2</setting>\n"
                                           "  <setting name=\"e\"></setting>\n"
                                           "  <setting name=\"m\">line 1\nline 2 \xE2\x82\xAC</setting>\n"));
    // A first write has no earlier file to keep.
    EXPECT_FALSE(QFile::exists(name + ".bak"));
    expectNoCompanions();

    SettingsMap read;
    ASSERT_TRUE(Settings::read(path, read));
    auto expected = valuesOf(entries);
    EXPECT_EQ(valuesOf(read), expected);
    // Whatever was read counts as unchanged, even where the writer had state 1.
    for (const SettingsEntry& entry : read)
        EXPECT_EQ(entry.state, 0);
    expectNoCompanions();
}

TEST_F(SettingsTest, ValuesSurviveTheRoundTrip)
{
    // Several values look like markup or entities. "&lt;" has to come back as those four
    // characters, so its ampersand must itself be escaped.
    const QStringList values = {
        "",
        "   ",
        "\n",
        " lead and trail ",
        "&lt;",
        "&amp;gt;",
        "&nbsp;&middot;&#65;",
        "a&b<c>d\"e'f" + middleDot,
        QString::fromUtf8("\xC3\xA4\xC3\xB6 \xE2\x82\xAC \xF0\x9F\x98\x80"),
        "several\nlines\n\n  indented\n",
        "]]> <!-- not a comment --> <![CDATA[x]]>",
    };
    SettingsMap entries;
    // The index keeps the keys apart, and appending the value tests the same characters within an
    // attribute.
    for (int i = 0; i < values.size(); ++i)
        entries[QString("key %1 ").arg(i) + values[i].simplified()] = SettingsEntry{values[i], 1};
    ASSERT_TRUE(Settings::write(path, entries));
    SettingsMap read;
    ASSERT_TRUE(Settings::read(path, read));
    EXPECT_EQ(valuesOf(read), valuesOf(entries));
}

// Carriage returns, and white space in keys, used to come back changed.
TEST_F(SettingsTest, WhiteSpaceInKeysAndValuesSurvivesTheRoundTrip)
{
    SettingsMap entries;
    entries["tab\tkey"] = SettingsEntry{"line\r\nend\r", 1};
    entries["new\nline key"] = SettingsEntry{"\t\ttabs\n", 1};
    entries["return\rkey "] = SettingsEntry{"\r", 1};
    ASSERT_TRUE(Settings::write(path, entries));
    // An XML parser turns a tab in an attribute into a space and a carriage return with its
    // newline into a newline alone. Both are therefore written as character references, while a
    // newline in a value can stay as it is.
    EXPECT_TRUE(contents(name).contains("<setting name=\"tab&#9;key\">line&#13;\nend&#13;</setting>"));
    SettingsMap read;
    ASSERT_TRUE(Settings::read(path, read));
    EXPECT_EQ(valuesOf(read), valuesOf(entries));
}

TEST_F(SettingsTest, CharactersXmlCannotHoldAreLeftOutAndTheFileStaysReadable)
{
    SettingsMap entries;
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // a surrogate pair is kept
    // The literal is split because "\x01b" would be read as one longer escape.
    entries[QString::fromUtf8("Extra\x14/Ranged")] = SettingsEntry{QString::fromUtf8("a\x01"
                                                                                     "b") +
                                                                       pair,
                                                                   1};
    // With its one character left out the key is empty, and an entry without a key is not written.
    entries[QString(QChar(0xFFFF))] = SettingsEntry{"dropped: no key is left", 1};
    // Neither surrogate has its partner beside it, so both go, as does U+FFFE, and "x" is left.
    entries["lone"] = SettingsEntry{QString(QChar(0xD800)) + "x" + QChar(0xDC00) + QChar(0xFFFE), 1};
    entries["plain"] = SettingsEntry{"kept", 1};
    ASSERT_TRUE(Settings::write(path, entries));
    SettingsMap read;
    ASSERT_TRUE(Settings::read(path, read));
    const std::map<QString, QString> expected = {{"Extra/Ranged", "ab" + pair}, {"lone", "x"}, {"plain", "kept"}};
    EXPECT_EQ(valuesOf(read), expected);
    EXPECT_EQ(Settings::storableText("as it is"), "as it is");
}

TEST_F(SettingsTest, ReadsEverySettingElement)
{
    struct Case {
        const char* text;
        std::map<QString, QString> values;
    };
    // The document type and the name of the root do not matter, and a setting is found at any
    // depth. An empty or missing name is skipped, the later of two equal keys wins, and a prefixed
    // element does not count as a setting. Entities are decoded once, so "&amp;lt;" gives "&lt;",
    // and an unknown one such as "&zz;" stays as written. Text inside nested elements and CDATA
    // joins the value, comments do not.
    const std::vector<Case> cases = {
        {"<!DOCTYPE Halvenstok_Settings_File>\n<settings>\n</settings>\n", {}},
        {"<settings/>", {}},
        {"<?xml version=\"1.0\"?><!DOCTYPE Other><root><group><setting name=\"deep\">1</setting></group>"
         "<setting name=\"top\">2</setting></root>",
         {{"deep", "1"}, {"top", "2"}}},
        {"<settings><setting name=\"\">x</setting><setting>y</setting><other name=\"o\">z</other></settings>", {}},
        {"<settings><setting name=\"k\">first</setting><setting name=\"k\">second</setting></settings>",
         {{"k", "second"}}},
        {"<settings><setting "
         "name=\"a&middot;b&nbsp;c\">&amp;lt;&nbsp;&middot;&amp;middot;&zz;&#65;</setting></settings>",
         {{"a" + middleDot + "b c", "&lt; " + middleDot + "&middot;&zz;A"}}},
        {"<settings><setting name=\"k\">a<b>bold</b>c<!-- note --><![CDATA[<d>]]></setting></settings>",
         {{"k", "aboldc<d>"}}},
        {"<s:settings><s:setting name=\"prefixed\">1</s:setting><setting name=\"plain\">2</setting></s:settings>",
         {{"plain", "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put(name, c.text);
        SettingsMap entries;
        // A successful read replaces the whole map, so this entry must be gone afterwards.
        entries["old"] = SettingsEntry{"kept?", 1};
        ASSERT_TRUE(Settings::read(path, entries));
        EXPECT_EQ(valuesOf(entries), c.values);
        expectNoCompanions();
    }
}

TEST_F(SettingsTest, FailedReadLeavesEntriesAlone)
{
    SettingsMap entries;
    entries["old"] = SettingsEntry{"kept", 1};
    EXPECT_FALSE(Settings::read(path, entries));
    EXPECT_FALSE(QFile::exists(name + ".lck"));

    // Some of these texts hold a complete setting before the error. It must not reach the map, so
    // entries may be handed over only after the whole file has parsed.
    for (const char* text :
         {"", "<settings><setting name=\"a\">1</setting>", "<settings><setting name=\"a\">&lt</setting></settings>",
          "<settings><setting name=\"a\">1</settinx></settings>", "not xml"}) {
        SCOPED_TRACE(text);
        put(name, text);
        EXPECT_FALSE(Settings::read(path, entries));
        EXPECT_EQ(valuesOf(entries), (std::map<QString, QString>{{"old", "kept"}}));
        expectNoCompanions();
    }

    Settings store;
    store.setValue("mine", "1");
    // A failed read still binds the store to the path and keeps its own entries, which is why the
    // save below has somewhere to go.
    EXPECT_FALSE(store.setFile(path));
    EXPECT_EQ(store.value("mine", "-"), "1");
    EXPECT_TRUE(store.isModified());
    // The next save replaces the damaged file and keeps it as the backup.
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"mine", "1"}}));
    EXPECT_EQ(contents(name + ".bak"), "not xml");
}

TEST_F(SettingsTest, ChangesMarkTheStoreModified)
{
    put(name, settingsFile("  <setting name=\"a\">1</setting>\n  <setting name=\"b\">2</setting>\n"));
    Settings store;
    ASSERT_TRUE(store.setFile(path));
    EXPECT_FALSE(store.isModified());
    EXPECT_TRUE(store.lastFileTime().isValid());
    EXPECT_EQ(store.value("a", "-"), "1");
    EXPECT_EQ(store.value("none", "-"), "-");

    // Setting the value a key already has, or removing an absent key, succeeds without marking the
    // store modified.
    EXPECT_TRUE(store.setValue("a", "1"));
    EXPECT_TRUE(store.remove("absent"));
    EXPECT_FALSE(store.isModified());

    EXPECT_TRUE(store.remove("a"));
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(store.value("a", "-"), "-");
    // The removed key stays as a state 2 entry until the save, which needs it to delete the key
    // from a file that others may have changed. Setting it again makes it state 1, even with the
    // value the file holds.
    EXPECT_EQ(store.allEntries()["a"].state, 2);
    store.setValue("a", "1");
    EXPECT_EQ(store.value("a", "-"), "1");
    EXPECT_EQ(store.allEntries()["a"].state, 1);

    store.remove("b");
    store.setValue("c", "3");
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"a", "1"}, {"c", "3"}}));
    EXPECT_EQ(contents(name + ".bak"),
              settingsFile("  <setting name=\"a\">1</setting>\n  <setting name=\"b\">2</setting>\n"));
    expectNoCompanions();

    // removeMatching marks modified even when nothing matched.
    store.removeMatching("nothing*");
    EXPECT_TRUE(store.isModified());
}

TEST_F(SettingsTest, RemoveMatchingForgetsWholeKeysByWildcard)
{
    // There is no file yet, so setFile returns false, but the path is bound all the same.
    Settings store;
    store.setFile(path);
    for (const char* key :
         {"Find/History", "Find In Files/Match Case", "Find In Files/Sub/Deep", "Editor/Find", "Text2", "TextA"})
        store.setValue(key, "v");
    store.remove("Editor/Find");
    store.removeMatching("Find In Files/*");
    store.removeMatching("Text[0-9]");
    store.removeMatching("*/Find");
    store.removeMatching("find/*");
    ASSERT_TRUE(store.save());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"Find/History", "v"}, {"TextA", "v"}}));
}

TEST_F(SettingsTest, RemoveMatchingKeysComeBackWhenAnotherProcessWrote)
{
    put(name, settingsFile("  <setting name=\"x/1\">1</setting>\n  <setting name=\"x/2\">2</setting>\n"));
    Settings store;
    ASSERT_TRUE(store.setFile(path));
    store.removeMatching("x/*");
    ASSERT_TRUE(store.save());
    // Nobody else wrote in between, so the file receives just what the store still holds.
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{}));

    put(name, settingsFile("  <setting name=\"x/1\">1</setting>\n  <setting name=\"x/2\">2</setting>\n"));
    Settings other;
    ASSERT_TRUE(other.setFile(path));
    other.setValue("y", "3");
    ASSERT_TRUE(other.save());
    ASSERT_TRUE(store.load());
    // The keys are forgotten and not marked with state 2 as remove() would do, so the store has no
    // record that they should go.
    store.removeMatching("x/*");
    Settings third;
    ASSERT_TRUE(third.setFile(path));
    third.setValue("z", "4");
    ASSERT_TRUE(third.save());
    // The third store has written since the load, so sync merges with the file and x/1 and x/2
    // return from it.
    EXPECT_TRUE(store.sync());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"x/1", "1"}, {"x/2", "2"}, {"y", "3"}, {"z", "4"}}));
}

TEST_F(SettingsTest, TwoWritesKeepThePreviousFileAsBackup)
{
    SettingsMap first;
    first["k"] = SettingsEntry{"1", 0};
    SettingsMap second;
    second["k"] = SettingsEntry{"2", 0};
    ASSERT_TRUE(Settings::write(path, first));
    const QByteArray firstText = contents(name);
    // The second write moves the existing file to ".bak" before the new one takes its place.
    ASSERT_TRUE(Settings::write(path, second));
    EXPECT_EQ(contents(name + ".bak"), firstText);
    EXPECT_EQ(contents(name), settingsFile("  <setting name=\"k\">2</setting>\n"));
    expectNoCompanions();
}

TEST_F(SettingsTest, ResetLeavesOnlyTheBackup)
{
    Settings store;
    EXPECT_FALSE(store.setFile(path));
    store.setValue("k", "1");
    ASSERT_TRUE(store.save());
    const QByteArray last = contents(name);
    store.setValue("k", "2");
    // The pending "2" is dropped, not saved: the backup holds the last saved file, and the store
    // ends empty and unmodified.
    store.reset();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(contents(name + ".bak"), last);
    EXPECT_TRUE(store.allEntries().isEmpty());
    EXPECT_FALSE(store.isModified());
    expectNoCompanions();
    SettingsMap entries;
    // A lone backup is not read, or a reset would bring the old settings back.
    EXPECT_FALSE(Settings::read(path, entries));
    Settings fresh;
    EXPECT_FALSE(fresh.setFile(path));
    EXPECT_EQ(fresh.value("k", "-"), "-");
}

TEST_F(SettingsTest, SyncReloadsOrMergesWhatAnotherStoreWrote)
{
    put(name, settingsFile("  <setting name=\"a\">1</setting>\n  <setting name=\"b\">2</setting>\n  <setting "
                           "name=\"c\">3</setting>\n"));
    Settings mine;
    Settings theirs;
    ASSERT_TRUE(mine.setFile(path));
    ASSERT_TRUE(theirs.setFile(path));
    const auto unchanged = QFileInfo(name).lastModified();

    // sync returns true when the store took over something from the file. With nothing changed on
    // either side it returns false and does not rewrite the file.
    EXPECT_FALSE(mine.sync());
    EXPECT_EQ(QFileInfo(name).lastModified(), unchanged);

    theirs.setValue("a", "10");
    // The change is saved, yet the result is false because nothing new came in from the file.
    EXPECT_FALSE(theirs.sync());
    EXPECT_TRUE(mine.sync());
    EXPECT_EQ(mine.value("a", "-"), "10");
    EXPECT_FALSE(mine.isModified());

    // Both stores now hold changes that overlap in "b". The later writer wins there, so "b"
    // becomes 20; the removals of "c" here and "a" there both hold, and "d" is taken over.
    mine.setValue("b", "20");
    mine.remove("c");
    theirs.setValue("b", "200");
    theirs.setValue("d", "4");
    theirs.remove("a");
    ASSERT_TRUE(theirs.save());
    EXPECT_TRUE(mine.sync());
    EXPECT_FALSE(mine.isModified());
    const std::map<QString, QString> merged = {{"b", "20"}, {"d", "4"}};
    EXPECT_EQ(fileValues(), merged);
    EXPECT_EQ(valuesOf(mine.allEntries()), merged);
    expectNoCompanions();
}

TEST_F(SettingsTest, SaveKeepsKeysAnotherStoreWrote)
{
    Settings first;
    Settings second;
    // Both stores are bound before the file exists, so the second has not seen the first one's key
    // and its save must pick it up from the file.
    first.setFile(path);
    second.setFile(path);
    first.setValue("first", "1");
    second.setValue("second", "2");
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(second.save());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"first", "1"}, {"second", "2"}}));
}

TEST_F(SettingsTest, SavedChangeDoesNotOverrideALaterChangeOfAnotherStore)
{
    Settings first;
    Settings second;
    first.setFile(path);
    first.setValue("k", "old");
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(second.setFile(path));
    second.setValue("k", "new");
    ASSERT_TRUE(second.save());

    // The earlier save turned "k" back into an unchanged entry, so this sync writes only "j" and
    // takes "new" from the file. Were "k" still marked as changed, "old" would come back.
    first.setValue("j", "1");
    EXPECT_TRUE(first.sync());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"j", "1"}, {"k", "new"}}));
}

TEST_F(SettingsTest, DestructorSavesTheStore)
{
    {
        // The inner block ends the store's life before the file is read.
        Settings store;
        store.setFile(path);
        store.setValue("k", "v");
    }
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"k", "v"}}));
    {
        // Without a path there is nowhere to save, so both calls fail, and the destructor has to
        // cope with the pending change too.
        Settings unbound;
        unbound.setValue("k", "v");
        EXPECT_FALSE(unbound.save());
        EXPECT_FALSE(unbound.sync());
    }
}

TEST_F(SettingsTest, ReadFallsBackAfterAnInterruptedWrite)
{
    const QByteArray older = settingsFile("  <setting name=\"k\">old</setting>\n");
    const QByteArray newer = settingsFile("  <setting name=\"k\">new</setting>\n  <setting name=\"n\">1</setting>\n");
    struct Case {
        const char* what;
        QByteArray main, backup, fresh; // "<none>" for a missing file
        std::map<QString, QString> values;
    };
    const QByteArray none = "<none>";
    // A write completes ".new", renames the file to ".bak" and then ".new" to the file. Each row
    // is a state in which that can stop, or a damaged file. A readable main file wins even beside
    // a partial ".new"; with no main file a complete ".new" is taken, and otherwise the backup.
    const std::vector<Case> cases = {
        {"stopped between the renames", none, older, newer, {{"k", "new"}, {"n", "1"}}},
        {"damaged file", "<settings><setting name=\"k\">dam", older, none, {{"k", "old"}}},
        {"damaged file and partial new", "", older, "<settings><setting", {{"k", "old"}}},
        {"no file, partial new", none, older, "<settings><setting", {{"k", "old"}}},
        {"stopped before the first rename", older, none, "<settings><setting na", {{"k", "old"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of the previous case would otherwise change which file is chosen.
        for (const QString& file : {name, name + ".bak", name + ".new"})
            QFile::remove(file);
        if (c.main != none)
            put(name, c.main);
        if (c.backup != none)
            put(name + ".bak", c.backup);
        if (c.fresh != none)
            put(name + ".new", c.fresh);
        EXPECT_EQ(fileValues(), c.values);

        // A store takes the recovered contents and its next save puts the
        // file back in order.
        Settings store;
        ASSERT_TRUE(store.setFile(path));
        store.setValue("added", "2");
        ASSERT_TRUE(store.save());
        auto expected = c.values;
        expected["added"] = "2";
        EXPECT_EQ(fileValues(), expected);
        // The save must also clear away the ".new" that the interrupted write left.
        expectNoCompanions();
    }

    // Without a file and without a ".new" nothing is recovered: that is the
    // state a reset leaves.
    QFile::remove(name);
    QFile::remove(name + ".new");
    put(name + ".bak", older);
    SettingsMap entries;
    EXPECT_FALSE(Settings::read(path, entries));
}

TEST_F(SettingsTest, LockHeldByAnotherProcessKeepsChangesPending)
{
    put(name, settingsFile("  <setting name=\"k\">1</setting>\n"));
    Settings store;
    ASSERT_TRUE(store.setFile(path));
    store.setValue("k", "2");

    PipeSignal locked, release;
    const pid_t holder = forkLockHolder(name + ".lck", locked, release);
    // The child has to hold the lock before the store tries, or sync would simply succeed.
    ASSERT_TRUE(locked.wait());
    const QByteArray before = contents(name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.sync());
    // sync keeps trying for at least a second before it gives up, then leaves both the file and
    // the pending change alone.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_TRUE(store.isModified());
    EXPECT_EQ(contents(name), before);
    SettingsMap entries;
    // Reading needs the lock as well, so it fails although the file itself is intact.
    EXPECT_FALSE(Settings::read(path, entries));
    EXPECT_FALSE(Settings::write(path, entries));
    EXPECT_FALSE(QFile::exists(name + ".new"));

    release.raise();
    ASSERT_EQ(waitChild(holder), 0);
    // False again, but now because nothing came in from the file; that isModified() turned false
    // shows that the change was saved.
    EXPECT_FALSE(store.sync());
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(fileValues(), (std::map<QString, QString>{{"k", "2"}}));
}

namespace {

// A save may find the lock held for its whole time-out when the machine is
// loaded; it then fails without writing, and the next attempt must merge.
bool saveUnderContention(Settings& store, bool viaSync)
{
    for (int attempt = 0; attempt < 30; ++attempt) {
        // sync returns true after merging another's write, and false both when it failed and when
        // it saved with nothing to take over. The modified flag tells these last two apart.
        if (viaSync ? store.sync() || !store.isModified() : store.save())
            return true;
    }
    return false;
}

} // namespace

TEST_F(SettingsTest, ProcessesWritingAtOnceKeepEachOthersKeys)
{
    put(name, settingsFile("  <setting name=\"shared\">0</setting>\n"));
    const int processes = 4;
    const int rounds = 25;
    // Every child has read the file before any writes: a reader that came
    // late would wait for the lock among the writers.
    PipeSignal ready;
    PipeSignal start;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        // Each child has its own Settings object and shares only the file and the signals with the
        // others. The return values differ so that the status tells which step failed.
        children.push_back(forkChild([&, p] {
            Settings store;
            const bool read = store.setFile(path);
            ready.raise();
            if (!read)
                return 1;
            if (!start.wait())
                return 2;
            for (int i = 0; i < rounds; ++i) {
                store.setValue(QString("p%1/%2").arg(p).arg(i), QString::number(i));
                // One key is overwritten in each round, so a merge that let an older file value
                // win would show here.
                store.setValue(QString("p%1/last").arg(p), QString::number(i));
                // In every fifth round the new key is removed before it is saved, so it must not
                // turn up in the file.
                if (i % 5 == 4)
                    store.remove(QString("p%1/%2").arg(p).arg(i));
                // Even rounds go through save and odd ones through sync, so both merge paths
                // compete with each other.
                if (!saveUnderContention(store, i % 2 != 0))
                    return 3;
            }
            store.setValue(QString("p%1/end").arg(p), "1");
            return saveUnderContention(store, false) ? 0 : 4;
        }));
    }
    for (int p = 0; p < processes; ++p)
        EXPECT_TRUE(ready.wait());
    // One signal for each child, given only after all of them have reported ready.
    for (int p = 0; p < processes; ++p)
        start.raise();
    for (pid_t child : children)
        EXPECT_EQ(waitChild(child), 0);

    // Each process leaves 25 - 5 = 20 numbered keys with "last" and "end", so four processes and
    // "shared" give 4 * 22 + 1 = 89 keys.
    std::map<QString, QString> expected = {{"shared", "0"}};
    for (int p = 0; p < processes; ++p) {
        for (int i = 0; i < rounds; ++i) {
            if (i % 5 != 4)
                expected[QString("p%1/%2").arg(p).arg(i)] = QString::number(i);
        }
        expected[QString("p%1/last").arg(p)] = QString::number(rounds - 1);
        expected[QString("p%1/end").arg(p)] = "1";
    }
    EXPECT_EQ(fileValues(), expected);
    expectNoCompanions();
}

TEST(SettingsFullDisk, FailedSaveKeepsTheFileAndThePendingChanges)
{
    SmallFileSystem disk(512);
    // Mounting may not be possible on the machine; the test is then skipped, not failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();
    const QString name = disk.path() + "/settings.xml";
    Settings store;
    store.setFile(Path(name));
    store.setValue("k", "1");
    ASSERT_TRUE(store.save());
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();

    // The long value makes sure that the new file cannot fit once the disk is full.
    store.setValue("k", QString(100000, 'x'));
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(store.save());
    // A second attempt over the other path must fail alike and keep the change pending.
    EXPECT_FALSE(store.sync());
    EXPECT_TRUE(store.isModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved);
    file.close();
    // The part of the new file that was written has to be removed, and the lock released, in spite
    // of the failure.
    EXPECT_FALSE(QFile::exists(name + ".new"));
    EXPECT_FALSE(QFile::exists(name + ".lck"));

    disk.drain();
    // With room again the pending change is written by an ordinary sync. It returns false since
    // nobody else had changed the file, so success is read from isModified().
    EXPECT_FALSE(store.sync());
    EXPECT_FALSE(store.isModified());
    SettingsMap entries;
    ASSERT_TRUE(Settings::read(Path(name), entries));
    EXPECT_EQ(entries.value("k").value.size(), 100000);
}

} // namespace
