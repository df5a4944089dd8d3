// duvurov_import -build on one processor and on several: the same output, byte
// for byte, while the compiles of a configuration overlap. The tool runs from
// a copy of the staged installation whose configuration names a tool-chain
// folder with a logging compiler in it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "CommandLog.h"

#include <sched.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>

namespace {

const QString kParallelSample = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../samples/blinky");

// The processors this test may run on.
QList<int> allowedProcessors()
{
    QList<int> processors;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                processors.append(cpu);
    return processors;
}

// The staged installation again, with the program copied so that it finds
// this folder as its own, and a configuration whose GNU tool-chain folder
// holds a compiler that logs each run's start and end: it waits half a second
// for sources whose name has "slow" in it, exits with 255 for those with
// "nostart", and otherwise runs the real compiler.
class Installation {
public:
    bool make()
    {
        const QString staged = QString::fromStdString(ZQ_REZOVO_DIR);
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
        if (!dir.isValid() || gcc.isEmpty() || !QDir().mkpath(bin()) || !QDir().mkpath(tools()))
            return false;
        for (const QFileInfo& entry : QDir(staged).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry.fileName() != QLatin1String("bin") &&
                !QFile::link(entry.absoluteFilePath(), dir.filePath(entry.fileName())))
                return false;
        for (const QFileInfo& entry : QDir(staged + "/bin").entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString name = entry.fileName();
            const bool ok =
                name == QLatin1String("duvurov_import") ? QFile::copy(entry.absoluteFilePath(), bin() + "/" + name)
                : name == QLatin1String("config.xml")   ? true
                                                        : QFile::link(entry.absoluteFilePath(), bin() + "/" + name);
            if (!ok)
                return false;
        }
        QByteArray config = readFile(staged + "/bin/config.xml");
        const QByteArray toolchain = QFileInfo(gcc).absolutePath().toUtf8();
        config.replace("name=\"GNU_TOOLCHAIN_DIR\" value=\"" + toolchain + "\"",
                       "name=\"GNU_TOOLCHAIN_DIR\" value=\"" + tools().toUtf8() + "\"");
        if (!config.contains(tools().toUtf8()) || !writeFile(bin() + "/config.xml", config))
            return false;
        for (const QFileInfo& program :
             QDir(QFileInfo(gcc).absolutePath()).entryInfoList({QStringLiteral("arm-none-eabi-*")}, QDir::Files))
            if (program.fileName() != QLatin1String("arm-none-eabi-gcc") &&
                !QFile::link(program.absoluteFilePath(), tools() + "/" + program.fileName()))
                return false;
        const QString wrapper = tools() + "/arm-none-eabi-gcc";
        const QByteArray script = "#!/bin/sh\n"
                                  "source=\n"
                                  "for word; do case $word in *.c) source=${word##*/};; esac; done\n"
                                  "echo \"start $(date +%s%N) $source\" >> '" +
                                  log().toUtf8() +
                                  "'\n"
                                  "case $source in *slow*) sleep 0.5;; esac\n"
                                  "case $source in *nostart*) status=255;; *) '" +
                                  gcc.toUtf8() +
                                  "' \"$@\"; status=$?;; esac\n"
                                  "echo \"end $(date +%s%N) $source\" >> '" +
                                  log().toUtf8() +
                                  "'\n"
                                  "exit $status\n";
        return writeFile(wrapper, script) &&
               QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFile::ExeOwner);
    }

    QString bin() const { return dir.filePath(QStringLiteral("bin")); }
    QString tools() const { return dir.filePath(QStringLiteral("tools")); }
    QString log() const { return dir.filePath(QStringLiteral("compiles.log")); }

    QTemporaryDir dir;
};

struct Build {
    ToolRun run;
    // The compiles that ran.
    CommandLog log;
};

