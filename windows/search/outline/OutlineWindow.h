#pragma once

// OutlineWindow: the tool window that shows the structure of the document in
// the current code editor (XML and HTML, register descriptions, decompiled
// device trees, documentation markup, C and C++ through the code index) and
// keeps the row under the editor's caret selected; its preview view shows
// the HTML of an HTML document, the documentation of a source file or the
// data sheet of a register description.

#include "gui/docking/RezovoDockWindow.h"
#include "qtx/Path.h"

#include <QPointer>

#include <cstdint>

class CodeDocument;
class CodeEdit;
class DatasheetPane;
class Edit;
class HelpView;
class PreviewNetworkAccessManager;
class Q3Action;
class Q3ListViewItem;
class Q3WidgetStack;
class RezovoListView;
class RezovoWindow;
class XMLNode;
class XMLOutlineListViewItem;

class OutlineWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    OutlineWindow(const QString& caption, QWidget* parent, const char* name);
    ~OutlineWindow() override;

    QString defaultDockSite(const QString& perspective) override;

    // Shows the outline of the document; the same document again without
    // force keeps the tree as it is.
    void updateOutline(const Path& path, bool force);
    // Adds rows for the node and its following siblings under parent (the
    // top level when null).
    void buildXMLTree(XMLOutlineListViewItem* parent, const XMLNode* first, bool registerMode, bool flat);

    Path currentDocument() const { return m_document; }
    RezovoListView* tree() const { return m_tree; }
    HelpView* htmlView() const { return m_htmlView; }
    DatasheetPane* datasheetPane() const { return m_datasheet; }
    Q3WidgetStack* pageStack() const { return m_stack; }
    QWidget* previewWidget() const { return m_preview; }
    // Counts the outline requests that emptied the tree; a build that finds
    // it changed after a call into the code index ends without a trace.
    uint64_t generation() const { return m_generation; }

public slots:
    void editingFinished();
    void editorSaved(Edit* editor);
    void codeEditChanged(CodeDocument* editor);

private slots:
    void viewStructureToggled(bool on);
    void viewPreviewToggled(bool on);
    void refresh();
    void syncStructure();
    void doubleClicked(Q3ListViewItem* row);
    void itemPressed(Q3ListViewItem* row, const QPoint& position, int column);

private:
    RezovoWindow* mainWindow() const;
    CodeEdit* documentEditor() const;
    void clearTree();
    void buildDocMarkup();
    void buildXmlDocument(const QString& extension);
    void buildDeviceTree();
    void buildDeviceDescription();
    void buildCodeOutline();

    Q3WidgetStack* m_stack = nullptr;
    RezovoListView* m_tree = nullptr;
    HelpView* m_htmlView = nullptr;
    PreviewNetworkAccessManager* m_htmlGuard = nullptr;
    DatasheetPane* m_datasheet = nullptr;
    QWidget* m_preview = nullptr;
    Path m_document;
    // The main window the outline was made for; it stays when the window is
    // floated.
    QPointer<RezovoWindow> m_window;
    Q3Action* m_structureAction = nullptr;
    Q3Action* m_previewAction = nullptr;
    Q3Action* m_refreshAction = nullptr;
    uint64_t m_generation = 0;
};
