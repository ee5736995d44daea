// An in-process Word for the tests: registered as "Word.Application", it opens a
// document model the test describes (bookmarks, tables with nested tables), keeps what it
// was told (bookmark and cell texts, rows added, settings, the file saved, whether the
// document closed and Word quit) and fails where Word fails (a bookmark, table or cell
// the document lacks, a file that is not there).
#pragma once

#include "Automation.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct TFakeWordTable {
    int Rows = 1;
    int Columns = 1;
    QMap<QPair<int, int>, QString> Cells;                // by (row, column), 1-based
    std::vector<std::shared_ptr<TFakeWordTable>> Tables; // nested in its cells, in order
    QString Cell(int row, int column) const { return Cells.value({row, column}); }
};

struct TFakeWordState {
    // The document every Open gives (the test describes the template here).
    QMap<QString, QString> Bookmarks; // name -> text
    std::vector<std::shared_ptr<TFakeWordTable>> Tables;

    int Started = 0; // Word instances created
    QString OpenedPath;
    QString SavedAs;
    QString DefaultSaveFormat;
    bool ScreenUpdating = false;
    bool DisplayAlerts = false;
    bool DocumentClosed = false;
    bool Quit = false;
    // In order: "Open path", "ScreenUpdating True", "DisplayAlerts True",
    // "DefaultSaveFormat Rtf", "Bookmark name = text", "Cell t.r.c = text" (a nested table
    // as "t/i.r.c"), "AddRow t" (t/i for nested), "SaveAs path", "Close", "Quit".
    QStringList Events;

    // A table of rows x columns, appended to the document (or nested in `outer`).
    std::shared_ptr<TFakeWordTable> AddTable(int rows, int columns,
                                             std::shared_ptr<TFakeWordTable> outer = nullptr);
};

// Registers the fake for "Word.Application" while it lives.
class FakeWord
{
  public:
    FakeWord();
    ~FakeWord();
    std::shared_ptr<TFakeWordState> State;
};
