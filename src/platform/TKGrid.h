// The program's grid: a store of text cells addressed [column, row] with merged areas,
// row heights, column widths and fixed header rows, and a table view that draws it.
#pragma once

#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QTableView>
#include <QVector>
#include <functional>
#include <vector>

// A merged area: its top-left (base) cell and its size in columns and rows.
struct TKGridMerge {
    int Col = 0;
    int Row = 0;
    int ColSpan = 1;
    int RowSpan = 1;
};

// The span a cell reports: for the base cell of a merged area its size, for every other
// cell 1 x 1 (cells covered by a merge report their base through TKGridStore::MergedBase).
struct TKGridSpan {
    int ColSpan = 1;
    int RowSpan = 1;
};

// A short text (1 to 4 characters) as a grid's store keeps it, found in its table once: a
// writer of thousands of cells whose texts repeat (day codes, hours, counts) writes them
// by it, and the store does not look the text up again for each cell. A text the store
// does not keep so (the empty text, a longer one) gives a TKGridText that is not kept;
// such a text is written as a text.
class TKGridText
{
  public:
    bool IsKept() const { return m_id != 0; }

  private:
    friend class TKGridStore;
    friend class TKGridRowWriter;
    quint32 m_id = 0;
};

// The plain cell store. Everything that computes a sheet (fill, totals, comparison,
// writers) works on this alone, so it behaves the same with or without a window.
//
// Rules the rest of the program relies on:
//  - every address is [column, row], columns first;
//  - a read outside the grid gives the empty text, a row height or column width outside
//    the grid reads as 0; a write outside the grid is ignored (the grid never grows by
//    itself, SetRowCount/SetColCount do that);
//  - rows and columns added get empty cells, the default height or width and no merge;
//    rows and columns cut lose their cells and every merge that starts in them, and a
//    merge that reaches past the new end is cut back to it;
//  - a row height of 0 means the row is hidden (the "no sheet" state of the time-sheet
//    lives in the height of one row, so it is ordinary stored state, never a result of
//    drawing).
// Only the cells that hold a text take room (a sheet of 50 columns fills about 20 a row),
// and a short text that many cells hold (a day code, hours) is kept once.
class TKGridStore
{
  public:
    TKGridStore(int colCount = 5, int rowCount = 5);
    virtual ~TKGridStore();

