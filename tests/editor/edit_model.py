#!/usr/bin/env python3
"""The code editor's text primitives on a list of lines, written from their
rules with Python string operations: the oracle of the random edit scripts.

usage: edit_model.py SCRIPT.json OUT.json
SCRIPT holds {"lines": [...], "ops": [...], "every": n}; OUT receives the
lines after every n operations and after the last one."""
import json
import sys


def buffer_insert(lines, line, column, text):
    if text == '':
        return
    parts = text.split('\n')
    if len(parts) == 1:
        old = lines[line] if 0 <= line < len(lines) else ''
        new = old[:column] + text + old[column:]
        if line == len(lines):
            lines.append(new)
        elif 0 <= line < len(lines):
            lines[line] = new
        return
    if 0 <= line < len(lines):
        old = lines[line]
        lines[line] = old[:column] + parts[0]
        lines[line + 1:line + 1] = parts[1:-1] + [parts[-1] + old[column:]]
    else:
        lines.extend(parts)


def buffer_remove(lines, a, b):
    (l1, c1), (l2, c2) = a, b
    if not 0 <= l1 < len(lines):
        return
    if l1 == l2:
        lines[l1] = lines[l1][:c1] + lines[l1][c2:]
        return
    tail = lines[l2][c2:] if l2 < len(lines) else ''
    lines[l1] = lines[l1][:c1] + tail
    del lines[l1 + 1:min(l2, len(lines) - 1) + 1]


def materialize(lines, line, column):
    count = len(lines)
    missing = line if count == 0 else line - count + 1
    if missing > 0:
        at = (0, 0) if count == 0 else (count - 1, len(lines[-1]))
        buffer_insert(lines, at[0], at[1], '\n' * missing)
    length = len(lines[line]) if line < len(lines) else 0
    if column > length:
        insert_at(lines, line, length, ' ' * (column - length))


def insert_at(lines, line, column, text):
    line, column = max(line, 0), max(column, 0)
    materialize(lines, line, column)
    buffer_insert(lines, line, column, text)


def remove(lines, a, b):
    a = (max(a[0], 0), max(a[1], 0))
    b = (max(b[0], 0), max(b[1], 0))
    if b < a:
        a, b = b, a
    materialize(lines, a[0], a[1])
    buffer_remove(lines, a, b)


def remove_block(lines, l1, c1, l2, c2):
    left, right = max(0, min(c1, c2)), max(0, c1, c2)
    top, bottom = max(0, min(l1, l2)), min(max(l1, l2), len(lines) - 1)
    for i in range(bottom, top - 1, -1):
        if lines[i][left:right]:
            buffer_remove(lines, (i, left), (i, right))


def column(lines, line, col, count, text, block):
    line, col = max(line, 0), max(col, 0)
    parts = [] if text == '' else text.split('\n')
    width = max(len(p) for p in parts) if len(parts) >= 2 and block else 0
    n = len(parts) if count < 0 else count
    if width == 0:
        for k in range(n):
            at = (line + k * len(parts), col)
            materialize(lines, *at)
            buffer_insert(lines, at[0], at[1], text)
    else:
        for k in range(n):
            part = parts[k] if k < len(parts) else ''
            if part:
                materialize(lines, line + k, col)
                buffer_insert(lines, line + k, col, part)


def main():
    script = json.load(open(sys.argv[1], encoding='utf-8'))
    lines = list(script['lines'])
    every = script['every']
    snapshots = []
    for n, op in enumerate(script['ops'], 1):
        kind = op[0]
        if kind == 'insert':
            insert_at(lines, op[1], op[2], op[3])
        elif kind == 'remove':
            remove(lines, (op[1], op[2]), (op[3], op[4]))
        elif kind == 'removeBlock':
            remove_block(lines, op[1], op[2], op[3], op[4])
        elif kind == 'column':
            column(lines, op[1], op[2], op[3], op[4], op[5])
        else:
            raise ValueError(kind)
        if n % every == 0 or n == len(script['ops']):
            snapshots.append(list(lines))
    json.dump(snapshots, open(sys.argv[2], 'w', encoding='utf-8'), ensure_ascii=False)


if __name__ == '__main__':
    main()
