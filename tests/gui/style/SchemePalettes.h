#pragma once

// The palettes the windowed environment is seen in: the application's own,
// and one per built-in colour scheme with that scheme's text on its
// background (an automatic colour keeps the application's).

#include "gui/core/ColorScheme.h"
#include "gui/style/RezovoLinearGradient.h"

#include <QApplication>
#include <QList>
#include <QPalette>
#include <QString>

struct SchemePalette {
    QString name;
    QPalette palette;
};

inline QList<SchemePalette> schemePalettes()
{
    QList<SchemePalette> palettes{{QStringLiteral("Application"), QApplication::palette()}};
    for (const ColorScheme& scheme : defineColorSchemes()) {
        QPalette palette = QApplication::palette();
        QColor text = scheme.entries[ColorScheme::Text].foreground;
        QColor background = scheme.entries[ColorScheme::Background].foreground;
        if (!text.isValid())
            text = palette.color(QPalette::Text);
        if (!background.isValid())
            background = palette.color(QPalette::Base);
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase, QPalette::Button})
            palette.setColor(role, background);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, text);
        palettes.append({scheme.name, palette});
    }
    return palettes;
}
