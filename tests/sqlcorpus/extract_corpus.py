#!/usr/bin/env python3
"""Collects the SQL texts the programs build from the design documents into corpus.tsv.

Each double-quoted text that begins with select, insert, update, delete, alter or create is
followed through its "+" concatenations; the pieces between the literals are filled with
sample values: a text inside an SQL string literal, a table name after FROM/UPDATE/INTO/TABLE,
a number elsewhere. A text whose gaps could not be filled faithfully (a column name chosen at
run time, a literal left open) is marked "translate" instead of "prepare".

usage: extract_corpus.py <folder with the *.md documents> [output file]
"""
import pathlib
import re
import sys

START = re.compile(r'"(\s*(select|insert|update|delete|alter|create)\s[^"]*)"', re.I)
LITERAL = re.compile(r'\s*\+\s*"([^"]*)"')
GAP = re.compile(r'\s*\+\s*((?:`[^`]*`|\([^()"]*\)|[^"+\n])+?)(?=\s*\+\s*"|\s*$|\s*[;,.)]\s|\s*[;,.)]$)')
TABLE_BEFORE = re.compile(r'(from|update|into|table|join)\s*$', re.I)
COLUMN_NEXT = re.compile(r'^\s*=')
DATE_WORDS = re.compile(r'date|rq|日期|time', re.I)


def quotes_open(sql):
    return sql.count("'") % 2 == 1


def fill(sql, gap, nxt):
    """The sample value for one gap, and whether the text stays faithful."""
    if quotes_open(sql):
        return ('2024-01-05' if DATE_WORDS.search(gap) else '样本'), True
    if TABLE_BEFORE.search(sql):
        name = re.search(r'`(\w+)`', gap)
        return (name.group(1) if name else 'Part_Class'), bool(name)
    if re.match(r'\s*(create|alter)\b', sql, re.I):
        return ' bz varchar(50) ', False
    if COLUMN_NEXT.match(nxt or '') or re.search(r'(set|,)\s*$', sql, re.I) and not re.search(r'\(\s*$', sql):
        return 'bz', False
    if re.search(r'[=<>+\-*/,(]\s*$', sql):
        subquery = re.search(r'\b(from|in|exists)\s*\(\s*$', sql, re.I)
        return ' 1 ', not subquery
    return ' ', False    # a clause chosen at run time


def extract(text):
    for line in text.splitlines():
        pos = 0
        while True:
            m = START.search(line, pos)
            if not m:
                break
            sql = m.group(1)
            faithful = True
            pos = m.end()
            while True:
                lit = LITERAL.match(line, pos)
                if lit:
                    sql += lit.group(1)
                    pos = lit.end()
                    continue
                gap = GAP.match(line, pos)
                if not gap:
                    break
                after = LITERAL.match(line, gap.end())
                value, ok = fill(sql, gap.group(1), after.group(1) if after else None)
                faithful &= ok
                sql += value
                pos = gap.end()
                if not after:
                    break
            if re.search(r'[=<>]\s*$', sql):      # the value follows in the prose
                sql += '1'
            if re.match(r'\s*select\b', sql, re.I) and not re.search(r'\bfrom\b', sql, re.I):
                faithful = False                    # a column list whose FROM comes later
            if re.match(r'\s*insert\b', sql, re.I) and not re.search(r'\b(values|select)\b', sql, re.I):
                faithful = False
            if re.search(r',\s*$', sql):           # the rest of the list follows in the prose
                sql = sql.rstrip()[:-1]
                faithful = False
            if quotes_open(sql):
                sql += "'"
                faithful = False
            opened = sql.count('(') - sql.count(')')
            if opened > 0:
                sql += ')' * opened
                faithful = False
            yield sql.strip(), faithful


def main():
    folder = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else pathlib.Path(__file__).with_name('corpus.tsv')
    seen = set()
    rows = []
    documents = [d for d in sorted(folder.glob('*.md')) if d.stem != 'overview']
    for index, doc in enumerate(documents, 1):
        for number, line in enumerate(doc.read_text(encoding='utf-8').splitlines(), 1):
            for sql, faithful in extract(line):
                if sql in seen:
                    continue
                seen.add(sql)
                rows.append(f"d{index}:{number}\t{'prepare' if faithful else 'translate'}\t{sql}")
    out.write_text('\n'.join(rows) + '\n', encoding='utf-8')
    print(f'{len(rows)} texts written to {out}')


if __name__ == '__main__':
    main()
