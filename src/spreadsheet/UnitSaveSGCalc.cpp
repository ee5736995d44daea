// The Calc road of the time-sheet writers, on the Calc primitives of UnitSaveSG.
#include "UnitSaveSGCalc.h"

#include "TabelErrors.h"
#include "UnitSaveSG.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

bool CalcSessionAvailable()
{
    try {
        CreateOleObject("com.sun.star.ServiceManager");
        return true;
    } catch (const ETabelError&) {
        return false;
    }
}

namespace
{
// Grey and italic, as the sheet on screen sets hours under an absence code apart from hours
// worked.
QVector<QPair<QString, TOleVariant>> AbsenceHoursFormat()
{
    return {{QStringLiteral("CharColor"), 0x808080}, {QStringLiteral("CharPosture"), 2}}; // italic
}
} // namespace

TCalcTimeSheetTarget::TCalcTimeSheetTarget(bool batches) : m_batches(batches) {}

TCalcTimeSheetTarget::~TCalcTimeSheetTarget()
{
    CloseDocumentCalc();
}

bool TCalcTimeSheetTarget::Open(const QString& path)
{
    // A printout written again (in a new office, after the last one ended) is planned afresh:
    // the rows grown and filled for the first try would be filled once more on top.
    m_merges.clear();
    m_grown.clear();
    m_pendingHeights.clear();
    m_notWhole.clear();
    m_blockFormats = TXlsBlockFormats();
    m_namesRow = m_namesCol = 0;
    m_namesSize = QSize();
    m_template = TCalcReads();
    OpenTemplateCalc(path);
    return true;
}

void TCalcTimeSheetTarget::CheckTemplate(const QString& templateName, const QVector<TSheetAnchor>& anchors)
{
    // Read in the trip of the texts' measure that follows, before the writer changes the
    // sheet: a trip of its own costs a small printout more than the reading.
    m_template = TCalcReads();
    m_template.TemplateName = templateName;
    for (const TSheetAnchor& a : anchors)
        m_template.Anchors.append({a.Row, a.Col, a.Text});
}

void TCalcTimeSheetTarget::CheckTemplateNow()
{
    if (m_template.Anchors.isEmpty())
        return;
    const TCalcReads reads = std::exchange(m_template, TCalcReads());
    CheckTemplateCalc(reads.TemplateName, reads.Anchors);
}

void TCalcTimeSheetTarget::SetText(int row, int col, const QString& text)
{
    CheckTemplateNow();
    SetCellTextCalc(row, col, text);
}

// Dates go to Calc as the text the print-settings dialog shows.
void TCalcTimeSheetTarget::SetDate(int row, int col, const QDate& date)
{
    CheckTemplateNow();
    SetCellTextCalc(row, col, date.toString(QStringLiteral("dd.MM.yyyy")));
}

void TCalcTimeSheetTarget::SetNumber(int row, int col, double value)
{
    CheckTemplateNow();
    SetCellValueCalc(row, col, value);
}

void TCalcTimeSheetTarget::SetBlock(int row, int col, const TUnoDataArray& block)
{
    CheckTemplateNow();
    SetRangeCalc(row, col, block);
}

void TCalcTimeSheetTarget::CopyRange(int row1, int col1, int row2, int col2, int toRow, int toCol)
{
    // The copy carries the merges of the range, as a copy in the office would.
    const int down = toRow - row1, right = toCol - col1;
    const qsizetype merges = m_merges.size();
    for (qsizetype i = 0; i < merges; ++i) {
        const TCalcBlock m = m_merges[i];
        if (m.Row1 >= row1 && m.Row2 <= row2 && m.Col1 >= col1 && m.Col2 <= col2)
            m_merges.append({m.Row1 + down, m.Col1 + right, m.Row2 + down, m.Col2 + right});
    }
    CopyRangeCalc(row1, col1, row2, col2, toRow, toCol);
}

