#include "LoadFileDisassemblyCodeEdit.h"

#include "windows/debug/DisplayWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/BusyCursor.h"
#include "base/HException.h"
#include "debugger/ArmDisassembler.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/LoadFile.h"
#include "objfile/LoadFileFactory.h"
#include "target/ProjectLoadFileList.h"

#include <QPointer>

#include <algorithm>

namespace {

// The load files of the views' own: no dialogs, the standard formats.
class ViewLoadFileList : public ProjectLoadFileList {
public:
    bool askLoadAddress(uint32_t* address) override
    {
        (void)address;
        return false;
    }
    LoadFileFactory* loadFileFactory() override { return &m_factory; }

private:
    LoadFileFactory m_factory;
};

QList<QPointer<LoadFileDisassemblyCodeEdit>>& openViews()
{
    static QList<QPointer<LoadFileDisassemblyCodeEdit>> views;
    return views;
}

QString byteText(const uint8_t* bytes, uint32_t length)
{
    if (length == 4)
        return QString::asprintf("%04x %04x", bytes[0] | bytes[1] << 8, bytes[2] | bytes[3] << 8);
    uint32_t value = 0;
    for (uint32_t i = length; i-- > 0;)
        value = value << 8 | bytes[i];
    return QString::asprintf("%0*x", int(2 * length), value);
}

void disassembleSection(ArmDisassembler& disassembler, const LoadFileSectionInterface& section, QStringList& lines,
                        DisassemblyLineMap& map)
{
    const uint8_t* data = section.data(false);
    if (!data)
        return;
    const uint64_t start = section.address();
    const uint64_t end = section.end();
    ArmDisassembler::Instruction instruction;
    for (uint64_t at = start; at < end;) {
        const uint8_t* bytes = data + (at - start);
        const size_t available = size_t(end - at);
        if (!disassembler.decode(bytes, available, uint32_t(at), ArmDisassembler::Mode::Thumb, instruction) &&
            !disassembler.decode(bytes, std::min<size_t>(available, 2), uint32_t(at), ArmDisassembler::Mode::Data,
                                 instruction))
            break;
        lines.append(QString::asprintf("%8x:\t", uint32_t(at)) + byteText(bytes, instruction.length) +
                     QLatin1Char('\t') + instruction.text);
        map.add(uint32_t(lines.size()), uint32_t(at), instruction.length);
        at += std::max<uint32_t>(1, instruction.length);
    }
}

} // namespace

LoadFileDisassemblyCodeEdit::LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path)
    : DisassemblyCodeEdit2(parent, path, nullptr, 0x100000)
{
    openViews().append(this);
}

LoadFileDisassemblyCodeEdit::~LoadFileDisassemblyCodeEdit()
{
    openViews().removeAll(this);
}

LoadFileDisassemblyCodeEdit* LoadFileDisassemblyCodeEdit::open(const Path& path)
{
    for (const QPointer<LoadFileDisassemblyCodeEdit>& view : qAsConst(openViews()))
        if (view && !view->isClosing() && view->path() == path)
            return view;
    RezovoWindow* window = DisplayWindow::mainWindow();
    auto* view = new LoadFileDisassemblyCodeEdit(window, path);
    bool built = false;
    {
        BusyCursor busy;
        built = view->build(true);
    }
    if (!built) {
        delete view;
        return nullptr;
    }
    view->setTitle(path.fileName());
    if (window)
        window->addEditor(view);
    return view;
}

std::unique_ptr<LoadFileInterface> LoadFileDisassemblyCodeEdit::openLoadFile()
{
    RezovoWindow* window = DisplayWindow::mainWindow();
    ProjectElement* project = window ? window->activeProjectElement() : nullptr;
    const QString configuration = window ? window->buildConfiguration() : QString();
    ViewLoadFileList files;
    const QString format = files.loadFileFormat(path(), project, configuration);
    return files.openProjectLoadFile(project, configuration, path(), format);
}

bool LoadFileDisassemblyCodeEdit::build(bool showErrors)
{
    try {
        std::unique_ptr<LoadFileInterface> file = openLoadFile();
        if (!file)
            throw HException("cannot load " + path().toString().toStdString());
        file->sortSections();
        auto map = std::make_unique<DisassemblyLineMap>();
        QStringList lines;
        ArmDisassembler disassembler;
        for (const auto& section : file->sections().programList()) {
            lines.append(QStringLiteral("section ") + QString::fromLatin1(section->name()));
            disassembleSection(disassembler, *section, lines, *map);
            lines.append(QString());
        }
        map->sort();
        setLineMap(std::move(map));
        setLines(lines);
        return true;
    } catch (const HException& error) {
        if (showErrors)
            showRezovoMessageBox(2, nullptr, QString(), QStringLiteral("Disassembly failure"),
                                 QStringLiteral("Disassembler returned status: ") +
                                     escapeMessageText(QString::fromStdString(error.message)),
                                 1);
        setLineMap(nullptr);
        clear();
        return false;
    }
}

void LoadFileDisassemblyCodeEdit::refresh()
{
    BusyCursor busy;
    build(false);
}
