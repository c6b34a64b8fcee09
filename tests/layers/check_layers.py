#!/usr/bin/env python3
"""Checks every #include of the sources against the layer tables of docs/ARCHITECTURE.md.

  check_layers.py ROOT [--qt-include DIR]   lists each include the tables do not allow; exit 1 if any
  check_layers.py --self-test ROOT         plants one bad include of each kind in a tree of its own
                                            (ROOT's tables, fake sources) and fails unless each is found

DIR is Qt's include folder (the one holding QtWidgets/): a header found in one of its widget
modules is a widget header. Without it only <QtWidgets/...> style names are known.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile

DOC = 'docs/ARCHITECTURE.md'
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c', '.inc')
WIDGET_MODULES = ('QtWidgets', 'QtCharts', 'QtSvgWidgets', 'QtOpenGLWidgets')
# QtPrintSupport holds the printer (no widgets) beside its dialogs (widgets).
PRINT_DIALOG = re.compile(r'dialog|widget', re.IGNORECASE)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CELL_ENTRY = re.compile(r'`([^`]+)`')


class Row:
    def __init__(self, pattern, includes, widgets, line):
        self.pattern = pattern
        self.includes = includes
        self.widgets = widgets
        self.line = line
        self.regex = compile_pattern(pattern)


def compile_pattern(pattern):
    """`a/b/` a folder and all below it, `a/F.h` one file; `*` one folder's name, `**/` any folders."""
    out = ''
    i = 0
    while i < len(pattern):
        if pattern.startswith('**/', i):
            out += r'(?:[^/]+/)*'
            i += 3
        elif pattern[i] == '*':
            out += r'[^/]*'
            i += 1
        else:
            out += re.escape(pattern[i])
            i += 1
    return re.compile(out + ('.*' if pattern.endswith('/') else '') + r'\Z')


