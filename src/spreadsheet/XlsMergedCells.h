#pragma once
// Merged cell ranges written straight into a stored Excel 97 workbook (.xls).
//
// LibreOffice's Excel 97 export looks each merged-over cell up in the list of all merged
// ranges written before it, so a sheet of many merged ranges is stored in a time that grows
// with their square: a printout of thousands of employee blocks spent most of its time
// there. The time-sheet's own merges are therefore left out of the office's document and
// added to the file it stored, as the MERGEDCELLS records Excel itself writes.
//
// The workbook is a compound file (the Microsoft container of named streams) whose
// "Workbook" stream holds the BIFF8 records; the other streams are kept as they are.

#include <QByteArray>
#include <QString>
#include <QVector>

// A rectangle of cells, rows and columns from 1, both ends included.
struct TXlsArea {
    int Row1, Col1, Row2, Col2;
};

// The streams and storages of a compound file, with their directory entries as stored.
struct TCompoundFile {
    struct TEntry {
        QByteArray Raw;  // the 128-byte directory entry
        QByteArray Data; // a stream's contents
        int Type() const { return static_cast<unsigned char>(Raw.at(66)); }
        QString Name() const;
    };
    QVector<TEntry> Entries;
    // The stream of that name (case as stored), or null.
    TEntry* Stream(const QString& name);
};

// Reads a compound file; false with the reason in `error` when the bytes are not one.
bool ReadCompoundFile(const QByteArray& bytes, TCompoundFile* file, QString* error);
// Lays the streams out afresh: 512-byte sectors, small streams in the mini stream.
QByteArray WriteCompoundFile(const TCompoundFile& file);

// Adds the ranges to the merged cells of the workbook stream's sheet (from 0); false with the
// reason when the stream is not a BIFF8 workbook holding that sheet or a range does not fit
// the format.
bool AddMergedCellsToWorkbook(QByteArray* workbook, int sheet, const QVector<TXlsArea>& areas,
                              QString* error);

// Both steps on a workbook file, written over in place; a file that is no such workbook is
// left as it was.
bool AddMergedCellsToXls(const QString& path, int sheet, const QVector<TXlsArea>& areas, QString* error);
