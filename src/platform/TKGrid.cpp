// The program's grid: cell store and the table view that draws it.
#include "TKGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------
// Store

TKGridStore::TKGridStore(int colCount, int rowCount)
{
    // Both calls reach only TKGridStore's own StoreChanged, which does nothing: while the base
    // part is being built, calls do not go to TKGrid's version.
    SetColCount(colCount);
    SetRowCount(rowCount);
}

TKGridStore::~TKGridStore() = default;

// Reports nothing; TKGrid has its own StoreChanged that makes the view follow each change.
void TKGridStore::StoreChanged(Change, int, int) {}

// ---- texts of the cells --------------------------------------------------------------
// A sheet is mostly the same few short texts (day codes, hours, counts): each of those is
// kept once and a cell holds its number. Longer texts (names, tax numbers, GUIDs) have a
// slot of their own that is given back when the cell changes.

namespace
{
// An id with this bit set is a slot in the long-text table; without it, an id from 1 up is an
// index plus one into the short-text table, and 0 is the empty text.
constexpr quint32 LongTextBit = 0x80000000u;
// At most 1 << 20 (1,048,576) distinct short texts get numbers; once the table is full, further
// short texts are stored as long texts.
constexpr int MaxShortTexts = 1 << 20;

// The key of a text of 1 to 4 characters, none of them U+0000; 0 for any other text.
quint64 ShortKey(const QString& text)
{
    const qsizetype n = text.size();
    if (n < 1 || n > 4)
        return 0;
    // Each UTF-16 unit takes 16 bits, the first at the bottom: "ab" gives 0x00620061, so different
    // short texts never share a key.
    quint64 key = 0;
    const QChar* p = text.constData(); // utf16() would copy a literal's characters
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // With no U+0000 unit, at least one unit is nonzero and the key is never 0; a U+0000 unit
        // would make "a" and "a" followed by U+0000 look alike.
        if (c == 0)
            return 0;
        key |= quint64(c) << (16 * i);
    }
    return key;
}
} // namespace

// Gives a text a number a cell can hold: a short text is looked up in a cache of recent keys, then
// in the key map, and numbered if new; anything else gets a counted slot in the long-text table,
// shared only with a recent slot holding the very same string buffer. The caller owns one use of a
// long slot and gives it back through DropText.
quint32 TKGridStore::TextId(const QString& text)
{
    const quint64 key = ShortKey(text);
    if (key != 0) {
        // The last texts seen first: a sheet writes the same few again and again.
        TRecentText& recent = m_recent[(key * 0x9E3779B97F4A7C15ull) >> 58];
        // The top six bits of the product (shift by 58) choose one of 64 entries; an entry holds
        // the last key that landed there, so a hit needs no map lookup.
        if (recent.Key == key)
            return recent.Id;
        const auto it = m_shortIds.constFind(key);
        if (it != m_shortIds.constEnd()) {
            // Replaces whatever key held this entry before; the entry is only a shortcut, the map
            // stays the record.
            recent = {key, it.value()};
            return it.value();
        }
        // Past the limit the text falls through to the long path below, even though it is short.
        if (m_shortTexts.size() < MaxShortTexts) {
            const quint32 id = quint32(m_shortTexts.size()) + 1; // 0 is the empty text
            m_shortTexts.push_back(text);
            m_shortIds.insert(key, id);
            recent = {key, id};
            return id;
        }
    }
    // A long text written lately again, the very same characters (a GUID or tax number
    // written into every row of a block, a department's name under every employee): the
    // cells share its slot.
    const QChar* chars = text.constData();
    // Compares the buffer address and length, not the characters: a stored QString shares the
    // caller's buffer (Qt's implicit sharing), so handing in the same QString again matches, while
    // an equal text in another buffer gets a new slot.
    for (const quint32 slot : m_recentLong) {
        if (slot != NoSlot && m_longTexts[slot].constData() == chars &&
            m_longTexts[slot].size() == text.size()) {
            // One more cell now uses the slot; DropText takes one use off per cell.
            ++m_longUses[slot];
            return slot | LongTextBit;
        }
    }
    quint32 slot;
    // A freed slot is reused first, the last freed going out first, so the table grows only when
    // none is free.
    if (!m_freeLong.isEmpty()) {
        slot = m_freeLong.takeLast();
        m_longTexts[slot] = text;
        m_longUses[slot] = 1;
    } else {
        slot = quint32(m_longTexts.size());
        m_longTexts.push_back(text);
        m_longUses.push_back(1);
    }
    // The new slot enters the ring of recent long texts over its oldest entry; the write place
    // wraps round after RecentLongTexts entries.
    m_recentLong[m_nextRecentLong] = slot;
    m_nextRecentLong = (m_nextRecentLong + 1) % RecentLongTexts;
    return slot | LongTextBit;
}

// Gives back one use of a text. Short numbers are never given back: their texts stay in the table
// for the store's life, so a short number, and a TKGridText holding one, never goes stale.
void TKGridStore::DropText(quint32 id)
{
    if (id & LongTextBit) {
        const quint32 slot = id & ~LongTextBit;
        // Other cells still hold the slot.
        if (--m_longUses[slot] > 0)
            return;
        // The last use: the string is freed at once and the slot goes to the free list for TextId
        // to reuse.
        m_longTexts[slot] = QString();
        m_freeLong.push_back(slot);
        // The ring holds only slots in use; a slot reused later is entered again by TextId.
        for (quint32& recent : m_recentLong)
            if (recent == slot)
                recent = NoSlot;
    }
}

// Callers pass only ids that cells hold, and those are never 0, which has no entry here.
const QString& TKGridStore::TextOf(quint32 id) const
{
    if (id & LongTextBit)
        return m_longTexts[id & ~LongTextBit];
    return m_shortTexts[id - 1];
}

// Releases each cell's text without reporting the cells; the caller reports one structure change
// for the whole row.
void TKGridStore::DropRowTexts(TRow& row)
{
    for (const TCell& c : row)
        DropText(c.Text);
    row.clear();
}

// ---- shape -----------------------------------------------------------------------------

void TKGridStore::SetColCount(int count)
{
    // A negative count means no columns.
    count = std::max(0, count);
    if (count == m_colCount)
        return;
    // Cells are sorted by column, so the first at or right of the new count starts the part to
    // drop: with count 3 and cells in columns 0, 2, 5 and 7, those of 5 and 7 go and give back
    // their texts.
    if (count < m_colCount) {
        for (TRow& row : m_rows) {
            auto cut = std::lower_bound(row.begin(), row.end(), count,
                                        [](const TCell& c, int col) { return c.Col < col; });
            for (auto it = cut; it != row.end(); ++it)
                DropText(it->Text);
            row.erase(cut, row.end());
        }
    }
    // Kept columns keep their widths; new ones take the default width current now.
    const int old = m_colCount;
    m_colWidths.resize(count);
    for (int c = old; c < count; ++c)
        m_colWidths[c] = m_defaultColWidth;
    m_colCount = count;
    // Merges reaching past the new edge are cut or dropped before the view hears of the change.
    ClipMerges();
    StoreChanged(Change::Structure, -1, -1);
}

void TKGridStore::SetRowCount(int count)
{
    // A negative count means no rows.
    count = std::max(0, count);
    if (count == m_rowCount)
        return;
    const int old = m_rowCount;
    // Rows that go away give back their texts first; resize would destroy them without doing so.
    for (int r = count; r < old; ++r)
        DropRowTexts(m_rows[r]);
    m_rows.resize(count);
    m_rowHeights.resize(count);
    // New rows start empty at the default height.
    for (int r = old; r < count; ++r)
        m_rowHeights[r] = m_defaultRowHeight;
    m_rowCount = count;
    ClipMerges();
    StoreChanged(Change::Structure, -1, -1);
}

