// The client the installation configures, started as the environment will
// start it: the staged bin/config.xml names libclang and the server, and an
// editor's 0 ms timer polls a completion while the event loop keeps running.
#include "ClangTestSupport.h"

#include "project/environment/RezovoConfiguration.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(EndToEnd, CompletionsFromTheConfiguredServerArriveWhileTheEventLoopRuns)
{
    application();
    useStagedInstallation();
    rezovoConfiguration()->load(rezovoDir());
    setClangConfigurationFromInstallation();
    std::unique_ptr<ClangInterface> clang(createClangInterface());
    setClangConfiguration(false, QString());
    ASSERT_TRUE(dynamic_cast<ClangServer*>(clang.get()));

    QTemporaryDir directory;
    const QString copy = directory.filePath(QStringLiteral("main.c"));
    ASSERT_TRUE(QFile::copy(cube::mainSource(), copy));
    const UnsavedBuffer buffer{QFile::encodeName(copy), insertLine(copy, 86, "    GPIOA->")};
    const CXUnsavedFile unsaved = buffer.file();
    clang->startCodeCompletion(copy, 86, 12, &unsaved, 1, cube::arguments(copy), QString(), true, false);

    QEventLoop loop;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    std::vector<Completion> results;
    int polls = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++polls;
        if (clang->isCompletionPending())
            return;
        results = allCompletions(*clang);
        loop.quit();
    });
    poll.start(0);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    std::vector<std::string> fields;
    for (const Completion& completion : results)
        fields.push_back(completion.text);
    EXPECT_EQ(fields, (std::vector<std::string>{"AFR", "BRR", "BSRR", "IDR", "LCKR", "MODER", "ODR", "OSPEEDR",
                                                "OTYPER", "PUPDR"}));
    EXPECT_GT(polls, 1);
    EXPECT_GT(ticks, 5) << "the loop ran while the server worked";
    EXPECT_FALSE(clang->isBusy());
}

} // namespace
