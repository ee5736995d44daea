// Merged ranges written into a stored workbook: the compound file read and written again,
// and the MERGEDCELLS records put into the right sheet with every position after them moved.
// libgsf's headers come first: Qt's keywords would change what they declare.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include "XlsStoredSheet.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace
{

quint16 U16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 U32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

QByteArray Record(quint16 id, const QByteArray& data)
{
    QByteArray r(4, '\0');
    qToLittleEndian<quint16>(id, r.data());
    qToLittleEndian<quint16>(static_cast<quint16>(data.size()), r.data() + 2);
    return r + data;
}
QByteArray Le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

struct TRec {
    qsizetype At;
    quint16 Id;
    QByteArray Data;
};
QVector<TRec> Records(const QByteArray& s)
{
    QVector<TRec> out;
    for (qsizetype at = 0; at + 4 <= s.size();) {
        const quint16 len = U16(s, at + 2);
        out.append({at, U16(s, at), s.mid(at + 4, len)});
        at += 4 + len;
    }
    return out;
}

// Every merged range of the sheet that starts at the stream position, as "r1,c1:r2,c2".
QStringList MergesOfSheet(const QByteArray& stream, qsizetype sheetAt)
{
    QStringList merges;
    int depth = 0;
    for (const TRec& r : Records(stream)) {
        if (r.At < sheetAt)
            continue;
        if (r.Id == 0x0809)
            ++depth;
        if (r.Id == 0x000A && --depth == 0)
            break;
        if (r.Id != 0x00E5 || depth != 1)
            continue;
        const int count = U16(r.Data, 0);
        for (int i = 0; i < count; ++i)
            merges << QStringLiteral("%1,%2:%3,%4")
                          .arg(U16(r.Data, 2 + 8 * i) + 1)
                          .arg(U16(r.Data, 6 + 8 * i) + 1)
                          .arg(U16(r.Data, 4 + 8 * i) + 1)
                          .arg(U16(r.Data, 8 + 8 * i) + 1);
    }
    return merges;
}

QVector<qsizetype> SheetStarts(const QByteArray& stream)
{
    QVector<qsizetype> starts;
    for (const TRec& r : Records(stream)) {
        if (r.Id == 0x000A)
            break;
        if (r.Id == 0x0085)
            starts.append(U32(r.Data, 0));
    }
    return starts;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

constexpr quint32 kNone = 0xFFFFFFFF;

// One entry of a compound file as libgsf reads it: its path, a storage's class or a
// stream's bytes.
struct TEntry {
    QString Path;
    bool Storage;
    QByteArray Class, Data;
    bool operator==(const TEntry& o) const
    {
        return Path == o.Path && Storage == o.Storage && Class == o.Class && Data == o.Data;
    }
};

void ListStorage(GsfInfile* storage, const QString& path, QVector<TEntry>* out)
{
    for (int i = 0; i < gsf_infile_num_children(storage); ++i) {
        GsfInput* child = gsf_infile_child_by_index(storage, i);
        TEntry e{path + QLatin1Char('/') + QString::fromUtf8(gsf_infile_name_by_index(storage, i)),
                 gsf_infile_num_children(GSF_INFILE(child)) >= 0, QByteArray(), QByteArray()};
        if (e.Storage) {
            guint8 clsid[16];
            if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child), clsid))
                e.Class = QByteArray(reinterpret_cast<const char*>(clsid), 16);
            out->append(e);
            ListStorage(GSF_INFILE(child), e.Path, out);
        } else {
            const gsf_off_t size = gsf_input_size(child);
            if (size > 0)
                e.Data =
                    QByteArray(reinterpret_cast<const char*>(gsf_input_read(child, size, nullptr)), size);
            out->append(e);
        }
        g_object_unref(child);
    }
}

// Every entry of the compound file, in a stable order; empty when the bytes are none.
QVector<TEntry> Entries(const QByteArray& bytes)
{
    QVector<TEntry> entries;
    GsfInput* input =
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE);
    GsfInfile* file = gsf_infile_msole_new(input, nullptr);
    g_object_unref(input);
    if (!file)
        return entries;
    guint8 clsid[16];
    TEntry root{QStringLiteral("/"), true, QByteArray(), QByteArray()};
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(file), clsid))
        root.Class = QByteArray(reinterpret_cast<const char*>(clsid), 16);
    entries.append(root);
    ListStorage(file, QString(), &entries);
    g_object_unref(file);
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.Path < b.Path; });
    return entries;
}

