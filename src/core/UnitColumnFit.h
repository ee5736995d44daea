// Column widths from the texts a grid shows: a column that has no width stored for it
// starts wide enough for its caption and for the widest text in it, and follows the
// grid's content each time it is loaded, until the user resizes the column.
#pragma once

#include <QList>

class QTableView;

// The widest a column grows by itself; a longer text is shown whole in its cell's hint.
constexpr int MaxFittedColumnWidth = 320;

// Makes `columns` of `grid` its auto columns and sizes them to their texts now; the code
// that loads the grid calls FitAutoColumns after each load. Header captions of a QTableWidget count
// whole; the header rows of a TKGrid wrap at word breaks, so there the longest word counts
// and the header rows are made high enough for the wrapped captions. A column the user
// resizes by hand keeps that width from then on. Hidden columns are left alone.
void SetAutoColumns(QTableView* grid, const QList<int>& columns);

// Sizes the grid's auto columns to what the grid shows now (synchronously: a load never
// leaves work for the event loop). Nothing for a grid without auto columns.
void FitAutoColumns(QTableView* grid);

// The width a column needs for its texts, before the maximum is applied.
int ColumnTextWidth(const QTableView* grid, int column);
