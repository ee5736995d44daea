#include "UnitColumnFit.h"

#include "IniFile.h"
#include "TKGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
const char* const AutoColumnsProperty = "tabelAutoColumns";
const char* const FittingProperty = "tabelFitting";
const char* const HandColumnsProperty = "tabelHandColumns";

// Inset of the text on both sides plus the grid line, as the cells are drawn.
constexpr int CellPadding = 3 * 2 + 4;
// A header section also draws its frame and leaves room for a sort mark.
constexpr int HeaderPadding = 22;
constexpr int RowsMeasured = RowsMeasuredByFit;

QList<int> AutoColumns(const QTableView* grid)
{
    QList<int> out;
    for (const QVariant& v : grid->property(AutoColumnsProperty).toList())
        out << v.toInt();
    return out;
}

void StoreAutoColumns(QTableView* grid, const QList<int>& columns)
{
    QVariantList list;
    for (int c : columns)
        list << c;
    grid->setProperty(AutoColumnsProperty, list);
}

QList<int> ColumnList(const QTableView* grid, const char* property)
{
    QList<int> out;
    for (const QVariant& v : grid->property(property).toList())
        out << v.toInt();
    return out;
}

void StoreColumnList(QTableView* grid, const char* property, const QList<int>& columns)
{
    QVariantList list;
    for (int c : columns)
        list << c;
    grid->setProperty(property, list);
}

// The user sized the column: it leaves the auto columns and its width is the user's.
void TakeAsHandSet(QTableView* grid, int column)
{
    QList<int> cols = AutoColumns(grid);
    if (cols.removeAll(column) > 0)
        StoreAutoColumns(grid, cols);
    QList<int> hand = ColumnList(grid, HandColumnsProperty);
    if (!hand.contains(column)) {
        hand << column;
        StoreColumnList(grid, HandColumnsProperty, hand);
    }
}

// The longest word of a caption that wraps at its blanks. Blanks a caption starts with
// are drawn before its first word on the same line, so they count with that word.
int WidestWord(const QFontMetrics& fm, const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    int w = 0;
    int lead = 0;
    while (lead < text.size() && text.at(lead) == QLatin1Char(' '))
        ++lead;
    bool first = true;
    for (const QString& word : text.split(blanks, Qt::SkipEmptyParts)) {
        w = std::max(w, fm.horizontalAdvance(first ? QString(lead, QLatin1Char(' ')) + word : word));
        first = false;
    }
    return w;
}

} // namespace

namespace
{
// At most this many texts of a column are shaped beyond the first. A column with more
// texts within a few pixels of the widest holds texts of one shape (numbered names, dates,
// codes), and the rest of them are no wider than those shaped.
constexpr int TextsShapedAtMost = 128;

// The widths of the texts of one font. A list of thousands of rows holds thousands of
// different names and numbers, and shaping a text costs many times what adding up its
// characters' advances does. That sum differs from the shaped width only by kerning and
// by the rounding of the whole, so a text whose sum (with room for both) stays below the
// widest width already found cannot be wider, and is never shaped.
class TTextWidths
{
  public:
    explicit TTextWidths(const QFont& font) : m_fm(font), m_fmf(font) {}

    // The width of the text as it is drawn, each text shaped once: a list repeats its
    // departments, positions and dates over and over.
    int Of(const QString& text)
    {
        auto it = m_widths.constFind(text);
        if (it == m_widths.constEnd())
            it = m_widths.insert(text, m_fm.horizontalAdvance(text));
        return it.value();
    }

    // A width the text cannot exceed, from its characters; a text of characters that
    // shaping may join or draw otherwise (marks, surrogates, controls) gets no bound
    // (infinity) and is always shaped.
    qreal AtMost(const QString& text)
    {
        qreal sum = 0;
        for (const QChar ch : text) {
            const qreal w = Advance(ch);
            if (w < 0)
                return std::numeric_limits<qreal>::infinity();
            sum += w;
        }
        // Kerning of the pairs (a fraction of a pixel each, either way) and the rounding.
        return sum + 1.0 + text.size() * 0.1;
    }

  private:
    // The advance of one character alone, -1 for one whose width depends on its
    // neighbours.
    qreal Advance(QChar ch)
    {
        const char16_t u = ch.unicode();
        if (u < Direct) {
            qreal& w = m_direct[u];
            if (w == Unknown)
                w = AdvanceOf(ch);
            return w;
        }
        auto it = m_other.constFind(u);
        if (it == m_other.constEnd())
            it = m_other.insert(u, AdvanceOf(ch));
        return it.value();
    }