void TCalcTimeSheetTarget::RepeatBlock(int first, int rows, int columns, int count,
                                       const QVector<QPair<int, int>>& setApart)
{
    if (!m_batches || count < 3) {
        TTimeSheetTarget::RepeatBlock(first, rows, columns, count, setApart);
        return;
    }
    // Copying the block over thousands of others costs the office more than all the rest of
    // their formats, and storing them more again: only two copies are formatted here, the
    // second (when any later block sets hours apart) with every place some later block sets
    // apart set apart, and every block after the first takes the formats of those two in the
    // stored file. The other blocks keep the template row's format in the document, whose
    // rows have the template's heights; every block takes the first one's merges, as copies
    // would carry them.
    const qsizetype merges = m_merges.size();
    for (int k = 1; k < count; ++k)
        for (qsizetype i = 0; i < merges; ++i) {
            const TCalcBlock m = m_merges[i];
            if (m.Row1 >= first && m.Row2 < first + rows && m.Col1 >= 1 && m.Col2 <= columns)
                m_merges.append({m.Row1 + rows * k, m.Col1, m.Row2 + rows * k, m.Col2});
        }
    const int plain = first + rows, marked = first + 2 * rows;
    CopyRangeCalc(first, 1, first + rows - 1, columns, plain, 1);
    TXlsBlockFormats formats;
    formats.FirstRow = plain;
    formats.Rows = rows;
    formats.Blocks = count - 1;
    formats.Col1 = 1;
    formats.Col2 = columns;
    formats.PlainRow = plain;
    formats.MarkedRow = marked;
    QSet<QPair<int, int>> places;
    for (const auto& cell : setApart)
        if (cell.first >= plain && cell.first < first + rows * count && cell.second >= 1 &&
            cell.second <= columns) {
            formats.Marked.insert(cell);
            places.insert({marked + (cell.first - first) % rows, cell.second});
        }
    if (!places.isEmpty()) {
        CopyRangeCalc(first, 1, first + rows - 1, columns, marked, 1);
        SetCellsPropertiesCalc(QVector<QPair<int, int>>(places.cbegin(), places.cend()),
                               AbsenceHoursFormat());
    }
    m_blockFormats = formats;
}

void TCalcTimeSheetTarget::InsertRows(int aboveRow, int count)
{
    CheckTemplateNow();
    InsertRowsCalc(aboveRow - 1, count);
}

void TCalcTimeSheetTarget::Merge(int row1, int col1, int row2, int col2, int horizontal, int vertical)
{
    // Merged in the stored file, not in the office's document: see SetStoredMergesCalc.
    FormatMergedCellsCalc(row1, col1, row2, col2, horizontal, vertical, 10);
    m_merges.append({row1, col1, row2, col2});
}

void TCalcTimeSheetTarget::MergeAll(const QVector<TSheetMerge>& merges)
{
    if (!m_batches) {
        TTimeSheetTarget::MergeAll(merges);
        return;
    }
    // The ranges of one alignment take their common format together, in the few ranges that
    // cover them: a block's dozens of merges cost a call or two.
    QVector<QPair<int, int>> alignments;
    for (const TSheetMerge& m : merges) {
        m_merges.append({m.Row1, m.Col1, m.Row2, m.Col2});
        if (!alignments.contains(qMakePair(m.Horizontal, m.Vertical)))
            alignments.append({m.Horizontal, m.Vertical});
    }
    for (const auto& a : std::as_const(alignments)) {
        QVector<TCalcBlock> areas;
        for (const TSheetMerge& m : merges)
            if (m.Horizontal == a.first && m.Vertical == a.second)
                areas.append({m.Row1, m.Col1, m.Row2, m.Col2});
        FormatMergedAreasCalc(areas, a.first, a.second, 10);
    }
}

void TCalcTimeSheetTarget::Border(int row1, int col1, int row2, int col2)
{
    CheckTemplateNow();
    BorderRangeCalc(row1, col1, row2, col2, 10);
}

void TCalcTimeSheetTarget::HorizontalRange(int row1, int col1, int row2, int col2)
{
    RotateRangeCalc(row1, col1, row2, col2, 0, 8, true);
}

