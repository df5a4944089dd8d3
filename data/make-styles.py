#!/usr/bin/env python3
"""Writes bin/styles.xml: one element per formatting style, its attributes the
values clang-format-14 dumps for that base style, mapped onto the editor's
formatting settings. Run once by hand: python3 data/make-styles.py"""
import os
import subprocess
from xml.sax.saxutils import quoteattr

STYLES = ["LLVM", "Google", "Chromium", "Mozilla", "WebKit"]
BOOLEAN = """AlignAfterOpenBracket AlignConsecutiveAssignments AlignConsecutiveDeclarations AlignEscapedNewlinesLeft
AlignOperands AlignTrailingComments AllowAllParametersOfDeclarationOnNextLine AllowShortBlocksOnASingleLine
AllowShortCaseLabelsOnASingleLine AllowShortIfStatementsOnASingleLine AllowShortLoopsOnASingleLine
AlwaysBreakBeforeMultilineStrings AlwaysBreakTemplateDeclarations BinPackArguments BinPackParameters
BreakBeforeBinaryOperators BreakBeforeInheritanceComma BreakBeforeTernaryOperators
BreakConstructorInitializersBeforeComma BreakStringLiterals ConstructorInitializerAllOnOneLineOrOnePerLine
CompactNamespaces Cpp11BracedListStyle DerivePointerAlignment FixNamespaceComments IndentCaseLabels
IndentWrappedFunctionNames KeepEmptyLinesAtTheStartOfBlocks ReflowComments SortIncludes SortUsingDeclarations
SpaceAfterCStyleCast SpaceAfterTemplateKeyword SpaceBeforeAssignmentOperators SpaceInEmptyParentheses SpacesInAngles
SpacesInCStyleCastParentheses SpacesInContainerLiterals SpacesInParentheses SpacesInSquareBrackets""".split()
VALUES = """AccessModifierOffset ColumnLimit ConstructorInitializerIndentWidth ContinuationIndentWidth IndentWidth
MaxEmptyLinesToKeep PenaltyBreakAssignment PenaltyBreakBeforeFirstCallParameter PenaltyBreakComment
PenaltyBreakFirstLessLess PenaltyBreakString PenaltyExcessCharacter PenaltyReturnTypeOnItsOwnLine
SpacesBeforeTrailingComments TabWidth CommentPragmas IncludeIsMainRegex MacroBlockBegin MacroBlockEnd ForEachMacros
AllowShortFunctionsOnASingleLine AlwaysBreakAfterReturnType BreakBeforeBraces NamespaceIndentation PointerAlignment
SpaceBeforeParens Standard UseTab""".split()
# Settings whose clang-format 14 key has another name or form.
RENAMED = {
    "AlignEscapedNewlinesLeft": ("AlignEscapedNewlines", {"Left"}),
    "BreakBeforeInheritanceComma": ("BreakInheritanceList", {"BeforeComma"}),
    "BreakConstructorInitializersBeforeComma": ("BreakConstructorInitializers", {"BeforeComma"}),
}
OFF = {"false", "None", "Never", "DontAlign", "No", "NBO_None", "Leave"}


def dump(style):
    text = subprocess.run(["clang-format-14", "-style=" + style, "-dump-config"], check=True,
                          capture_output=True, text=True).stdout
    values = {}
    key = None
    for line in text.splitlines():
        if not line or line.startswith(("---", "...", "#")):
            continue
        if line.startswith(" "):
            if key and line.strip().startswith("- ") and isinstance(values.get(key), list):
                values[key].append(line.strip()[2:].strip("'"))
            elif key and line.strip().startswith("Enabled:") and key not in values:
                values[key] = line.split(":", 1)[1].strip()
            continue
        key, _, value = line.partition(":")
        value = value.strip()
        if value == "":
            values[key] = [] if key == "ForEachMacros" else None
            if values[key] is None:
                del values[key]
        else:
            values[key] = value.strip("'")
    return values


def attributes(style):
    values = dump(style)
    out = {"name": style}
    for name in BOOLEAN:
        key, on = RENAMED.get(name, (name, None))
        if key not in values:
            continue
        value = values[key]
        out[name] = "true" if (value in on if on else value not in OFF) else "false"
    for name in VALUES:
        if name in values:
            value = values[name]
            out[name] = ";".join(value) if isinstance(value, list) else value
    return out


def main():
    lines = ["<!DOCTYPE styles>", "<styles>"]
    for style in STYLES:
        attrs = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes(style).items())
        lines.append("  <style %s/>" % attrs)
    lines.append("</styles>")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bin", "styles.xml")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