void TKGridStore::SetFixedRows(int count)
{
    // Not limited to the row count; the code that uses it takes the smaller of the two. A
    // structure change is reported even when the number is unchanged.
    m_fixedRows = std::max(0, count);
    StoreChanged(Change::Structure, -1, -1);
}

void TKGridStore::SetFixedCols(int count)
{
    m_fixedCols = std::max(0, count);
    StoreChanged(Change::Structure, -1, -1);
}

// ---- cells -----------------------------------------------------------------------------

namespace
{
// Where the cell of the column stands in its row, or would stand: a row is mostly written
// from left to right, so a new last cell is found without a search.
template <typename Row> auto CellPlace(Row& cells, int col)
{
    // Returns end when the row is empty or the column lies right of its last cell; otherwise the
    // cell of that column or the first one right of it, so the caller checks Col to tell which.
    return (cells.empty() || cells.back().Col < col)
               ? cells.end()
               : std::lower_bound(cells.begin(), cells.end(), col,
                                  [](const auto& c, int column) { return c.Col < column; });
}
} // namespace

// Returns its own copy of the text, where CellText hands back the store's string.
QString TKGridStore::Cells(int col, int row) const
{
    return CellText(col, row);
}

const QString& TKGridStore::CellText(int col, int row) const
{
    // One shared empty string for cells outside the grid and cells with no text, so a reference
    // can always be returned.
    static const QString empty;
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return empty;
    const TRow& cells = m_rows[row];
    // Binary search: each row holds only cells that have text, sorted by column.
    const auto it = std::lower_bound(cells.begin(), cells.end(), col,
                                     [](const TCell& c, int col) { return c.Col < col; });
    if (it == cells.end() || it->Col != col)
        return empty;
    return TextOf(it->Text);
}

// Writes one cell, keeping the row sorted and sparse: an empty text removes the cell, an equal
// text changes and reports nothing, and a cell outside the grid is ignored. The old text's use is
// given back before the new text is numbered.
void TKGridStore::SetCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    TRow& cells = m_rows[row];
    const auto it = CellPlace(cells, col);
    const bool present = it != cells.end() && it->Col == col;
    if (text.isEmpty()) {
        if (!present)
            return; // empty already: nothing changes
        DropText(it->Text);
        cells.erase(it);
    } else if (present) {
        if (TextOf(it->Text) == text)
            return;
        DropText(it->Text);
        it->Text = TextId(text);
    } else if (it == cells.end()) {
        // The cheap case CellPlace looks for: a column right of every cell so far.
        cells.push_back(TCell{quint16(col), TextId(text)});
    } else {
        cells.insert(it, TCell{quint16(col), TextId(text)});
    }
    StoreChanged(Change::Cell, col, row);
}

// Numbers a short text once, so many cells can take it through SetCells(TKGridText) without a
// lookup each. For any other text the handle comes back as default-made.
TKGridText TKGridStore::KeptText(const QString& text)
{
    TKGridText t;
    if (ShortKey(text) != 0) {
        const quint32 id = TextId(text);
        if (!(id & LongTextBit))
            t.m_id = id;
        else
            DropText(id); // the table is full: the text has no number of its own
    }
    return t;
}

void TKGridStore::SetCells(int col, int row, TKGridText text)
{
    // A handle that is not kept leaves the cell as it is; it does not clear it.
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount || !text.IsKept())
        return;
    TRow& cells = m_rows[row];
    const auto it = CellPlace(cells, col);
    if (it != cells.end() && it->Col == col) {
        // A short text has one number: the same number is the same text.
        if (it->Text == text.m_id)
            return;
        DropText(it->Text);
        it->Text = text.m_id;
    } else if (it == cells.end()) {
        cells.push_back(TCell{quint16(col), text.m_id});
    } else {
        cells.insert(it, TCell{quint16(col), text.m_id});
    }
    StoreChanged(Change::Cell, col, row);
}

// Begins rewriting a row from left to right: the row's cells move aside into m_old and the row
// starts empty, and each write walks m_old in step, so a cell written with its old text keeps its
// number and reports nothing, and a cell skipped over is emptied and reported. A row outside the
// grid leaves the writer idle, so later writes do nothing.
void TKGridRowWriter::Start(int row, int count)
{
    // A row still open is completed first, its unwritten tail emptied.
    Finish();
    if (row < 0 || row >= m_g.m_rowCount)
        return;
    m_row = row;
    m_cols = m_g.m_colCount;
    m_lastCol = -1;
    m_next = 0;
    m_cells = &m_g.m_rows[row];
    m_old.swap(*m_cells); // the room the writer had becomes the row's
    m_cells->clear();
    // count is the number of cells expected; reserving spares regrowing the row.
    if (count > 0)
        m_cells->reserve(size_t(count));
}

// Passes the cells before `col`, emptying them, and gives the text of the cell that held
// the column before (0 when it was empty).
void TKGridRowWriter::Place(int col, quint32* oldId)
{
    *oldId = 0;
    // Old cells left of the written column were not written again, so they become empty: each
    // gives back its text and is reported. With old cells in columns 1, 3 and 4 and a write to
    // column 4, cells 1 and 3 are emptied and the old number of 4 is handed back.
    while (m_next < m_old.size() && m_old[m_next].Col < col) {
        m_g.DropText(m_old[m_next].Text);
        m_g.StoreChanged(TKGridStore::Change::Cell, m_old[m_next].Col, m_row);
        ++m_next;
    }
    // The old cell of this column is now accounted for by the write.
    if (m_next < m_old.size() && m_old[m_next].Col == col)
        *oldId = m_old[m_next++].Text;
    // Later writes must lie right of this column to take the in-step path.
    m_lastCol = col;
}

// Looks ahead without moving: if the next write at col would meet an old cell with the same short
// text, that cell's number is the handle, found without a lookup; otherwise the store numbers the
// text. Long numbers never come back, as a handle holds only short ones.
TKGridText TKGridRowWriter::KeptNumber(int col, const QString& text)
{
    if (m_cells && col > m_lastCol && col < m_cols && m_next < m_old.size() && m_old[m_next].Col == col) {
        const quint32 id = m_old[m_next].Text;
        if (!(id & LongTextBit) && m_g.TextOf(id) == text) {
            TKGridText kept;
            kept.m_id = id;
            return kept;
        }
    }
    return m_g.KeptText(text);
}

void TKGridRowWriter::SetText(int col, const QString& text)
{
    // Nothing while no row is open or the column is outside the grid as it was when Start ran.
    if (!m_cells || col < 0 || col >= m_cols)
        return;
    // Out of order: such a write cannot be matched against m_old, which has been walked past it.
    if (col <= m_lastCol) {
        m_g.SetCells(col, m_row, text); // the cells before it are the row's new ones
        return;
    }
    quint32 old = 0;
    Place(col, &old);
    // The same text as before: the old number moves into the new row and nothing is reported.
    if (old != 0 && !text.isEmpty() && m_g.TextOf(old) == text) {
        m_cells->push_back({quint16(col), old});
        return;
    }
    // An empty text writes no cell, so the column ends up empty.
    if (!text.isEmpty())
        m_cells->push_back({quint16(col), m_g.TextId(text)});
    // The old use is given back only after the new text has been numbered.
    if (old != 0)
        m_g.DropText(old);
    // Empty over empty reports nothing.
    if (old != 0 || !text.isEmpty())
        m_g.StoreChanged(TKGridStore::Change::Cell, col, m_row);
}

