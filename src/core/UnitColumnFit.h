// Column widths from the texts a grid shows: a column that has no width stored for it
// starts wide enough for its caption and for the widest text in it, and follows the
// grid's content each time it is loaded, until the user resizes the column.
#pragma once

#include "UnitFormUtils.h"

#include <QFont>
#include <QHash>
#include <QList>

#include <functional>

class QTableView;
class TIniFile;

// The widest a column grows by itself; a longer text is shown whole in its cell's hint.
constexpr int MaxFittedColumnWidth = 320;

// Makes `columns` of `grid` its auto columns and sizes them to their texts now; the code
// that loads the grid calls FitAutoColumns after each load. Header captions of a QTableWidget count
// whole; the header rows of a TKGrid wrap at word breaks, so there the longest word counts
// and the header rows are made high enough for the wrapped captions. A column the user
// resizes by hand keeps that width from then on and counts as set by hand. Hidden columns
// are left alone. A grid without auto columns (an empty list) still learns which columns
// the user sets by hand.
void SetAutoColumns(QTableView* grid, const QList<int>& columns);

// Sizes the grid's auto columns to what the grid shows now (synchronously: a load never
// leaves work for the event loop). Nothing for a grid without auto columns.
void FitAutoColumns(QTableView* grid);

// A fit measures the first rows of a list, as many as this: reading more rows than a screen
// shows many times over only costs time, the widest texts of a personnel list are found well
// before.
constexpr int RowsMeasuredByFit = 3000;

// The widths the texts of a list's rows need, measured where the rows are made (in any
// thread) with the font the list will show them in.
struct TMeasuredTexts {
    QFont Font;
    int Rows = 0;         // the rows measured: the first ones, as many as a fit measures
    QHash<int, int> Need; // column -> the width its texts need (0: no text)
    // The grid holds the very items these texts were measured from, as made: none carries
    // a hint yet, so a column whose measured texts all fit leaves its rows as they are.
    bool NewItems = false;
};
// Measures `columns` of the first `rows` rows (text(row, column) as the list shows it).
TMeasuredTexts MeasureRowTexts(const QFont& font, int rows, const QList<int>& columns,
                               const std::function<QString(int row, int column)>& text);
// FitAutoColumns of a plain list with the texts measured already: a column measured for
// the rows the grid holds, in its font, with no row hidden or merged, takes the width
// found (with its caption's) instead of being measured again; the widths are the same.
void FitAutoColumns(QTableView* grid, const TMeasuredTexts& measured);

// The width a column needs for its texts, before the maximum is applied.
int ColumnTextWidth(const QTableView* grid, int column);

// The width the column's caption needs: the header's caption of a list, the texts of a
// TKGrid's header rows (their longest word, as they wrap).
int CaptionWidth(const QTableView* grid, int column);

// The columns whose width the user set by hand, by dragging it in this run or as stored
// from an earlier one.
QList<int> HandSetColumns(const QTableView* grid);
bool IsHandSetColumn(const QTableView* grid, int column);

// Gives each of `columns` the width stored for it under the grid's key, when one is stored
// and it is wider than the column's caption needs: only a hand sets such a width (the
// widths stored by earlier versions at every close, fitted to captions over empty lists,
// are not taken). Those columns count as set by hand; the answer lists them.
QList<int> RestoreHandSetWidths(const TIniFile& ini, const QString& section, TGridKind kind, QTableView* grid,
                                const QList<int>& columns);
// Stores the widths of the grid's hand-set columns under their keys and removes the keys
// of every other column, so a width the program chose is never taken for the user's.
void StoreHandSetWidths(TIniFile& ini, const QString& section, TGridKind kind, const QTableView* grid);