void TCalcTimeSheetTarget::ShrinkNumbers(int row1, int col1, int row2, int col2)
{
    // Wrapping would break a long amount over lines; shrinking keeps it on one.
    SetRangePropertyCalc(row1, col1, row2, col2, QStringLiteral("IsTextWrapped"), false);
    SetRangePropertyCalc(row1, col1, row2, col2, QStringLiteral("ShrinkToFit"), true);
}

void TCalcTimeSheetTarget::MarkAbsenceHours(const QVector<QPair<int, int>>& cells)
{
    // The blocks formatted in the stored file have their cells set apart there.
    const TXlsBlockFormats& stored = m_blockFormats;
    const int storedLast = stored.FirstRow + stored.Rows * stored.Blocks - 1;
    QVector<QPair<int, int>> here;
    for (const auto& cell : cells)
        if (stored.IsEmpty() || cell.first < stored.FirstRow || cell.first > storedLast ||
            cell.second < stored.Col1 || cell.second > stored.Col2)
            here.append(cell);
    SetCellsPropertiesCalc(here, AbsenceHoursFormat());
}

namespace
{

// The font at a large pixel size: its measures, scaled down, are those of any size.
constexpr int kMeasureSize = 1000;
QFont MeasureFont(const QString& fontName)
{
    QFont font(fontName);
    font.setPixelSize(kMeasureSize);
    return font;
}

// The measures of that font, made once: finding the font costs more than measuring a text.
QFontMetricsF MeasureMetrics(const QString& fontName)
{
    static QHash<QString, QFontMetricsF> made;
    auto it = made.constFind(fontName);
    if (it == made.cend())
        it = made.insert(fontName, QFontMetricsF(MeasureFont(fontName)));
    return it.value();
}

// The width of a text on one line in the measuring font, each text measured once for the
// run of the program: Qt lays out every glyph afresh for each text it measures, and the
// printouts of a run repeat their names, numbers and words.
class TAdvances
{
  public:
    explicit TAdvances(const QString& fontName)
        : m_metrics(MeasureMetrics(fontName)), m_known(Known(fontName))
    {
    }
    double Of(const QString& text)
    {
        auto it = m_known.constFind(text);
        if (it != m_known.cend())
            return it.value();
        if (m_known.size() >= kKept)
            m_known.clear(); // a run that prints far more texts than any time-sheet holds
        return m_known.insert(text, m_metrics.horizontalAdvance(text)).value();
    }
    const QFontMetricsF& Metrics() const { return m_metrics; }

  private:
    static constexpr qsizetype kKept = 200000;
    static QHash<QString, double>& Known(const QString& fontName)
    {
        static std::map<QString, QHash<QString, double>> known; // its elements stay where they are
        return known[fontName];
    }
    QFontMetricsF m_metrics;
    QHash<QString, double>& m_known;
};

// Room the office leaves between a cell's text and its borders, on each side (1/100 mm).
constexpr int kCellMargin = 60;

// The tallest row (1/100 mm) whose height, in the twips of the stored workbook, the format
// still holds.
constexpr int kStoredRowMaxHeight = (kXlsRowMaxTwips * 127 + 64) / 72;
static_assert(StoredRowTwips(kStoredRowMaxHeight) == kXlsRowMaxTwips &&
              StoredRowTwips(kStoredRowMaxHeight + 1) > kXlsRowMaxTwips);

} // namespace

