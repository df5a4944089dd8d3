#pragma once

// EditorColorSchemeOptions: the "Color Schemes" page of the environment
// options dialog. Edits a working copy of the code editor's colour scheme,
// started from a built-in scheme, and writes it to the setting
// "Text Editor/Color Scheme V4" when accepted.

#include "gui/core/ColorScheme.h"
#include "gui/core/ToolkitInterfaces.h"

#include <QMap>
#include <QWidget>

class ColorToolButton;
class QToolButton;
class RezovoComboBoxQt4;

class EditorColorSchemeOptions : public QWidget, public WidgetInitializer, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    // Reads the setting into the working scheme; builds no controls.
    explicit EditorColorSchemeOptions(QWidget* parent = nullptr);
    ~EditorColorSchemeOptions() override;

    // WidgetInitializer: builds the controls.
    void initializeWidget() override;
    // PropertyAcceptorInterface: writes the working scheme into the setting.
    void acceptValue() override;

    const ColorScheme& workingScheme() const { return m_scheme; }

    // The controls of one entry; the style toggles and the background button
    // exist only on syntax rows.
    struct Row {
        ColorToolButton* foreground = nullptr;
        ColorToolButton* background = nullptr;
        QToolButton* bold = nullptr;
        QToolButton* italic = nullptr;
        QToolButton* underline = nullptr;
    };
    const QMap<int, Row>& rows() const { return m_rows; }
    RezovoComboBoxQt4* schemeCombo() const { return m_combo; }

private slots:
    void selectColorScheme(int index);
    void updateScheme();

private:
    void loadRows();

    ColorScheme m_scheme;
    QMap<int, Row> m_rows;
    QWidget* m_rowsWidget = nullptr;
    RezovoComboBoxQt4* m_combo = nullptr;
    bool updating = false;
};