// One -build run of the installation's tool over the directory, on the
// given processors.
Build build(const Installation& installation, const QString& directory, const QList<int>& processors)
{
    QFile::remove(installation.log());
    QStringList cpus;
    for (int cpu : processors)
        cpus.append(QString::number(cpu));
    QProcess process;
    process.start(QStringLiteral("taskset"),
                  {QStringLiteral("-c"), cpus.join(QLatin1Char(',')), installation.bin() + "/duvurov_import", directory,
                   QStringLiteral("-build"), QStringLiteral("-verbose")});
    Build result;
    if (!process.waitForStarted(10000) || !process.waitForFinished(300000))
        return result;
    result.run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.run.out = QString::fromLatin1(process.readAllStandardOutput());
    result.run.err = QString::fromLatin1(process.readAllStandardError());
    result.log = readCommandLog(readFile(installation.log()));
    return result;
}

TEST(ParallelBuildCli, OneProcessorAndSeveralPrintTheSame)
{
    const QList<int> processors = allowedProcessors();
    if (processors.size() < 2)
        GTEST_SKIP() << "this test may run on one processor only";
    Installation installation;
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    ASSERT_TRUE(installation.make());

    struct Case {
        const char* name;
        // Sources added to the sample's, which the project lists by name
        // before its own.
        QList<QPair<QString, QByteArray>> sources;
        // The External configurations fail, each at its second source.
        bool fails;
        // Text that only commands after the failing one print.
        const char* unprinted;
    };
    const QByteArray warns = "#warning \"take care\"\nint f_NAME(void) { return 1; }\n";
    const Case cases[] = {
        {"warnings on several files", {{"a_slow.c", warns}, {"b_slow.c", warns}, {"c_warn.c", warns}}, false, nullptr},
        {"a failure in the middle",
         {{"a_slow.c", warns}, {"b_bad.c", "#error \"broken\"\n"}, {"c_late.c", "#warning \"late\"\n"}},
         true,
         "late"},
        {"a command that cannot start",
         {{"a_slow.c", warns}, {"b_nostart.c", "int b;\n"}, {"c_late.c", "#warning \"late\"\n"}},
         true,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString project = dir.path() + "/blinky";
        ASSERT_TRUE(copyTree(kParallelSample, project));
        for (const auto& source : c.sources) {
            QByteArray text = source.second;
            ASSERT_TRUE(writeFile(project + "/Src/" + source.first,
                                  text.replace("NAME", QFileInfo(source.first).baseName().toLatin1())));
        }

        const Build one = build(installation, dir.path(), processors.mid(0, 1));
        const Build several = build(installation, dir.path(), processors);
        EXPECT_EQ(several.run.out.toStdString(), one.run.out.toStdString());
        EXPECT_EQ(several.run.err.toStdString(), one.run.err.toStdString());
        EXPECT_EQ(several.run.status, one.run.status);
        for (const char* configuration : {"Debug External", "Release External"}) {
            const QString built = project + "/.project in Configuration " + QLatin1String(configuration) + "\n";
            EXPECT_TRUE(one.run.out.contains((c.fails ? "Failed building " : "Success building ") + built))
                << configuration << "\n"
                << one.run.out.toStdString();
        }
        EXPECT_TRUE(one.run.out.contains("warning: #warning \"take care\"")) << one.run.out.toStdString();
        // The logging compiler serves the External configurations only.
        EXPECT_EQ(one.log.most, 1);
        EXPECT_GE(several.log.most, 2) << "compiles overlap";
        if (c.fails) {
            EXPECT_FALSE(one.log.started.contains(QStringLiteral("c_late.c")));
            // With a slot for each of the three, the parallel run went past the failure.
            if (processors.size() >= 3) {
                EXPECT_TRUE(several.log.started.contains(QStringLiteral("c_late.c")));
            }
        }
        if (c.unprinted) {
            EXPECT_FALSE(one.run.out.contains(QLatin1String(c.unprinted))) << one.run.out.toStdString();
        }
        if (QByteArray(c.name).contains("start")) {
            EXPECT_TRUE(one.run.out.contains("can't execute command \"" + installation.tools() + "/arm-none-eabi-gcc"))
                << one.run.out.toStdString();
        }
    }
}

} // namespace