// What a written directory breaks of the compound-file rules: a red entry with a red
// sibling below it, or an unused entry that is not zeroed (its three links may point
// nowhere). Read straight from the bytes, as any reader does.
QStringList DirectoryFaults(const QByteArray& b)
{
    QStringList faults;
    const int shift = U16(b, 30);
    const int size = 1 << shift;
    const auto sector = [&](quint32 s) { return b.mid((static_cast<qsizetype>(s) + 1) * size, size); };
    QVector<quint32> fatSectors;
    const quint32 fatCount = U32(b, 44);
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(U32(b, 76 + 4 * i));
    for (quint32 d = U32(b, 68); quint32(fatSectors.size()) < fatCount && d < 0xFFFFFFFA;) {
        const QByteArray s = sector(d);
        for (int i = 0; i < size / 4 - 1 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(U32(s, 4 * i));
        d = U32(s, size - 4);
    }
    QVector<quint32> fat;
    for (quint32 f : fatSectors) {
        const QByteArray s = sector(f);
        for (int i = 0; i < size / 4; ++i)
            fat.append(U32(s, 4 * i));
    }
    QByteArray directory;
    for (quint32 s = U32(b, 48); s < quint32(fat.size()) && directory.size() < b.size(); s = fat[s])
        directory += sector(s);
    const int count = int(directory.size() / 128);
    const auto entry = [&](int i) { return directory.mid(128 * i, 128); };
    for (int i = 0; i < count; ++i) {
        const QByteArray e = entry(i);
        if (e.at(66) == 0) {
            // The links of an unused entry point nowhere, or are zero as libgsf leaves them.
            QByteArray zeroed = e;
            for (int link : {68, 72, 76})
                if (U32(e, link) == kNone)
                    zeroed.replace(link, 4, QByteArray(4, '\0'));
            if (zeroed != QByteArray(128, '\0'))
                faults << QStringLiteral("unused entry %1 not zeroed").arg(i);
            continue;
        }
        if (e.at(67) != 0)
            continue; // black
        for (int link : {68, 72})
            if (const quint32 to = U32(e, link); to != kNone && int(to) < count && entry(int(to)).at(67) == 0)
                faults << QStringLiteral("red entry %1 with the red entry %2 below it").arg(i).arg(to);
    }
    return faults;
}

// A compound file made by libgsf: the root and a storage with classes of their own, streams
// of every size (the largest needs more of the sector table than the header lists, the
// smallest none), one inside the storage, and the workbook stream.
QByteArray MadeCompoundFile(const QByteArray& workbook)
{
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* out = gsf_outfile_msole_new(sink);
    const guint8 rootClass[16] = {0x10, 0x08, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), rootClass);
    const auto stream = [](GsfOutfile* in, const char* name, const QByteArray& data) {
        GsfOutput* s = gsf_outfile_new_child(in, name, FALSE);
        if (!data.isEmpty())
            gsf_output_write(s, data.size(), reinterpret_cast<const guint8*>(data.constData()));
        gsf_output_close(s);
        g_object_unref(s);
    };
    const qsizetype sizes[] = {0, 100, 4095, 4096, 9 * 1024 * 1024 + 7};
    for (int i = 0; i < 5; ++i) {
        QByteArray data(sizes[i], '\0');
        for (qsizetype k = 0; k < data.size(); ++k)
            data[k] = static_cast<char>((k * 31 + i) % 251);
        stream(out, QStringLiteral("\x05S%1").arg(i).toUtf8().constData(), data);
    }
    stream(out, "Workbook", workbook);
    GsfOutput* storage = gsf_outfile_new_child(out, "Storage", TRUE);
    const guint8 storageClass[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(storage), storageClass);
    stream(GSF_OUTFILE(storage), "Inside", QByteArray("inside the storage"));
    gsf_output_close(storage);
    g_object_unref(storage);
    gsf_output_close(GSF_OUTPUT(out));
    g_object_unref(out);
    const QByteArray bytes(
        reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink))),
        gsf_output_size(sink));
    g_object_unref(sink);
    return bytes;
}