    qreal AdvanceOf(QChar ch) const
    {
        const QChar::Category category = ch.category();
        if (ch.isSurrogate() || ch.isMark() || category == QChar::Other_Control ||
            category == QChar::Other_Format || (ch.isSpace() && ch != QLatin1Char(' ')))
            return -1;
        return m_fmf.horizontalAdvance(ch);
    }

    static constexpr char16_t Direct = 0x500; // Latin and Cyrillic
    static constexpr qreal Unknown = -2;
    QFontMetrics m_fm;
    QFontMetricsF m_fmf;
    QHash<QString, int> m_widths;
    std::array<qreal, Direct> m_direct = [] {
        std::array<qreal, Direct> a{};
        a.fill(Unknown);
        return a;
    }();
    QHash<char16_t, qreal> m_other;
};

// The wider of `need` and what the texts of rows [begin, end) need (an empty text: none).
// Starting from a smaller `need` gives the same answer once the larger is applied: the
// texts are shaped in the order of their bounds, and those left unshaped are no wider.
template <class TextOf>
int WidestText(int need, int begin, int end, TTextWidths& widths, const TextOf& textOf)
{
    // The texts that may be the widest, with the bound of each.
    struct TCandidate {
        qreal AtMost;
        QString Text;
    };
    std::vector<TCandidate> candidates;
    for (int r = begin; r < end; ++r) {
        QString text = textOf(r);
        if (text.isEmpty())
            continue;
        const qreal atMost = widths.AtMost(text);
        if (atMost + CellPadding > need)
            candidates.push_back({atMost, std::move(text)});
    }
    // The widest bounds first; a text whose bound is below what is found is no wider.
    std::sort(candidates.begin(), candidates.end(),
              [](const TCandidate& a, const TCandidate& b) { return a.AtMost > b.AtMost; });
    int shaped = 0;
    for (const TCandidate& c : candidates) {
        const bool unbounded = std::isinf(c.AtMost);
        if (!unbounded && (c.AtMost + CellPadding <= need || shaped > TextsShapedAtMost))
            break;
        need = std::max(need, widths.Of(c.Text) + CellPadding);
        ++shaped;
    }
    return need;
}

// What the caption of the list's header needs.
int HeaderNeed(const QTableView* grid, int column)
{
    const QHeaderView* header = grid->horizontalHeader();
    if (!header || header->isHidden())
        return 0;
    const QString caption = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return caption.isEmpty() ? 0 : QFontMetrics(header->font()).horizontalAdvance(caption) + HeaderPadding;
}

// No text of the rows measured (the first RowsMeasured rows, shown, not merged across
// columns) is wider than the answer.
int MeasureColumn(const QTableView* grid, int column, TTextWidths& widths, bool captionsOnly = false)
{
    const QAbstractItemModel* model = grid->model();
    if (!model)
        return 0;
    const auto* kgrid = dynamic_cast<const TKGrid*>(grid);
    const int fixedRows = kgrid ? kgrid->FixedRows() : 0;
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics fm(grid->font());
    const QFontMetrics fmBold(bold);
    int need = HeaderNeed(grid, column);
    const int rows = std::min(captionsOnly ? fixedRows : model->rowCount(), RowsMeasured);
    const auto shown = [&](int r) {
        if (grid->isRowHidden(r))
            return false;
        // A grid of the program's own keeps its merges in its store (its view holds only
        // those of the rows near the shown ones).
        int baseCol = column, baseRow = r;
        const bool wide = kgrid ? kgrid->MergedBase(column, r, &baseCol, &baseRow) &&
                                      kgrid->CellSpan(baseCol, baseRow).ColSpan > 1
                                : grid->columnSpan(r, column) > 1;
        return !wide;
    };
    // Header rows wrap their captions at word breaks; their texts may be bold.
    for (int r = 0; r < std::min(rows, fixedRows); ++r) {
        if (!shown(r))
            continue;
        const QString text = model->data(model->index(r, column), Qt::DisplayRole).toString();
        if (!text.isEmpty())
            need = std::max(need, std::max(WidestWord(fm, text), WidestWord(fmBold, text)) + CellPadding);
    }
    return WidestText(need, fixedRows, rows, widths, [&](int r) {
        return shown(r) ? model->data(model->index(r, column), Qt::DisplayRole).toString() : QString();
    });
}
} // namespace

int ColumnTextWidth(const QTableView* grid, int column)
{
    TTextWidths widths(grid->font());
    return MeasureColumn(grid, column, widths);
}