    int ColCount() const { return m_colCount; }
    void SetColCount(int count);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int count);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int count);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int count);

    QString Cells(int col, int row) const;
    // The same without a copy, for readers of whole sheets; valid until the next change.
    const QString& CellText(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    // The text for writing by SetCells below; valid for this grid while it lives.
    TKGridText KeptText(const QString& text);
    // The same as SetCells with the text that `text` was made from (which must be kept).
    void SetCells(int col, int row, TKGridText text);
    void ClearRow(int row); // every cell of the row becomes empty
    // Room for `count` texts in the row (a writer that knows how many it writes spares the
    // row its growing and the room it would leave unused).
    void ReserveCells(int row, int count);
    void ClearCells();     // every cell of the grid becomes empty; merges and sizes stay
    int CellCount() const; // cells that hold a text

    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int width); // for columns added later
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int height); // for rows added later
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);

    // Merges the area of colSpan x rowSpan cells whose top-left cell is (col, row); a span
    // of 1 x 1 removes the merge based there. Merges that overlap the new area are removed
    // first. The area is cut back to the grid.
    void SetCellSpan(int col, int row, int colSpan, int rowSpan);
    TKGridSpan CellSpan(int col, int row) const;
    // True when (col, row) lies in a merged area; baseCol/baseRow then get its base cell.
    bool MergedBase(int col, int row, int* baseCol = nullptr, int* baseRow = nullptr) const;
    void ClearSpans();
    const QVector<TKGridMerge>& Merges() const { return m_merges; }
    // The merges that cover a cell of the rows firstRow..lastRow, each once, in the order
    // of the row they are first met in.
    QVector<TKGridMerge> MergesInRows(int firstRow, int lastRow) const;
    // The same as SetCellSpan for each area in turn, in time that grows with the number of
    // merged cells rather than with merges times merges (a sheet of thousands of blocks).
    void SetCellSpans(const QVector<TKGridMerge>& areas);
    // The merges based in the rows from firstRow on become `areas` (which lie in those
    // rows): nothing changes, and the view is not told, when the grid has exactly these
    // already, as a refill of a sheet of the same shape finds them.
    void ReplaceSpansFrom(int firstRow, const QVector<TKGridMerge>& areas);
    // The same for the `count` areas area(0), area(1), ... in turn: a sheet of thousands of
    // blocks gives its merges one by one, and no list of them is made when they are the
    // grid's already.
    void ReplaceSpansFrom(int firstRow, qsizetype count, const std::function<TKGridMerge(qsizetype i)>& area);

  protected:
    enum class Change { Cell, Structure, Span, RowHeight, ColWidth };
    // Called after every change of the store; the view uses it to follow.
    virtual void StoreChanged(Change change, int col, int row);

  private:
    friend class TKGridRowWriter;
    // A cell that holds a text: its column and the number of its text.
    struct TCell {
        quint16 Col;
        quint32 Text;
    };
    using TRow = std::vector<TCell>; // sorted by column

    void ClipMerges();
    void MergesChanged();
    void BuildCoverIndex() const;
    const TKGridMerge* MergeCovering(int col, int row) const;
    quint32 TextId(const QString& text);
    void DropText(quint32 id);
    const QString& TextOf(quint32 id) const;
    void DropRowTexts(TRow& row);

    int m_colCount = 0;
    int m_rowCount = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_defaultColWidth = 64;
    int m_defaultRowHeight = 20;
    QVector<TRow> m_rows;
    QVector<QString> m_shortTexts;      // number - 1 -> text, kept while the grid lives
    QHash<quint64, quint32> m_shortIds; // the characters of a short text -> its number
    QVector<QString> m_longTexts;       // slot -> text
    QVector<quint32> m_longUses;        // slot -> cells that hold it
    QVector<quint32> m_freeLong;        // slots given back
    static constexpr int RecentLongTexts = 8;
    static constexpr quint32 NoSlot = 0xFFFFFFFFu;
    quint32 m_recentLong[RecentLongTexts] = {NoSlot, NoSlot, NoSlot, NoSlot, NoSlot, NoSlot, NoSlot, NoSlot};
    int m_nextRecentLong = 0; // the entry of m_recentLong written next
    struct TRecentText {
        quint64 Key = 0;
        quint32 Id = 0;
    };
    TRecentText m_recent[64]; // short texts written lately, by their characters
    QVector<int> m_rowHeights;
    QVector<int> m_colWidths;
    QVector<TKGridMerge> m_merges;
    mutable bool m_coverValid = false;
    mutable std::vector<int> m_coverStart; // row -> first entry of m_coverList
    mutable std::vector<int> m_coverList;  // merge numbers by row
};

// Writes one row of a grid anew, leaving it as ClearRow and then SetCells for each cell
// given would: the cells given become the row's, in the order given, and every other cell
// of the row becomes empty. A cell that holds its text already stays as it is, and the
// store is told only of the cells that change (a refill of a sheet writes mostly the
// texts its cells hold). Cells given from left to right are placed without a search; a
// cell left of one given before is placed as SetCells places it. The row is finished by
// Finish, by Start of the next row or when the writer goes; until then nothing else may
// change the row or the grid's size.
// Short texts that repeat (day codes, hours, counts) are written by the number the grid
// keeps for them, each looked up in the grid's table once while the writer lasts: a text
// met again is known by where its characters lie, and the writer holds the text, so
// those characters stay its own.
class TKGridRowWriter
{
  public:
    explicit TKGridRowWriter(TKGridStore& g) : m_g(g) {}
    ~TKGridRowWriter() { Finish(); }
    TKGridRowWriter(const TKGridRowWriter&) = delete;
    TKGridRowWriter& operator=(const TKGridRowWriter&) = delete;