namespace
{

// A cell's width (1/100 mm) as a line width in the measuring font's units.
double LineLimit(double pointSize, int width)
{
    const double points = std::max(1, width - 2 * kCellMargin) / 2540.0 * 72.0;
    return points * kMeasureSize / pointSize;
}

// The apostrophes a Ukrainian name is written with.
bool IsApostrophe(QChar ch)
{
    return ch == QLatin1Char('\'') || ch == QLatin1Char('`') || ch == QChar(0x2019) || ch == QChar(0x02BC);
}

// The lines a text takes in a cell, counted from the widths of its words, each measured
// once: a list of names repeats its first names and patronymics, and laying every text
// out costs far more. The words go on a line while they fit, as the layout puts them. The
// count is trusted only where a line a little narrower and one a little wider give the
// same count (the layout's measure of a whole line differs from the sum of its words by
// the kerning about the blanks); elsewhere, and for a word longer than a line, it gives
// 0 and the text is laid out.
class TWordLines
{
  public:
    explicit TWordLines(const QString& fontName)
        : m_advances(fontName), m_space(m_advances.Metrics().horizontalAdvance(QLatin1Char(' ')))
    {
    }
    int Lines(const QString& text, double limit)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('\n')) ||
            trimmed.contains(QChar::LineSeparator))
            return 0;
        // The pieces between the places a line may break: after a blank (which the line
        // then loses) or after a hyphen.
        QVector<TPiece> pieces;
        for (const QString& word : trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            int from = 0;
            for (int i = 0; i < word.size(); ++i) {
                const QChar ch = word[i];
                if (ch == QLatin1Char('-') && i + 1 < word.size() && word[i + 1].isLetter()) {
                    pieces.append({Width(word.mid(from, i + 1 - from)), from == 0});
                    from = i + 1;
                } else if (!ch.isLetterOrNumber() && !IsApostrophe(ch) &&
                           !QStringLiteral("-(),.№").contains(ch)) {
                    return 0; // a slash, a quote or a dash: the layout knows where it breaks
                }
            }
            pieces.append({Width(word.mid(from)), from == 0});
        }
        const int narrow = Greedy(pieces, limit * 0.97), wide = Greedy(pieces, limit * 1.03);
        return narrow == wide && narrow > 0 ? narrow : 0;
    }

  private:
    struct TPiece {
        double Width;
        bool AfterBlank; // a word's first piece; the others follow a hyphen
    };
    double Width(const QString& piece) { return m_advances.Of(piece); }
    int Greedy(const QVector<TPiece>& pieces, double limit) const
    {
        int lines = 0;
        double used = 0;
        for (const TPiece& p : pieces) {
            if (p.Width > limit)
                return -1; // broken inside the piece: left to the layout
            const double joined = used + (p.AfterBlank ? m_space : 0) + p.Width;
            if (lines == 0 || joined > limit) {
                ++lines;
                used = p.Width;
            } else {
                used = joined;
            }
        }
        return lines;
    }

    TAdvances m_advances;
    double m_space;
};

} // namespace