int CaptionWidth(const QTableView* grid, int column)
{
    TTextWidths widths(grid->font());
    return MeasureColumn(grid, column, widths, true);
}

QList<int> HandSetColumns(const QTableView* grid)
{
    return grid ? ColumnList(grid, HandColumnsProperty) : QList<int>();
}

bool IsHandSetColumn(const QTableView* grid, int column)
{
    return HandSetColumns(grid).contains(column);
}

QList<int> RestoreHandSetWidths(const TIniFile& ini, const QString& section, TGridKind kind, QTableView* grid,
                                const QList<int>& columns)
{
    QList<int> restored;
    if (!grid || !grid->model())
        return restored;
    auto* kgrid = dynamic_cast<TKGrid*>(grid);
    const QString name = grid->objectName();
    grid->setProperty(FittingProperty, true);
    // The captions are measured in what the view shows: a TKGrid's view follows its store.
    if (kgrid)
        kgrid->SyncView();
    for (int c : columns) {
        const QString key = ColWidthKey(kind, name, c);
        if (c < 0 || c >= grid->model()->columnCount() || !ini.ValueExists(section, key))
            continue;
        const int width = ini.ReadInteger(section, key, 0);
        if (width <= CaptionWidth(grid, c))
            continue;
        if (kgrid)
            kgrid->SetColWidths(c, width);
        else
            grid->setColumnWidth(c, width);
        restored << c;
    }
    grid->setProperty(FittingProperty, false);
    QList<int> hand = ColumnList(grid, HandColumnsProperty);
    for (int c : restored)
        if (!hand.contains(c))
            hand << c;
    StoreColumnList(grid, HandColumnsProperty, hand);
    QList<int> autoCols = AutoColumns(grid);
    for (int c : restored)
        autoCols.removeAll(c);
    if (grid->property(AutoColumnsProperty).isValid())
        StoreAutoColumns(grid, autoCols);
    return restored;
}

void StoreHandSetWidths(TIniFile& ini, const QString& section, TGridKind kind, const QTableView* grid)
{
    if (!grid || !grid->model())
        return;
    const auto* kgrid = dynamic_cast<const TKGrid*>(grid);
    const QList<int> hand = HandSetColumns(grid);
    const QString name = grid->objectName();
    const int columns = kgrid ? kgrid->ColCount() : grid->model()->columnCount();
    for (int c = 0; c < columns; ++c) {
        const QString key = ColWidthKey(kind, name, c);
        if (hand.contains(c))
            ini.WriteInteger(section, key, kgrid ? kgrid->ColWidths(c) : grid->columnWidth(c));
        else if (ini.ValueExists(section, key))
            ini.DeleteKey(section, key);
    }
}

TMeasuredTexts MeasureRowTexts(const QFont& font, int rows, const QList<int>& columns,
                               const std::function<QString(int row, int column)>& text)
{
    TMeasuredTexts measured;
    measured.Font = font;
    measured.Rows = std::min(rows, RowsMeasured);
    TTextWidths widths(font);
    for (int c : columns)
        measured.Need.insert(c, WidestText(0, 0, measured.Rows, widths, [&](int r) { return text(r, c); }));
    return measured;
}

namespace
{
// The texts measured are those the fit would measure in the grid's column.
bool MeasuredFor(const QTableView* grid, int column, const TMeasuredTexts* measured)
{
    if (!measured || !measured->Need.contains(column) || dynamic_cast<const TKGrid*>(grid) ||
        measured->Rows != std::min(grid->model()->rowCount(), RowsMeasured) ||
        !(measured->Font == grid->font()))
        return false;
    for (int r = 0; r < measured->Rows; ++r)
        if (grid->isRowHidden(r) || grid->columnSpan(r, column) > 1)
            return false;
    return true;
}

void FitColumns(QTableView* grid, const TMeasuredTexts* measured);
} // namespace

void FitAutoColumns(QTableView* grid)
{
    FitColumns(grid, nullptr);
}

void FitAutoColumns(QTableView* grid, const TMeasuredTexts& measured)
{
    FitColumns(grid, &measured);
}

