/*
 * Checks how the project system records option changes, undoes them and answers whether an option
 * has changed since a given time. Setting or removing a value through the system puts a record at
 * the front of the change history and emits a signal, while writing a property straight onto an
 * element adds no record, which the tests use to prepare values unnoticed. The fixture builds a
 * fresh tree for each test and points the global macro table at its own. Tests then make changes,
 * overwrite the record times relative to a fixed moment, and query or revert. The last test needs
 * no tree and reads only the class's meta object.
 */
#include "TestProjectSystem.h"
#include "project/builder/Builder.h"
#include "project/macros/MacroTable.h"
#include "project/options/ProjectPropertyValue.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Collects what a build check reports.
class HistoryRecordingBuilder : public Builder {
public:
    void note(const QString& text) override { notes.append(text); }
    void message(const QString& text) override { messages.append(text); }

    // A changed option is reported here and a newer file in messages, so a test can tell which of
    // the two checks spoke.
    QStringList notes;
    QStringList messages;
};

// A solution S with configurations Common, Debug and Release, a project P
// with files a.c and b.c and a folder F holding folder G; every signal of
// the project system is recorded.
class ChangeHistoryTest : public testing::Test, protected TreeBuilding {
protected:
    void SetUp() override
    {
        // The macro table pointer is global and outlives the test, so the old value is kept for
        // TearDown.
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        solution = element("solution", "S");
        system.solutionElement = solution;
        configuration(solution, "Common");
        configuration(solution, "Debug");
        configuration(solution, "Release");
        project = child(solution, element("project", "P"));
        // Written on the element itself, so the history is still empty when a test body starts.
        configuration(project, "Common")->setProperty(QStringLiteral("project_directory"), QStringLiteral("/work/p"));
        fileA = child(project, file("a.c"));
        fileB = child(project, file("b.c"));
        outer = child(project, element("folder", "F"));
        inner = child(outer, element("folder", "G"));
        solution->updateInheritedConfigurations();
        // Connected after the tree is built, so building it leaves nothing in the lists. A change
        // of the option in P's Debug is stored as "P/Debug/gcc_optimization_level".
        QObject::connect(&system, &ProjectSystem::propertyChanged,
                         [this](ProjectElement* e, const QString& c, const PropertyClass* d) {
                             changes.append(ProjectElement::name(e) + QLatin1Char('/') + c + QLatin1Char('/') +
                                            d->name());
                         });
        QObject::connect(&system, &ProjectSystem::projectChanged,
                         [this](ProjectElement* e) { projectChanges.append(ProjectElement::name(e)); });
    }
    // The table is a member of the fixture and dies with it; without this the global pointer would
    // dangle.
    void TearDown() override { systemMacroTable = savedTable; }

    // Makes one solution configuration inherit from another. The first one must already exist in
    // the solution, because the lookup result is dereferenced unchecked.
    void inherit(const char* configuration, const char* inherited)
    {
        solution->configurationChild(QString::fromLatin1(configuration))
            ->setProperty(QStringLiteral("inherited_configurations"), QString::fromLatin1(inherited));
        // Needed after each edit of the property, just as SetUp calls it once the configurations
        // exist.
        solution->updateInheritedConfigurations();
    }
    // Dates the newest records, newest first, so that tests do not depend on
    // the clock.
    void dateNewest(std::initializer_list<QDateTime> times)
    {
        // Index 0 is the newest record. The list must not be longer than the history, since at()
        // requires a valid index; records beyond the list keep their times.
        int index = 0;
        for (const QDateTime& time : times)
            system.changeHistory.at(index++)->time = time;
    }

    MacroTable table;
    MacroTable* savedTable = nullptr;
    TestProjectSystem system;
    // Records refer to this very object by address, and its display name "Optimization Level" is
    // the text that appears in the builder's note.
    PropertyClass optimization{QStringLiteral("gcc_optimization_level"),
                               PropertyClass::String,
                               QStringLiteral("Code"),
                               QStringLiteral("Code Generation Options"),
                               QStringLiteral("Optimization Level"),
                               QString(),
                               QStringLiteral("None"),
                               0};
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* fileA = nullptr;
    ProjectElement* fileB = nullptr;
    ProjectElement* outer = nullptr;
    ProjectElement* inner = nullptr;
    // Both lists keep growing during a test, so tests clear changes after their preparations to
    // compare only the signals that matter.
    QStringList changes;
    QStringList projectChanges;
    const QDateTime t0 = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
};

