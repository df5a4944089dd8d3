#pragma once

// The user's tools file "$(RezovoUserDir)/tools.xml": its default text and
// opening it for editing.

#include <QString>

// The text a new tools file starts with: a Windows-only PC-lint example.
QString defaultUserToolsText();
// "$(RezovoUserDir)/tools.xml" expanded.
QString userToolsFilePath();
// Opens the user's tools file; one that does not exist yet opens as a new
// document holding the default text, made when the user saves it.
void openUserToolsFile();
