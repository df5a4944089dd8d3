#pragma once

// HTMLPreviewPane: shows the HTML text of one code editor as a rendered page
// and renders it again 500 ms after the user stops editing.

#include "qtx/q3/Q3Frame.h"

#include <QPointer>

class CodeEdit;
class HelpView;
class PreviewNetworkAccessManager;
class QTimer;

class HTMLPreviewPane : public Q3Frame {
    Q_OBJECT
public:
    HTMLPreviewPane(QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~HTMLPreviewPane() override;

    // Follows an editor of an "htm" or "html" file; null or a hidden pane
    // follows none. Editors of other files leave the followed one in place.
    void setCodeEdit(CodeEdit* editor);

    CodeEdit* followedEditor() const { return m_editor; }
    HelpView* htmlView() const { return m_view; }
    QTimer* updateTimer() const { return m_timer; }

public slots:
    void editingFinished();

private slots:
    void delayedUpdateHtml();

private:
    HelpView* m_view = nullptr;
    PreviewNetworkAccessManager* m_guard = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<CodeEdit> m_editor;
};
