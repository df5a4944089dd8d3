#pragma once

// The palettes the windowed environment is seen in: the application's own,
// and one per built-in colour scheme with that scheme's text on its
// background.

#include "gui/core/ColorScheme.h"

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
        const QColor text = scheme.entries[ColorScheme::Text].foreground;
        const QColor background = scheme.entries[ColorScheme::Background].foreground;
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase, QPalette::Button})
            palette.setColor(role, background);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(role, text);
        palettes.append({scheme.name, palette});
    }
    return palettes;
}
