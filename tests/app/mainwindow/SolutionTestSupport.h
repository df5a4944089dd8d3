/*
 * Runs main window tests against a fake project explorer with no real message box on screen. SetUp
 * registers the explorer double and a hook that records every box in boxes, runs onBox if it is
 * set, and answers from answers. A test therefore queues its answers before the action, acts, and
 * then reads headings() or boxes. TearDown removes the hook first, brings the window back to Idle,
 * closes the solution, and only then lets the base fixture tear down.
 */
#pragma once

// The main window over the real project system behind an explorer double,
// with message boxes answered from a list and a two-project solution file.

#include "DocumentTestSupport.h"
#include "ExplorerDouble.h"
#include "gui/widgets/RezovoMessageBox.h"

#include <functional>

namespace doctest {

struct Box {
    QString heading;
    QString text;
};

class SolutionTest : public DocumentWindowTest {
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        services().setProjectExplorer(&solutions);
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes.append({heading, text});
            // This runs before the answer is taken, so onBox can inspect the window while the box
            // is up or still append the answer for this very box.
            if (onBox)
                onBox();
            // With nothing queued each box gets 1, so a test lists answers only up to the last one
            // that matters.
            return answers.isEmpty() ? 1 : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is.
        setMessageBoxTestHook(nullptr);
        window->setDisplayEnabled(true);
        if (window->state() != RezovoWindow::Idle && window->state() != RezovoWindow::Building)
            window->setState(RezovoWindow::Idle);
        if (window->state() == RezovoWindow::Building)
            window->setState(RezovoWindow::Idle);
        solutions.closeSolution();
        DocumentWindowTest::TearDown();
    }

    // A solution file of two projects, each with one source file.
    QString writeSolution(const QString& name, const QByteArray& firstProjectOptions = QByteArray())
    {
        writeFile(QStringLiteral("one.c"), "int one;\nint two;\nint three;\n");
        writeFile(QStringLiteral("two.c"), "int a;\nint b;\n");
        return writeFile(name, "<!DOCTYPE Quandrel_Project_File>\n"
                               "<solution Name=\"Demo &amp; Co\" version=\"2\">\n"
                               "  <configuration Name=\"Common\"/>\n"
                               "  <configuration Name=\"Debug\"/>\n"
                               "  <configuration Name=\"Release\"/>\n"
                               "  <project Name=\"First\"><configuration Name=\"Common\" " +
                                   firstProjectOptions +
                                   "/><file file_name=\"one.c\"/></project>\n"
                                   "  <project Name=\"Second\"><file file_name=\"two.c\"/></project>\n"
                                   "</solution>\n");
    }
    QString sessionText(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    QList<Edit*> editors() const
    {
        QList<Edit*> list;
        window->collectEditors(list);
        return list;
    }
    QStringList headings() const
    {
        QStringList list;
        for (const Box& box : boxes)
            list.append(box.heading);
        return list;
    }

    ExplorerDouble solutions;
    QList<Box> boxes;
    QList<int> answers;
    std::function<void()> onBox;
};

} // namespace doctest
