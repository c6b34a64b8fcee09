/*
 * Gives data grids their common look and offers what users do with them: sort by title click,
 * choose columns, print, export to a spreadsheet, and keep the layout between sessions. Printing
 * turns the visible columns into a report template bound to the grid's data set. Export classifies
 * each cell once in exportCell, and the two workbook writers only translate that result, so both
 * formats agree. The save dialog and the print preview can be replaced through handlers held in
 * function statics.
 */
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/GridVariants.h"

#include "core/forms/DataGrid.h"
#include "core/lists/ui/TF_SeTtitle.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/types/Format.h"
#include "platform/workbook/XlsWriter.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <optional>
#include <xlsxwriter.h>

namespace qm {

namespace {

// $FBF5E7 in the blue-green-red order of the old colour values: a light blue.
const QColor kGridBackground(0xE7, 0xF5, 0xFB);
// Lower limits only: setUpGrid takes the larger of these and what the font needs.
constexpr int kTitleRowHeight = 18;
constexpr int kDataRowHeight = 15;
// Name of the property that marks a grid whose title clicks are already connected.
const char* const kSortWired = "qm_sortWired";

// Holds the replacement for the save dialog. It is empty until setSaveFileQuestion fills it, and
// an empty function means the real dialog is used.
std::function<QString(QWidget*)>& saveFileQuestion()
{
    static std::function<QString(QWidget*)> ask;
    return ask;
}

// The same arrangement for the print preview, used by PrintGrid.
std::function<void(report::Report&, QWidget*)>& gridPreview()
{
    static std::function<void(report::Report&, QWidget*)> show;
    return show;
}

// The order of the tests matters: each one makes the next call possible. A grid without a data
// set, with a closed one or with no rows counts as having nothing to print or export.
bool hasRows(const DataGrid* grid)
{
    return grid && grid->dataSet() && grid->dataSet()->active() && grid->model()->rowCount() > 0;
}

// A fixed text inside a report text: "[" starts a reference there.
QString literal(QString text) { return text.replace(QLatin1Char('['), QStringLiteral("[[")); }

// getIf yields a pointer, so a stored 0 counts as a number too.
bool isNumericKind(const Value& v) { return v.getIf<qint64>() || v.getIf<double>() || v.getIf<Currency>(); }

// The date a cell holds: a date-time value or the system's date texts "yyyy-MM-dd" and
// "yyyy-MM-dd hh:mm:ss"; nullopt for anything else and for dates a spreadsheet cannot hold
// (before 1900). *withTime tells whether it carries a time of day.
std::optional<QDateTime> cellDate(const Value& v, bool* withTime)
{
    QDateTime at;
    if (const QDateTime* dt = v.getIf<QDateTime>()) {
        at = *dt;
        *withTime = at.time() != QTime(0, 0);
    } else if (const QString* text = v.getIf<QString>()) {
        // Length picks the format, and a text that does not parse leaves the date invalid. A
        // 19-character text counts as timed even at midnight, while a date-time value at midnight
        // counts as a plain date.
        if (text->size() == 10) at = QDateTime(QDate::fromString(*text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        else if (text->size() == 19) at = QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        *withTime = text->size() == 19;
    }
    // Also catches values that were neither a date-time nor a text of a matching length, since the
    // date was then never set.
    if (!at.isValid() || at.date().year() < 1900) return std::nullopt;
    return at;
}

// How a column's dates are written: not as dates (some value is no date, or there is none),
// as dates, or as dates with their time of day.
enum class DateColumn { No, Date, DateTime };

// Looks at the whole column, because one format must suit all its cells. Dates with a single
// "unknown" among them give No, dates with one time of day among them give DateTime, and a column
// of blanks gives No.
DateColumn dateColumn(const DataGrid& grid, int column)
{
    bool any = false, withTime = false;
    for (int r = 0; r < grid.model()->rowCount(); ++r) {
        const Value v = grid.cellValue(r, column);
        // Blank cells have no say: a date column with gaps stays a date column.
        if (v.isNull() || (v.getIf<QString>() && v.getIf<QString>()->isEmpty())) continue;
        bool timed = false;
        if (!cellDate(v, &timed)) return DateColumn::No;
        any = true;
        withTime = withTime || timed;
    }
    return !any ? DateColumn::No : withTime ? DateColumn::DateTime : DateColumn::Date;
}

// Saves the grid layouts whenever the form is hidden or closed. As a child of the form it is
// destroyed along with it.
class LayoutKeeper : public QObject {
public:
    explicit LayoutKeeper(QWidget* form) : QObject(form), m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_form && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
            SaveGridLayouts(m_form);
        // The event is only observed; the form still has to handle it.
        return false;
    }

private:
    QWidget* m_form;
};

}   // namespace

namespace {
// ByTag lets the grid's tag decide whether title clicks sort; Always sorts whatever the tag says.
enum class TitleSort { ByTag, Always };
void setUpGrid(DataGrid* grid, TitleSort sort);
}   // namespace

void SetDBGrid(DataGrid* grid) { setUpGrid(grid, TitleSort::ByTag); }

void SetDBGridSortingAll(QWidget* form)
{
    if (!form) return;
    for (DataGrid* grid : form->findChildren<DataGrid*>()) setUpGrid(grid, TitleSort::Always);
}

namespace {
// May run repeatedly on the same grid: the settings are simply set again, and the title click is
// connected once.
void setUpGrid(DataGrid* grid, TitleSort sort)
{
    if (!grid) return;
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, kGridBackground);
    grid->setPalette(pal);
    grid->setShowGrid(true);
    grid->setAlternatingRowColors(false);
    // The old row heights were for an 8-point font; a Chinese font needs a few pixels more.
    const int text = grid->fontMetrics().height();
    // A font 17 pixels high gives rows of 21 and titles of at least 23; one of 10 pixels falls
    // back to the row minimum of 15.
    grid->verticalHeader()->setDefaultSectionSize(std::max(kDataRowHeight, text + 4));
    grid->verticalHeader()->setVisible(true);
    grid->horizontalHeader()->setMinimumHeight(std::max(kTitleRowHeight, text + 6));
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setFooterVisible(true);
    grid->setEnterAsTab(true);
    grid->setTitleButtons(true);
    grid->setAutoSortMarking(true);