// Two sheets: the first with its window records and, if asked, a merged range of its own;
// each with a row-block index whose positions point into its own part, and ROW records for
// rows 22 and 23 (the first sheet's with the flags and format given here).
QByteArray TwoSheetWorkbook(bool firstHasMerges, bool firstHasWindow)
{
    const QByteArray bof = Record(0x0809, QByteArray(16, '\0'));
    const QByteArray eof = Record(0x000A, QByteArray());
    const auto boundSheet = [](quint32 at) {
        return Record(0x0085, Le32(at) + QByteArray("\0\0\x01\0A", 5));
    };
    // rw (from 0), columns 0..20, 255 twips, reserved, flags 0x0100, format 15.
    const auto row = [](quint16 rw) {
        QByteArray data = QByteArray::fromHex("0000"
                                              "00001400ff0000000000"
                                              "00010f00");
        qToLittleEndian<quint16>(rw, data.data());
        return Record(0x0208, data);
    };
    const qsizetype globals = bof.size() + 2 * boundSheet(0).size() + eof.size();
    const auto sheet = [&](qsizetype start, bool merges, bool window) {
        // INDEX: reserved, first row, last row, DEFCOLWIDTH position, one DBCELL position.
        const qsizetype index = 4 + 20;
        const qsizetype defColWidth = start + bof.size() + index;
        const QByteArray rows = row(21) + row(22);
        QByteArray s = bof;
        s += Record(0x020B, Le32(0) + Le32(0) + Le32(1) + Le32(static_cast<quint32>(defColWidth)) +
                                Le32(static_cast<quint32>(defColWidth + 6 + rows.size())));
        s += Record(0x0055, QByteArray(2, '\x08')); // DEFCOLWIDTH
        s += rows;
        s += Record(0x00D7, QByteArray(6, '\0')); // DBCELL
        if (window)
            s += Record(0x023E, QByteArray(18, '\0')) + Record(0x001D, QByteArray(15, '\0'));
        if (merges)
            s += Record(0x00E5, QByteArray::fromHex("0100"
                                                    "00000100"
                                                    "00000000"));
        s += Record(0x0090, QByteArray(2, '\0')); // something after the merges
        return s + eof;
    };
    const QByteArray first = sheet(globals, firstHasMerges, firstHasWindow);
    const QByteArray second = sheet(globals + first.size(), false, true);
    return bof + boundSheet(static_cast<quint32>(globals)) +
           boundSheet(static_cast<quint32>(globals + first.size())) + eof + first + second;
}

// The ROW records of the sheet that starts at the stream position: row -> its record's data.
QMap<int, QByteArray> RowsOfSheet(const QByteArray& stream, qsizetype sheetAt)
{
    QMap<int, QByteArray> rows;
    for (const TRec& r : Records(stream.mid(sheetAt))) {
        if (r.Id == 0x000A)
            break;
        if (r.Id == 0x0208)
            rows.insert(U16(r.Data, 0) + 1, r.Data);
    }
    return rows;
}

} // namespace

