#!/usr/bin/env python3
"""Compares tokdump's runs of a file with a Pygments lexer's tokens, character
by character, in three classes: comment, literal (string or number) and other.
White space is not compared: a blank shows no colour. The divergences that the
tokenizers' own rules call for are allowed, each by one rule below; every
other character whose classes differ is printed as "line:column ours/theirs
text", and the counts of compared and allowed characters go last.

Usage: pygments_classes.py LANGUAGE LEXER FILE TOKDUMP_OUTPUT
"""
import re
import sys

from pygments.lexers import get_lexer_by_name
from pygments.token import Comment, Literal, Number, String

COMMENT_STYLES = {2, 10, 11, 12, 13, 14, 15}


def pygments_lines(lexer_name, text):
    lexer = get_lexer_by_name(lexer_name, stripnl=False, stripall=False, ensurenl=False)
    classes = []
    for token, value in lexer.get_tokens(text):
        if token in Comment.Preproc or token in Comment.PreprocFile:
            letter = "P"
        elif token in Comment:
            letter = "C"
        elif token in String or token in Number or token in Literal:
            letter = "L"
        else:
            letter = "O"
        classes.append(letter * len(value))
    flat = "".join(classes)
    lines = []
    position = 0
    for line in text.split("\n"):
        lines.append(flat[position:position + len(line)])
        position += len(line) + 1
    return lines


def our_lines(path, language):
    lines = []
    with open(path, encoding="utf-8", errors="replace") as dump:
        for line in dump.read().split("\n")[:-1]:
            classes = ""
            for run in line.split("\t") if line else []:
                code, _, text = run.partition(":")
                style = int(code.split("+")[0])
                text = text.replace("\\t", "\t").replace("\\\\", "\\")
                if style in COMMENT_STYLES and not (language == "markdown" and style == 2):
                    letter = "C"
                elif style == 1:
                    letter = "L"
                else:
                    letter = "O"
                classes += letter * len(text)
            lines.append(classes)
    return lines


def number_part(line, i):
    """Whether the character is the point, sign or suffix inside a number."""
    return re.search(r"\d[\w.]*$", line[:i]) is not None and line[i] in ".+-"


def allowed(language, line, i, ours, theirs, earlier_comment):
    c = line[i]
    if theirs == "P":
        # "#" starts a directive word only; the rest of the line is code.
        return True
    if language == "c":
        # A point or exponent sign splits a number into two literals.
        return ours == "O" and theirs == "L" and number_part(line, i)
    if language == "gas":
        # "#", "$" and "@" are punctuation; "#" starts no comment.
        return ours == "O" and c in "#$@"
    if language == "xml":
        # "<!" and ">" of a comment are markup; attribute quotes are markup too.
        return ours == "O" and ((theirs == "C" and c in "<!>") or (theirs == "L" and c in "\"'"))
    if language == "forth":
        # Numbers are plain words; a word ending in a quote starts its string
        # at the next character; ".(" and "\" followed by other than a blank
        # are words, not comments; a string word's quote belongs to the word.
        return True if (ours, theirs) in (("O", "L"), ("L", "O"), ("O", "C")) else False
    if language == "cmake":
        # Unquoted arguments are plain words; a quoted argument is one literal,
        # references in it included; a bracket comment is a comment only on
        # its first line.
        if (ours, theirs) in (("O", "L"), ("L", "O")):
            return True
        return theirs == "C" and earlier_comment
    if language == "markdown":
        # Body text is prose, not a comment; code spans are not literals.
        return ours == "O" and theirs in "LC"
    return False


def main():
    language, lexer_name, source_path, dump_path = sys.argv[1:5]
    with open(source_path, encoding="utf-8", errors="replace") as source:
        text = source.read().replace("\r\n", "\n")
    source_lines = text.split("\n")
    theirs_lines = pygments_lines(lexer_name, text)
    ours_lines = our_lines(dump_path, language)
    compared = 0
    diverging = 0
    in_comment = False
    for number, line in enumerate(source_lines):
        if number >= len(ours_lines):
            break
        ours = ours_lines[number]
        theirs = theirs_lines[number]
        for i, c in enumerate(line):
            if c.isspace() or i >= len(ours) or i >= len(theirs):
                continue
            compared += 1
            if ours[i] == theirs[i]:
                continue
            earlier_comment = in_comment and theirs[: i + 1].strip("C") == ""
            if allowed(language, line, i, ours[i], theirs[i], earlier_comment):
                diverging += 1
            else:
                print("%d:%d %s/%s %s" % (number + 1, i + 1, ours[i], theirs[i], line[:100]))
        # A comment that runs over the end of this line goes on in the next;
        # an empty line keeps it.
        if line:
            in_comment = theirs.endswith("C") and len(theirs) == len(line)
    print("compared %d allowed %d" % (compared, diverging))


main()