    // Begins the row, with room for `count` cells; a row outside the grid takes no cell.
    void Start(int row, int count = 0);
    void Set(int col, const QString& text)
    {
        const qsizetype n = text.size();
        if (n == 0 && m_cells && col > m_lastCol && col < m_cols &&
            (m_next == m_old.size() || m_old[m_next].Col > col)) {
            m_lastCol = col; // empty, and empty before
            return;
        }
        if (n >= 1 && n <= 4) {
            TKept& k = m_kept[(quintptr(text.constData()) >> 4) % KeptEntries];
            if (k.Text.constData() != text.constData() || k.Text.size() != n)
                k = {text, KeptNumber(col, text)};
            if (k.Id.IsKept()) {
                Set(col, k.Id);
                return;
            }
        }
        SetText(col, text);
    }
    void Set(int col, TKGridText text) // a text that is not kept is ignored, as by SetCells
    {
        // The common case of a refill: the cell holds this text already.
        if (m_cells && col > m_lastCol && col < m_cols && text.IsKept() && m_next < m_old.size() &&
            m_old[m_next].Col == col && m_old[m_next].Text == text.m_id) {
            m_cells->push_back(m_old[m_next++]);
            m_lastCol = col;
            return;
        }
        SetKept(col, text);
    }
    void Finish();

  private:
    void Place(int col, quint32* oldId);
    // The number the grid keeps a short text by: that of the cell the text is written to
    // when the cell holds it already (a refill), else the one of the grid's table.
    TKGridText KeptNumber(int col, const QString& text);
    void SetText(int col, const QString& text);
    void SetKept(int col, TKGridText text);

    TKGridStore& m_g;
    int m_row = -1;
    int m_cols = 0;
    int m_lastCol = -1;
    TKGridStore::TRow* m_cells = nullptr; // the row's new cells
    TKGridStore::TRow m_old;              // the row's cells before, from m_next on not yet met
    size_t m_next = 0;
    static constexpr int KeptEntries = 32;
    struct TKept {
        QString Text;
        TKGridText Id;
    };
    TKept m_kept[KeptEntries];
};

// How one cell is drawn; the style hook receives the default and changes what it needs.
struct TKGridCellStyle {
    QColor Background; // invalid: the grid's own (fixed cells: button colour, others: base)
    QColor Text;       // invalid: the palette's text colour
    bool Bold = false;
    int BottomLine = 0; // thickness of a line drawn along the bottom edge, 0 = none
    int TextMargin = 3; // left and right inset of the text
    Qt::Alignment Align = Qt::AlignHCenter | Qt::AlignVCenter;
    bool WordWrap = true;
};

class TKGridModel;
class TKGridDelegate;

// The widget. It is a TKGridStore itself, so code hands it to anything that takes a store,
// and it can be placed in a Designer form as a promoted QTableView ("TKGrid.h").
// Fixed rows stay in place while the grid scrolls vertically; fixed cells get the button
// colour. A column of width 0 and a row of height 0 are hidden in the view.
class TKGrid : public QTableView, public TKGridStore
{
    Q_OBJECT
  public:
    explicit TKGrid(QWidget* parent = nullptr);
    ~TKGrid() override;

    // Hooks the window sets; each is optional.
    using StyleHook = std::function<void(int col, int row, TKGridCellStyle& style)>;
    using DrawHook = std::function<void(QPainter* painter, const QRect& rect, int col, int row)>;
    using HintHook = std::function<QString(int col, int row)>;
    using EditHook = std::function<bool(int col, int row)>;
    void SetStyleHook(StyleHook hook);
    // Drawn after the cell's background and text (marks such as circles and dots).
    void SetDrawHook(DrawHook hook);
    // Hint (tool tip) of the cell under the mouse; the empty text shows none.
    void SetHintHook(HintHook hook);
    // Which cells may be edited in place while editing is on; without a hook every
    // non-fixed cell may.
    void SetEditHook(EditHook hook);

    // How the cell is drawn now: the default with the style hook's changes.
    TKGridCellStyle CellStyle(int col, int row) const { return StyleOf(col, row); }