    bool sorts = false;
    // Tag 0 is a read-only list that selects whole rows and sorts, tag 1 an entry grid that does
    // not sort, tag 2 a sorting grid with cell hints whose editing mode is left as it was. Other
    // tags get only the common settings.
    switch (grid->tag()) {
    case 0:
        grid->setEditable(false);
        grid->setRowSelect(true);
        sorts = true;
        break;
    case 1:
        grid->setEditable(true);
        grid->setRowSelect(false);
        // No sorting here, so no marker that would claim an order the rows do not have.
        grid->setAutoSortMarking(false);
        break;
    case 2:
        grid->setCellHints(true);
        sorts = true;
        break;
    default:
        break;
    }
    // Must follow the switch, since it has to win over tag 1, which turned the marker off. Such a
    // grid stays editable and sorts as well.
    if (sort == TitleSort::Always) {
        sorts = true;
        grid->setAutoSortMarking(true);
    }
    // Without the property, a second set-up would connect a second lambda and every click would
    // sort twice. The grid is also the context object, so the connection ends with it.
    if (sorts && !grid->property(kSortWired).toBool()) {
        grid->setProperty(kSortWired, true);
        QObject::connect(grid, &DataGrid::titleClicked, grid, [grid](int column) { DsSort(grid, column); });
    }
}

}   // namespace

void SetDBGrid(QWidget* form)
{
    if (!form) return;
    for (DataGrid* grid : form->findChildren<DataGrid*>()) SetDBGrid(grid);
}

// Sorts through an index on the data set, not by moving rows in the grid. The direction is read
// from the title's marker, so the marker must already show the new order when this runs.
void DsSort(DataGrid* grid, int column)
{
    if (!grid) return;
    DataSet* ds = grid->dataSet();
    if (!ds || !ds->active()) return;
    const QList<GridColumn> cols = grid->columns();
    if (column < 0 || column >= cols.size()) return;
    const int fi = ds->fieldIndex(cols[column].fieldName);
    // Columns without a field behind them and memo columns are left unsorted, and the present
    // order stays.
    if (fi < 0 || ds->fieldDefs()[fi].type == FieldType::Memo) return;
    // The index in use is deselected before it is deleted, and it must be gone before the new one
    // is added, because the same name is used again each time.
    if (const QString current = ds->indexName(); !current.isEmpty()) {
        ds->setIndexName(QString());
        ds->deleteIndex(current);
    }
    const QString px = QStringLiteral("px");
    // Ascending unless the marker points down, so a column without a marker sorts ascending.
    ds->addIndex(px, ds->fieldDefs()[fi].name, grid->sortMarker(column) != SortMarker::Down);
    ds->setIndexName(px);
}

// Lets the user tick which columns show, provided the user has the right to it. Returns true only
// when the choice was accepted and applied.
bool SeTtitle(DataGrid* grid)
{
    if (!grid || !TestRight(rights::GridColumns)) return false;
    std::unique_ptr<TF_SeTtitle> dialog;
    // Columns appear in the dialog as they stand on screen. This list maps a position there back
    // to the logical column, so the answers must be read in the same order.
    const QList<int> order = grid->visualOrder();
    {
        // The busy cursor covers building the dialog only; the block ends before exec(), so the
        // user does not choose under a busy cursor.
        ui::BusyCursor busy;
        dialog = std::make_unique<TF_SeTtitle>(grid->window());
        const QList<GridColumn> cols = grid->columns();
        for (int logical : order) dialog->addColumn(oneLineTitle(cols[logical].title), grid->isColumnVisible(logical));
    }
    if (dialog->exec() != QDialog::Accepted) return false;
    const QList<bool> shown = dialog->checked();
    for (qsizetype i = 0; i < order.size() && i < shown.size(); ++i) grid->setColumnVisible(order[i], shown[i]);
    return true;
}

// Builds the printable form of the grid: title, column headers, one row per record, an optional
// footer with sums, and a page footer. Only visible columns appear, in their screen order. The
// print time is passed in, so the same grid and time give the same report.
report::Report gridReport(const DataGrid& grid, const QString& title, const QDateTime& printed)
{
    using report::Band;
    using report::ReportObject;
    const QList<GridColumn> cols = grid.columns();
    const QList<int> shown = grid.visualColumns();
    // Each width counts as at least one pixel, here and in the share below, so the total is never
    // zero when a column is shown.
    int totalPx = 0;
    for (int c : shown) totalPx += std::max(1, grid.columnWidth(c));

    report::Template t;
    t.title = title;
    t.page.landscape = totalPx > 900;   // a wide list reads better across the page
    const double usable = t.page.pageWidth() - t.page.margins.left() - t.page.margins.right();

    // The text is taken as report text, where brackets are evaluated. Fixed texts therefore go
    // through literal() first, while field references are passed as they are.
    auto textObject = [](const QString& name, double x, double w, double h, const QString& text) {
        ReportObject o;
        o.kind = ReportObject::Kind::Text;
        o.name = name;
        o.x = x;
        o.width = w;
        o.height = h;
        o.text = text;
        return o;
    };
    // Titles, cells and sums alike stay inside their column: a text that breaks wraps (its
    // row grows), a number or a code too wide is set smaller and, past the smallest type, cut
    // short with "…".
    enum class Fit { OneLine, Wraps };
    auto keepInColumn = [](ReportObject& o, Fit fit) {
        o.clip = true;
        o.shrinkToFit = true;
        o.wordWrap = fit == Fit::Wraps;
    };

    Band titleBand;
    titleBand.kind = Band::Kind::ReportTitle;
    titleBand.height = 12;
    ReportObject titleText = textObject(QStringLiteral("Title"), 0, usable, 10, literal(title));
    titleText.align = report::HAlign::Center;
    titleText.font.bold = true;
    titleText.font.size = 14;
    keepInColumn(titleText, Fit::OneLine);
    titleBand.objects << titleText;

    Band header;
    header.kind = Band::Kind::ColumnHeader;
    header.height = 7;
    header.stretch = true;   // a title wider than its column takes a second line
    Band rows;
    rows.kind = Band::Kind::MasterData;
    rows.dataSet = QStringLiteral("Grid");
    rows.height = 6;
    rows.stretch = true;   // a wrapped name or a memo of several lines makes its row taller
    Band footer;
    footer.kind = Band::Kind::Footer;
    footer.height = 6;
    footer.stretch = true;
    bool anyFooter = false;

    double x = 0;
    const DataSet* ds = grid.dataSet();
    for (int c : shown) {
        const GridColumn& col = cols[c];
        // The column's share of the page follows its share on screen: with 100 and 300 pixels, the
        // columns take a quarter and three quarters of the usable width.
        const double w = usable * std::max(1, grid.columnWidth(c)) / totalPx;
        const int fi = ds ? ds->fieldIndex(col.fieldName) : -1;
        // A column without a field is not numeric; the lambda runs only for a valid index. The
        // answer decides alignment and whether a cell may wrap.
        const bool numeric = fi >= 0 && [&] {
            switch (ds->fieldDefs()[fi].type) {
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::AutoInc:
                return true;
            default:
                return false;
            }
        }();
        ReportObject head = textObject(QStringLiteral("Title_%1").arg(col.fieldName), x, w, header.height,
                                       literal(oneLineTitle(col.title)));
        head.borders = report::Borders::all();
        head.align = report::HAlign::Center;
        head.font.bold = true;
        keepInColumn(head, Fit::Wraps);
        header.objects << head;

        // A column whose field the data set lacks prints as an empty bordered cell, so the columns
        // after it keep their place.
        ReportObject cell = textObject(QStringLiteral("Cell_%1").arg(col.fieldName), x, w, rows.height,
                                       fi >= 0 ? QStringLiteral("[Grid.%1]").arg(col.fieldName) : QString());
        cell.borders = report::Borders::all();
        cell.format = col.displayFormat;
        cell.align = numeric ? report::HAlign::Right : report::HAlign::Left;
        // Tick columns replace the display format and are centred and clipped, without the
        // shrinking and wrapping used for texts.
        if (col.checkBox || (fi >= 0 && ds->fieldDefs()[fi].type == FieldType::Boolean)) {
            cell.format = QStringLiteral("✓;");
            cell.align = report::HAlign::Center;
            cell.clip = true;
        } else {
            keepInColumn(cell, numeric ? Fit::OneLine : Fit::Wraps);   // a number is never broken over lines
        }
        rows.objects << cell;

        // A sum needs a field in the data set, a count does not and may carry a text in front.
        // Columns without a footer leave this empty.
        QString sum;
        if (col.footer == FooterKind::Sum && fi >= 0) sum = QStringLiteral("[SUM(Grid.%1)]").arg(col.fieldName);
        else if (col.footer == FooterKind::Count) sum = literal(col.footerText) + QStringLiteral("[COUNT(Grid)]");
        else if (col.footer == FooterKind::Text) sum = literal(col.footerText);
        // One filled footer is enough to print the band. Empty cells are still added for the other
        // columns, so the frame runs through.
        anyFooter = anyFooter || !sum.isEmpty();
        ReportObject foot = textObject(QStringLiteral("Footer_%1").arg(col.fieldName), x, w, footer.height, sum);
        foot.borders = report::Borders::all();
        // A sum takes the column's own format, or two decimals when it has none.
        foot.format = col.footer == FooterKind::Sum
            ? (col.displayFormat.isEmpty() ? QStringLiteral("0.00") : col.displayFormat)
            : QString();
        foot.align = col.footer == FooterKind::Text ? report::HAlign::Left : report::HAlign::Right;
        keepInColumn(foot, col.footer == FooterKind::Text ? Fit::Wraps : Fit::OneLine);
        footer.objects << foot;
        // The next column starts where this one ends, so the widths add up to the usable width.
        x += w;
    }

    Band pageFooter;
    pageFooter.kind = Band::Kind::PageFooter;
    pageFooter.height = 8;
    ReportObject pageText = textObject(QStringLiteral("PageFooter"), 0, usable, 6,
                                       QStringLiteral("第[Page#]页/共[TotalPages#]页     打印时间：[Date] [Time] "));
    pageText.align = report::HAlign::Center;
    pageFooter.objects << pageText;

    t.bands << titleBand << header << rows;
    if (anyFooter) t.bands << footer;
    t.bands << pageFooter;

    report::Report r(std::move(t));
    r.setVariable(QStringLiteral("Date"), fmt::date(printed.date()));
    r.setVariable(QStringLiteral("Time"), fmt::time(printed.time()));
    // The name has to match the rows band's data set and the Grid references in the cells, sums
    // and counts.
    r.bindDataSet(QStringLiteral("Grid"), grid.dataSet());
    return r;
}

// Returns false when there is nothing to print. True means the preview was opened, not that a page
// was printed.
bool PrintGrid(DataGrid* grid, const QString& title)
{
    if (!hasRows(grid)) return false;
    report::Report r = gridReport(*grid, title);
    // An installed handler takes the place of the modal preview window.
    if (gridPreview()) {
        gridPreview()(r, grid->window());
        return true;
    }
    report::ReportPreview preview(r, grid->window());
    preview.setWindowTitle(title);
    preview.exec();
    return true;
}

namespace {

const QString kXls = QStringLiteral(".xls");
const QString kXlsx = QStringLiteral(".xlsx");

// ".xlsx" does not end in ".xls", so the two types cannot be confused here.
bool isXls(const QString& path) { return path.endsWith(kXls, Qt::CaseInsensitive); }

// One exported cell, as both workbook formats write it.
struct ExportCell {
    // The kind tells which other field is filled: at for both date kinds, ticked for Boolean,
    // number for Number and text for Text. Empty writes no cell.
    enum Kind { Empty, Date, DateTime, Boolean, Number, Text } kind = Empty;
    QDateTime at;
    bool ticked = false;
    double number = 0;
    QString text;
};

// Dates as dates, so that the spreadsheet sorts and sums them (a column holding anything
// else besides keeps its texts); check boxes as booleans; numbers as numbers; the rest as the
// grid shows it.
ExportCell exportCell(const DataGrid& grid, int row, int column, DateColumn dates)
{
    ExportCell out;
    const Value v = grid.cellValue(row, column);
    if (v.isNull()) return out;
    bool timed = false;
    // Dates are tried first, and only if the whole column qualified. The check box test comes
    // before the number test, so a 1 in a check box column is exported as true and not as the
    // number 1.
    if (const std::optional<QDateTime> date = dates == DateColumn::No ? std::nullopt : cellDate(v, &timed)) {
        out.kind = dates == DateColumn::DateTime ? ExportCell::DateTime : ExportCell::Date;
        out.at = *date;
    } else if (grid.columns()[column].checkBox || v.getIf<bool>()) {
        out.kind = ExportCell::Boolean;
        out.ticked = v.toBool();
    } else if (isNumericKind(v)) {
        out.kind = ExportCell::Number;
        // The value itself is exported, not the grid's formatted text, so decimals hidden by the
        // display format are kept.
        out.number = v.toDouble();
    } else if (QString text = grid.cellText(row, column); !text.isEmpty()) {
        out.kind = ExportCell::Text;
        out.text = std::move(text);
    }
    return out;
}

// Spreadsheet format codes, not Qt's: months are lower case here, and mm after hh means minutes.
const char* const kDateFormat = "yyyy-mm-dd";
const char* const kDateTimeFormat = "yyyy-mm-dd hh:mm:ss";

// Width in characters of the spreadsheet's default font, from the grid's pixels.
double columnCharacters(const DataGrid& grid, int column) { return std::max(4.0, grid.columnWidth(column) / 7.0); }

// Writes the visible columns with titles in the first row. The workbook owns its sheet and
// formats, and workbook_close releases them all, so nothing may return early between creating and
// closing it.
bool writeXlsx(const DataGrid& grid, const QString& path, QString* error)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (error) *error = QStringLiteral("无法创建文件：") + path;
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    const QList<GridColumn> cols = grid.columns();
    const QList<int> shown = grid.visualColumns();
    // Runs parallel to the visible columns. A column without a display format still adds a null
    // entry, so that index i fits both lists.
    QList<lxw_format*> numberFormats;
    for (int c : shown) {
        lxw_format* f = nullptr;
        if (!cols[c].displayFormat.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, cols[c].displayFormat.toUtf8().constData());
        }
        numberFormats << f;
    }
    lxw_format* dateFormats[2] = {workbook_add_format(book), workbook_add_format(book)};
    format_set_num_format(dateFormats[0], kDateFormat);
    format_set_num_format(dateFormats[1], kDateTimeFormat);
    // Decided once per column, since it reads every row; doing it per cell would make the export
    // quadratic in the number of rows.
    QList<DateColumn> dates;
    for (int c : shown) dates << dateColumn(grid, c);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto col = lxw_col_t(i);
        worksheet_write_string(sheet, 0, col, oneLineTitle(cols[shown[i]].title).toUtf8().constData(), bold);
        worksheet_set_column(sheet, col, col, columnCharacters(grid, shown[i]), nullptr);
    }
    const int rowCount = grid.model()->rowCount();
    for (int r = 0; r < rowCount; ++r) {
        // Row 0 holds the titles, so grid row 0 lands in sheet row 1.
        const auto row = lxw_row_t(r + 1);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const auto col = lxw_col_t(i);
            const ExportCell cell = exportCell(grid, r, shown[i], dates[i]);
            switch (cell.kind) {
            case ExportCell::Date:
            case ExportCell::DateTime: {
                const QDate d = cell.at.date();
                const QTime t = cell.at.time();
                // Milliseconds become a fraction of the seconds: 9 seconds and 250 milliseconds
                // give 9.25.
                lxw_datetime at{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
                worksheet_write_datetime(sheet, row, col, &at, dateFormats[cell.kind == ExportCell::DateTime ? 1 : 0]);
                break;
            }
            case ExportCell::Boolean:
                worksheet_write_boolean(sheet, row, col, cell.ticked ? 1 : 0, nullptr);
                break;
            case ExportCell::Number:
                worksheet_write_number(sheet, row, col, cell.number, numberFormats[i]);
                break;
            case ExportCell::Text:
                worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), nullptr);
                break;
            case ExportCell::Empty:
                break;
            }
        }
    }
    // The file is written only now, so a full disk or a locked file shows up here and not while
    // cells are added. The book is freed even on failure and must not be used again.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("导出失败：") + QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