int TextLinesIn(const QString& text, const QString& fontName, double pointSize, int width)
{
    if (text.trimmed().isEmpty() || pointSize <= 0)
        return 0;
    const double limit = LineLimit(pointSize, width);
    QTextLayout layout(text.trimmed(), MeasureFont(fontName));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(limit);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

int WordLinesIn(const QString& text, const QString& fontName, double pointSize, int width)
{
    if (pointSize <= 0)
        return 0;
    return TWordLines(fontName).Lines(text, LineLimit(pointSize, width));
}

int TextLinesHeight(int lines, const QString& fontName, double pointSize)
{
    if (lines <= 0)
        return 0;
    const QFontMetricsF metrics = MeasureMetrics(fontName);
    const double line = metrics.height() / kMeasureSize * pointSize / 72.0 * 2540.0;
    // A twentieth more than measured: the office lays lines out a little apart from Qt.
    return static_cast<int>(std::ceil(lines * line * 1.05)) + 2 * kCellMargin;
}

int TextLineWidth(const QString& text, const QString& fontName, double pointSize)
{
    if (text.trimmed().isEmpty() || pointSize <= 0)
        return 0;
    const double points = TAdvances(fontName).Of(text.trimmed()) / kMeasureSize * pointSize;
    // A twentieth more than measured, as for the heights.
    return static_cast<int>(std::ceil(points / 72.0 * 2540.0 * 1.05)) + 2 * kCellMargin;
}

void TCalcTimeSheetTarget::WidenColumns(const QVector<TSheetColumnTexts>& columns)
{
    if (columns.isEmpty())
        return;
    // The widths and the fonts of every column, asked of the office together, and the size of
    // the names cell that KeepTextsWhole measures next where this leaves its column as it is.
    TCalcReads reads;
    bool namesColumnKept = m_namesRow > 0;
    for (const TSheetColumnTexts& c : columns) {
        reads.Sizes.append({1, c.Col, 1, c.Col});
        reads.Fonts.append({c.Row, c.Col});
        namesColumnKept = namesColumnKept && c.Col != m_namesCol;
    }
    if (namesColumnKept)
        reads.Sizes.append({m_namesRow, m_namesCol, m_namesRow + 1, m_namesCol});
    const TCalcReadings read = ReadCalc(reads);
    m_namesSize = namesColumnKept ? read.Sizes.last() : QSize();
    const QVector<QSize>& sizes = read.Sizes;
    const QVector<QPair<QString, double>>& fonts = read.Fonts;
    QVector<QPair<int, int>> widened;
    for (int i = 0; i < columns.size(); ++i) {
        const TSheetColumnTexts& c = columns[i];
        if (c.Texts.isEmpty())
            continue;
        const QPair<QString, double>& font = fonts[i];
        int needed = 0;
        for (const QString& text : c.Texts)
            needed = std::max(needed, TextLineWidth(text, font.first, font.second));
        if (needed > sizes[i].width())
            widened.append({c.Col, needed});
    }
    SetColumnWidthsCalc(widened);
}

void TCalcTimeSheetTarget::MeasureTexts(int row, int col, const QStringList& texts)
{
    if (texts.isEmpty()) {
        CheckTemplateNow();
        return;
    }
    m_namesRow = row;
    m_namesCol = col;
    // The printed page wraps a line that all but fills its cell (from about 99.5 % of the
    // line, seen on both papers), which the office's own measure keeps whole: every text is
    // measured in 99 % of the cell's width. The template's texts are checked in the same
    // trip.
    TCalcReads reads = std::exchange(m_template, TCalcReads());
    reads.Sizes = {{row, col, row, col}};
    reads.Fonts = {{row, col}};
    const TCalcReadings read = ReadCalc(reads);
    const int width = read.Sizes.first().width() * 99 / 100;
    const QPair<QString, double> font = read.Fonts.first();
    // Many blocks share a department and a position: each text is measured once. A text
    // that wraps is measured by the office itself too, whose line breaks now and then
    // differ from ours by a word.
    QStringList wrapped;
    TWordLines words(font.first);
    const double limit = font.second > 0 ? LineLimit(font.second, width) : 0;
    const double nearlyFull = font.second > 0 ? LineLimit(font.second, width * 95 / 100) : 0;
    const auto linesIn = [&](const QString& text, double at, int cellWidth) {
        const int counted = at > 0 ? words.Lines(text, at) : 0;
        return counted > 0 ? counted : TextLinesIn(text, font.first, font.second, cellWidth);
    };
    for (const QString& text : texts) {
        if (m_heights.contains(text))
            continue;
        const int lines = linesIn(text, limit, width);
        m_heights.insert(text, TextLinesHeight(lines, font.first, font.second));
        // The office is asked only where its breaks could need more than its rows hold:
        // a text of three lines or more, or one whose lines are nearly full.
        if (lines >= 3 || (lines == 2 && linesIn(text, nearlyFull, width * 95 / 100) > lines))
            wrapped.append(text);
    }
    const QVector<int> office = WrappedTextHeightsCalc(wrapped, width, font.first, font.second);
    for (int i = 0; i < wrapped.size(); ++i)
        // Measured on a plain sheet, whose cells keep a little less room about the text
        // than the template's.
        m_heights[wrapped[i]] = std::max(m_heights.value(wrapped[i]), office.value(i) + kCellMargin);
}

void TCalcTimeSheetTarget::KeepTextsWhole(int col, const QVector<TSheetText>& texts)
{
    if (texts.isEmpty())
        return;
    // Every block's rows are as high as the first one's (the inserted rows take their
    // height from the template's row), so one measure serves all the texts.
    const TSheetText& first = texts.first();
    const bool known = m_namesSize.isValid() && first.Row1 == m_namesRow && first.Row2 == m_namesRow + 1 &&
                       col == m_namesCol;
    const QSize cell = known ? m_namesSize : RangeSizeCalc(first.Row1, col, first.Row2, col);
    m_namesSize = QSize();
    QStringList unmeasured; // none when the writer told them before the fill
    for (const TSheetText& t : texts)
        if (!m_heights.contains(t.Text))
            unmeasured.append(t.Text);
    unmeasured.removeDuplicates();
    MeasureTexts(first.Row1, col, unmeasured);
    QVector<QPair<int, int>> grown;
    for (const TSheetText& t : texts) {
        const int rows = t.Row2 - t.Row1 + 1;
        const int needed = m_heights.value(t.Text);
        if (rows <= 0 || needed <= cell.height())
            continue;
        // The rows share the growth; each keeps at least its own height. The office keeps a
        // height in its own units, up to 2/100 mm less than asked. No row grows past what the
        // stored workbook may hold: a text that needs more shows as much as those rows do.
        int each = (needed + rows - 1) / rows + 2;
        if (each > kStoredRowMaxHeight) {
            each = kStoredRowMaxHeight;
            m_notWhole.append(t.Row1);
        }
        for (int r = t.Row1; r <= t.Row2; ++r)
            grown.append({r, std::max(each, cell.height() / rows)});
    }
    for (const auto& g : grown)
        m_grown[g.first] = g.second;
    // Written into the stored file with the page layout's own heights (SetPage): each row's
    // height set in the office is a change of the sheet of its own.
    m_pendingHeights += grown;
}

namespace
{

// The printed sizes of the blocks, asked together (with the printable area of the paper
// given, when it is one: -1 the page's own, 0 A3, 1 A4); a block with no rows has no size.
QVector<QSize> Measure(const QVector<TCalcBlock>& blocks, int paper = -2, QSize* printable = nullptr)
{
    TCalcReads reads;
    for (const TCalcBlock& b : blocks)
        if (b.Row2 >= b.Row1)
            reads.Sizes.append(b);
    reads.Printable = paper;
    const TCalcReadings read = reads.Sizes.isEmpty() && paper < -1 ? TCalcReadings() : ReadCalc(reads);
    if (printable)
        *printable = read.Printable;
    const QVector<QSize>& sizes = read.Sizes;
    QVector<QSize> result;
    int next = 0;
    for (const TCalcBlock& b : blocks)
        result.append(b.Row2 >= b.Row1 ? sizes[next++] : QSize());
    return result;
}

// The page starts the office lays out now, up to the last row.
QVector<int> PageStartsUpTo(int lastRow)
{
    QVector<int> starts;
    for (int b : RowPageBreaksCalc())
        if (b <= lastRow)
            starts.append(b);
    return starts;
}

// Asks the office for the next page start after each one set, moving it up to the block
// it falls in: one layout of the sheet per page, for sheets the plan cannot foresee.
void BreakPageByPage(const TSheetPageLayout& page)
{
    const QVector<int> allowed(page.BlockStarts.begin() + 1, page.BlockStarts.end());
    const QSet<int> allowedSet(allowed.begin(), allowed.end());
    int pageStart = page.BlockStarts.first();
    for (int guard = 0; guard < 10000; ++guard) {
        int next = 0;
        for (int b : RowPageBreaksCalc())
            if (b > pageStart) {
                next = b;
                break;
            }
        if (next == 0 || next > page.LastRow)
            break;
        int at = allowedSet.contains(next) ? next : 0;
        if (at == 0)
            for (int a : allowed)
                if (a > pageStart && a <= next)
                    at = a;
        if (at == 0) { // a block taller than a page: left where the office puts it
            pageStart = next;
            continue;
        }
        SetRowBreakCalc(at);
        pageStart = at;
    }
}

} // namespace

namespace
{
// The manual page breaks an .xls workbook keeps on a sheet.
constexpr int kStoredPageBreaks = 1026;
} // namespace

struct TCalcTimeSheetTarget::TPrintoutRows {
    int Blocks = 0;    // how many employee blocks
    int First = 0;     // the first block's first row
    int BlockRows = 0; // the rows of a block (with fewer than two blocks, 0)
    int TailFirst = 0; // the first row after the last block
};

struct TCalcTimeSheetTarget::TMeasuredPage {
    int Scale = 100;          // percent
    TPrintoutHeights Heights; // with fewer than two blocks, nothing but zeros
    QVector<int> RowHeights;  // each row of a block, as the template has it
};

TCalcTimeSheetTarget::TPrintoutRows TCalcTimeSheetTarget::PrintoutRows(const TSheetPageLayout& page)
{
    TPrintoutRows rows;
    rows.Blocks = page.BlockStarts.size();
    rows.First = rows.Blocks > 0 ? page.BlockStarts.first() : 0;
    rows.BlockRows = rows.Blocks >= 2 ? page.BlockStarts[1] - rows.First : 0;
    rows.TailFirst = rows.Blocks >= 2 ? page.BlockStarts.last() + rows.BlockRows : page.LastRow + 1;
    return rows;
}

TCalcTimeSheetTarget::TMeasuredPage TCalcTimeSheetTarget::MeasurePage(const TSheetPageLayout& page,
                                                                      const TPrintoutRows& rows, int paper)
{
    const int n = rows.Blocks, first = rows.First, blockRows = rows.BlockRows;
    // The whole table, the head, the repeated titles, the tail, the first block and all
    // the blocks, measured at once.
    QVector<TCalcBlock> measured{{1, 1, page.LastRow, page.Columns}};
    if (n >= 2)
        measured += {{1, 1, first - 1, 1},
                     {page.TitleFirst, 1, page.TitleLast, 1},
                     {rows.TailFirst, 1, page.LastRow, 1},
                     {first, 1, first + blockRows - 1, 1},
                     {first, 1, rows.TailFirst - 1, 1}};
    // Each row of a block as the template has it: measured in the first block where it
    // did not grow.
    for (int i = 0; i < blockRows; ++i) {
        int row = first + i;
        for (int b : page.BlockStarts)
            if (!m_grown.contains(b + i)) {
                row = b + i;
                break;
            }
        measured.append({row, 1, row, 1});
    }
    QSize printable;
    const QVector<QSize> sizes = Measure(measured, paper, &printable);
    const auto height = [&](int k) { return sizes[k].isValid() ? sizes[k].height() : 0; };
    TMeasuredPage result;
    for (int i = 0; i < blockRows; ++i)
        result.RowHeights.append(height(6 + i));
    // What the grown rows, not yet set in the office, add to the table.
    int grownBy = 0;
    for (const auto& g : std::as_const(m_pendingHeights))
        if (n >= 2 && g.first >= first && g.first < rows.TailFirst)
            grownBy += g.second - result.RowHeights[(g.first - first) % blockRows];
    QSize table = sizes.first();
    table.rheight() += grownBy;
    result.Scale = TimeSheetPageScale(printable, table);
    if (n < 2)
        return result;
    TPrintoutHeights& h = result.Heights;
    h.Page = static_cast<int>(static_cast<qint64>(printable.height()) * 100 / result.Scale);
    h.Head = height(1);
    h.Titles = height(2);
    h.Tail = height(3);
    // The blocks are copies of the first, but for the rows grown for their texts: each
    // block is the template's rows, a grown row at its new height. Measuring every block
    // instead would have the office add up all rows above each of them. The blocks are
    // measured one by one only when their sum says otherwise.
    const int all = height(5) + grownBy;
    h.Blocks = BlockHeights(page.BlockStarts, result.RowHeights, m_grown);
    int sum = 0;
    for (int block : std::as_const(h.Blocks))
        sum += block;
    if (std::abs(all - sum) > 2 * blockRows * n) { // more than the rounding of each row
        h.Blocks.clear();
        SetPendingHeights(); // measured as the office holds them
        QVector<TCalcBlock> blocks;
        for (int b : page.BlockStarts)
            blocks.append({b, 1, b + blockRows - 1, 1});
        for (const QSize& size : Measure(blocks))
            h.Blocks.append(size.height());
    }
    return result;
}

void TCalcTimeSheetTarget::SetPage(const TSheetPageLayout& page)
{
    const int paper = page.Paper == QStringLiteral("A3") ? 0 : 1;
    const TPrintoutRows rows = PrintoutRows(page);
    if (rows.Blocks < 2)
        SetPendingHeights();
    const TMeasuredPage measured = MeasurePage(page, rows, paper);
    // A page may start only at an employee block (never inside one, never at the totals or
    // the signatures, which keep with the last block); every page start is made a manual
    // break, so that another program keeps it. The breaks are planned from the heights of
    // the rows and the page, measured once, rather than asked of the office page by page:
    // each such question lays the whole sheet out again. The plan leaves a little of each
    // page free, for the office's rounding of row heights to its own units.
    QVector<int> starts = PlanPageBreakRows(measured.Heights, page.BlockStarts, 5);
    // Past the manual breaks a workbook keeps, the office breaks where a page is full: those
    // pages are filled up to their next block.
    const QVector<QPair<int, int>> taller =
        FillPagesPastStoredBreaks(starts, page.BlockStarts, measured.Heights, measured.RowHeights, m_grown,
                                  kStoredPageBreaks, kStoredRowMaxHeight);
    for (const auto& t : taller)
        m_grown[t.first] = t.second;
    m_pendingHeights += taller; // after the grown ones: a row given twice keeps its last
    // The grown and the filling rows keep the template's height in the office's document and
    // take theirs in the stored file: the plan above holds them already, and the office's
    // pages, each ending at a manual break, only come out shorter for it.
    // The breaks go first: until the page is laid out, the office sets a break without
    // laying the pages out again for it. Only the printout is laid on pages, not the empty
    // formatted rows below it.
    SetRowBreaksCalc(starts);
    SetPrintAreaCalc(1, 1, page.LastRow, page.Columns);
    SetPaperFormatCalc(paper);
    SetPageScaleCalc(measured.Scale);
    SetPrintTitleRowsCalc(page.TitleFirst, page.TitleLast);
    if (rows.Blocks < 2) {
        RunQueuedCalc();
        return;
    }
    // The office lays the pages out once; where it starts a page the plan did not (a row
    // taller than measured), the plan is made again with more room kept free, and only
    // then are the pages found one by one.
    const auto agrees = [&](const QVector<int>& planned) {
        return PageStartsAgree(PageStartsUpTo(page.LastRow), planned, rows.TailFirst,
                               page.BlockStarts.last());
    };
    if (agrees(starts))
        return;
    RemoveRowBreaksCalc();
    starts = PlanPageBreakRows(measured.Heights, page.BlockStarts, 30);
    SetRowBreaksCalc(starts);
    if (agrees(starts))
        return;
    RemoveRowBreaksCalc();
    BreakPageByPage(page);
    RunQueuedCalc();
}

void TCalcTimeSheetTarget::SetPendingHeights()
{
    SetRowHeightsCalc(m_pendingHeights);
    m_pendingHeights.clear();
}

void TCalcTimeSheetTarget::SaveAndClose()
{
    m_saved.clear();
    try {
        CheckTemplateNow();
        SetStoredRowHeightsCalc(m_pendingHeights);
        m_pendingHeights.clear();
        SetStoredMergesCalc(m_merges);
        SetStoredBlockFormatsCalc(m_blockFormats);
        if (SaveDocumentCalc())
            m_saved = SavedFileCalc();
    } catch (...) {
        CloseDocumentCalc();
        throw;
    }
    CloseDocumentCalc();
}

void TCalcTimeSheetTarget::Abandon()
{
    m_pendingHeights.clear();
    m_template = TCalcReads();
    CloseDocumentCalc();
}
