// Column widths from the texts a grid shows: a column that has no width stored for it
// starts wide enough for its caption and for the widest text in it, and follows the
// grid's content as it is loaded again, until the user drags the column.
#pragma once

#include <QList>

class QTableView;

// The widest a column grows by itself; a longer text is shown whole in its cell's hint.
constexpr int MaxFittedColumnWidth = 320;

// Sizes `columns` of `grid` to their texts now and again after every change of the grid's
// content (on the next turn of the event loop). Header captions of a QTableWidget count
// whole; the header rows of a TKGrid wrap at word breaks, so there the longest word counts
// and the header rows are made high enough for the wrapped captions. A column the user
// resizes by hand keeps that width from then on. Hidden columns are left alone.
void SetAutoColumns(QTableView* grid, const QList<int>& columns);

// Sizes the grid's auto columns now (SetAutoColumns does it on every content change).
void FitAutoColumns(QTableView* grid);

// The width a column needs for its texts, before the maximum is applied.
int ColumnTextWidth(const QTableView* grid, int column);