// Mirrors writeXlsx for the older format, whose sheets are limited in size. The limits are checked
// before anything is written, and the message points the user to .xlsx.
bool writeXls(const DataGrid& grid, const QString& path, QString* error)
{
    using workbook::XlsBook;
    const QList<GridColumn> cols = grid.columns();
    const QList<int> shown = grid.visualColumns();
    const int rowCount = grid.model()->rowCount();
    // The title row takes one of the sheet's rows.
    if (rowCount + 1 > XlsBook::kMaxRows || shown.size() > XlsBook::kMaxColumns) {
        if (error)
            *error = QStringLiteral("共%1行%2列，超过.xls文件的%3行%4列，请导出为.xlsx文件。")
                         .arg(rowCount + 1)
                         .arg(shown.size())
                         .arg(XlsBook::kMaxRows)
                         .arg(XlsBook::kMaxColumns);
        return false;
    }
    XlsBook book;
    book.addSheet(QStringLiteral("Sheet1"));
    const quint16 bold = book.addFormat({}, true);
    const quint16 dateFormats[2] = {book.addFormat(QString::fromLatin1(kDateFormat)),
                                    book.addFormat(QString::fromLatin1(kDateTimeFormat))};
    QList<quint16> numberFormats;
    QList<DateColumn> dates;
    for (int c : shown) {
        // Added even for an empty display format, so that the list stays in step with the visible
        // columns.
        numberFormats << book.addFormat(cols[c].displayFormat);
        dates << dateColumn(grid, c);
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        book.writeText(0, int(i), oneLineTitle(cols[shown[i]].title), bold);
        book.setColumnWidth(int(i), columnCharacters(grid, shown[i]));
    }
    for (int r = 0; r < rowCount; ++r) {
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int col = int(i);
            const ExportCell cell = exportCell(grid, r, shown[i], dates[i]);
            switch (cell.kind) {
            case ExportCell::Date:
            case ExportCell::DateTime:
                // The format stores a date as a plain serial number; only the cell format makes it
                // appear as a date.
                book.writeNumber(r + 1, col, workbook::dateSerial(cell.at),
                                 dateFormats[cell.kind == ExportCell::DateTime ? 1 : 0]);
                break;
            case ExportCell::Boolean:
                book.writeBoolean(r + 1, col, cell.ticked);
                break;
            case ExportCell::Number:
                book.writeNumber(r + 1, col, cell.number, numberFormats[i]);
                break;
            case ExportCell::Text:
                book.writeText(r + 1, col, cell.text);
                break;
            case ExportCell::Empty:
                break;
            }
        }
    }
    QString why;
    // Nothing reaches the disk before this call.
    if (!book.save(path, &why)) {
        if (error) *error = QStringLiteral("导出失败：") + why;
        return false;
    }
    return true;
}

}   // namespace