    bool Editing() const { return m_editing; }
    void SetEditing(bool on);
    bool ColSizing() const { return m_colSizing; }
    // The user may drag a column's width at its right grid line in the header rows.
    void SetColSizing(bool on);
    bool RowSizing() const { return m_rowSizing; }
    // The user may drag a row's height at its bottom grid line in the fixed columns.
    void SetRowSizing(bool on);
    bool RangeSelect() const { return m_rangeSelect; }
    void SetRangeSelect(bool on);
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool on);
    QColor CurrentCellColor() const { return m_currentColor; }
    void SetCurrentCellColor(const QColor& color); // invalid: the style's selection colour

    // The current (focused) cell, -1 when none.
    int Col() const;
    int Row() const;
    void SetCurrentCell(int col, int row);
    // The selected range as columns x rows (the current cell when nothing more is selected).
    QRect Selection() const;
    void SelectRange(int col1, int row1, int col2, int row2);

    // The cell under a point of the grid widget's own coordinates; false (and -1, -1) when
    // the point is over no cell.
    bool MouseToCell(const QPoint& pos, int* col, int* row) const;

    // Raises every shown row of firstRow..lastRow whose text needs more height than it has:
    // the text word-wrapped in its cell's width (a merged area's whole width) less the
    // margins, in the grid's font (bold where the style says). A merged area that is too
    // low gets the difference on its first shown row. Rows never shrink; hidden rows stay.
    void FitRowsToText(int firstRow, int lastRow);
    // On: every row the grid draws is first raised as FitRowsToText raises it, so a sheet
    // of thousands of rows measures only what comes into view.
    void SetGrowRowsToText(bool on);

    // Brings the view up to date with the store now (it otherwise follows on the next
    // turn of the event loop) and redraws.
    void SyncView();
    void Repaint();

  signals:
    void CellMouseDown(Qt::MouseButton button, int col, int row);
    void CellMouseMove(int col, int row);
    void CellSelected(int col, int row);
    void CellDoubleClicked(int col, int row);
    // The in-place editor of the cell was closed, whether the edit was kept or dropped.
    void EditorDestroyed(int col, int row);
    // The user dragged the column's grid line: the width is the user's from now on.
    void ColumnSizedByUser(int col, int width);

  protected:
    void StoreChanged(Change change, int col, int row) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class TKGridModel;
    friend class TKGridDelegate;
    void ScheduleSync();
    void ApplySizes();
    void ApplySizesTo(QTableView* view);
    void ApplySpans(QTableView* view);
    // The view of the header rows, made when the grid first shows header rows on screen.
    void MakeFrozen();
    // The rows whose merges the view should hold now: those in view and a margin around
    // them (a sheet of thousands of blocks would otherwise keep a span object per merge).
    void SpanBand(int* first, int* last) const;
    // Gives the view the merges of the rows around the shown ones once they move out of
    // the rows it has them for.
    void FollowSpans();
    void UpdateFrozen();
    void UpdateSelectionMode();
    QString HintAt(int col, int row) const;
    int TextHeight(int col, int row, int width) const;
    bool CanEdit(int col, int row) const;
    // Dragging a grid line: true when the event started, continued or ended a drag (or
    // only changed the cursor over a line) and must not reach the cells.
    bool SizingMouse(QTableView* view, QMouseEvent* event);
    int ColumnEdgeAt(const QTableView* view, int x) const;
    int RowEdgeAt(const QTableView* view, int y) const;
    TKGridCellStyle StyleOf(int col, int row) const;

    TKGridModel* m_model = nullptr;
    TKGridDelegate* m_delegate = nullptr;
    QTableView* m_frozen = nullptr;
    StyleHook m_styleHook;
    DrawHook m_drawHook;
    HintHook m_hintHook;
    EditHook m_editHook;
    bool m_editing = false;
    bool m_colSizing = false;
    bool m_rowSizing = false;
    bool m_rangeSelect = false;
    bool m_rowSelect = false;
    bool m_growRows = false;
    bool m_syncPending = false;
    bool m_repaintPending = false;
    bool m_applying = false;
    QColor m_currentColor;
    int m_dragCol = -1; // the column whose width is being dragged, -1 when none
    int m_dragRow = -1; // the row whose height is being dragged
    int m_dragFrom = 0; // mouse position and size when the drag began
    int m_dragSize = 0;
    int m_spanFirst = 0; // the rows whose merges the view holds (besides the fixed rows)
    int m_spanLast = -1;
};