namespace
{
void FitColumns(QTableView* grid, const TMeasuredTexts* measured)
{
    if (!grid || !grid->model())
        return;
    auto* kgrid = dynamic_cast<TKGrid*>(grid);
    // The fit's own changes (a TKGrid's view rebuilt from its store included) must not ask
    // for another fit, or the grid would be fitted on every turn of the event loop.
    grid->setProperty(FittingProperty, true);
    if (kgrid)
        kgrid->SyncView();
    auto* table = qobject_cast<QTableWidget*>(grid);
    const QFontMetrics fm(grid->font());
    TTextWidths widths(grid->font());
    bool changed = false;
    for (int c : AutoColumns(grid)) {
        if (c < 0 || c >= grid->model()->columnCount() || grid->isColumnHidden(c) ||
            grid->columnWidth(c) == 0)
            continue;
        const bool measuredAlready = MeasuredFor(grid, c, measured);
        const int need = measuredAlready ? std::max(HeaderNeed(grid, c), measured->Need.value(c))
                                         : MeasureColumn(grid, c, widths);
        if (need <= 0)
            continue;
        const int width = std::min(need, MaxFittedColumnWidth);
        if (width != grid->columnWidth(c)) {
            grid->setColumnWidth(c, width);
            changed = true;
        }
        // A text longer than the widest column is shown whole in its hint. New items whose
        // texts all fit have no hint to give or to take away.
        if (table && !(measuredAlready && measured->NewItems && width == need)) {
            for (int r = 0; r < std::min(table->rowCount(), RowsMeasured); ++r) {
                QTableWidgetItem* item = table->item(r, c);
                if (!item)
                    continue;
                // A text of the rows measured is no wider than the column when the column
                // took the width it needs.
                const bool measured = width == need && !table->isRowHidden(r) && table->columnSpan(r, c) <= 1;
                QString hint;
                if (!measured) {
                    const QString text = item->text();
                    if (widths.AtMost(text) + CellPadding > width && widths.Of(text) + CellPadding > width)
                        hint = text;
                }
                if (item->toolTip() != hint)
                    item->setToolTip(hint);
            }
        }
    }
    if (kgrid) {
        // A caption over several columns needs its longest word across them: the last auto
        // column of the area takes what is missing.
        const QList<int> autoCols = AutoColumns(grid);
        QFont bold = grid->font();
        bold.setBold(true);
        const QFontMetrics fmBold(bold);
        for (const TKGridMerge& m : QVector<TKGridMerge>(kgrid->Merges())) {
            if (m.ColSpan < 2 || m.Row >= kgrid->FixedRows())
                continue;
            const QString text = kgrid->Cells(m.Col, m.Row);
            const int need = std::max(WidestWord(fm, text), WidestWord(fmBold, text)) + CellPadding;
            int have = 0, last = -1;
            for (int c = m.Col; c < m.Col + m.ColSpan; ++c) {
                have += grid->isColumnHidden(c) ? 0 : grid->columnWidth(c);
                if (autoCols.contains(c) && !grid->isColumnHidden(c))
                    last = c;
            }
            if (last >= 0 && have < need) {
                grid->setColumnWidth(last, grid->columnWidth(last) + need - have);
                changed = true;
            }
        }
    }
    if (kgrid && changed) {
        // Captions wrap anew in the new widths: the header rows start from the default
        // height again and take what their texts need.
        for (int r = 0; r < std::min(kgrid->FixedRows(), kgrid->RowCount()); ++r)
            if (kgrid->RowHeights(r) > 0)
                kgrid->SetRowHeights(r, kgrid->DefaultRowHeight());
        kgrid->FitRowsToText(0, kgrid->FixedRows() - 1);
        kgrid->SyncView();
    }
    grid->setProperty(FittingProperty, false);
}
} // namespace

void SetAutoColumns(QTableView* grid, const QList<int>& columns)
{
    if (!grid)
        return;
    const bool first = !grid->property(AutoColumnsProperty).isValid();
    StoreAutoColumns(grid, columns);
    if (first) {
        // A column sized by other means than the fit (the user dragging it) keeps that
        // width from then on. A TKGrid also sets its sections again from its store when its
        // content is rebuilt; there only a drag of its grid line counts. A column hidden
        // (width 0) is no width of the user's.
        if (auto* kgrid = dynamic_cast<TKGrid*>(grid)) {
            QObject::connect(kgrid, &TKGrid::ColumnSizedByUser, grid,
                             [grid](int column, int) { TakeAsHandSet(grid, column); });
        } else {
            QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, grid,
                             [grid](int column, int, int size) {
                                 // A fixed column is the program's: the user cannot size it.
                                 if (grid->property(FittingProperty).toBool() || size <= 0 ||
                                     grid->isColumnHidden(column) ||
                                     grid->horizontalHeader()->sectionResizeMode(column) ==
                                         QHeaderView::Fixed)
                                     return;
                                 TakeAsHandSet(grid, column);
                             });
        }
    }
    FitAutoColumns(grid);
}
