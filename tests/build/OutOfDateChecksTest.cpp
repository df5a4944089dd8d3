/*
 * Checks the functions that decide whether a source exists and whether a target is older than its
 * dependencies. The fixture writes empty files with chosen modification times around a fixed
 * target time, calls the functions directly, and compares both the answer and the messages sent to
 * a recording builder. No target file is ever written, since its name and time are passed as
 * arguments. Messages pile up in the builder during a test, so their exact list also shows what
 * was not reported.
 */
#include "project/builder/Builder.h"
#include "project/buildsteps/OutOfDateChecks.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MessageBuilder : public NullBuilder {
public:
    // Keeps the texts in order of arrival, so a test can check their number and sequence.
    void message(const QString& text) override { messages.append(text); }
    QStringList messages;
};

class OutOfDateChecks : public testing::Test {
protected:
    // Writes name in the directory with the given modification time.
    QString touch(const QString& name, const QDateTime& time)
    {
        QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Qt needs the file open to set its time. Nothing is written afterwards, so closing it
        // leaves the chosen time in place.
        EXPECT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        return path;
    }

    QTemporaryDir dir;
    MessageBuilder builder;
    // A whole second in the past, so that offsets of a fraction or a few seconds have a known
    // effect and do not count as future times.
    const QDateTime target = QDateTime::fromSecsSinceEpoch(1600000000);
};

TEST_F(OutOfDateChecks, SourceExistsResolvesAgainstTheDirectory)
{
    QString written = touch(QStringLiteral("a.c"), target);
    QString path;
    QDateTime time;
    EXPECT_TRUE(checkSourceExists(dir.path(), QStringLiteral("a.c"), path, time, &builder, false));
    EXPECT_EQ(path, written);
    EXPECT_EQ(time, target);

    // An absolute name ignores the directory argument, which need not exist.
    EXPECT_TRUE(checkSourceExists(QStringLiteral("/elsewhere"), written, path, time, &builder, false));
    EXPECT_EQ(path, written);

    // The path is filled in even when the file is missing. The second call passes true for quiet,
    // so a single message remains.
    EXPECT_FALSE(checkSourceExists(dir.path(), QStringLiteral("b.c"), path, time, &builder, false));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("b.c")));
    EXPECT_FALSE(checkSourceExists(dir.path(), QStringLiteral("b.c"), path, time, &builder, true));
    EXPECT_EQ(builder.messages, QStringList{QStringLiteral("b.c does not exist.")});
}

TEST_F(OutOfDateChecks, DependencyNewerByWholeSeconds)
{
    // Times are compared in whole seconds: 0.9 seconds after the target falls in the same second
    // and is not newer, while newer.h, one full second later, is.
    touch(QStringLiteral("same.h"), target.addMSecs(900));
    touch(QStringLiteral("older.h"), target.addSecs(-10));
    touch(QStringLiteral("newer.h"), target.addSecs(1));
    const QStringList upToDate{QStringLiteral("same.h"), QStringLiteral("older.h")};
    EXPECT_TRUE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, upToDate, &builder, false));
    // A target without dependencies is up to date.
    EXPECT_TRUE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, {}, &builder, false));
    EXPECT_TRUE(builder.messages.isEmpty());

    // The check stops at the first dependency that is out of date, so gone.h after newer.h goes
    // unmentioned.
    const QStringList withNewer{QStringLiteral("older.h"), QStringLiteral("newer.h"), QStringLiteral("gone.h")};
    EXPECT_FALSE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, withNewer, &builder, false));
    const QString targetText = target.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    const QString newerText = target.addSecs(1).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    EXPECT_EQ(builder.messages,
              QStringList{QStringLiteral("newer.h (") + newerText + QStringLiteral(") is newer than a.o (") +
                          targetText + QStringLiteral(").")});
}

TEST_F(OutOfDateChecks, MissingSecondDependency)
{
    touch(QStringLiteral("older.h"), target.addSecs(-10));
    // A missing file ends the check as well: older.h passes, gone.h is reported and gone2.h is
    // never reached.
    const QStringList deps{QStringLiteral("older.h"), QStringLiteral("gone.h"), QStringLiteral("gone2.h")};
    EXPECT_FALSE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, deps, &builder, false));
    EXPECT_EQ(builder.messages, QStringList{QStringLiteral("gone.h does not exist.")});
}

TEST_F(OutOfDateChecks, FutureDependencyReportsClockSkew)
{
    // Two days ahead of the clock is clearly in the future, however slowly the test runs. The file
    // is also newer than the target, so the skew message comes first and the usual one second.
    const QDateTime future = QDateTime::currentDateTime().addDays(2);
    touch(QStringLiteral("future.h"), future);
    const QStringList deps{QStringLiteral("future.h")};
    EXPECT_FALSE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, deps, &builder, false));
    ASSERT_EQ(builder.messages.size(), 2);
    EXPECT_EQ(builder.messages[0], QStringLiteral("clock skew detected on future.h."));
    EXPECT_TRUE(builder.messages[1].startsWith(QStringLiteral("future.h (")));

    // A target dated even later: skew reported, but nothing is newer.
    builder.messages.clear();
    // The target lies three days ahead and the dependency two, so the answer is true in spite of
    // the skew.
    EXPECT_TRUE(dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), future.addDays(1), deps, &builder, false));
    EXPECT_EQ(builder.messages, QStringList{QStringLiteral("clock skew detected on future.h.")});
}

TEST_F(OutOfDateChecks, QuietSendsNothingButAnswersTheSame)
{
    touch(QStringLiteral("future.h"), QDateTime::currentDateTime().addDays(2));
    EXPECT_FALSE(
        dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, {QStringLiteral("future.h")}, &builder, true));
    EXPECT_FALSE(
        dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, {QStringLiteral("gone.h")}, &builder, true));
    // A null builder is accepted even with quiet off, and the answer is still false.
    EXPECT_FALSE(
        dependenciesUpToDate(dir.path(), QStringLiteral("a.o"), target, {QStringLiteral("gone.h")}, nullptr, false));
    EXPECT_TRUE(builder.messages.isEmpty());
}

} // namespace