def parse_tables(doc_path):
    """The main table (`| files | may include | widgets |`) and the exceptions
    (`| files | may also include | widgets | why |`), each row with the doc's line number."""
    tables = {'may include': [], 'may also include': []}
    current = None
    with open(doc_path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            if not line.startswith('|'):
                current = None
                continue
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if current is None:
                current = cells[1] if len(cells) >= 3 and cells[0] == 'files' and cells[1] in tables else False
                continue
            if current is False or set(''.join(cells)) <= set('-: '):
                continue
            if cells[2] not in ('yes', 'no', '—'):
                raise SystemExit(f'{doc_path}:{number}: widgets is "yes", "no" or "—", not "{cells[2]}"')
            for pattern in CELL_ENTRY.findall(cells[0]):
                tables[current].append(Row(pattern, CELL_ENTRY.findall(cells[1]), cells[2], number))
    rows, exceptions = tables['may include'], tables['may also include']
    if not rows:
        raise SystemExit(f'{doc_path}: no "| files | may include | widgets |" table')
    if not exceptions:
        raise SystemExit(f'{doc_path}: no "| files | may also include | widgets | why |" table')
    return rows, exceptions


def widget_headers(qt_include):
    names = set()
    if qt_include:
        for module in WIDGET_MODULES:
            folder = os.path.join(qt_include, module)
            if os.path.isdir(folder):
                names.update(os.listdir(folder))
        folder = os.path.join(qt_include, 'QtPrintSupport')
        if os.path.isdir(folder):
            names.update(n for n in os.listdir(folder) if PRINT_DIALOG.search(n))
    return names


def is_widget_header(name, widgets):
    head, _, tail = name.partition('/')
    if head in WIDGET_MODULES:
        return True
    if head == 'QtPrintSupport' and tail:
        return bool(PRINT_DIALOG.search(tail))
    return name in widgets


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        # Hidden folders and build trees (any folder CMake configured) hold none of our sources.
        subfolders[:] = sorted(d for d in subfolders if not d.startswith('.')
                               and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


def read_includes(root, path):
    found = []
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                found.append((number, m.group(1), m.group(2)))
    return found


class Checker:
    def __init__(self, root, rows, exceptions, widgets):
        self.root = root
        self.rows = rows
        self.exceptions = exceptions
        self.widgets = widgets
        self.tops = {r.pattern.split('/')[0] for r in rows}
        self.files = set(source_files(root))
        self.includes = {f: read_includes(root, f) for f in self.files}

    def row_of(self, path):
        matching = [r for r in self.rows if r.regex.match(path)]
        return max(matching, key=lambda r: len(r.pattern)) if matching else None

    def rule_of(self, path):
        """What the file may include (its row's entries and its exceptions') and whether widgets."""
        row = self.row_of(path)
        if row is None:
            return None, None
        allowed = list(row.includes)
        widgets = row.widgets == 'yes'
        for e in self.exceptions:
            if e.regex.match(path):
                allowed += e.includes
                widgets = widgets or e.widgets == 'yes'
        return allowed, widgets

    def resolve(self, path, kind, name):
        """The project file an include names (by path from the top, or beside the includer for
        a quoted one), the name itself when it is ours but not in the tree (generated), or None."""
        if kind == '"':
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, '/')
            if beside in self.files:
                return beside
        if name in self.files:
            return name
        return name if name.split('/')[0] in self.tops else None

    def widget_chain(self, path):
        """The first widget header `path` reaches through the project's headers, as the list of
        headers that lead to it, or None."""
        seen = {path}
        todo = [(path, [])]
        while todo:
            current, chain = todo.pop(0)
            for _, kind, name in self.includes.get(current, []):
                if is_widget_header(name, self.widgets):
                    return chain + [f'<{name}>']
                target = self.resolve(current, kind, name)
                if target in self.files and target not in seen:
                    seen.add(target)
                    todo.append((target, chain + [target]))
        return None

    def violations(self):
        found = []
        for path in sorted(self.files):
            allowed, widgets = self.rule_of(path)
            includes = self.includes[path]
            if allowed is None:
                if includes:
                    found.append(f'{path}: no row of the layer table holds this file')
                continue
            for number, kind, name in includes:
                where = f'{path}:{number}'
                if is_widget_header(name, self.widgets):
                    if not widgets:
                        found.append(f'{where}: includes the widget header <{name}>, which its row does not allow')
                    continue
                target = self.resolve(path, kind, name)
                if target is None:
                    continue
                if not any(target == a or (a.endswith('/') and target.startswith(a)) for a in allowed):
                    row = self.row_of(path)
                    found.append(f'{where}: includes {target}, which its row ({row.pattern}, {DOC}:{row.line})'
                                 ' does not allow')
                    continue
                # A header that may hold widgets brings them in; one that may not answers for itself.
                if not widgets and target in self.files and self.rule_of(target)[1] is not False:
                    chain = self.widget_chain(target)
                    if chain:
                        found.append(f'{where}: includes the widget header {chain[-1]} through '
                                     + ' -> '.join([target] + chain[:-1]))
        return found


def check(root, qt_include):
    rows, exceptions = parse_tables(os.path.join(root, DOC))
    return Checker(root, rows, exceptions, widget_headers(qt_include)).violations()


# Each case: the fake tree's files (path -> its text), and the start of the one message the check
# must give for it, or None where the tree breaks no rule.
SELF_TEST_CASES = [
    ('a program includes another program',
     {'pos/checkout/Sale.cpp': '#include "backoffice/goods/Goods.h"\n', 'backoffice/goods/Goods.h': ''},
     'pos/checkout/Sale.cpp:1: includes backoffice/goods/Goods.h'),
    ('core includes a program',
     {'core/net/Net.cpp': '#include "pos/data/PosState.h"\n', 'pos/data/PosState.h': ''},
     'core/net/Net.cpp:1: includes pos/data/PosState.h'),
    ('platform includes core',
     {'platform/sql/Sql.cpp': '#include <QString>\n#include "core/ui/UiService.h"\n', 'core/ui/UiService.h': ''},
     'platform/sql/Sql.cpp:2: includes core/ui/UiService.h'),
    ('platform includes a widget header',
     {'platform/sql/Sql.cpp': '#include <QWidget>\n'},
     'platform/sql/Sql.cpp:1: includes the widget header <QWidget>'),
    ('the server includes a widget header',
     {'server/app/Handlers.cpp': '#include <QtWidgets/QLabel>\n'},
     'server/app/Handlers.cpp:1: includes the widget header <QtWidgets/QLabel>'),
    ('the server includes a print dialog',
     {'server/app/Handlers.cpp': '#include <QPrinter>\n#include <QPrintDialog>\n'},
     'server/app/Handlers.cpp:2: includes the widget header <QPrintDialog>'),
    ('the server includes the client grid',
     {'server/app/Handlers.cpp': '#include "core/forms/DataGrid.h"\n', 'core/forms/DataGrid.h': ''},
     'server/app/Handlers.cpp:1: includes core/forms/DataGrid.h'),
    ('the server reaches a widget header through a header it may include',
     {'server/app/Handlers.cpp': '#include "core/pricing/ui/Prices.h"\n',
      'core/pricing/ui/Prices.h': '#include "Panel.h"\n', 'core/pricing/ui/Panel.h': '#include <QLabel>\n'},
     'server/app/Handlers.cpp:1: includes the widget header <QLabel> through core/pricing/ui/Prices.h'
     ' -> core/pricing/ui/Panel.h'),
    ('a shared header the server includes holds a widget header',
     {'server/app/Handlers.cpp': '#include "core/session/Rights.h"\n', 'core/session/Rights.h': '#include <QLabel>\n'},
     'core/session/Rights.h:1: includes the widget header <QLabel>'),
    ('a core library outside its ui folder includes a widget header',
     {'core/sms/SmsService.cpp': '#include <QMessageBox>\n', 'core/sms/ui/TF_SMS.cpp': '#include <QMessageBox>\n'},
     'core/sms/SmsService.cpp:1: includes the widget header <QMessageBox>'),
    ('a source in a folder no row holds',
     {'tools/Gen.cpp': '#include <QString>\n'},
     'tools/Gen.cpp: no row of the layer table holds this file'),
    ('a generated header of another program',
     {'assembly/app/Main.cpp': '#include "pos/data/ServerTables.inc"\n'},
     'assembly/app/Main.cpp:1: includes pos/data/ServerTables.inc'),
    ('what the tables allow',
     {'pos/checkout/Sale.cpp': '#include "core/net/Net.h"\n#include "Sale.h"\n#include <QLabel>\n',
      'pos/checkout/Sale.h': '#include "platform/types/Currency.h"\n',
      'core/net/Net.h': '', 'platform/types/Currency.h': '#include <vector>\n',
      'server/app/Handlers.cpp': '#include "core/session/Rights.h"\n#include "core/pricing/Pricing.h"\n',
      'core/session/Rights.h': '#include <QString>\n', 'core/pricing/Pricing.h': '',
      'server/app/tests/HandlersTest.cpp': '#include "tests/fixture/TestServer.h"\n#include "core/net/Net.h"\n',
      'tests/fixture/TestServer.h': '#include <QString>\n',
      'core/sms/ui/TF_SMS.cpp': '#include <QMessageBox>\n', 'core/sms/tests/SmsTest.cpp': '#include <QLabel>\n',
      'pos/data/tools/ServerTables.cpp': '#include "server/schema/Schema.h"\n', 'server/schema/Schema.h': '',
      'platform/report/widgets/Preview.cpp': '#include <QDialog>\n'},
     None),
]


# A Qt include folder of its own, so that the cases name the widget headers they plant.
FAKE_QT = {'QtWidgets': ['QWidget', 'QLabel', 'QDialog', 'QApplication', 'QMessageBox'],
           'QtPrintSupport': ['QPrinter', 'QPrintDialog'], 'QtCore': ['QString']}


def self_test(root):
    rows, exceptions = parse_tables(os.path.join(root, DOC))
    qt = tempfile.mkdtemp(prefix='layers-qt-')
    try:
        for module, names in FAKE_QT.items():
            os.makedirs(os.path.join(qt, module))
            for n in names:
                open(os.path.join(qt, module, n), 'w').close()
        widgets = widget_headers(qt)
    finally:
        shutil.rmtree(qt)
    failures = 0
    for name, tree, expected in SELF_TEST_CASES:
        folder = tempfile.mkdtemp(prefix='layers-')
        try:
            for path, text in tree.items():
                os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(folder, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            found = Checker(folder, rows, exceptions, widgets).violations()
        finally:
            shutil.rmtree(folder)
        if expected is None and found:
            print(f'FAIL {name}: a clean tree reported {found}')
        elif expected is not None and (len(found) != 1 or not found[0].startswith(expected)):
            print(f'FAIL {name}: expected "{expected}", got {found}')
        else:
            print(f'ok   {name}')
            continue
        failures += 1
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('root')
    parser.add_argument('--qt-include')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        return 1 if self_test(args.root) else 0
    if args.qt_include and not os.path.isdir(os.path.join(args.qt_include, 'QtWidgets')):
        raise SystemExit(f'{args.qt_include}: no QtWidgets folder, so no widget header would be known')
    found = check(args.root, args.qt_include)
    for v in found:
        print(v)
    if found:
        print(f'{len(found)} include(s) against the layer tables of {DOC}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
