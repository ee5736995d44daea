// An in-process Excel for the tests: registered as "Excel.Application", it keeps what it
// was told (cell values, range properties such as merges, borders and fonts, page breaks,
// paper, the files opened and saved, whether the workbook closed and Excel quit).
#pragma once

#include "Automation.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct TFakeExcelState {
    // Values by (row, column); an empty text removes the cell.
    QMap<QPair<int, int>, TOleVariant> Cells;
    // Every cell that was given a value, an empty one included; moved by row insertions
    // as the values are.
    QSet<QPair<int, int>> Written;
    // Properties set on ranges, by "r1,c1,r2,c2" and then by name ("MergeCells",
    // "HorizontalAlignment", "Borders.LineStyle", "Borders(9).LineStyle", "Font.Size", ...).
    QMap<QString, QMap<QString, TOleVariant>> RangeProps;
    QVector<int> PageBreaks; // rows above which a page starts
    int PaperSize = 0;
    int Zoom = 0;
    QString PrintTitleRows; // as PageSetup took it: "$10:$21"
    bool ScreenUpdating = true;
    bool DisplayAlerts = true;
    int InsertedRows = 0;
    int Started = 0; // Excel instances created
    // What every workbook holds when it is opened (a template's own cells); not counted
    // as written.
    QMap<QPair<int, int>, TOleVariant> WorkbookCells;
    QString OpenedPath;
    QString SavedAs;
    bool WorkbookClosed = false;
    bool Quit = false;
    QStringList Log; // "Get Name", "Set Name", "Call Name" in order
    // What Excel was told, cell values aside, in order and readable: "ScreenUpdating False",
    // "DisplayAlerts True", "Insert 23" (one row inserted above row 23), range properties as
    // "r1,c1,r2,c2 Name Value" with the names of RangeProps ("22,1,25,1 MergeCells True",
    // "22,1,25,30 Borders(9).LineStyle 7"), "ResetAllPageBreaks", "HPageBreak 30",
    // "PaperSize 9", "Zoom 100", "PrintTitleRows $10:$21", "SaveAs name", "Close", "Quit".
    QStringList Events;
    // The n-th late-bound operation (1-based) raises an automation error; 0: none.
    int FailOnOperation = 0;
    int Operations = 0;
    // A special-cells lookup that fails (the active cell then stays where it was).
    bool FailSpecialCells = false;
    int ActiveRow = 1;
    int ActiveCol = 1;

    static QString Key(int r1, int c1, int r2, int c2)
    {
        return QStringLiteral("%1,%2,%3,%4").arg(r1).arg(c1).arg(r2).arg(c2);
    }
    TOleVariant Cell(int row, int col) const { return Cells.value({row, col}); }
    bool WasWritten(int row, int col) const { return Written.contains({row, col}); }
    TOleVariant Prop(int r1, int c1, int r2, int c2, const QString& name) const
    {
        return RangeProps.value(Key(r1, c1, r2, c2)).value(name);
    }
};

// Registers the fake for "Excel.Application" while it lives; every creation starts a new
// instance on the same state.
class FakeExcel
{
  public:
    FakeExcel();
    ~FakeExcel();
    std::shared_ptr<TFakeExcelState> State;
};