void TKGridRowWriter::SetKept(int col, TKGridText text)
{
    // A handle that is not kept is ignored, as in the store's SetCells.
    if (!m_cells || col < 0 || col >= m_cols || !text.IsKept())
        return;
    if (col <= m_lastCol) {
        m_g.SetCells(col, m_row, text);
        return;
    }
    quint32 old = 0;
    Place(col, &old);
    // The cell is written before the comparison, so an unchanged text still lands in the new row.
    m_cells->push_back({quint16(col), text.m_id});
    if (old == text.m_id)
        return; // a short text has one number: the same number is the same text
    if (old != 0)
        m_g.DropText(old);
    m_g.StoreChanged(TKGridStore::Change::Cell, col, m_row);
}

// Ends the row: old cells right of the last written column were not written again, so each is
// emptied and reported. m_old is cleared but keeps its capacity, which Start hands to the next row
// by swapping.
void TKGridRowWriter::Finish()
{
    if (!m_cells)
        return;
    for (; m_next < m_old.size(); ++m_next) {
        m_g.DropText(m_old[m_next].Text);
        m_g.StoreChanged(TKGridStore::Change::Cell, m_old[m_next].Col, m_row);
    }
    m_old.clear();
    // The writer stays idle until the next Start.
    m_cells = nullptr;
    m_row = -1;
}

void TKGridStore::ReserveCells(int row, int count)
{
    // Only capacity: nothing changes and nothing is reported; rows outside the grid and counts of
    // 0 or less are ignored.
    if (row >= 0 && row < m_rowCount && count > 0)
        m_rows[row].reserve(size_t(count));
}

// Empties the row and reports each cell that had text; sizes and merges stay.
void TKGridStore::ClearRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    TRow cells;
    // The cells are taken out first, so the row is already empty while each cell is reported.
    cells.swap(m_rows[row]);
    for (const TCell& c : cells) {
        DropText(c.Text);
        StoreChanged(Change::Cell, c.Col, row);
    }
    // The room stays for the next texts of the row.
    cells.clear();
    cells.swap(m_rows[row]);
}

void TKGridStore::ClearCells()
{
    // Texts only: counts, sizes and merges stay.
    for (int r = 0; r < m_rowCount; ++r)
        ClearRow(r);
}

int TKGridStore::CellCount() const
{
    // Counts cells that hold text; empty cells are never stored.
    qsizetype n = 0;
    for (const TRow& row : m_rows)
        n += qsizetype(row.size());
    return int(n);
}

// ---- sizes -----------------------------------------------------------------------------

void TKGridStore::SetDefaultColWidth(int width)
{
    // Applies to columns added later by SetColCount; existing widths stay and nothing is reported.
    m_defaultColWidth = std::max(0, width);
}

void TKGridStore::SetDefaultRowHeight(int height)
{
    // Applies to rows added later by SetRowCount; existing heights stay and nothing is reported.
    m_defaultRowHeight = std::max(0, height);
}

int TKGridStore::ColWidths(int col) const
{
    // 0 outside the grid, the same as a hidden column.
    return (col >= 0 && col < m_colCount) ? m_colWidths[col] : 0;
}

void TKGridStore::SetColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    // Negative widths become 0, and 0 hides the column in the view.
    m_colWidths[col] = std::max(0, width);
    StoreChanged(Change::ColWidth, col, -1);
}

int TKGridStore::RowHeights(int row) const
{
    return (row >= 0 && row < m_rowCount) ? m_rowHeights[row] : 0;
}

void TKGridStore::SetRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return;
    // Negative heights become 0, and 0 hides the row in the view.
    m_rowHeights[row] = std::max(0, height);
    StoreChanged(Change::RowHeight, -1, row);
}

// ---- merges ----------------------------------------------------------------------------
// The merges in the order they were made, and an index of the merges that cover each
// row, made again on the first question after a change.

void TKGridStore::MergesChanged()
{
    // Only marks the row index stale; BuildCoverIndex makes it again on the next MergeCovering or
    // MergesInRows.
    m_coverValid = false;
}

// Builds, for each row, the list of merges covering it in one flat list: m_coverStart[r] to
// m_coverStart[r + 1] is row r's part. With 4 rows, merge A on rows 1 to 2 and B on row 2, counts
// [0,0,1,2,0] become starts [0,0,1,3,3], so row 1 holds A and row 2 holds A then B.
void TKGridStore::BuildCoverIndex() const
{
    m_coverStart.assign(size_t(m_rowCount) + 1, 0);
    for (const TKGridMerge& m : m_merges)
        for (int r = m.Row; r < m.Row + m.RowSpan && r < m_rowCount; ++r)
            ++m_coverStart[size_t(r) + 1];
    for (int r = 0; r < m_rowCount; ++r)
        m_coverStart[size_t(r) + 1] += m_coverStart[size_t(r)];
    m_coverList.assign(m_coverStart.back(), 0);
    // fill[r] is the next free place in row r's part; merges are placed in the order they were
    // made.
    std::vector<int> fill(m_coverStart.begin(), m_coverStart.end() - 1);
    for (int i = 0; i < m_merges.size(); ++i) {
        const TKGridMerge& m = m_merges[i];
        for (int r = m.Row; r < m.Row + m.RowSpan && r < m_rowCount; ++r)
            m_coverList[size_t(fill[size_t(r)]++)] = i;
    }
    m_coverValid = true;
}

// The merge that holds the cell, or null. SetCellSpan and SetCellSpans drop whatever a new merge
// overlaps, so at most one can match. The pointer is into the merge list and holds only until the
// merges change.
const TKGridMerge* TKGridStore::MergeCovering(int col, int row) const
{
    // With no merges no index is built at all.
    if (col < 0 || row < 0 || row >= m_rowCount || m_merges.isEmpty())
        return nullptr;
    if (!m_coverValid)
        BuildCoverIndex();
    for (int k = m_coverStart[size_t(row)]; k < m_coverStart[size_t(row) + 1]; ++k) {
        const TKGridMerge& m = m_merges[m_coverList[size_t(k)]];
        if (col >= m.Col && col < m.Col + m.ColSpan)
            return &m;
    }
    return nullptr;
}

// Merges the area of colSpan by rowSpan cells at (col, row) after removing every merge that
// overlaps it; a span of 1 by 1 only removes those. Spans are clamped to the grid: with 10
// columns, col 8 and colSpan 5 give colSpan 2.
void TKGridStore::SetCellSpan(int col, int row, int colSpan, int rowSpan)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    colSpan = std::clamp(colSpan, 1, m_colCount - col);
    rowSpan = std::clamp(rowSpan, 1, m_rowCount - row);
    const QRect area(col, row, colSpan, rowSpan);
    m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(),
                                  [&](const TKGridMerge& m) {
                                      // QRect holds cells here, not pixels: x is the column, y the
                                      // row.
                                      return QRect(m.Col, m.Row, m.ColSpan, m.RowSpan).intersects(area);
                                  }),
                   m_merges.end());
    if (colSpan > 1 || rowSpan > 1)
        m_merges.push_back({col, row, colSpan, rowSpan});
    MergesChanged();
    StoreChanged(Change::Span, col, row);
}

// Each merge touching rows firstRow to lastRow, once, in row order; the band is clamped to the
// grid and an empty band gives nothing.
QVector<TKGridMerge> TKGridStore::MergesInRows(int firstRow, int lastRow) const
{
    QVector<TKGridMerge> out;
    firstRow = std::max(0, firstRow);
    lastRow = std::min(lastRow, m_rowCount - 1);
    if (firstRow > lastRow || m_merges.isEmpty())
        return out;
    if (!m_coverValid)
        BuildCoverIndex();
    // A merge over several band rows is in each of their lists and is taken at the first band row
    // it covers: one on rows 3 to 6 with a band from 5 is taken at row 5.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int k = m_coverStart[size_t(r)]; k < m_coverStart[size_t(r) + 1]; ++k) {
            const TKGridMerge& m = m_merges[m_coverList[size_t(k)]];
            if (std::max(m.Row, firstRow) == r) // met first in this row
                out.push_back(m);
        }
    return out;
}

