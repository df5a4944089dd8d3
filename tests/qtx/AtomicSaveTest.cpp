#include "QtTestSupport.h"
#include "qtx/AtomicSave.h"

#include "LockHolder.h"
#include "SmallFileSystem.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

void expectNoCompanions(const QString& name)
{
    EXPECT_FALSE(QFileInfo::exists(name + ".new")) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(name + ".lck")) << name.toStdString();
}

TEST(AtomicSave, ReplacesTheFileAndKeepsThePreviousOneOnRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/board.xml";
    ASSERT_TRUE(saveFileAtomically(name, "first"));
    EXPECT_EQ(contents(name), "first");
    expectNoCompanions(name);

    ASSERT_EQ(chmod(QFile::encodeName(name).constData(), 0640), 0);
    ASSERT_TRUE(saveFileAtomically(name, "second"));
    EXPECT_EQ(contents(name), "second");
    struct stat status;
    ASSERT_EQ(stat(QFile::encodeName(name).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_FALSE(QFileInfo::exists(name + ".bak"));
    expectNoCompanions(name);

    ASSERT_TRUE(saveFileAtomically(name, "third", SaveBackup::Keep));
    EXPECT_EQ(contents(name), "third");
    EXPECT_EQ(contents(name + ".bak"), "second");
    expectNoCompanions(name);

    // A link stays a link; the file it names is replaced.
    const QString link = dir.path() + "/link.xml";
    ASSERT_TRUE(QFile::link(name, link));
    ASSERT_TRUE(saveFileAtomically(link, "fourth", SaveBackup::Keep));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(name), "fourth");
    EXPECT_EQ(contents(name + ".bak"), "third");

    // A ".new" left by an interrupted save is replaced, not written through.
    const QString other = dir.path() + "/other";
    ASSERT_TRUE(saveFileAtomically(other, "kept"));
    ASSERT_TRUE(QFile::link(other, name + ".new"));
    ASSERT_TRUE(saveFileAtomically(name, "fifth"));
    EXPECT_EQ(contents(other), "kept");
    EXPECT_EQ(contents(name), "fifth");
    expectNoCompanions(name);
}

// A file that already holds the bytes is not rewritten (same inode, same
// time), but still gets its requested ".bak"; one byte more or less is a change.
TEST(AtomicSave, FileHoldingTheBytesStaysAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/board.xml";
    const QByteArray encoded = QFile::encodeName(name);
    const QByteArray text(40000, 'x');
    ASSERT_TRUE(saveFileAtomically(name, text));
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, encoded.constData(), old, 0), 0);
    struct stat before;
    ASSERT_EQ(stat(encoded.constData(), &before), 0);

    ASSERT_TRUE(saveFileAtomically(name, text, SaveBackup::Keep));
    struct stat after;
    ASSERT_EQ(stat(encoded.constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(contents(name + ".bak"), text);
    expectNoCompanions(name);

    for (const QByteArray& changed : {text + "y", text.left(39999), QByteArray(39999, 'x') + "y"}) {
        ASSERT_TRUE(saveFileAtomically(name, changed));
        EXPECT_EQ(contents(name), changed);
        ASSERT_EQ(stat(encoded.constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        before = after;
        expectNoCompanions(name);
    }
}

TEST(AtomicSave, LockHeldByAnotherProcessKeepsTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.path() + "/solution.qvProject";
    ASSERT_TRUE(saveFileAtomically(name, "old"));

    PipeSignal locked, release;
    const pid_t holder = forkLockHolder(name + ".lck", locked, release);
    ASSERT_TRUE(locked.wait());
    QString reason;
    EXPECT_FALSE(saveFileAtomically(name, "new", SaveBackup::None, &reason));
    EXPECT_TRUE(reason.contains(".lck")) << reason.toStdString();
    EXPECT_EQ(contents(name), "old");
    EXPECT_FALSE(QFileInfo::exists(name + ".new"));
    // Leaving the file as it is takes no lock; a backup still does.
    EXPECT_TRUE(saveFileAtomically(name, "old"));
    EXPECT_FALSE(saveFileAtomically(name, "old", SaveBackup::Keep));
    release.raise();
    ASSERT_EQ(waitChild(holder), 0);

    EXPECT_TRUE(saveFileAtomically(name, "new"));
    EXPECT_EQ(contents(name), "new");
}

TEST(AtomicSave, FullDiskKeepsThePreviousFile)
{
    SmallFileSystem disk(64);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNotMounted();
    const QString name = disk.path() + "/project.qvProject";
    const QByteArray previous(3899, 'p');
    ASSERT_TRUE(saveFileAtomically(name, previous));
    ASSERT_TRUE(disk.fill());

    // A text of a few bytes and one larger than the whole disk.
    for (const QByteArray& text : {QByteArray("<x/>"), QByteArray(200000, 'n')}) {
        SCOPED_TRACE(text.size());
        QString reason;
        EXPECT_FALSE(saveFileAtomically(name, text, SaveBackup::Keep, &reason));
        EXPECT_EQ(reason.toStdString(), std::strerror(ENOSPC));
        EXPECT_EQ(contents(name), previous);
        EXPECT_FALSE(QFileInfo::exists(name + ".bak"));
        expectNoCompanions(name);
    }
    const QString fresh = disk.path() + "/fresh.icf";
    EXPECT_FALSE(saveFileAtomically(fresh, "place at start of ROM { };\n"));
    EXPECT_FALSE(QFileInfo::exists(fresh));
    expectNoCompanions(fresh);

    disk.drain();
    ASSERT_TRUE(saveFileAtomically(name, "<x/>", SaveBackup::Keep));
    EXPECT_EQ(contents(name), "<x/>");
    EXPECT_EQ(contents(name + ".bak"), previous);
}

} // namespace
