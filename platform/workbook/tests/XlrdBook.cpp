/*
 * Runs a short Python script over a workbook and turns the JSON it prints into an XlrdBook, which
 * tests then query for cells. Data goes one way: the script writes cells to standard output and
 * remarks to standard error, readWithXlrd() sorts these into cells, warnings or an error, and
 * cell() and differs() only read the result. A test should look at error first, since a failed run
 * leaves sheets and cells empty.
 */
#include "XlrdBook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace qm::workbook::testing {

namespace {

// Cell types missing from kinds, the empty and blank ones, are skipped, so a cell that has only
// formatting does not appear. Dates are converted with the book's own datemode, because the same
// serial number means another day under the 1904 system. repr() keeps numbers as Python writes
// them, so 7 arrives as "7.0" and true as "1".
const char kScript[] = R"(
import json, sys, xlrd
kinds = {xlrd.XL_CELL_TEXT: 'text', xlrd.XL_CELL_NUMBER: 'number', xlrd.XL_CELL_DATE: 'date',
         xlrd.XL_CELL_BOOLEAN: 'boolean', xlrd.XL_CELL_ERROR: 'error'}
book = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=sys.stderr)
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    for c in range(sheet.row_len(r)):
        cell = sheet.cell(r, c)
        if cell.ctype not in kinds:
            continue
        xf = book.xf_list[cell.xf_index]
        value = cell.value
        if cell.ctype == xlrd.XL_CELL_DATE:
            value = xlrd.xldate.xldate_as_datetime(value, book.datemode).strftime('%Y-%m-%d %H:%M:%S')
        elif cell.ctype != xlrd.XL_CELL_TEXT:
            value = repr(value)
        cells.append({'row': r, 'column': c, 'kind': kinds[cell.ctype], 'value': value,
                      'format': book.format_map[xf.format_key].format_str,
                      'bold': book.font_list[xf.font_index].bold == 1})
print(json.dumps({'sheets': book.sheet_names(), 'cells': cells}))
)";

}   // namespace

// The pointer leads into the cells vector, so it holds only until cells is changed or the book is
// destroyed.
const XlrdCell* XlrdBook::cell(int row, int column) const
{
    for (const XlrdCell& c : cells)
        if (c.row == row && c.column == column) return &c;
    return nullptr;
}

QString XlrdBook::differs(const XlrdCell& expected) const
{
    const XlrdCell* c = cell(expected.row, expected.column);
    const QString at = QStringLiteral("cell %1,%2: ").arg(expected.row).arg(expected.column);
    // A missing cell ends the comparison, as there is nothing to compare field by field. Otherwise
    // all differences are collected, as in "cell 0,2: kind text, not number; bold".
    if (!c) return at + QStringLiteral("empty");
    QStringList out;
    if (c->kind != expected.kind) out << QStringLiteral("kind %1, not %2").arg(c->kind, expected.kind);
    if (c->value != expected.value) out << QStringLiteral("value %1, not %2").arg(c->value, expected.value);
    if (c->format != expected.format) out << QStringLiteral("format %1, not %2").arg(c->format, expected.format);
    if (c->bold != expected.bold) out << (c->bold ? QStringLiteral("bold") : QStringLiteral("not bold"));
    return out.isEmpty() ? QString() : at + out.join(QStringLiteral("; "));
}

XlrdBook readWithXlrd(const QString& path)
{
    XlrdBook out;
    // The distribution's module belongs to the distribution's interpreter, not to one a user
    // put in front of it on the path.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) {
        out.error = QStringLiteral("no /usr/bin/python3 (python3-xlrd, installed by scripts/setup)");
        return out;
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    // A start that fails, a run over 120 seconds, a crash and a Python exception all end here; for
    // an exception, standard error holds the traceback.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out.error = QStringLiteral("xlrd failed: ") + QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    out.warnings = QString::fromUtf8(p.readAllStandardError()).trimmed();
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& s : o.value(QStringLiteral("sheets")).toArray()) out.sheets << s.toString();
    for (const QJsonValue& v : o.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        out.cells.push_back({c.value(QStringLiteral("row")).toInt(), c.value(QStringLiteral("column")).toInt(),
                             c.value(QStringLiteral("kind")).toString(), c.value(QStringLiteral("value")).toString(),
                             c.value(QStringLiteral("format")).toString(), c.value(QStringLiteral("bold")).toBool()});
    }
    return out;
}

}   // namespace qm::workbook::testing