// A span only at a merge's base cell; every other cell, merged or not, gets a default TKGridSpan.
TKGridSpan TKGridStore::CellSpan(int col, int row) const
{
    const TKGridMerge* m = MergeCovering(col, row);
    if (m && m->Col == col && m->Row == row)
        return {m->ColSpan, m->RowSpan};
    return {};
}

// True for every cell of a merge, the base cell included; either output may be null.
bool TKGridStore::MergedBase(int col, int row, int* baseCol, int* baseRow) const
{
    const TKGridMerge* m = MergeCovering(col, row);
    if (!m)
        return false;
    if (baseCol)
        *baseCol = m->Col;
    if (baseRow)
        *baseRow = m->Row;
    return true;
}

void TKGridStore::ClearSpans()
{
    // Nothing to clear: no report.
    if (m_merges.isEmpty())
        return;
    m_merges.clear();
    MergesChanged();
    StoreChanged(Change::Span, -1, -1);
}

void TKGridStore::ReplaceSpansFrom(int firstRow, const QVector<TKGridMerge>& areas)
{
    ReplaceSpansFrom(firstRow, areas.size(), [&areas](qsizetype i) { return areas[i]; });
}

// Replaces the merges that start in row firstRow or later with count areas given by area(i). area
// may be called twice for an index, once to compare and once to collect, so it must give the same
// area each time. Merges starting above firstRow stay unless a new area overlaps them.
void TKGridStore::ReplaceSpansFrom(int firstRow, qsizetype count,
                                   const std::function<TKGridMerge(qsizetype i)>& area)
{
    // Merges are kept in the order they were made, so those of the rows from firstRow on
    // are the tail when they were made after the rows above, as a refill makes them.
    qsizetype tail = m_merges.size();
    // The tail: the merges from the end back to the first one starting above firstRow.
    while (tail > 0 && m_merges[tail - 1].Row >= firstRow)
        --tail;
    // The tail holds all merges of those rows only when none of them comes earlier in the list.
    bool onlyTail = true;
    for (qsizetype i = 0; i < tail && onlyTail; ++i)
        onlyTail = m_merges[i].Row < firstRow;
    // Same count and the same areas in the same order: nothing is touched or reported, so
    // refilling a sheet with its own shape costs no view sync.
    if (onlyTail && m_merges.size() - tail == count) {
        bool same = true;
        for (qsizetype i = 0; i < count && same; ++i) {
            const TKGridMerge& a = m_merges[tail + i];
            const TKGridMerge b = area(i);
            same = a.Col == b.Col && a.Row == b.Row && a.ColSpan == b.ColSpan && a.RowSpan == b.RowSpan;
        }
        if (same)
            return; // the sheet has the shape already
    }
    QVector<TKGridMerge> areas;
    areas.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        areas.push_back(area(i));
    const qsizetype before = m_merges.size();
    m_merges.erase(std::remove_if(m_merges.begin(), m_merges.end(),
                                  [&](const TKGridMerge& m) { return m.Row >= firstRow; }),
                   m_merges.end());
    // Reported only if something was removed; SetCellSpans reports the additions.
    if (m_merges.size() != before) {
        MergesChanged();
        StoreChanged(Change::Span, -1, -1);
    }
    SetCellSpans(areas);
}

// Adds many areas at once, each as SetCellSpan would but without a pass over the merge list per
// area: a map from each covered cell to its merge finds what an area overlaps. Areas whose origin
// lies outside the grid are skipped and spans are clamped as in SetCellSpan; an area can also drop
// one given earlier in the same list.
void TKGridStore::SetCellSpans(const QVector<TKGridMerge>& areas)
{
    // Every merge in play, with the merge that covers each cell; a merge overlapped by a
    // later area is dropped, as SetCellSpan drops it.
    QVector<TKGridMerge> all = m_merges;
    QVector<bool> alive(all.size(), true);
    QHash<qint64, int> owner;
    // Row in the high 32 bits, column in the low 32: one key per cell.
    const auto key = [](int col, int row) { return (qint64(row) << 32) | quint32(col); };
    // Marks or unmarks every cell of merge i, one map step per cell, so a large merge costs in
    // proportion to its area.
    const auto mark = [&](int i, bool on) {
        const TKGridMerge& m = all[i];
        for (int r = m.Row; r < m.Row + m.RowSpan; ++r)
            for (int c = m.Col; c < m.Col + m.ColSpan; ++c) {
                if (on)
                    owner.insert(key(c, r), i);
                else
                    owner.remove(key(c, r));
            }
    };
    for (int i = 0; i < all.size(); ++i)
        mark(i, true);
    bool changed = false;
    for (TKGridMerge a : areas) {
        if (a.Col < 0 || a.Row < 0 || a.Col >= m_colCount || a.Row >= m_rowCount)
            continue;
        a.ColSpan = std::clamp(a.ColSpan, 1, m_colCount - a.Col);
        a.RowSpan = std::clamp(a.RowSpan, 1, m_rowCount - a.Row);
        // A valid 1 by 1 area counts as a change: it unmerges whatever covered its cell.
        changed = true;
        for (int r = a.Row; r < a.Row + a.RowSpan; ++r)
            for (int c = a.Col; c < a.Col + a.ColSpan; ++c) {
                const auto it = owner.constFind(key(c, r));
                if (it != owner.constEnd()) {
                    const int i = it.value();
                    // Its cells are freed too, so its other cells no longer count as taken by a
                    // later area.
                    alive[i] = false;
                    mark(i, false);
                }
            }
        if (a.ColSpan > 1 || a.RowSpan > 1) {
            all.push_back(a);
            alive.push_back(true);
            mark(all.size() - 1, true);
        }
    }
    // Only areas outside the grid: nothing changes and nothing is reported.
    if (!changed)
        return;
    // Survivors keep their order: old merges first, then the new ones as given.
    QVector<TKGridMerge> kept;
    kept.reserve(all.size());
    for (int i = 0; i < all.size(); ++i)
        if (alive[i])
            kept.push_back(all[i]);
    m_merges = kept;
    MergesChanged();
    StoreChanged(Change::Span, -1, -1);
}

// Fits merges to the present counts: a merge whose base lies outside goes, one reaching past an
// edge is cut, and one cut down to a single cell goes. With 5 columns a merge at column 3 spanning
// 4 keeps a span of 2. The callers report the change.
void TKGridStore::ClipMerges()
{
    QVector<TKGridMerge> kept;
    for (auto m : m_merges) {
        if (m.Col >= m_colCount || m.Row >= m_rowCount)
            continue;
        m.ColSpan = std::min(m.ColSpan, m_colCount - m.Col);
        m.RowSpan = std::min(m.RowSpan, m_rowCount - m.Row);
        if (m.ColSpan > 1 || m.RowSpan > 1)
            kept.push_back(m);
    }
    m_merges = kept;
    // The index is marked stale even when nothing was cut.
    MergesChanged();
}

// ---------------------------------------------------------------------------------------
// Model: a window onto the store. Its row and column counts are a snapshot taken at the
// last reset, so the view never sees the store's counts change under it.