TEST_F(ChangeHistoryTest, RemovingTheLastValueDropsAProjectsConfigurationButNotTheSolutions)
{
    system.setPropertyValue(project, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    system.setPropertyValue(solution, &optimization, QStringLiteral("Debug"), QStringLiteral("O1"));
    // Storing the values marked these elements as modified. Clearing the flags first makes the
    // record's "was modified" fields below tell the state before the removal from the state after
    // it.
    project->setModified(false);
    project->configurationChild(QStringLiteral("Debug"))->setModified(false);
    changes.clear();

    system.removePropertyValue(project, &optimization, QStringLiteral("Debug"));
    EXPECT_EQ(project->configurationChild(QStringLiteral("Debug")), nullptr);
    // Looks through the children as well, so the configuration must be gone from the tree and not
    // just from the lookup.
    for (ProjectElement* child : project->childElements())
        EXPECT_NE(child->property(QStringLiteral("Name")), QStringLiteral("Debug"));
    EXPECT_TRUE(project->isModified());
    // Two records come from storing the values and one from the removal, which is the newest and
    // therefore first.
    ASSERT_EQ(system.changeHistory.size(), 3);
    const PropertyChangeRecord* record = system.changeHistory.first();
    EXPECT_EQ(record->element, project);
    EXPECT_EQ(record->property, &optimization);
    EXPECT_EQ(record->configuration, QStringLiteral("Debug"));
    EXPECT_EQ(record->previousValue, QStringLiteral("O2"));
    // The project is modified by now, yet the record says false: the flags are taken before the
    // change is applied, which is what lets a revert restore them.
    EXPECT_FALSE(record->elementWasModified);
    EXPECT_FALSE(record->configurationWasModified);
    EXPECT_TRUE(record->time.isValid());

    system.removePropertyValue(solution, &optimization, QStringLiteral("Debug"));
    ProjectElement* kept = solution->configurationChild(QStringLiteral("Debug"));
    // The solution's Debug stays even with its value gone, unlike the project's Debug above.
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->hasProperty(optimization.name()));
    EXPECT_EQ(changes, QStringList({"P/Debug/gcc_optimization_level", "S/Debug/gcc_optimization_level"}));
}

TEST_F(ChangeHistoryTest, RemovingWhatIsNotThereStillRecordsAndSignals)
{
    system.setPropertyValue(fileB, &optimization, QStringLiteral("Release"), QStringLiteral("O3"));
    system.removePropertyValue(fileA, &optimization, QStringLiteral("Release"));

    // The removal must not create a configuration element as a side effect.
    EXPECT_EQ(fileA->configurationChild(QStringLiteral("Release")), nullptr);
    ASSERT_EQ(system.changeHistory.size(), 2);
    const PropertyChangeRecord* record = system.changeHistory.first();
    EXPECT_EQ(record->element, fileA);
    // A null text, not merely an empty one, stands for a value that was not there.
    EXPECT_TRUE(record->previousValue.isNull());
    // Not the flag of fileB's fresh configuration element.
    EXPECT_FALSE(record->configurationWasModified);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last(), QStringLiteral("a.c/Release/gcc_optimization_level"));
}

