#pragma once

// The visible text of an HTML page for the word index: the text between tags,
// entities decoded, with the content of script and style elements and of
// comments left out. Each run of text between two tags is one piece, so a
// tag always separates words.

#include <QString>
#include <QStringList>

QStringList htmlTextPieces(const QString& html);