class TKGridModel : public QAbstractTableModel
{
  public:
    // The grid is the model's parent, so the model goes with it.
    explicit TKGridModel(TKGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: no cell has children.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_cols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // Read from the store at each call; only the counts are a snapshot.
            return m_grid->Cells(index.column(), index.row());
        case Qt::ToolTipRole: {
            const QString hint = m_grid->HintAt(index.column(), index.row());
            // An empty hint gives no tooltip at all.
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        default:
            return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // Goes through the grid's SetCells, so it is reported like any other write; the result is
        // true without a check of what the write did.
        m_grid->SetCells(index.column(), index.row(), value.toString());
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Editable only where the grid allows it; with editing off, no cell is.
        if (m_grid->CanEdit(index.column(), index.row()))
            f |= Qt::ItemIsEditable;
        return f;
    }
    // No captions: the headers are hidden.
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

    // Takes new counts from the grid inside a model reset, so every view reloads from it.
    void Reset()
    {
        beginResetModel();
        m_rows = m_grid->RowCount();
        m_cols = m_grid->ColCount();
        endResetModel();
    }
    // Whether a cell lies inside the counts of the last reset; negative values are not checked.
    bool InSnapshot(int col, int row) const { return col < m_cols && row < m_rows; }

  private:
    TKGrid* m_grid;
    int m_rows = 0;
    int m_cols = 0;
};

// ---------------------------------------------------------------------------------------
// Delegate: draws a cell as the grid's style says and reports the closing of an editor.

class TKGridDelegate : public QStyledItemDelegate
{
  public:
    explicit TKGridDelegate(TKGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // Draws fill, text and bottom line from the grid's style hook, then lets the draw hook paint
    // on top. One delegate serves both the grid and its header view.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int col = index.column();
        const int row = index.row();
        const TKGridCellStyle st = m_grid->StyleOf(col, row);
        const QPalette& pal = option.palette;
        // Fixed rows and columns get the button colour unless the style gives one, and never look
        // selected.
        const bool fixed = row < m_grid->FixedRows() || col < m_grid->FixedCols();
        QColor bg = st.Background.isValid()
                        ? st.Background
                        : (fixed ? pal.color(QPalette::Button) : pal.color(QPalette::Base));
        QColor fg = st.Text.isValid() ? st.Text : pal.color(QPalette::Text);
        const bool selected = (option.state & QStyle::State_Selected) && !fixed;
        if (selected) {
            // A current-cell colour replaces only the background; the text keeps its colour.
            if (m_grid->CurrentCellColor().isValid()) {
                bg = m_grid->CurrentCellColor();
            } else {
                bg = pal.color(QPalette::Highlight);
                fg = pal.color(QPalette::HighlightedText);
            }
        }
        p->save();
        p->fillRect(option.rect, bg);
        QFont font = option.font;
        font.setBold(st.Bold);
        p->setFont(font);
        p->setPen(fg);
        QRect textRect = option.rect.adjusted(st.TextMargin, 0, -st.TextMargin, 0);
        // A caption over many columns (a group header) is centred in the part of it in view:
        // centred in its whole width, it is out of sight while the grid shows one end of it.
        if ((st.Align & Qt::AlignHCenter) != 0) {
            if (const auto* view = qobject_cast<const QTableView*>(option.widget)) {
                // Wider than its own column means the cell is spanned; option.rect and the
                // viewport rectangle are both in viewport pixels.
                if (option.rect.width() > view->columnWidth(col)) {
                    const QRect seen = textRect.intersected(view->viewport()->rect());
                    if (seen.width() > 0)
                        textRect = QRect(seen.left(), textRect.top(), seen.width(), textRect.height());
                }
            }
        }
        int flags = int(st.Align);
        if (st.WordWrap)
            flags |= Qt::TextWordWrap;
        p->drawText(textRect, flags, index.data(Qt::DisplayRole).toString());
        // BottomLine is a thickness in pixels at the cell's foot: with bottom() at 19 and a line
        // of 2, pixel rows 18 and 19 are filled, from one pixel in at the left.
        if (st.BottomLine > 0) {
            const QRect& r = option.rect;
            p->fillRect(QRect(r.left() + 1, r.bottom() + 1 - st.BottomLine, r.width() - 1, st.BottomLine),
                        pal.color(QPalette::WindowText));
        }
        p->restore();
        // In its own save and restore, so nothing the hook sets on the painter reaches the next
        // cell.
        if (m_grid->m_drawHook) {
            p->save();
            m_grid->m_drawHook(p, option.rect, col, row);
            p->restore();
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // closeEditor carries only the editor widget, so the cell is remembered here; the fields
        // are mutable because createEditor is const.
        m_editCol = index.column();
        m_editRow = index.row();
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    mutable int m_editCol = -1;
    mutable int m_editRow = -1;

  private:
    TKGrid* m_grid;
};

// ---------------------------------------------------------------------------------------
// Widget

TKGrid::TKGrid(QWidget* parent) : QTableView(parent), TKGridStore()
{
    // Model and delegate have the grid as parent; the header view made later uses the same two.
    m_model = new TKGridModel(this);
    m_delegate = new TKGridDelegate(this);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    setWordWrap(true);
    // No editing until SetEditing turns it on.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // No header strips: captions are the grid's own fixed rows, and sizes are dragged at
    // the grid lines (the headers stay hidden and only hold the section sizes).
    verticalHeader()->hide();
    // Sections may be 1 pixel: a size of 0 in the store is shown as a hidden section of 1.
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->hide();
    UpdateSelectionMode();

    // Header rows that stay in place: a second view over the same model and selection,
    // laid over the top of the viewport and showing only the fixed rows (MakeFrozen). A
    // grid on a tab not shown yet has no use for it, so it is made when first needed.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // m_applying is set while the grid writes the store's sizes into the views itself; such a
        // resize must not be written back into the store.
        if (m_applying)
            return;
        m_applying = true;
        // A resize of a section, as SizingMouse makes, lands here; the store's report then finds
        // m_applying set, so the views are not set again.
        TKGridStore::SetColWidths(col, size);
        if (m_frozen)
            m_frozen->setColumnWidth(col, size);
        m_applying = false;
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
        if (m_applying)
            return;
        m_applying = true;
        TKGridStore::SetRowHeights(row, size);
        if (m_frozen)
            m_frozen->setRowHeight(row, size);
        m_applying = false;
        // A header row's new height changes the overlay's height.
        if (row < FixedRows())
            UpdateFrozen();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // Nothing is sent when the new current index is invalid.
                if (current.isValid())
                    emit CellSelected(current.column(), current.row());
            });
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*) { emit EditorDestroyed(m_delegate->m_editCol, m_delegate->m_editRow); });
    // The model takes its first counts and the view the store's sizes and merges; the header view
    // does not exist yet.
    SyncView();
}

TKGrid::~TKGrid() = default;

// Builds the overlay that shows the header rows: it shares the grid's model, delegate and
// selection model, so it draws and selects the same cells, and its viewport's mouse events reach
// the grid's eventFilter. Its horizontal place follows the grid's scroll bar; it has no vertical
// scrolling of its own.
void TKGrid::MakeFrozen()
{
    m_frozen = new QTableView(this);
    m_frozen->setModel(m_model);
    m_frozen->setItemDelegate(m_delegate);
    m_frozen->setSelectionModel(selectionModel());
    // Never takes focus: a press on one of its cells focuses the grid instead (eventFilter).
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_frozen->horizontalHeader()->hide();
    m_frozen->verticalHeader()->hide();
    m_frozen->verticalHeader()->setMinimumSectionSize(1);
    m_frozen->horizontalHeader()->setMinimumSectionSize(1);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setWordWrap(true);
    m_frozen->setMouseTracking(true);
    m_frozen->viewport()->installEventFilter(this);
    // Hidden until UpdateFrozen places and shows it.
    m_frozen->hide();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_frozen->horizontalScrollBar(),
            &QScrollBar::setValue);
    // A refit of the columns gives the header view a new range, which may clamp its place
    // while the grid's own stays: the header rows would then stand over other columns.
    const auto followPlace = [this] {
        if (m_frozen->horizontalScrollBar()->value() != horizontalScrollBar()->value())
            m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    };
    connect(m_frozen->horizontalScrollBar(), &QScrollBar::rangeChanged, this, followPlace);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, followPlace);
    // It starts with the grid's sizes and header merges, as if it had followed them all along.
    m_applying = true;
    ApplySizesTo(m_frozen);
    m_applying = false;
    ApplySpans(m_frozen);
}

