/*
 * Edits a colour scheme through rows of colour and style buttons, one row per scheme entry. The
 * constructor parses the setting into m_scheme and initializeWidget() builds the rows from it.
 * From then on selectColorScheme() replaces m_scheme and loads it into the rows, while a change in
 * a row makes updateScheme() read the rows back. acceptValue() stores m_scheme and never looks at
 * the buttons, so the scheme has to be brought up to date after each edit.
 */
#include "EditorColorSchemeOptions.h"

#include "ColorToolButton.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoComboBoxQt4.h"

#include "images/Pixmaps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null when there are no environment settings; the constructor and acceptValue() therefore test
// m_value before using it.
PropertyValue* colorSchemeSetting()
{
    EnvironmentSettings* settings = environmentSettings();
    return settings ? settings->textEditorColorSchemeV4 : nullptr;
}

ColorToolButton* makeSchemeColorButton(const QColor& color, QWidget* parent)
{
    auto* button = new ColorToolButton(color, parent);
    button->setMinimumWidth(60);
    button->setAutoRaise(true);
    return button;
}

QToolButton* makeSchemeStyleButton(QPixmap* image, bool checked, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setAutoRaise(true);
    if (image)
        button->setIcon(QIcon(*image));
    // The state is set before the caller connects toggled, so building a row does not run
    // updateScheme().
    button->setChecked(checked);
    return button;
}

} // namespace

EditorColorSchemeOptions::EditorColorSchemeOptions(QWidget* parent)
    : QWidget(parent), PropertyAcceptorInterface(colorSchemeSetting())
{
    initialized = false;
    // Without a setting an empty list is parsed, and the outcome of that is the starting scheme.
    m_scheme = parseColorScheme(m_value ? m_value->valueOrDefault(true) : QStringList());
}

EditorColorSchemeOptions::~EditorColorSchemeOptions() = default;

void EditorColorSchemeOptions::initializeWidget()
{
    // m_rowsWidget doubles as the mark that the controls exist. A second pass would add every row
    // again and try to give the page a second layout.
    if (m_rowsWidget)
        return;
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    pageLayout->addWidget(new QLabel(QStringLiteral("Apply standard scheme:"), this));
    m_combo = new RezovoComboBoxQt4(this, "color-scheme-combo:flat");
    const QList<ColorScheme>& schemes = defineColorSchemes();
    // Stays -1, which leaves the combo box without a selection, when no built-in scheme has the
    // name of the working scheme.
    int current = -1;
    for (int i = 0; i < schemes.size(); ++i) {
        // Items are added in the order of defineColorSchemes(), as selectColorScheme() uses the
        // combo index directly as an index into that list.
        m_combo->addItem(schemes.at(i).name);
        if (schemes.at(i).name == m_scheme.name)
            current = i;
    }
    m_combo->setCurrentIndex(current);
    // activated comes only from a choice by the user, so setCurrentIndex() above loads nothing. It
    // also comes when the shown entry is chosen again, which brings back that scheme's own colours
    // after customizing.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &EditorColorSchemeOptions::selectColorScheme);
    pageLayout->addWidget(m_combo);

    pageLayout->addSpacing(10);
    pageLayout->addWidget(new QLabel(QStringLiteral("Customize scheme:"), this));

    m_rowsWidget = new QWidget;
    m_rowsWidget->setObjectName(QStringLiteral("environment-options-button-frame"));
    m_rowsWidget->setBackgroundRole(QPalette::Base);
    m_rowsWidget->setAutoFillBackground(true);
    auto* rowsLayout = new QVBoxLayout(m_rowsWidget);
    rowsLayout->setContentsMargins(10, 10, 10, 10);
    rowsLayout->setSpacing(0);

    // Editor elements first, then the syntax classes.
    QList<int> order;
    // The two loops together cover each index once. With firstElement 3 and entryCount 5, for
    // example, the order would be 3, 4, 0, 1, 2.
    for (int index = ColorScheme::firstElement; index < ColorScheme::entryCount; ++index)
        order.append(index);
    for (int index = 0; index < ColorScheme::firstElement; ++index)
        order.append(index);

    for (int index : order) {
        const ColorSchemeEntry& entry = m_scheme.entries[index];
        auto* rowLayout = new QHBoxLayout;
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(ColorScheme::label(index), m_rowsWidget), 100);
        Row row;
        row.foreground = makeSchemeColorButton(entry.foreground, m_rowsWidget);
        rowLayout->addWidget(row.foreground);
        connect(row.foreground, &ColorToolButton::colorChanged, this, &EditorColorSchemeOptions::updateScheme);
        // Element rows have a foreground only. Their other pointers stay null, and loadRows() and
        // updateScheme() test background alone to skip all four, so the four must be created
        // together.
        if (ColorScheme::isElement(index)) {
            rowLayout->setSpacing(0);
        } else {
            rowLayout->setSpacing(4);
            row.background = makeSchemeColorButton(entry.background, m_rowsWidget);
            rowLayout->addWidget(row.background);
            rowLayout->addSpacing(5);
            row.bold = makeSchemeStyleButton(boldIcon(), entry.flags & ColorSchemeEntry::Bold, m_rowsWidget);
            row.italic = makeSchemeStyleButton(italicIcon(), entry.flags & ColorSchemeEntry::Italic, m_rowsWidget);
            row.underline =
                makeSchemeStyleButton(underlineIcon(), entry.flags & ColorSchemeEntry::Underline, m_rowsWidget);
            rowLayout->addWidget(row.bold);
            rowLayout->addWidget(row.italic);
            rowLayout->addWidget(row.underline);
            connect(row.background, &ColorToolButton::colorChanged, this, &EditorColorSchemeOptions::updateScheme);
            for (QToolButton* toggle : {row.bold, row.italic, row.underline})
                connect(toggle, &QToolButton::toggled, this, &EditorColorSchemeOptions::updateScheme);
        }
        rowsLayout->addLayout(rowLayout);
        // Keyed by entry index, not by position on the page, so the display order can change
        // without affecting how rows and entries are matched.
        m_rows.insert(index, row);
    }

    auto* scrollArea = new QScrollArea(this);
    scrollArea->setBackgroundRole(QPalette::Base);
    scrollArea->setWidgetResizable(true);
    // The rows widget was created without a parent; the scroll area takes ownership of it here.
    scrollArea->setWidget(m_rowsWidget);
    pageLayout->addWidget(scrollArea);
    initialized = true;
}

