#pragma once
// Merged cell ranges and row heights written straight into a stored Excel 97 workbook (.xls).
//
// LibreOffice's Excel 97 export looks each merged-over cell up in the list of all merged
// ranges written before it, so a sheet of many merged ranges is stored in a time that grows
// with their square: a printout of thousands of employee blocks spent most of its time
// there. The time-sheet's own merges are therefore left out of the office's document and
// added to the file it stored, as the MERGEDCELLS records Excel itself writes.
//
// A row's height, set in the office, costs a change of the sheet of its own, dearer the
// more rows differ in height: the thousands of rows a large printout grows for its long
// texts and to fill its last pages take their heights in the stored file instead, in the
// ROW records the export writes for every row it holds.
//
// The employee blocks of a large printout are formatted alike: the office formats only a
// few of them, and the others take their cell formats in the stored file, where each cell
// record names its format by an index.
//
// The workbook is a compound file (the Microsoft container of named streams, read and written
// through libgsf) whose "Workbook" stream holds the BIFF8 records; the other streams are kept
// as they are.

#include <QByteArray>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>

// The rows of a sheet of an Excel 97-2003 workbook.
constexpr int kXlsSheetRows = 65536;
// The heights (twips) a row of such a sheet may have: the other readers take no taller row.
constexpr int kXlsRowMinTwips = 2;
constexpr int kXlsRowMaxTwips = 8192;

// A rectangle of cells, rows and columns from 1, both ends included.
struct TXlsArea {
    int Row1, Col1, Row2, Col2;
};

// The Workbook stream of the compound file's bytes; false with the reason when they are no
// compound file holding one.
bool ReadWorkbookStream(const QByteArray& file, QByteArray* workbook, QString* error);
// The compound file written afresh with its Workbook stream replaced; every other stream and
// storage, with the storages' classes, as it was. False with the reason when the bytes are no
// compound file holding a Workbook stream.
bool ReplaceWorkbookStream(const QByteArray& file, const QByteArray& workbook, QByteArray* written,
                           QString* error);

// Adds the ranges to the merged cells of the workbook stream's sheet (from 0); false with the
// reason when the stream is not a BIFF8 workbook holding that sheet or a range does not fit
// the format.
bool AddMergedCellsToWorkbook(QByteArray* workbook, int sheet, const QVector<TXlsArea>& areas,
                              QString* error);

// Gives the rows (from 1) of the workbook stream's sheet (from 0) their heights in twips, as
// heights set by hand; false with the reason, and the stream kept, when a row has no record
// in the sheet or a height does not fit the format.
bool SetRowHeightsInWorkbook(QByteArray* workbook, int sheet, const QMap<int, int>& twips, QString* error);

// Blocks of rows that take the cell formats of two blocks formatted in the office: each
// cell of every block, from the first block given on, the format of the same cell of the
// plain block, or of the marked block for the cells named. Rows and columns from 1.
struct TXlsBlockFormats {
    int FirstRow = 0; // the first row of the first block that takes the formats
    int Rows = 0;     // the rows of a block
    int Blocks = 0;   // how many blocks follow one another from FirstRow
    int Col1 = 0, Col2 = 0;
    int PlainRow = 0;             // the first row of the block whose formats most cells take
    int MarkedRow = 0;            // the first row of the block whose formats the marked cells take
    QSet<QPair<int, int>> Marked; // (row, column) of the cells that take the marked block's
    bool IsEmpty() const { return Blocks <= 0; }
};

// Gives the blocks their formats (see TXlsBlockFormats) in the sheet (from 0) of the workbook
// stream, changing only the format indexes of the cell records; false with the reason, and
// the stream kept, when a cell of the blocks or of the blocks they take formats from has no
// record, or the stream holds no such sheet.
bool SetBlockFormatsInWorkbook(QByteArray* workbook, int sheet, const TXlsBlockFormats& formats,
                               QString* error);

// What a store adds to one sheet of the workbook it wrote.
struct TXlsSheetChanges {
    QVector<TXlsArea> Merges;
    QMap<int, int> RowHeights; // row (from 1) -> height in twips
    TXlsBlockFormats Formats;
    bool IsEmpty() const { return Merges.isEmpty() && RowHeights.isEmpty() && Formats.IsEmpty(); }
};

// The changes made to the sheet of a workbook file, which is written over in place; a file
// that is no such workbook, or cannot take them, is left as it was.
bool ChangeSheetOfXls(const QString& path, int sheet, const TXlsSheetChanges& changes, QString* error);
