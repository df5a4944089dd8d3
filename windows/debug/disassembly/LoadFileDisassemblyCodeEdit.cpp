/*
 * Reuses an open view of a load file or makes a new one, which open() fills through build() before
 * handing it to the main window. build() takes the file from openLoadFile(), gathers the text and
 * the line map in locals and gives both to the view at the end, so a failure midway leaves no half
 * listing. refresh() takes the same path without boxes. The main window may be absent or unable to
 * disassemble, and the steps that use it allow for both.
 */
#include "LoadFileDisassemblyCodeEdit.h"

#include "windows/debug/DisplayWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/BusyCursor.h"
#include "base/HException.h"
#include "debugger/ArmDisassembler.h"
#include "debugger/FileDisassemblyHosts.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/LoadFile.h"
#include "objfile/LoadFileFactory.h"
#include "target/ProjectLoadFileList.h"

#include <QPointer>

#include <algorithm>

namespace {

// The load files of the views: no dialogs; the main window's factory when
// it has one, else the standard formats.
class ViewLoadFileList : public ProjectLoadFileList {
public:
    explicit ViewLoadFileList(LoadFileFactory* factory) : m_factory(factory) {}
    bool askLoadAddress(uint32_t* address) override
    {
        (void)address;
        // No address is supplied here: openLoadFile() places an image without addresses itself,
        // from m_loadAddress.
        return false;
    }
    LoadFileFactory* loadFileFactory() override { return m_factory ? m_factory : &m_standard; }

private:
    LoadFileFactory* m_factory;
    LoadFileFactory m_standard;
};

QList<QPointer<LoadFileDisassemblyCodeEdit>>& openViews()
{
    // Made at the first call and shared by all views. A QPointer turns null when its view is
    // destroyed, so open() tests each entry before using it.
    static QList<QPointer<LoadFileDisassemblyCodeEdit>> views;
    return views;
}

LoadFileDisassemblyHost* disassemblyHost()
{
    // Null both without a main window and when that window does not implement the interface;
    // callers treat the two cases alike.
    return dynamic_cast<LoadFileDisassemblyHost*>(DisplayWindow::mainWindow());
}

} // namespace

// Only registers the view. It has no line map and no text until build() succeeds.
LoadFileDisassemblyCodeEdit::LoadFileDisassemblyCodeEdit(QWidget* parent, const Path& path, uint32_t loadAddress)
    : DisassemblyCodeEdit2(parent, path, nullptr, 0x100000), m_loadAddress(loadAddress)
{
    openViews().append(this);
}

LoadFileDisassemblyCodeEdit::~LoadFileDisassemblyCodeEdit()
{
    // The entry still compares equal to this here, because QPointers are cleared later, in the
    // base class destructor.
    openViews().removeAll(this);
}

LoadFileDisassemblyCodeEdit* LoadFileDisassemblyCodeEdit::open(const Path& path, uint32_t loadAddress)
{
    // Views are matched by path alone. One that is closing is passed over, so the file then gets a
    // new view.
    for (const QPointer<LoadFileDisassemblyCodeEdit>& view : qAsConst(openViews()))
        if (view && !view->isClosing() && view->path() == path) {
            if (RezovoWindow* window = DisplayWindow::mainWindow())
                window->focusWindow(view);
            return view;
        }
    RezovoWindow* window = DisplayWindow::mainWindow();
    auto* view = new LoadFileDisassemblyCodeEdit(window, path, loadAddress);
    bool built = false;
    {
        BusyCursor busy;
        built = view->build(true);
    }
    if (!built) {
        // The view has not been given to addEditor() yet, so it is deleted here; its destructor
        // also takes it off the list.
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
    LoadFileDisassemblyHost* host = disassemblyHost();
    ViewLoadFileList files(host ? host->loadFileFactory() : nullptr);
    LoadFileFactory* factory = files.loadFileFactory();
    const char* format = factory->formatForFileName(path().toString().toLocal8Bit().constData());
    std::unique_ptr<LoadFileInterface> file = files.openLoadFile(path(), QString::fromLatin1(format ? format : ""));
    // A file that carries addresses keeps them. The member outlives the file object, so a refresh
    // places the image at the same address again.
    if (file && !file->hasAddresses())
        file->setLoadAddress(m_loadAddress);
    return file;
}

bool LoadFileDisassemblyCodeEdit::build(bool showErrors)
{
    try {
        std::unique_ptr<LoadFileInterface> file = openLoadFile();
        if (!file)
            throw HException("cannot load " + path().toString().toStdString());
        file->sortSections();
        RezovoWindow* window = DisplayWindow::mainWindow();
        ProjectElement* project = window ? window->activeProjectElement() : nullptr;
        const QString configuration = window ? window->buildConfiguration() : QString();
        LoadFileDisassemblyHost* host = disassemblyHost();
        std::unique_ptr<ArmDisassembler> fallback;
        auto map = std::make_unique<DisassemblyLineMap>();
        QStringList lines;
        for (const auto& section : file->sections().programList()) {
            lines.append(QStringLiteral("section ") + QString::fromLatin1(section->name()));
            const uint8_t* bytes = section->data(false);
            // The end is exclusive: a section from 0x8000 to 0x8100 has 0x100 bytes. One without
            // bytes still gets its heading and blank line.
            const uint64_t size = section->end() - section->address();
            if (bytes && size > 0) {
                if (host) {
                    host->disassembleLoadSection(project, configuration, uint32_t(section->address()), uint32_t(size),
                                                 bytes, lines, *map);
                } else {
                    // Made at the first section that needs it, then used for the remaining ones.
                    if (!fallback)
                        fallback = std::make_unique<ArmDisassembler>();
                    fallback->disassembleThumbImage(bytes, uint32_t(size), uint32_t(section->address()), lines, *map);
                }
            }
            lines.append(QString());
        }
        map->sort();
        setLineMap(std::move(map));
        setLines(lines);
        return true;
    } catch (const HException& error) {
        if (showErrors)
            showRezovoMessageBox(3, nullptr, QString(), QStringLiteral("Disassembly failure"),
                                 QStringLiteral("Disassembler returned status: ") +
                                     escapeMessageText(QString::fromStdString(error.message)),
                                 1);
        // Drops the map together with the text, so that no line numbers of the former listing
        // remain.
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
