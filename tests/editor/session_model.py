#!/usr/bin/env python3
"""A scripted editing session on a C source, modelled with Python string
operations from the editor's rules: the oracle of the end-to-end test.

usage: session_model.py SOURCE SESSION.json OUT.json
SESSION holds the commands' places; OUT receives the lines after each
command of the session."""
import json
import sys


def is_word(c):
    return c.isalnum() or c == '_'


def word_right(lines, line, column):
    t = lines[line]
    n = len(t)
    c = column
    if c < n:
        if is_word(t[c]):
            while c < n and is_word(t[c]):
                c += 1
            while c < n and t[c].isspace():
                c += 1
        elif t[c].isspace():
            while c < n and t[c].isspace():
                c += 1
        else:
            while c < n and not is_word(t[c]):
                c += 1
        return line, c
    if line >= len(lines) - 1:
        return line, column
    nxt = lines[line + 1]
    i = 0
    while i < len(nxt) and nxt[i].isspace():
        i += 1
    return line + 1, i


def comment_spans(lines):
    """The (line, column) positions inside C comments."""
    inside = set()
    block = False
    for number, text in enumerate(lines):
        i = 0
        while i < len(text):
            if block:
                inside.add((number, i))
                if text.startswith('*/', i):
                    inside.add((number, i + 1))
                    block = False
                    i += 2
                    continue
            elif text.startswith('/*', i):
                block = True
                continue
            elif text.startswith('//', i):
                for j in range(i, len(text)):
                    inside.add((number, j))
                break
            i += 1
    return inside


def enclosing_block(lines, line, column):
    """The opening brace left of the caret that no brace closes on the way,
    and the position after its mate."""
    comments = comment_spans(lines)
    depth = 0
    l, c = line, column - 1
    while True:
        ch = lines[l][c] if 0 <= c < len(lines[l]) else ''
        if ch == '}':
            depth += 1
        elif ch == '{':
            if depth < 1:
                break
            depth -= 1
        c -= 1
        if c < 0:
            l -= 1
            c = len(lines[l])
    opening = (l, c)
    depth = 1
    l, c = opening[0], opening[1] + 1
    while True:
        while c < len(lines[l]):
            ch = lines[l][c]
            if (l, c) not in comments and ch in '{}':
                depth += 1 if ch == '{' else -1
                if depth == 0:
                    return opening, (l, c + 1)
            c += 1
        l, c = l + 1, 0


def main():
    lines = open(sys.argv[1], encoding='latin-1').read().replace('\r\n', '\n').split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    session = json.load(open(sys.argv[2], encoding='utf-8'))
    original = list(lines)
    snapshots = []

    # Select the block around the caret and delete it.
    (l1, c1), (l2, c2) = enclosing_block(lines, *session['block'])
    lines[l1] = lines[l1][:c1] + lines[l2][c2:]
    del lines[l1 + 1:l2 + 1]
    snapshots.append(list(lines))

    # Delete lines at the caret.
    line, count = session['deleteLines']
    del lines[line:line + count]
    snapshots.append(list(lines))

    # Move right by words, then type.
    line, column, words, text = session['words']
    for _ in range(words):
        line, column = word_right(lines, line, column)
    lines[line] = lines[line][:column] + text + lines[line][column:]
    snapshots.append(list(lines))

    # Type into a column caret over consecutive lines, padding short ones.
    line, column, count, text = session['column']
    for i in range(line, line + count):
        lines[i] = lines[i].ljust(column)
        lines[i] = lines[i][:column] + text + lines[i][column:]
    snapshots.append(list(lines))

    final = list(lines)
    snapshots.append(original)
    snapshots.append(final)
    json.dump(snapshots, open(sys.argv[3], 'w', encoding='utf-8'))


if __name__ == '__main__':
    main()
