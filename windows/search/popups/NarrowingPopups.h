#pragma once

// The narrowing popups of the code editor and the main window: the
// functions or include files of the editor's document
// (CodeEditFindMethodDialog, over a MethodMatcher) and the build
// configurations of the active project (ConfigurationSelector).

#include "gui/widgets/ChoiceNarrowingWidget.h"

#include <QPointer>

class CodeEdit;
class MethodMatcher;

class CodeEditFindMethodDialog : public ChoiceNarrowingWidget {
    Q_OBJECT
public:
    CodeEditFindMethodDialog(bool functions, CodeEdit* editor, QWidget* parent = nullptr, const char* name = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    ~CodeEditFindMethodDialog() override;

    // Tab and Backtab: the editor shows the row's place, the popup stays.
    void syncItem(int index) override;
    // Goes to the chosen function or opens the chosen include file.
    void itemClicked(Q3ListBoxItem* item) override;

    static constexpr int retryMs = 50;

private:
    CodeEditFindMethodDialog(MethodMatcher* matcher, CodeEdit* editor, QWidget* parent, const char* name,
                             Qt::WindowFlags flags);
    void fill();
    void openInclude(const QString& text);

    QPointer<CodeEdit> m_editor;
    // Owned by the base.
    MethodMatcher* m_matcher;
};

class ConfigurationSelector : public ChoiceNarrowingWidget {
    Q_OBJECT
public:
    // Opens with the main window's current configuration selected.
    explicit ConfigurationSelector(QWidget* parent = nullptr, const char* name = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~ConfigurationSelector() override;

    void itemClicked(Q3ListBoxItem* item) override;
};