// Also works when initializeWidget() was never called: the scheme parsed by the constructor is
// then written back.
void EditorColorSchemeOptions::acceptValue()
{
    if (m_value)
        m_value->setValueFromList(colorSchemeToList(m_scheme));
}

void EditorColorSchemeOptions::selectColorScheme(int index)
{
    const QList<ColorScheme>& schemes = defineColorSchemes();
    // Guards against -1, the index of a combo box without a selection.
    if (index < 0 || index >= schemes.size())
        return;
    m_scheme = schemes.at(index);
    // setChecked() emits toggled when the state changes, which would run updateScheme() in the
    // middle of loading. Rows not loaded yet would then write their old colours and styles over
    // the scheme just chosen. The colour buttons need no such guard, since setColor() emits
    // nothing.
    updating = true;
    loadRows();
    updating = false;
}

void EditorColorSchemeOptions::loadRows()
{
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        const ColorSchemeEntry& entry = m_scheme.entries[it.key()];
        const Row& row = it.value();
        row.foreground->setColor(entry.foreground);
        if (!row.background)
            continue;
        row.background->setColor(entry.background);
        row.bold->setChecked(entry.flags & ColorSchemeEntry::Bold);
        row.italic->setChecked(entry.flags & ColorSchemeEntry::Italic);
        row.underline->setChecked(entry.flags & ColorSchemeEntry::Underline);
    }
}

// Does not ask which control changed but rereads every row. The scheme's name is left alone, so a
// customized scheme keeps the name of the one it started from.
void EditorColorSchemeOptions::updateScheme()
{
    if (updating)
        return;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        ColorSchemeEntry& entry = m_scheme.entries[it.key()];
        const Row& row = it.value();
        entry.foreground = row.foreground->color();
        if (!row.background)
            continue;
        entry.background = row.background->color();
        // The flags are rebuilt from the three toggles and not merged with the old value, so a
        // further style flag would need its own button and its own term here.
        entry.flags = (row.bold->isChecked() ? ColorSchemeEntry::Bold : 0) |
                      (row.italic->isChecked() ? ColorSchemeEntry::Italic : 0) |
                      (row.underline->isChecked() ? ColorSchemeEntry::Underline : 0);
    }
}