TEST_F(ChangeHistoryTest, ClearingWithoutRecordOrSignal)
{
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    // A second property in the same configuration, so that clearing the option does not leave the
    // configuration without values.
    fileA->configurationChild(QStringLiteral("Debug"))->setProperty(QStringLiteral("other"), QStringLiteral("x"));
    changes.clear();
    system.clearPropertyValue(fileA, optimization.name(), QStringLiteral("Debug"));
    // An unknown configuration and a null element are both accepted and change nothing.
    system.clearPropertyValue(fileA, optimization.name(), QStringLiteral("Missing"));
    system.clearPropertyValue(nullptr, optimization.name(), QStringLiteral("Debug"));

    // Another value keeps the configuration element.
    ProjectElement* debug = fileA->configurationChild(QStringLiteral("Debug"));
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->hasProperty(optimization.name()));
    EXPECT_TRUE(debug->isModified());
    // The one record is from storing O2 at the start; the three clear calls added none.
    EXPECT_EQ(system.changeHistory.size(), 1);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ChangeHistoryTest, StoringTheSameValueTwiceMakesTwoRecords)
{
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    EXPECT_EQ(system.changeHistory.size(), 2);
    EXPECT_EQ(changes.size(), 2);
    // The older record, at the end, saw no value before it; the newer one saw the O2 stored by the
    // first call. Equal values are not merged.
    EXPECT_TRUE(system.changeHistory.last()->previousValue.isNull());
    EXPECT_EQ(system.changeHistory.first()->previousValue, QStringLiteral("O2"));
}

TEST_F(ChangeHistoryTest, RevertUndoesNewestFirstAndRestoresFlags)
{
    const QString release = QStringLiteral("Release");
    // O1 is put in place without a record, so it is the state the revert must come back to.
    configuration(fileA, "Release")->setProperty(optimization.name(), QStringLiteral("O1"));
    fileA->setModified(false);
    fileA->configurationChild(release)->setModified(false);
    fileB->setModified(false);

    system.setPropertyValue(fileA, &optimization, release, QStringLiteral("O3")); // over O1
    system.setPropertyValue(fileB, &optimization, release, QStringLiteral("Os")); // new value
    system.removePropertyValue(fileA, &optimization, release);                    // removes O3
    system.setPropertyValue(project, system.builtin.build_quietly, release, QStringLiteral("Yes"));
    // Gives build_quietly t0+3, the removal t0+2, b.c's value t0+1 and a.c's O3 exactly t0.
    dateNewest({t0.addSecs(3), t0.addSecs(2), t0.addSecs(1), t0});
    changes.clear();

    // One second later than the newest record, so nothing is undone and no signal is sent.
    system.revertChangesSince(t0.addSecs(4));
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(system.changeHistory.size(), 4);

    // Records at exactly the time are undone too.
    system.revertChangesSince(t0);
    EXPECT_TRUE(system.changeHistory.isEmpty());
    // Each undo signals once but adds no record. In order, build_quietly goes away, a.c gets O3
    // back, b.c loses Os, and a.c gets O1 back. Undoing oldest first would end with O3 in a.c
    // instead.
    EXPECT_EQ(changes, QStringList({"P/Release/build_quietly", "a.c/Release/gcc_optimization_level",
                                    "b.c/Release/gcc_optimization_level", "a.c/Release/gcc_optimization_level"}));
    EXPECT_EQ(own(fileA, "Release", optimization.name()), QStringLiteral("O1"));
    // The oldest a.c record is undone last and it was made while both flags were clear, so its
    // flags are the ones that remain.
    EXPECT_FALSE(fileA->isModified());
    EXPECT_FALSE(fileA->configurationChild(release)->isModified());
    // A value that did not exist is removed, not stored as an empty text.
    EXPECT_EQ(fileB->configurationChild(release), nullptr);
    EXPECT_FALSE(fileB->isModified());
    EXPECT_EQ(system.ownPropertyValue(project, system.builtin.build_quietly, release), QString());
}