// "list" becomes "list.xlsx", "list.XLS" stays, and "list.csv" becomes "list.csv.xlsx". An empty
// name would turn into ".xlsx", so callers check for that first.
QString excelFileName(const QString& chosen)
{
    const QString name = chosen.trimmed();
    if (name.endsWith(kXlsx, Qt::CaseInsensitive) || isXls(name)) return name;
    return name + kXlsx;
}

bool writeGridWorkbook(const DataGrid& grid, const QString& path, QString* error)
{
    // The extension alone picks the format; any path that does not end in .xls gets .xlsx content.
    return isXls(path) ? writeXls(grid, path, error) : writeXlsx(grid, path, error);
}

bool SaveExcel(DataGrid* grid) { return SaveExcel(grid, QStringLiteral("导出完成！")); }

// False covers three cases: no rows, no file chosen, and a failed write. Only the last one shows a
// message, because cancelling needs none.
bool SaveExcel(DataGrid* grid, const QString& doneText)
{
    if (!hasRows(grid)) return false;
    const QString chosen = askExcelFile(grid->window());
    if (chosen.trimmed().isEmpty()) return false;
    QString error;
    if (!writeGridWorkbook(*grid, excelFileName(chosen), &error)) {
        ui::messageBox(error, ui::kCaptionInfo, ui::Icon::Error);
        return false;
    }
    ui::info(doneText);
    return true;
}

