// The debugger's disassembly view on a program stopped on qemu, with
// gdb-multiarch on a second qemu as the reference for the listing, run to
// cursor and set next statement.

#include "tests/windows/debug/memory/QemuMemoryFixture.h"

#include "windows/debug/disassembly/DisassemblyCodeEdit.h"
#include "windows/debug/disassembly/DisassemblyWindow.h"

#include <QRegularExpression>

namespace {

struct GdbInstruction {
    quint32 address;
    QString text;
};

// The comparable form of an instruction text: no comment, no symbol in
// angle brackets, single blanks.
QString comparable(QString text)
{
    const int comment = text.indexOf(QRegularExpression(QStringLiteral("[;@]")));
    if (comment >= 0)
        text.truncate(comment);
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return text.simplified();
}

// The mnemonic without its width suffix.
QString mnemonic(const QString& text)
{
    QString word = text.section(QLatin1Char(' '), 0, 0);
    if (word.endsWith(QLatin1String(".n")) || word.endsWith(QLatin1String(".w")))
        word.chop(2);
    // The condition codes' two spellings.
    if (word.endsWith(QLatin1String("lo")))
        word = word.left(word.size() - 2) + QStringLiteral("cc");
    else if (word.endsWith(QLatin1String("hs")))
        word = word.left(word.size() - 2) + QStringLiteral("cs");
    return word;
}

// The operands in one spelling: immediates in decimal, no "#0" offset, a
// branch target without "#".
QString operands(const QString& text)
{
    QString rest = text.section(QLatin1Char(' '), 1);
    static const QRegularExpression hexImmediate(QStringLiteral("#(-?)0x([0-9a-fA-F]+)"));
    for (auto match = hexImmediate.match(rest); match.hasMatch(); match = hexImmediate.match(rest))
        rest.replace(match.capturedStart(), match.capturedLength(),
                     QLatin1Char('#') + match.captured(1) +
                         QString::number(match.captured(2).toULongLong(nullptr, 16)));
    rest.replace(QStringLiteral(", #0]"), QStringLiteral("]"));
    const QString word = mnemonic(text);
    const bool branch = word == QLatin1String("b") || word == QLatin1String("bl") || word == QLatin1String("blx") ||
                        word.startsWith(QLatin1String("cb")) ||
                        (word.size() == 3 && word.startsWith(QLatin1Char('b')) && word != QLatin1String("bic") &&
                         word != QLatin1String("bfi") && word != QLatin1String("bfc"));
    if (branch) {
        static const QRegularExpression target(QStringLiteral("#(\\d+)$"));
        const auto match = target.match(rest);
        if (match.hasMatch())
            rest.replace(match.capturedStart(), match.capturedLength(),
                         QStringLiteral("0x") + QString::number(match.captured(1).toULongLong(), 16));
    }
    return rest.simplified();
}

// gdb's "disassemble /r" lines: "   0x00000128 <+0>:\t80 b5\tpush\t{r7, lr}".
std::vector<GdbInstruction> gdbListing(const std::string& text)
{
    std::vector<GdbInstruction> listing;
    static const QRegularExpression line(QStringLiteral("^(?:=>)?\\s+0x([0-9a-f]+) <\\+\\d+>:\\t[0-9a-f ]+\\t(.*)$"));
    for (const QString& row : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        const auto m = line.match(row);
        if (m.hasMatch())
            listing.push_back({m.captured(1).toUInt(nullptr, 16), comparable(m.captured(2))});
    }
    return listing;
}

class DisassemblyQemuTest : public memoryqemu::QemuMemoryFixture {
protected:
    void SetUp() override
    {
        QemuMemoryFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window->setState(RezovoWindow::Stopped);
        disassembly = new DisassemblyWindow(QStringLiteral("Disassembly"), QIcon(), QStringLiteral("Disassembly"),
                                            window.get(), "Disassembly", 0);
        disassembly->resize(600, 400);
        disassembly->show();
        view = disassembly->disassemblyCodeEdit();
    }
    quint32 pc()
    {
        ExpressionValue value;
        session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("$pc"), value);
        return quint32(value.rawBits());
    }
    // The view's line of the address, from 0.
    int lineOf(quint32 address)
    {
        for (int line = 0; line < view->lineCount(); ++line)
            if (view->lineAddress(line) == address)
                return line;
        return -1;
    }

    DisassemblyWindow* disassembly = nullptr;
    DisassemblyCodeEdit* view = nullptr;
};

} // namespace

TEST_F(DisassemblyQemuTest, ListingOfMainEqualsGdbsAndRunToCursorStopsThere)
{
    qemusession::Reference reference(memoryqemu::memoryProgram());
    const auto gdb = reference.run({qemusession::Reference::mark("main"), "disassemble /r main"});
    const std::vector<GdbInstruction> main = gdbListing(gdb.count("main") ? gdb.at("main") : std::string());
    ASSERT_GT(main.size(), 8u);

    view->locateAddress(addressOf("main"), false);
    const QStringList lines = view->textLines();
    // The code of main, up to its literal pool (which gdb decodes as
    // instructions): the same instruction starts, mnemonics and operands as
    // gdb's, in one spelling of numbers.
    int compared = 0;
    for (const GdbInstruction& instruction : main) {
        const int line = lineOf(instruction.address);
        ASSERT_GE(line, 0) << std::hex << instruction.address;
        const QString text = comparable(lines.at(line));
        if (text.startsWith(QLatin1Char('.')))
            break;
        EXPECT_EQ(mnemonic(text), mnemonic(instruction.text)) << std::hex << instruction.address;
        EXPECT_EQ(operands(text).toStdString(), operands(instruction.text).toStdString())
            << std::hex << instruction.address << ": " << text.toStdString() << " against "
            << instruction.text.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 8);
    for (int line = 0; line < lines.size(); ++line) {
        if (!lines.at(line).startsWith(QLatin1String("    "))) {
            EXPECT_EQ(view->lineAddress(line), 0xFFFFFFFFu) << lines.at(line).toStdString();
        }
    }

    // The instruction after the call of stop_here: run to cursor from the
    // stop in stop_here ends there, as gdb's temporary breakpoint does.
    quint32 after = 0;
    for (size_t i = 0; i + 1 < main.size() && !after; ++i)
        if (mnemonic(main[i].text) == QLatin1String("bl"))
            after = main[i + 1].address;
    ASSERT_NE(after, 0u);
    view->gotoLine(lineOf(after) + 1, 1);
    ASSERT_EQ(view->lineAddress(view->caretLine() - 1), after);
    ASSERT_TRUE(view->runToCursor());
    session->debugger->go();
    ASSERT_TRUE(session->waitForStop());
    EXPECT_EQ(pc(), after);
    const auto second = reference.run({"break stop_here", "continue", "tbreak *" + std::to_string(after), "continue",
                                       qemusession::Reference::mark("pc"), "p/x $pc"});
    ASSERT_TRUE(second.count("pc"));
    EXPECT_NE(second.at("pc").find(QString::number(after, 16).toStdString()), std::string::npos) << second.at("pc");

    // Set next statement moves the program counter to the caret's line.
    const quint32 target = main.at(2).address;
    view->gotoLine(lineOf(target) + 1, 1);
    ASSERT_TRUE(view->setNextStatement());
    EXPECT_EQ(pc(), target);
}