void TKGrid::SetStyleHook(StyleHook hook)
{
    m_styleHook = std::move(hook);
    // The style is read at each paint, so a repaint is enough.
    Repaint();
}

void TKGrid::SetDrawHook(DrawHook hook)
{
    m_drawHook = std::move(hook);
    Repaint();
}

void TKGrid::SetHintHook(HintHook hook)
{
    // Read only when a tooltip is asked for: nothing to repaint.
    m_hintHook = std::move(hook);
}

void TKGrid::SetEditHook(EditHook hook)
{
    // Read by CanEdit when the view asks for a cell's flags.
    m_editHook = std::move(hook);
}

void TKGrid::SetEditing(bool on)
{
    // Off also makes CanEdit refuse every cell, whatever the hook says.
    m_editing = on;
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void TKGrid::SetColSizing(bool on)
{
    // SizingMouse takes hold of column lines only while this is on.
    m_colSizing = on;
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void TKGrid::SetRowSizing(bool on)
{
    // SizingMouse takes hold of row lines only while this is on.
    m_rowSizing = on;
    verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

namespace
{
// A line at x 100 is held from x 97 to 103.
constexpr int GripDistance = 3; // how near a grid line the mouse takes hold of it
} // namespace

// The first column, left to right, whose right edge lies within GripDistance of x in viewport
// pixels; hidden columns are skipped and -1 means none. Every column is checked, so the time grows
// with the column count.
int TKGrid::ColumnEdgeAt(const QTableView* view, int x) const
{
    for (int c = 0; c < ColCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const int right = view->columnViewportPosition(c) + view->columnWidth(c);
        if (std::abs(x - right) <= GripDistance)
            return c;
    }
    return -1;
}

// As ColumnEdgeAt, for the bottom edges of rows against y.
int TKGrid::RowEdgeAt(const QTableView* view, int y) const
{
    for (int r = 0; r < RowCount(); ++r) {
        if (view->isRowHidden(r))
            continue;
        const int bottom = view->rowViewportPosition(r) + view->rowHeight(r);
        if (std::abs(y - bottom) <= GripDistance)
            return r;
    }
    return -1;
}

// Handles dragging of grid lines for either view; true when the event is used up. During a drag
// every mouse event is taken; otherwise a hover only sets the cursor and passes the move on, and a
// left press on a line starts a drag.
bool TKGrid::SizingMouse(QTableView* view, QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const auto type = event->type();
    if (m_dragCol >= 0 || m_dragRow >= 0) {
        if (type == QEvent::MouseMove) {
            if (m_dragCol >= 0) {
                // The new size is the size at the press plus the distance moved, at least 4: from
                // width 80 pressed at x 200, a move to 170 gives 50 and a move to 100 gives 4.
                const int width = std::max(4, m_dragSize + p.x() - m_dragFrom);
                // Sized through the grid's own header even in a drag on the header view:
                // sectionResized then carries it into the store and the header view.
                horizontalHeader()->resizeSection(m_dragCol, width);
                emit ColumnSizedByUser(m_dragCol, width);
            } else
                verticalHeader()->resizeSection(m_dragRow, std::max(4, m_dragSize + p.y() - m_dragFrom));
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            m_dragCol = m_dragRow = -1;
            view->viewport()->unsetCursor();
            return true;
        }
        // Other events during a drag, such as another button's press, are swallowed.
        return true;
    }
    // Column lines are held in the header rows, row lines in the fixed columns.
    int fixedWidth = 0;
    // The width of the shown fixed columns, the only place where row lines can be taken.
    for (int c = 0; c < std::min(FixedCols(), ColCount()); ++c)
        fixedWidth += view->isColumnHidden(c) ? 0 : view->columnWidth(c);
    const int row = view->rowAt(p.y());
    const bool inHeaderRows = view == m_frozen || (row >= 0 && row < FixedRows());
    const int col = m_colSizing && inHeaderRows ? ColumnEdgeAt(view, p.x()) : -1;
    // A column line wins where both are near.
    const int edgeRow = m_rowSizing && col < 0 && p.x() < fixedWidth ? RowEdgeAt(view, p.y()) : -1;
    if (type == QEvent::MouseMove && event->buttons() == Qt::NoButton) {
        if (col >= 0)
            view->viewport()->setCursor(Qt::SplitHCursor);
        else if (edgeRow >= 0)
            view->viewport()->setCursor(Qt::SplitVCursor);
        else
            view->viewport()->unsetCursor();
        // The view still gets the move, for its own hover and tracking.
        return false;
    }
    if (type == QEvent::MouseButtonPress && event->button() == Qt::LeftButton && (col >= 0 || edgeRow >= 0)) {
        m_dragCol = col;
        m_dragRow = col >= 0 ? -1 : edgeRow;
        m_dragFrom = col >= 0 ? p.x() : p.y();
        // The size when the drag starts, read from the view under the mouse.
        m_dragSize = col >= 0 ? view->columnWidth(col) : view->rowHeight(edgeRow);
        return true;
    }
    return false;
}

void TKGrid::SetRangeSelect(bool on)
{
    m_rangeSelect = on;
    UpdateSelectionMode();
}

void TKGrid::SetRowSelect(bool on)
{
    m_rowSelect = on;
    UpdateSelectionMode();
}

void TKGrid::UpdateSelectionMode()
{
    // Range selection allows one rectangle; otherwise one cell or row at a time.
    setSelectionMode(m_rangeSelect ? QAbstractItemView::ContiguousSelection
                                   : QAbstractItemView::SingleSelection);
    setSelectionBehavior(m_rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TKGrid::SetCurrentCellColor(const QColor& color)
{
    // An invalid colour means the palette's highlight colours are used.
    m_currentColor = color;
    Repaint();
}

int TKGrid::Col() const
{
    const QModelIndex i = currentIndex();
    // -1 when there is no current cell.
    return i.isValid() ? i.column() : -1;
}

int TKGrid::Row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TKGrid::SetCurrentCell(int col, int row)
{
    // A pending sync runs first, so the model's counts include rows and columns just added; a cell
    // outside them is ignored.
    if (m_syncPending)
        SyncView();
    // The model's index takes the row first.
    const QModelIndex i = m_model->index(row, col);
    if (i.isValid())
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

// The rectangle around every selected cell in cell units (x column, y row), else the current cell
// alone, else an empty QRect when there is neither.
QRect TKGrid::Selection() const
{
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    if (sel.isEmpty()) {
        const QModelIndex i = currentIndex();
        return i.isValid() ? QRect(i.column(), i.row(), 1, 1) : QRect();
    }
    int c1 = sel.first().column(), c2 = c1, r1 = sel.first().row(), r2 = r1;
    for (const auto& i : sel) {
        c1 = std::min(c1, i.column());
        c2 = std::max(c2, i.column());
        r1 = std::min(r1, i.row());
        r2 = std::max(r2, i.row());
    }
    // A QRect from two corners includes both: columns 2 to 4 give a width of 3.
    return QRect(QPoint(c1, r1), QPoint(c2, r2));
}

void TKGrid::SelectRange(int col1, int row1, int col2, int row2)
{
    if (m_syncPending)
        SyncView();
    const QModelIndex a = m_model->index(row1, col1);
    const QModelIndex b = m_model->index(row2, col2);
    if (!a.isValid() || !b.isValid())
        return;
    // The current cell moves to the first corner without touching the selection; the rectangle
    // then replaces the selection.
    selectionModel()->setCurrentIndex(a, QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
}

// pos is in the grid's coordinates; the header view lies over the top of the viewport, so it is
// asked first wherever it is shown. Over no cell the outputs are -1 and the result false.
bool TKGrid::MouseToCell(const QPoint& pos, int* col, int* row) const
{
    QModelIndex i;
    if (m_frozen && m_frozen->isVisible() && m_frozen->geometry().contains(pos))
        i = m_frozen->indexAt(m_frozen->viewport()->mapFrom(this, pos));
    else
        i = indexAt(viewport()->mapFrom(this, pos));
    if (col)
        *col = i.isValid() ? i.column() : -1;
    if (row)
        *row = i.isValid() ? i.row() : -1;
    return i.isValid();
}

QString TKGrid::HintAt(int col, int row) const
{
    // Empty without a hook.
    return m_hintHook ? m_hintHook(col, row) : QString();
}

bool TKGrid::CanEdit(int col, int row) const
{
    if (!m_editing)
        return false;
    if (m_editHook)
        return m_editHook(col, row);
    // Without a hook, every cell outside the fixed rows and columns.
    return row >= FixedRows() && col >= FixedCols();
}

TKGridCellStyle TKGrid::StyleOf(int col, int row) const
{
    // A default style that the hook may change in place.
    TKGridCellStyle st;
    if (m_styleHook)
        m_styleHook(col, row, st);
    return st;
}

// Turns store reports into view work, batched per turn of the event loop: cell writes queue one
// repaint, count and merge changes one sync, and a size change goes straight into the views when
// they already have that row or column.
void TKGrid::StoreChanged(Change change, int col, int row)
{
    if (!m_model)
        return; // still being constructed
    switch (change) {
    case Change::Cell:
        // A fill writes hundreds of thousands of cells: the view draws once afterwards
        // (it reads the cells from the store as it draws them).
        if (!m_syncPending && !m_repaintPending) {
            // While a sync is pending nothing is queued, since the sync repaints; a repaint
            // already queued covers this cell too.
            m_repaintPending = true;
            QTimer::singleShot(0, this, [this] {
                m_repaintPending = false;
                Repaint();
            });
        }
        break;
    case Change::Structure:
    case Change::Span:
        // Fills change counts and merges thousands of times; the view follows once.
        ScheduleSync();
        break;
    case Change::RowHeight:
        // The height came from a view's own header, which shows it already.
        if (m_applying)
            break;
        // Straight into the views only if no sync is coming and the row is in the model's
        // snapshot; otherwise the sync applies every size.
        if (!m_syncPending && m_model->InSnapshot(0, row)) {
            m_applying = true;
            const int h = RowHeights(row);
            for (QTableView* v : {static_cast<QTableView*>(this), m_frozen}) {
                if (!v)
                    continue;
                // At least 1 pixel, with a height of 0 hiding the row instead; the header view
                // also hides every row below the fixed ones.
                v->setRowHeight(row, std::max(1, h));
                v->setRowHidden(row, h == 0 || (v == m_frozen && row >= FixedRows()));
            }
            m_applying = false;
            // A fixed row's height changes the overlay's height.
            if (row < FixedRows())
                UpdateFrozen();
        } else {
            ScheduleSync();
        }
        break;
    case Change::ColWidth:
        // The width came from the grid's own header, which shows it already.
        if (m_applying)
            break;
        if (!m_syncPending && m_model->InSnapshot(col, 0)) {
            m_applying = true;
            const int w = ColWidths(col);
            for (QTableView* v : {static_cast<QTableView*>(this), m_frozen}) {
                if (!v)
                    continue;
                v->setColumnWidth(col, std::max(1, w));
                v->setColumnHidden(col, w == 0);
            }
            m_applying = false;
        } else {
            ScheduleSync();
        }
        break;
    }
}

// The pixels the cell's text needs when drawn in a column of the given width: the wrapped text's
// bounding height in the cell's font plus 4, with the margin taken off both sides of the width. An
// empty cell needs 0.
int TKGrid::TextHeight(int col, int row, int width) const
{
    const QString text = Cells(col, row);
    if (text.isEmpty())
        return 0;
    const TKGridCellStyle st = StyleOf(col, row);
    QFont f = font();
    f.setBold(st.Bold);
    const QFontMetrics fm(f);
    const int w = std::max(1, width - 2 * st.TextMargin);
    const int flags = int(st.Align) | (st.WordWrap ? int(Qt::TextWordWrap) : 0);
    // 100000 only gives the wrapping room below; the height measured is the text's own.
    return fm.boundingRect(QRect(0, 0, w, 100000), flags, text).height() + 4;
}

// Grows rows in the range until their text fits; it never shrinks one. Hidden rows and hidden
// columns are left out.
void TKGrid::FitRowsToText(int firstRow, int lastRow)
{
    firstRow = std::max(0, firstRow);
    lastRow = std::min(lastRow, RowCount() - 1);
    // Single cells first, so that a merged area sees the heights its rows already need.
    for (int r = firstRow; r <= lastRow; ++r) {
        if (RowHeights(r) == 0)
            continue;
        int need = RowHeights(r);
        for (int c = 0; c < ColCount(); ++c) {
            // Merged cells, the base cell included, are measured below against the whole merged
            // area.
            if (ColWidths(c) == 0 || MergedBase(c, r))
                continue;
            need = std::max(need, TextHeight(c, r, ColWidths(c)));
        }
        if (need > RowHeights(r))
            SetRowHeights(r, need);
    }
    // Only merges whose base row lies in the range.
    for (const TKGridMerge& m : QVector<TKGridMerge>(Merges())) {
        if (m.Row < firstRow || m.Row > lastRow)
            continue;
        int width = 0, height = 0, firstShown = -1;
        for (int c = m.Col; c < m.Col + m.ColSpan; ++c)
            width += ColWidths(c);
        for (int r = m.Row; r < m.Row + m.RowSpan; ++r) {
            height += RowHeights(r);
            if (firstShown < 0 && RowHeights(r) > 0)
                firstShown = r;
        }
        if (width == 0 || firstShown < 0)
            continue;
        const int need = TextHeight(m.Col, m.Row, width);
        // The missing height goes to the merge's first shown row: rows 4 and 5 at 20 each with
        // text needing 55 make row 4 35 high.
        if (need > height)
            SetRowHeights(firstShown, RowHeights(firstShown) + need - height);
    }
}

// At most one sync per turn of the event loop, however many changes arrive.
void TKGrid::ScheduleSync()
{
    if (m_syncPending)
        return;
    m_syncPending = true;
    QTimer::singleShot(0, this, [this] {
        // A SyncView called directly meanwhile (as SetCurrentCell may) has cleared the flag; then
        // nothing is left to do.
        if (m_syncPending)
            SyncView();
    });
}

// Brings the views in line with the store: new counts through a model reset, then sizes, merges
// and the overlay.
void TKGrid::SyncView()
{
    // Cleared first, so a sync already queued finds nothing to do.
    m_syncPending = false;
    m_model->Reset();
    ApplySizes(); // the rows in view, and so the merges the view needs, follow the sizes
    ApplySpans(this);
    if (m_frozen)
        ApplySpans(m_frozen);
    UpdateFrozen();
    viewport()->update();
}

// Both viewports, as the overlay draws the same model.
void TKGrid::Repaint()
{
    viewport()->update();
    if (m_frozen)
        m_frozen->viewport()->update();
}

namespace
{
// Rows above and below those in view whose merges the view holds as well, so that
// scrolling and moving the current cell seldom need the view's merges set again.
constexpr int SpanMarginRows = 500;
} // namespace

// The rows whose merges the grid's view holds: those in view plus, on each side, 500 or twice the
// rows in view, whichever is more, clamped to the grid. Rows 1000 to 1039 in view give rows 500 to
// 1539.
void TKGrid::SpanBand(int* first, int* last) const
{
    const int rows = RowCount();
    int top = rowAt(0);
    int bottom = rowAt(std::max(0, viewport()->height() - 1));
    // rowAt gives -1 past the rows, so an empty or short sheet reaches to the grid's ends.
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = rows - 1;
    const int margin = std::max(SpanMarginRows, 2 * (bottom - top + 1));
    *first = std::max(0, top - margin);
    *last = std::min(rows - 1, bottom + margin);
}

// Sets a view's merges afresh: the header view gets those of the fixed rows, the grid's view also
// those of the band around the rows in view, whose ends are kept for FollowSpans.
void TKGrid::ApplySpans(QTableView* view)
{
    view->clearSpans();
    // The header view shows only the fixed rows and needs only their merges; the grid's
    // own view the merges of the fixed rows and of the rows around those in view. Every
    // other part of the program asks the store, which holds them all.
    const int fixedLast = std::min(FixedRows(), RowCount()) - 1;
    QVector<TKGridMerge> merges = MergesInRows(0, fixedLast);
    if (view == this) {
        int first = 0, last = -1;
        SpanBand(&first, &last);
        m_spanFirst = first;
        m_spanLast = last;
        for (const TKGridMerge& m : MergesInRows(std::max(first, fixedLast + 1), last))
            if (m.Row > fixedLast) // a merge of the fixed rows is there already
                merges.push_back(m);
    }
    for (const auto& m : merges)
        view->setSpan(m.Row, m.Col, m.RowSpan, m.ColSpan);
}

// Sets the grid view's merges again only once the rows in view leave the band set last time;
// within it, scrolling costs nothing.
void TKGrid::FollowSpans()
{
    if (m_syncPending)
        return; // the coming sync sets them
    int top = rowAt(0);
    int bottom = rowAt(std::max(0, viewport()->height() - 1));
    if (top < 0)
        top = 0;
    if (bottom < 0)
        bottom = RowCount() - 1;
    if (top >= m_spanFirst && bottom <= m_spanLast)
        return; // the rows in view have their merges
    ApplySpans(this);
    viewport()->update();
}

void TKGrid::ApplySizes()
{
    // Keeps the views' size signals from being written back into the store.
    m_applying = true;
    ApplySizesTo(this);
    if (m_frozen)
        ApplySizesTo(m_frozen);
    m_applying = false;
}

void TKGrid::ApplySizesTo(QTableView* v)
{
    // A header that may not paint skips working out where each resized section lies,
    // which otherwise makes sizing a sheet of thousands of rows quadratic.
    // Only a view that paints now is stopped and started again: one whose parent holds
    // its painting (a tab page being switched does) would otherwise be left stopped for good.
    const bool updates = v->updatesEnabled();
    if (updates)
        v->setUpdatesEnabled(false);
    for (int c = 0; c < ColCount(); ++c) {
        const int w = ColWidths(c);
        // A width of 0 becomes a hidden section of 1 pixel.
        v->setColumnWidth(c, std::max(1, w));
        v->setColumnHidden(c, w == 0);
    }
    for (int r = 0; r < RowCount(); ++r) {
        const int h = RowHeights(r);
        v->setRowHeight(r, std::max(1, h));
        // The header view shows only the fixed rows.
        v->setRowHidden(r, h == 0 || (v == m_frozen && r >= FixedRows()));
    }
    if (updates)
        v->setUpdatesEnabled(true);
}

// Places the overlay over the top of the viewport, as high as the shown fixed rows but no higher
// than the viewport, and keeps its horizontal place with the grid's; with no shown fixed rows it
// is hidden. Beneath it the grid's view draws the same rows, which scroll away while the overlay
// stays.
void TKGrid::UpdateFrozen()
{
    int height = 0;
    for (int r = 0; r < std::min(FixedRows(), RowCount()); ++r)
        height += RowHeights(r) > 0 ? rowHeight(r) : 0;
    if (height == 0) {
        if (m_frozen)
            m_frozen->hide();
        return;
    }
    if (!m_frozen) {
        // Made once the header rows are to be seen; a grid not shown waits for its showing.
        if (!isVisible())
            return;
        MakeFrozen();
    }
    const QRect vp = viewport()->geometry();
    m_frozen->setGeometry(vp.x(), vp.y(), vp.width(), std::min(height, vp.height()));
    m_frozen->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_frozen->show();
    // Above the viewport it covers.
    m_frozen->raise();
}

void TKGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The first showing is when the overlay can be made.
    UpdateFrozen();
}

void TKGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // A new width for the overlay, and perhaps more rows in view.
    UpdateFrozen();
    FollowSpans();
}

void TKGrid::SetGrowRowsToText(bool on)
{
    m_growRows = on;
    // The fitting itself happens in paintEvent.
    viewport()->update();
}

void TKGrid::paintEvent(QPaintEvent* event)
{
    // With growing on, rows are fitted just before each paint, and only those it can show: the
    // fixed rows and the rows in view. A new height reaches the view at once through StoreChanged
    // when the row is in the model's snapshot. Skipped while a sync is pending, as the view's rows
    // may not yet match the store.
    if (m_growRows && !m_syncPending) {
        FitRowsToText(0, FixedRows() - 1); // the frozen header rows are always in view
        const int first = std::max(0, rowAt(0));
        const int last = rowAt(viewport()->height() - 1);
        // Past the last row, rowAt gives -1: fit down to the end.
        FitRowsToText(first, last < 0 ? RowCount() - 1 : last);
    }
    QTableView::paintEvent(event);
}

void TKGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Vertical scrolling may leave the band whose merges the view holds.
    if (dy != 0)
        FollowSpans();
    // The overlay's horizontal place follows through its scroll bar; it is repainted as well.
    if (m_frozen)
        m_frozen->viewport()->update();
}

void TKGrid::mousePressEvent(QMouseEvent* event)
{
    // A press on a grid line starts a drag and goes no further.
    if (SizingMouse(this, event))
        return;
    QTableView::mousePressEvent(event);
    // Reported after the view has moved the current cell, and only over a cell.
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid())
        emit CellMouseDown(event->button(), i.column(), i.row());
}

void TKGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (SizingMouse(this, event))
        return;
    QTableView::mouseMoveEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    // Sent for every move over a cell, also with no button held.
    if (i.isValid())
        emit CellMouseMove(i.column(), i.row());
}

void TKGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (SizingMouse(this, event))
        return;
    QTableView::mouseReleaseEvent(event);
}

void TKGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // No line grips here; the base class may open an editor first when editing is on.
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid())
        emit CellDoubleClicked(i.column(), i.row());
}

// Mouse events on the overlay: line drags first; then a press selects the cell in the shared
// selection and focuses the grid, as a press on the grid would, and is used up, while moves and
// double-clicks are reported and passed on.
bool TKGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_frozen && watched == m_frozen->viewport()) {
        const auto type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
             type == QEvent::MouseButtonRelease) &&
            SizingMouse(m_frozen, static_cast<QMouseEvent*>(event)))
            return true;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonDblClick) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex i = m_frozen->indexAt(me->position().toPoint());
            if (i.isValid()) {
                if (type == QEvent::MouseButtonPress) {
                    setFocus(Qt::MouseFocusReason);
                    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
                    emit CellMouseDown(me->button(), i.column(), i.row());
                    // The overlay's own view never sees the press.
                    return true;
                }
                if (type == QEvent::MouseMove)
                    emit CellMouseMove(i.column(), i.row());
                else
                    emit CellDoubleClicked(i.column(), i.row());
            }
        }
    }
    // Everything else goes on as usual.
    return QTableView::eventFilter(watched, event);
}