// Layouts are filed under the form's object name, so a form without one is skipped, as are grids
// without a name. Only grids that exist at the time of the call are restored.
void RestoreGridLayouts(QWidget* form)
{
    if (!form || form->objectName().isEmpty()) return;
    const IniFile ini = IniFile::grid();
    for (DataGrid* grid : form->findChildren<DataGrid*>())
        if (!grid->objectName().isEmpty()) grid->restoreLayout(ini, form->objectName());
}

// A grid without columns is passed over, so that an unfilled grid does not replace a good layout
// with an empty one.
void SaveGridLayouts(QWidget* form)
{
    if (!form || form->objectName().isEmpty()) return;
    IniFile ini = IniFile::grid();
    for (DataGrid* grid : form->findChildren<DataGrid*>())
        if (!grid->objectName().isEmpty() && grid->model()->columnCount() > 0)
            grid->saveLayout(ini, form->objectName());
}

// Call it once the form's grids exist, since restoring looks for them right away. Saving searches
// again each time and so includes grids added later.
void KeepGridLayouts(QWidget* form)
{
    if (!form) return;
    RestoreGridLayouts(form);
    form->installEventFilter(new LayoutKeeper(form));
}

QString askExcelFile(QWidget* parent)
{
    if (saveFileQuestion()) return saveFileQuestion()(parent);
    const QString xlsx = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString xls = QStringLiteral("Excel 97-2003 工作簿 (*.xls)");
    // Passed in as the preselected type and overwritten by the dialog with the user's choice,
    // which decides the extension: "list" under the .xls type becomes "list.xls". Under .xlsx a
    // bare name is returned as typed and completed by excelFileName.
    QString chosenFilter = xlsx;
    QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("导出到Excel"), QString(),
                                                xlsx + QStringLiteral(";;") + xls, &chosenFilter);
    // A name typed without an extension takes the one of the chosen file type.
    if (!name.trimmed().isEmpty() && chosenFilter == xls && excelFileName(name) != name.trimmed())
        name = name.trimmed() + kXls;
    return name;
}

// An empty function brings the file dialog back.
void setSaveFileQuestion(std::function<QString(QWidget*)> ask) { saveFileQuestion() = std::move(ask); }

// An empty function brings the preview window back. The handler gets the report by reference to a
// local of PrintGrid and must not keep it.
void setGridPreview(std::function<void(report::Report&, QWidget*)> show) { gridPreview() = std::move(show); }

}   // namespace qm
