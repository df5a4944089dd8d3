// The go-to-symbol popup over a source browser of the test: which rows
// match, how overloads show, the wait for the index and the jump.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "app/services/Services.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "project/model/ProjectSystem.h"
#include "windows/projectdialogs/GotoSymbolDialog.h"
#include "windows/projectdialogs/SymbolMatcher.h"

#include <QApplication>
#include <QTimerEvent>

namespace {

// Checks the go-to-symbol matching and its popup against a fake source browser that returns a
// chosen symbol list and index state and records jumps. The matcher is tested on its own with
// plain lists. For the popup, the fixture registers the fake as the utility service, and timer
// events are sent by hand, so moving from no project to an indexed one needs no real waiting.
class FakeSourceBrowser : public UtilityService {
public:
    QList<SBSymbol> sourceBrowserSymbols() const override
    {
        // Counted in a const method, hence the mutable field. The count shows how often the popup
        // asks for the list.
        ++fetches;
        return symbols;
    }
    int sourceBrowserIndexState() const override { return state; }
    void sourceBrowserGoToCursor(const SBLocation& location, const QString& text) override
    {
        // A jump is kept as one string, such as "/src/main.c:20:4 Definition", so a single
        // comparison covers place and text.
        went << QString("%1:%2:%3 %4").arg(location.file).arg(location.line).arg(location.column).arg(text);
    }

    QList<SBSymbol> symbols;
    int state = 0;
    mutable int fetches = 0;
    QStringList went;
};

// Only the text and the line differ between symbols; file and column are fixed.
SBSymbol symbol(const QString& text, int line)
{
    SBSymbol s;
    s.text = text;
    s.definition.file = "/src/main.c";
    s.definition.line = line;
    s.definition.column = 4;
    return s;
}

// Writes a candidate as text@start+length, so "Adder@2+3" is a match of three characters from
// index 2.
QStringList texts(const QVector<SymbolCandidate>& candidates)
{
    QStringList list;
    for (const SymbolCandidate& c : candidates)
        list << QString("%1@%2+%3").arg(c.text).arg(c.matchStart).arg(c.matchLength);
    return list;
}

TEST(SymbolMatcher, NamesMatchAndOverloadsKeepTheirParameters)
{
    const QList<SBSymbol> symbols{symbol("main(void)", 1), symbol("add(int, int)", 2), symbol("add(float, float)", 3),
                                  symbol("Adder", 4), symbol("x(add)", 5)};
    // Only the name before the parenthesis is searched, without regard to case, so "void" and "("
    // find nothing and "add" does not find x(add). Parameters are shown only where a name occurs
    // more than once: both add rows keep them, while main and x lose theirs. An empty pattern
    // finds every symbol with a match of length 0.
    const struct {
        const char* pattern;
        QStringList found;
    } cases[] = {
        {"add", {"add(int, int)@0+3", "add(float, float)@0+3", "Adder@0+3"}},
        {"ADD", {"add(int, int)@0+3", "add(float, float)@0+3", "Adder@0+3"}},
        {"der", {"Adder@2+3"}},
        {"ain", {"main@1+3"}},
        {"(", {}},
        {"void", {}},
        {"", {"main@0+0", "add(int, int)@0+0", "add(float, float)@0+0", "Adder@0+0", "x@0+0"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(matchSymbols(symbols, c.pattern)), c.found) << c.pattern;
}

class GotoSymbolTest : public ExplorerTest {
protected:
    // The old service is remembered before the fake replaces it. The destructor puts it back while
    // the browser member still exists, so no pointer to a dead object stays registered.
    GotoSymbolTest() : saved(services().utilities()) { services().setUtilities(&browser); }
    ~GotoSymbolTest() override
    {
        services().setUtilities(saved);
        system->closeSolution();
    }

    // Hands the popup its own timer event, which runs one waiting step at once.
    void tick(GotoSymbolDialog& popup)
    {
        QTimerEvent event(popup.timerId());
        QApplication::sendEvent(&popup, &event);
    }

    UtilityService* saved;
    FakeSourceBrowser browser;
};

TEST_F(GotoSymbolTest, WaitsForASolutionAndTheIndexThenFillsOnce)
{
    browser.symbols = {symbol("main(void)", 9), symbol("add(int, int)", 20)};
    GotoSymbolDialog popup(QString(), nullptr, "goto", 0);
    EXPECT_EQ(popup.noMatchText(), "No project loaded");
    EXPECT_NE(popup.timerId(), 0);
    system->createSolution("S", dir.path());
    tick(popup);
    EXPECT_EQ(popup.noMatchText(), "Not indexed");
    browser.state = 2;
    // Taken just before the tick, so the check below shows that filling the list costs exactly one
    // fetch.
    const int before = browser.fetches;
    tick(popup);
    EXPECT_EQ(popup.noMatchText(), "No matches");
    // Once the list is filled the timer is gone, so the popup stops asking for the index state.
    EXPECT_EQ(popup.timerId(), 0);
    EXPECT_EQ(browser.fetches, before + 1);
    ASSERT_EQ(popup.listBox()->count(), 2u);

    popup.itemClicked(popup.listBox()->item(1));
    EXPECT_EQ(browser.went, QStringList{"/src/main.c:20:4 Definition"});
}

TEST_F(GotoSymbolTest, StatusFollowsOnTheBadgeUntilAnotherTextIsPutThere)
{
    GotoSymbolDialog popup(QString(), nullptr, "goto", 0);
    RezovoLineEdit* edit = popup.lineEdit();
    EXPECT_EQ(edit->badgeText(), "No project loaded");
    popup.setStatus("Not indexed");
    EXPECT_EQ(edit->badgeText(), "Not indexed");
    EXPECT_EQ(popup.noMatchText(), "Not indexed");
    // The badge now differs from the last status, so the next setStatus must leave it alone.
    edit->setBadgeText("3 of 9");
    popup.setStatus("No matches");
    EXPECT_EQ(edit->badgeText(), "3 of 9");
    // Puts the badge level with the current status again, and from then on a new status replaces
    // it.
    edit->setBadgeText("No matches");
    popup.setStatus("No matches");
    popup.setStatus("Not indexed");
    EXPECT_EQ(edit->badgeText(), "Not indexed");
}

TEST_F(GotoSymbolTest, ReadyIndexStartsWithoutTimer)
{
    system->createSolution("S", dir.path());
    // Solution and index are ready before the popup is built, so the constructor itself fills the
    // list and needs no timer.
    browser.state = 2;
    browser.symbols = {symbol("main(void)", 9)};
    GotoSymbolDialog popup(QString(), nullptr, "goto", 0);
    EXPECT_EQ(popup.timerId(), 0);
    EXPECT_EQ(popup.listBox()->count(), 1u);
}

} // namespace