TEST(XlsStoredSheet, TheSheetGetsTheRangesAndThePositionsAfterThemMove)
{
    struct Case {
        bool merges, window;
        const char* placed; // the record the ranges follow
    } cases[] = {{true, true, "after the sheet's own merges"},
                 {false, true, "after the window settings"},
                 {false, false, "before the sheet's end"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        const QByteArray before = TwoSheetWorkbook(c.merges, c.window);
        QByteArray after = before;
        QString error;
        ASSERT_TRUE(AddMergedCellsToWorkbook(&after, 0, {{22, 1, 25, 1}, {30, 1, 31, 20}}, &error))
            << error.toStdString();
        const qsizetype added = after.size() - before.size();
        EXPECT_EQ(added, 4 + 2 + 2 * 8);

        const QVector<qsizetype> was = SheetStarts(before), now = SheetStarts(after);
        ASSERT_EQ(now.size(), 2);
        EXPECT_EQ(now[0], was[0]);
        EXPECT_EQ(now[1], was[1] + added);
        QStringList expected;
        if (c.merges)
            expected << QStringLiteral("1,1:2,1");
        expected << QStringLiteral("22,1:25,1") << QStringLiteral("30,1:31,20");
        EXPECT_EQ(MergesOfSheet(after, now[0]), expected);
        EXPECT_TRUE(MergesOfSheet(after, now[1]).isEmpty());

        // The records follow one another as before, the ranges where the case says.
        QVector<quint16> ids;
        for (const TRec& r : Records(after))
            if (r.At >= now[0] && r.At < now[1])
                ids << r.Id;
        const qsizetype ours = ids.lastIndexOf(0x00E5);
        ASSERT_GE(ours, 1);
        EXPECT_EQ(ids[ours - 1], c.merges ? 0x00E5 : c.window ? 0x001D : 0x0090);

        // Each sheet's row-block index still points at its own records.
        for (qsizetype start : now) {
            const QVector<TRec> recs = Records(after.mid(start));
            ASSERT_EQ(recs[1].Id, 0x020B);
            EXPECT_EQ(U16(after, U32(recs[1].Data, 12)), 0x0055);
            EXPECT_EQ(U16(after, U32(recs[1].Data, 16)), 0x00D7);
        }
    }
}

TEST(XlsStoredSheet, ManyRangesGoInRecordsExcelReads)
{
    QByteArray stream = TwoSheetWorkbook(false, true);
    QVector<TXlsArea> areas;
    for (int k = 0; k < 2500; ++k)
        areas.append({22 + 2 * k, 21, 23 + 2 * k, 21});
    ASSERT_TRUE(AddMergedCellsToWorkbook(&stream, 0, areas, nullptr));
    int records = 0;
    for (const TRec& r : Records(stream))
        if (r.Id == 0x00E5) {
            ++records;
            EXPECT_LE(U16(r.Data, 0), 1026); // the format's limit
            EXPECT_EQ(r.Data.size(), 2 + 8 * U16(r.Data, 0));
        }
    EXPECT_EQ(records, 3); // 1026 + 1026 + 448
    const QStringList merges = MergesOfSheet(stream, SheetStarts(stream)[0]);
    ASSERT_EQ(merges.size(), 2500);
    EXPECT_EQ(merges.last(), QStringLiteral("5020,21:5021,21"));
}

TEST(XlsStoredSheet, WhatTheFormatCannotHoldIsRefusedAndTheStreamKept)
{
    const QByteArray before = TwoSheetWorkbook(false, true);
    struct Case {
        int sheet;
        TXlsArea area;
        QByteArray stream;
    } cases[] = {{2, {1, 1, 2, 1}, before},
                 {0, {65536, 1, 65537, 1}, before},
                 {0, {1, 256, 1, 257}, before},
                 {0, {5, 1, 4, 1}, before},
                 {0, {1, 1, 2, 1}, QByteArray("not a workbook at all")}};
    for (Case& c : cases) {
        const QByteArray kept = c.stream;
        QString error;
        EXPECT_FALSE(AddMergedCellsToWorkbook(&c.stream, c.sheet, {c.area}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(c.stream, kept);
    }
}

TEST(XlsStoredSheet, RowsTakeTheirHeightsAsSetByHandAndNothingElseChanges)
{
    const QByteArray before = TwoSheetWorkbook(true, true);
    QByteArray after = before;
    QString error;
    ASSERT_TRUE(SetRowHeightsInWorkbook(&after, 0, {{22, 680}, {23, 8192}}, &error)) << error.toStdString();
    ASSERT_EQ(after.size(), before.size());
    const QVector<qsizetype> starts = SheetStarts(after);
    const QMap<int, QByteArray> was = RowsOfSheet(before, starts[0]), now = RowsOfSheet(after, starts[0]);
    ASSERT_EQ(now.keys(), (QList<int>{22, 23}));
    for (int row : {22, 23}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(U16(now[row], 6), row == 22 ? 680 : 8192);
        EXPECT_EQ(U16(now[row], 12), 0x0140); // the hand-set flag beside the ones it had
        // Row, columns and format as they were.
        EXPECT_EQ(now[row].left(6), was[row].left(6));
        EXPECT_EQ(now[row].mid(14), was[row].mid(14));
    }
    // The other sheet's rows of the same numbers keep their heights.
    EXPECT_EQ(RowsOfSheet(after, starts[1]), RowsOfSheet(before, starts[1]));
    EXPECT_EQ(after.left(starts[0]), before.left(starts[0]));

    // A row the sheet holds no record for, a height the format cannot hold, a sheet that is
    // not there: refused, and the stream as it was.
    const QMap<int, int> refused[] = {{{22, 300}, {24, 300}}, {{22, 0}},      {{22, 1}},
                                      {{22, 8193}},           {{22, 0x8000}}, {{65537, 300}}};
    for (const QMap<int, int>& heights : refused) {
        QByteArray stream = before;
        error.clear();
        EXPECT_FALSE(SetRowHeightsInWorkbook(&stream, 0, heights, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(stream, before);
    }
    QByteArray stream = before;
    EXPECT_FALSE(SetRowHeightsInWorkbook(&stream, 2, {{22, 300}}, &error));
    EXPECT_EQ(stream, before);
}

// The workbook stream replaced, every other stream and storage comes back as it was, with
// the classes of the storages; the directory written follows the compound-file rules, which
// LibreOffice's own file does not (every entry of it is red).
TEST(XlsStoredSheet, EveryOtherEntryIsKeptAndTheDirectoryFollowsTheRules)
{
    const QByteArray workbook = TwoSheetWorkbook(false, true);
    const QByteArray made = MadeCompoundFile(workbook);
    QByteArray changed = workbook;
    ASSERT_TRUE(AddMergedCellsToWorkbook(&changed, 0, {{22, 1, 25, 1}}, nullptr));
    QByteArray written;
    QString error;
    ASSERT_TRUE(ReplaceWorkbookStream(made, changed, &written, &error)) << error.toStdString();
    EXPECT_GT(U32(written, 72), 0u); // sectors of their own list the table's sectors
    QVector<TEntry> expected = Entries(made);
    ASSERT_EQ(expected.size(), 9);
    for (TEntry& e : expected)
        if (e.Path == QStringLiteral("/Workbook"))
            e.Data = changed;
    EXPECT_TRUE(Entries(written) == expected);
    QByteArray back;
    ASSERT_TRUE(ReadWorkbookStream(written, &back, &error));
    EXPECT_EQ(back, changed);
    EXPECT_EQ(DirectoryFaults(written), QStringList());

    const QByteArray original = ReadAll(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"));
    ASSERT_TRUE(ReadWorkbookStream(original, &back, &error));
    EXPECT_FALSE(DirectoryFaults(original).isEmpty());
    ASSERT_TRUE(ReplaceWorkbookStream(original, back, &written, &error));
    EXPECT_EQ(DirectoryFaults(written), QStringList());
    EXPECT_TRUE(Entries(written) == Entries(original));

    // Cut short, broken or no compound file at all: refused with the reason.
    for (const QByteArray& broken : {made.left(4000), QByteArray(600, '\0'), made.left(511)}) {
        error.clear();
        EXPECT_FALSE(ReadWorkbookStream(broken, &back, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(ReplaceWorkbookStream(broken, changed, &written, &error));
    }
}

TEST(XlsStoredSheet, TheTemplateKeepsAllButItsNewMerges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    const QByteArray original = ReadAll(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"));
    ASSERT_FALSE(original.isEmpty());
    WriteAll(path, original);
    QByteArray wasWorkbook;
    ASSERT_TRUE(ReadWorkbookStream(original, &wasWorkbook, nullptr));
    const QStringList own = MergesOfSheet(wasWorkbook, SheetStarts(wasWorkbook)[0]);

    QString error;
    ASSERT_TRUE(ChangeSheetOfXls(path, 0, {{{22, 1, 25, 1}, {22, 21, 23, 21}}, {}, {}}, &error))
        << error.toStdString();
    const QByteArray stored = ReadAll(path);
    QByteArray workbook;
    ASSERT_TRUE(ReadWorkbookStream(stored, &workbook, &error)) << error.toStdString();
    const QStringList added{QStringLiteral("22,1:25,1"), QStringLiteral("22,21:23,21")};
    EXPECT_EQ(MergesOfSheet(workbook, SheetStarts(workbook)[0]), own + added);
    // The other streams as they were.
    QVector<TEntry> expected = Entries(original);
    ASSERT_GE(expected.size(), 5);
    for (TEntry& e : expected)
        if (e.Path == QStringLiteral("/Workbook"))
            e.Data = workbook;
    EXPECT_TRUE(Entries(stored) == expected);

    // A file that is no workbook stays as it was.
    const QString other = dir.filePath(QStringLiteral("other.xls"));
    WriteAll(other, "plain text");
    EXPECT_FALSE(ChangeSheetOfXls(other, 0, {{{1, 1, 2, 1}}, {{22, 300}}, {}}, &error));
    EXPECT_EQ(ReadAll(other), QByteArray("plain text"));
}

namespace
{

QByteArray Le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(v, b.data());
    return b;
}

// A workbook of two sheets alike, each holding cells of rows 1 to 11 and columns 1 to 4 in
// every kind of record a cell's format stands in, the cell at (row, column) given the format
// index format(row, column); a cell of `missing` has no record in the first sheet.
QByteArray CellsWorkbook(const std::function<quint16(int, int)>& format, QSet<QPair<int, int>> missing = {})
{
    const auto cells = [&](bool first) {
        QByteArray s;
        const auto at = [](int row, int col) { return Le16(quint16(row - 1)) + Le16(quint16(col - 1)); };
        const auto one = [&](quint16 id, int row, int col, const QByteArray& value) {
            if (!(first && missing.contains({row, col})))
                s += Record(id, at(row, col) + Le16(format(row, col)) + value);
        };
        // A run of cells in one record: a format (MULBLANK) or a format and a number (MULRK)
        // each; a missing cell splits it.
        const auto run = [&](quint16 id, int row, int col1, int col2) {
            for (int from = col1; from <= col2;) {
                while (from <= col2 && first && missing.contains({row, from}))
                    ++from;
                int to = from;
                while (to + 1 <= col2 && !(first && missing.contains({row, to + 1})))
                    ++to;
                if (from > col2)
                    break;
                QByteArray data = at(row, from);
                for (int col = from; col <= to; ++col)
                    data += Le16(format(row, col)) + (id == 0x00BD ? Le32(0x00000F03) : QByteArray());
                s += Record(id, data + Le16(quint16(to - 1)));
                from = to + 1;
            }
        };
        for (int row = 1; row <= 11; ++row) {
            s += Record(0x0208, Le16(quint16(row - 1)) + QByteArray::fromHex("000004001401000000000001"
                                                                             "0f00"));
            switch (row % 4) {
            case 0:
                run(0x00BE, row, 1, 4); // MULBLANK
                break;
            case 1:
                one(0x0201, row, 1, QByteArray());                   // BLANK
                one(0x00FD, row, 2, Le32(7));                        // LABELSST
                one(0x0203, row, 3, QByteArray(8, '\x01'));          // NUMBER
                one(0x0006, row, 4, QByteArray(14, '\0') + Le16(0)); // FORMULA
                break;
            case 2:
                run(0x00BD, row, 1, 2);                // MULRK
                one(0x027E, row, 3, Le32(0x00000F03)); // RK
                one(0x0201, row, 4, QByteArray());
                break;
            default:
                one(0x0204, row, 1, Le16(1) + QByteArray("\0A", 2)); // LABEL
                run(0x00BE, row, 2, 3);
                one(0x0205, row, 4, QByteArray("\x01\0", 2)); // BOOLERR
                break;
            }
        }
        return s + Record(0x00D7, QByteArray(4 + 2 * 11, '\0')); // DBCELL
    };
    const QByteArray bof = Record(0x0809, QByteArray(16, '\0'));
    const QByteArray eof = Record(0x000A, QByteArray());
    const auto boundSheet = [](quint32 at) {
        return Record(0x0085, Le32(at) + QByteArray("\0\0\x01\0A", 5));
    };
    const qsizetype globals = bof.size() + 2 * boundSheet(0).size() + eof.size();
    const QByteArray first = bof + cells(true) + eof, second = bof + cells(false) + eof;
    return bof + boundSheet(quint32(globals)) + boundSheet(quint32(globals + first.size())) + eof + first +
           second;
}

quint16 OwnFormat(int row, int col)
{
    return quint16(20 + 4 * (row - 1) + (col - 1));
}

} // namespace

// Blocks of two rows from row 3 on (columns 1 to 3) take the formats of rows 3-4, and the
// cells named those of rows 5-6, whatever records hold their cells; nothing else of the
// stream changes, the other sheet's cells of the same places included.
TEST(XlsStoredSheet, BlocksTakeTheFormatsOfTheirTwoModelBlocks)
{
    TXlsBlockFormats blocks;
    blocks.FirstRow = 3;
    blocks.Rows = 2;
    blocks.Blocks = 4; // rows 3 to 10
    blocks.Col1 = 1;
    blocks.Col2 = 3;
    blocks.PlainRow = 3;
    blocks.MarkedRow = 5;
    blocks.Marked = {{6, 2}, {9, 3}, {4, 1}};
    const auto expected = [&](int row, int col) {
        if (row < 3 || row > 10 || col > 3)
            return OwnFormat(row, col);
        const int within = (row - 3) % 2;
        return OwnFormat((blocks.Marked.contains({row, col}) ? 5 : 3) + within, col);
    };
    QByteArray stream = CellsWorkbook(OwnFormat);
    const QByteArray wanted = CellsWorkbook([&](int row, int col) { return expected(row, col); });
    // The second sheet is left as it was: only the first one's part of the wanted stream.
    const qsizetype second = U32(stream, Records(stream)[2].At + 4);
    QString error;
    ASSERT_TRUE(SetBlockFormatsInWorkbook(&stream, 0, blocks, &error)) << error.toStdString();
    ASSERT_EQ(stream.size(), wanted.size());
    EXPECT_EQ(stream.left(second), wanted.left(second));
    EXPECT_EQ(stream.mid(second), CellsWorkbook(OwnFormat).mid(second));

    // No blocks: nothing to do.
    QByteArray kept = CellsWorkbook(OwnFormat);
    EXPECT_TRUE(SetBlockFormatsInWorkbook(&kept, 0, TXlsBlockFormats(), &error));
    EXPECT_EQ(kept, CellsWorkbook(OwnFormat));
}

// A cell of the blocks, or of the two they take formats from, with no record (its format
// would be its row's or column's, which the block's cannot replace), a marked cell outside
// the blocks, blocks past the sheet's last row, a sheet that is not there: refused, the
// stream as it was.
TEST(XlsStoredSheet, BlocksThatCannotTakeTheFormatsAreRefusedAndTheStreamKept)
{
    TXlsBlockFormats good;
    good.FirstRow = 3;
    good.Rows = 2;
    good.Blocks = 4;
    good.Col1 = 1;
    good.Col2 = 3;
    good.PlainRow = 3;
    good.MarkedRow = 5;
    good.Marked = {{6, 2}};
    struct Case {
        const char* what;
        QSet<QPair<int, int>> missing;
        std::function<void(TXlsBlockFormats&)> change;
        int sheet;
    } cases[] = {
        {"a cell of a block", {{8, 3}}, [](TXlsBlockFormats&) {}, 0},
        {"a run split by a missing cell", {{8, 2}}, [](TXlsBlockFormats&) {}, 0},
        {"a cell of the plain block", {{4, 1}}, [](TXlsBlockFormats&) {}, 0},
        {"a cell of the marked block", {{5, 3}}, [](TXlsBlockFormats&) {}, 0},
        {"a marked cell outside",
         {},
         [](TXlsBlockFormats& b) {
             b.Marked.insert({11, 1});
         },
         0},
        {"past the last row", {}, [](TXlsBlockFormats& b) { b.FirstRow = 65535; }, 0},
        {"no rows to a block", {}, [](TXlsBlockFormats& b) { b.Rows = 0; }, 0},
        {"no such sheet", {}, [](TXlsBlockFormats&) {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXlsBlockFormats blocks = good;
        c.change(blocks);
        const QByteArray before = CellsWorkbook(OwnFormat, c.missing);
        QByteArray stream = before;
        QString error;
        EXPECT_FALSE(SetBlockFormatsInWorkbook(&stream, c.sheet, blocks, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(stream, before);
    }
    // Missing cells outside the blocks are no matter.
    QByteArray stream = CellsWorkbook(OwnFormat, {{1, 2}, {11, 1}, {7, 4}});
    EXPECT_TRUE(SetBlockFormatsInWorkbook(&stream, 0, good, nullptr));
}