TEST_F(ChangeHistoryTest, RevertStopsAtOlderRecords)
{
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Debug"), QStringLiteral("O1"));
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    // O2 is dated t0+10 and O1 is dated t0.
    dateNewest({t0.addSecs(10), t0});
    changes.clear();

    // The bound is inclusive: a record at t0+10 counts for t0+10 but not for t0+11.
    EXPECT_TRUE(system.hasChangesSince(t0.addSecs(10)));
    EXPECT_FALSE(system.hasChangesSince(t0.addSecs(11)));
    // Only O2 at t0+10 falls within the range. Undoing it brings back its previous value O1, and
    // the record at t0 stays.
    system.revertChangesSince(t0.addSecs(5));
    EXPECT_EQ(system.changeHistory.size(), 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(own(fileA, "Debug", optimization.name()), QStringLiteral("O1"));
    EXPECT_FALSE(system.hasChangesSince(t0.addSecs(5)));
    EXPECT_TRUE(system.hasChangesSince(t0));

    system.clearChangeHistory();
    // With an empty history even an invalid time gets the answer no.
    EXPECT_FALSE(system.hasChangesSince(QDateTime()));
    EXPECT_FALSE(system.hasChangesSince(t0));
}

// Which changes make an option count as changed since t0 for an element and a
// configuration.
TEST_F(ChangeHistoryTest, UnchangedSinceFollowsElementsAndConfigurations)
{
    // With no records at all, every option counts as unchanged.
    EXPECT_TRUE(system.unchangedSince(fileA, &optimization, QStringLiteral("Debug"), t0));

    struct Case {
        const char* what;
        ProjectElement* changed;
        const char* changedConfiguration;
        int secondsAfter;
        ProjectElement* asked;
        const char* askedConfiguration;
        bool unchanged;
    };
    // A change reaches downwards from an element to its descendants, and from Common to Debug and
    // Release, but not to siblings, parents or unrelated configurations. The time bound is strict
    // here: a record at exactly t0 leaves the option unchanged, whereas hasChangesSince and
    // revertChangesSince include it. In the first row P's Common changes at t0+1, so a.c in Debug
    // has changed.
    const Case cases[] = {
        {"project Common, its file, Debug", project, "Common", 1, fileA, "Debug", false},
        {"project Common, its file, Release", project, "Common", 1, fileB, "Release", false},
        {"project Common, nested folder, Debug", project, "Common", 1, inner, "Debug", false},
        {"solution Debug, a file", solution, "Debug", 1, fileB, "Debug", false},
        {"one file, its sibling", fileA, "Common", 1, fileB, "Debug", true},
        {"a file, its project", fileA, "Common", 1, project, "Debug", true},
        {"Release, Debug", project, "Release", 1, fileA, "Debug", true},
        {"exactly at the time", project, "Common", 0, fileA, "Debug", true},
        {"before the time", project, "Common", -1, fileA, "Debug", true},
        {"same configuration", fileA, "Debug", 1, fileA, "Debug", false},
    };
    for (const Case& c : cases) {
        // Leaves each row with a single record, the one made next, so earlier rows cannot affect
        // the answer.
        system.clearChangeHistory();
        system.setPropertyValue(c.changed, &optimization, QString::fromLatin1(c.changedConfiguration),
                                QStringLiteral("O2"));
        dateNewest({t0.addSecs(c.secondsAfter)});
        EXPECT_EQ(system.unchangedSince(c.asked, &optimization, QString::fromLatin1(c.askedConfiguration), t0),
                  c.unchanged)
            << c.what;
        // Another option never matters.
        EXPECT_TRUE(
            system.unchangedSince(c.asked, system.builtin.build_quietly, QString::fromLatin1(c.askedConfiguration), t0))
            << c.what;
    }
}

TEST_F(ChangeHistoryTest, UnchangedSinceHonoursInheritedConfigurations)
{
    system.setPropertyValue(project, &optimization, QStringLiteral("Release"), QStringLiteral("O2"));
    dateNewest({t0.addSecs(1)});
    // Debug does not inherit from Release yet, so the change in Release does not concern it.
    EXPECT_TRUE(system.unchangedSince(fileA, &optimization, QStringLiteral("Debug"), t0));
    inherit("Debug", "Release");
    // The same record now counts, because only the inheritance between the configurations has
    // changed.
    EXPECT_FALSE(system.unchangedSince(fileA, &optimization, QStringLiteral("Debug"), t0));

    // A cycle of inheritance is looked at one level deep and ends.
    inherit("Release", "Debug");
    EXPECT_FALSE(system.unchangedSince(fileA, &optimization, QStringLiteral("Debug"), t0));
    system.clearChangeHistory();
    // Now the other direction of the cycle: the only record is in Debug and the question is about
    // Release.
    system.setPropertyValue(project, &optimization, QStringLiteral("Debug"), QStringLiteral("O1"));
    dateNewest({t0.addSecs(1)});
    EXPECT_FALSE(system.unchangedSince(fileA, &optimization, QStringLiteral("Release"), t0));
    // Takes away the project's own O2 in Release, which would otherwise be found first. The lookup
    // for a.c then has to go through Debug and finds O1.
    system.clearPropertyValue(project, optimization.name(), QStringLiteral("Release"));
    EXPECT_EQ(system.inheritedPropertyValue(fileA, &optimization, QStringLiteral("Release")), QStringLiteral("O1"));
}

TEST_F(ChangeHistoryTest, UnchangedSinceWithoutAnElementLooksAtTheOptionOnly)
{
    EXPECT_TRUE(system.unchangedSince(nullptr, &optimization, QStringLiteral("Debug"), t0));
    // Stored for Release on a.c, while the question names Debug and no element: with a null
    // element neither the place nor the configuration of a change matters.
    system.setPropertyValue(fileA, &optimization, QStringLiteral("Release"), QStringLiteral("O2"));
    dateNewest({t0});
    EXPECT_TRUE(system.unchangedSince(nullptr, &optimization, QStringLiteral("Debug"), t0));
    // Dates the same record again, one millisecond past the strict bound, which is enough to count
    // as changed.
    dateNewest({t0.addMSecs(1)});
    EXPECT_FALSE(system.unchangedSince(nullptr, &optimization, QStringLiteral("Debug"), t0));
    EXPECT_TRUE(system.unchangedSince(nullptr, system.builtin.build_quietly, QStringLiteral("Debug"), t0));
}

TEST_F(ChangeHistoryTest, HasPropertyChangedReportsUnlessQuiet)
{
    HistoryRecordingBuilder builder;
    // Despite the method's name, true means that nothing has changed and false that something has.
    // The flag before the last silences the report; the last one asks for the file named by the
    // value to be checked too.
    EXPECT_TRUE(system.hasPropertyChanged(fileA, &optimization, QStringLiteral("Debug"), t0, &builder, false, false));
    EXPECT_TRUE(builder.notes.isEmpty());

    system.setPropertyValue(project, &optimization, QStringLiteral("Common"), QStringLiteral("O2"));
    dateNewest({t0.addSecs(1)});
    // Being quiet suppresses only the note; the result is still false.
    EXPECT_FALSE(system.hasPropertyChanged(fileA, &optimization, QStringLiteral("Debug"), t0, &builder, true, true));
    EXPECT_TRUE(builder.notes.isEmpty());
    EXPECT_FALSE(system.hasPropertyChanged(fileA, &optimization, QStringLiteral("Debug"), t0, &builder, false, false));
    EXPECT_EQ(builder.notes, QStringList{QStringLiteral("Optimization Level property has changed.")});
    // A null builder is allowed even when there is something to report.
    EXPECT_FALSE(system.hasPropertyChanged(fileA, &optimization, QStringLiteral("Debug"), t0, nullptr, false, false));
}

TEST_F(ChangeHistoryTest, HasPropertyChangedChecksTheNamedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.path() + QStringLiteral("/link.ld");
    QFile out(script);
    // The file only has to exist, so it stays empty.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();
    // Read back from the file rather than from the clock, so the comparisons below are exact
    // whatever resolution the file system stores.
    const QDateTime modified = QFileInfo(script).lastModified();
    PropertyClass linkerScript(QStringLiteral("linker_script"), PropertyClass::FileName, QStringLiteral("Code"),
                               QString(), QStringLiteral("Linker Script"), QString(), QString(), 0);
    // Resolves $(Scripts) in the values below, because SetUp made this table the global one.
    table.systemMacros.insert(QStringLiteral("Scripts"), dir.path());
    // Both values bypass the history, so a false result below can come only from the file's time.
    // They are stored in Common and found when asking for Debug.
    configuration(fileB, "Common")->setProperty(linkerScript.name(), QStringLiteral("$(Scripts)/link.ld"));
    configuration(fileA, "Common")->setProperty(linkerScript.name(), QStringLiteral("$(Scripts)/missing.ld"));

    HistoryRecordingBuilder builder;
    const QString debug = QStringLiteral("Debug");
    // A file time equal to the check time is not newer, so the result is unchanged.
    EXPECT_TRUE(system.hasPropertyChanged(fileB, &linkerScript, debug, modified, &builder, false, true));
    // The file is five seconds newer than this check time, but the last flag is off, so it is not
    // looked at.
    EXPECT_TRUE(system.hasPropertyChanged(fileB, &linkerScript, debug, modified.addSecs(-5), &builder, false, false));
    EXPECT_TRUE(builder.messages.isEmpty());
    EXPECT_FALSE(system.hasPropertyChanged(fileB, &linkerScript, debug, modified.addSecs(-5), &builder, true, true));
    EXPECT_TRUE(builder.messages.isEmpty());
    EXPECT_FALSE(system.hasPropertyChanged(fileB, &linkerScript, debug, modified.addSecs(-5), &builder, false, true));
    // The message carries the expanded path, not the macro text stored as the value.
    EXPECT_EQ(builder.messages, QStringList{script + QStringLiteral(" has been modified.")});
    // A file that does not exist has no time to be newer than the check.
    EXPECT_TRUE(system.hasPropertyChanged(fileA, &linkerScript, debug, modified.addSecs(-5), &builder, false, true));
    // The option itself was not changed, so the file check must not produce a note about it.
    EXPECT_TRUE(builder.notes.isEmpty());
}

TEST_F(ChangeHistoryTest, ResetChangeTrackingClearsFlagsAndHistory)
{
    system.setPropertyValue(inner, &optimization, QStringLiteral("Debug"), QStringLiteral("O2"));
    // Makes sure there is a flag to clear, as the test would otherwise prove nothing. G is the
    // deepest folder, so the reset has to reach through the whole tree.
    ASSERT_TRUE(inner->isModified());
    system.resetChangeTracking();
    EXPECT_TRUE(system.changeHistory.isEmpty());
    // The type is spelled out because the lambda calls itself by name, which a variable declared
    // with auto does not allow.
    std::function<void(ProjectElement*)> expectClean = [&](ProjectElement* element) {
        EXPECT_FALSE(element->isModified()) << ProjectElement::name(element).toStdString();
        for (ProjectElement* child : element->childElements())
            expectClean(child);
    };
    expectClean(solution);
    EXPECT_EQ(system.projectNames, QStringList{QStringLiteral("P")});
}

TEST_F(ChangeHistoryTest, ANewProjectDirectoryAnnouncesFoldersInnermostFirst)
{
    ProjectDirectoryProjectPropertyValue value(system.builtin.project_directory, QStringLiteral("Common"), project);
    value.setValue(QStringLiteral("/work/q"));
    // G lies in F and F in P, so the project comes last. The files a.c and b.c are not announced,
    // and the property itself is signalled just once.
    EXPECT_EQ(projectChanges, QStringList({"G", "F", "P"}));
    EXPECT_EQ(changes, QStringList{QStringLiteral("P/Common/project_directory")});
}

TEST(ProjectSystemSignals, MetaObjectNamesTheFiveSignalsInOrder)
{
    const QMetaObject& meta = ProjectSystem::staticMetaObject;
    EXPECT_STREQ(meta.className(), "ProjectSystem");
    QStringList signatures;
    // Starting at methodOffset() skips what is inherited from QObject. Since the whole list is
    // compared, adding a slot or invokable method to the class, or reordering the signals, fails
    // the test as well.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        signatures.append(QString::fromLatin1(meta.method(i).methodSignature()));
    // Qt normalizes signatures, so a parameter taken as const QString& shows as QString, while the
    // const of a pointed-to type stays.
    EXPECT_EQ(signatures, QStringList({"solutionLoaded()", "fileSaved(Path)", "configurationsChanged(ProjectElement*)",
                                       "projectChanged(ProjectElement*)",
                                       "propertyChanged(ProjectElement*,QString,const PropertyClass*)"}));
    // Equal numbers mean that the class declares no Qt properties of its own.
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

} // namespace
