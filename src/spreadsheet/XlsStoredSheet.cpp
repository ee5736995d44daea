// Merged cell ranges and row heights added to a stored Excel 97 workbook: the compound file
// read and written again, the MERGEDCELLS records put into the sheet's part of its stream and
// its ROW records given their heights.
#include "XlsStoredSheet.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace
{

constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kEntrySize = 128;
constexpr int kHeaderDifat = 109;
constexpr quint32 kMiniCutoff = 4096;
constexpr int kMiniSector = 64;
constexpr int kSector = 512; // of the files written here
const char kSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};

quint16 U16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 U32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
void Put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}
void Put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// The sectors of a file being read, with the table that chains them.
class TSectorReader
{
  public:
    TSectorReader(const QByteArray& bytes, int sectorSize) : m_bytes(bytes), m_size(sectorSize) {}

    qsizetype Count() const { return (m_bytes.size() - m_size) / m_size; }
    bool Sector(quint32 s, QByteArray* out) const
    {
        if (s >= static_cast<quint32>(Count()))
            return false;
        *out = m_bytes.mid((static_cast<qsizetype>(s) + 1) * m_size, m_size);
        return true;
    }
    void SetTable(QVector<quint32> table) { m_table = std::move(table); }
    // The sectors of a chain, in order; false for a chain that leaves the file or loops.
    bool Chain(quint32 start, QVector<quint32>* out) const
    {
        out->clear();
        for (quint32 s = start; s != kEndOfChain;) {
            if (s >= static_cast<quint32>(m_table.size()) || out->size() > m_table.size())
                return false;
            out->append(s);
            s = m_table[s];
        }
        return true;
    }
    bool Read(quint32 start, QByteArray* out) const
    {
        QVector<quint32> chain;
        if (!Chain(start, &chain))
            return false;
        out->clear();
        out->reserve(chain.size() * m_size);
        QByteArray sector;
        for (quint32 s : chain) {
            if (!Sector(s, &sector))
                return false;
            out->append(sector);
        }
        return true;
    }

  private:
    const QByteArray& m_bytes;
    int m_size;
    QVector<quint32> m_table;
};

quint64 EntrySize(const QByteArray& raw, bool version4)
{
    const quint64 low = U32(raw, 120);
    return version4 ? low | static_cast<quint64>(U32(raw, 124)) << 32 : low;
}

} // namespace

QString TCompoundFile::TEntry::Name() const
{
    const int bytes = std::clamp<int>(U16(Raw, 64), 2, 64);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(Raw.constData()), bytes / 2 - 1);
}

TCompoundFile::TEntry* TCompoundFile::Stream(const QString& name)
{
    for (TEntry& e : Entries)
        if (e.Type() == 2 && e.Name() == name)
            return &e;
    return nullptr;
}

bool ReadCompoundFile(const QByteArray& bytes, TCompoundFile* file, QString* error)
{
    const auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (bytes.size() < kSector || !bytes.startsWith(QByteArray(kSignature, 8)))
        return fail("not a compound file");
    const int shift = U16(bytes, 30);
    if (shift != 9 && shift != 12)
        return fail("unknown sector size");
    const int size = 1 << shift;
    const bool version4 = shift == 12;
    const int perSector = size / 4;
    TSectorReader sectors(bytes, size);

    // The sectors of the table: the first ones listed in the header, the rest in a chain of
    // sectors of their own.
    QVector<quint32> fatSectors;
    const quint32 fatCount = U32(bytes, 44);
    for (int i = 0; i < kHeaderDifat && static_cast<quint32>(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(U32(bytes, 76 + 4 * i));
    QByteArray sector;
    for (quint32 d = U32(bytes, 68), guard = 0; static_cast<quint32>(fatSectors.size()) < fatCount; ++guard) {
        if (d == kEndOfChain || guard > static_cast<quint32>(sectors.Count()) || !sectors.Sector(d, &sector))
            return fail("broken sector table list");
        for (int i = 0; i < perSector - 1 && static_cast<quint32>(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(U32(sector, 4 * i));
        d = U32(sector, 4 * (perSector - 1));
    }
    QVector<quint32> table;
    table.reserve(fatSectors.size() * perSector);
    for (quint32 f : fatSectors) {
        if (!sectors.Sector(f, &sector))
            return fail("sector table outside the file");
        for (int i = 0; i < perSector; ++i)
            table.append(U32(sector, 4 * i));
    }
    sectors.SetTable(table);

    QByteArray directory;
    if (!sectors.Read(U32(bytes, 48), &directory))
        return fail("broken directory");
    file->Entries.clear();
    for (qsizetype at = 0; at + kEntrySize <= directory.size(); at += kEntrySize)
        file->Entries.append({directory.mid(at, kEntrySize), QByteArray()});
    if (file->Entries.isEmpty() || file->Entries.first().Type() != 5)
        return fail("no root entry");

    const quint32 cutoff = U32(bytes, 56);
    QByteArray mini;
    const TCompoundFile::TEntry& root = file->Entries.first();
    if (EntrySize(root.Raw, version4) > 0 && !sectors.Read(U32(root.Raw, 116), &mini))
        return fail("broken mini stream");
    QVector<quint32> miniTable;
    if (U32(bytes, 64) > 0) {
        QByteArray raw;
        if (!sectors.Read(U32(bytes, 60), &raw))
            return fail("broken mini sector table");
        for (qsizetype at = 0; at + 4 <= raw.size(); at += 4)
            miniTable.append(U32(raw, at));
    }
    for (qsizetype i = 1; i < file->Entries.size(); ++i) {
        TCompoundFile::TEntry& e = file->Entries[i];
        if (e.Type() != 2)
            continue;
        const quint64 length = EntrySize(e.Raw, version4);
        if (length == 0)
            continue;
        if (length >= cutoff) {
            if (!sectors.Read(U32(e.Raw, 116), &e.Data) || static_cast<quint64>(e.Data.size()) < length)
                return fail("broken stream");
        } else {
            e.Data.reserve(static_cast<qsizetype>(length) + kMiniSector);
            quint32 s = U32(e.Raw, 116);
            for (int guard = 0; static_cast<quint64>(e.Data.size()) < length; ++guard) {
                const qsizetype at = static_cast<qsizetype>(s) * kMiniSector;
                if (s >= static_cast<quint32>(miniTable.size()) || guard > miniTable.size() ||
                    at + kMiniSector > mini.size())
                    return fail("broken small stream");
                e.Data.append(mini.mid(at, kMiniSector));
                s = miniTable[s];
            }
        }
        e.Data.truncate(static_cast<qsizetype>(length));
    }
    return true;
}

QByteArray WriteCompoundFile(const TCompoundFile& file)
{
    QVector<TCompoundFile::TEntry> entries = file.Entries;
    // Whole sectors of directory entries; the unused ones point nowhere.
    QByteArray emptyEntry(kEntrySize, '\0');
    Put32(emptyEntry, 68, kNoStream);
    Put32(emptyEntry, 72, kNoStream);
    Put32(emptyEntry, 76, kNoStream);
    while (entries.size() % (kSector / kEntrySize) != 0)
        entries.append({emptyEntry, QByteArray()});

    // The small streams go into the mini stream, each from a mini sector of its own.
    QByteArray mini;
    QVector<quint32> miniTable;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        TCompoundFile::TEntry& e = entries[i];
        if (e.Type() != 2)
            continue;
        Put32(e.Raw, 120, static_cast<quint32>(e.Data.size()));
        Put32(e.Raw, 124, 0);
        if (e.Data.isEmpty() || static_cast<quint32>(e.Data.size()) >= kMiniCutoff) {
            Put32(e.Raw, 116, e.Data.isEmpty() ? kEndOfChain : 0);
            continue;
        }
        const quint32 first = static_cast<quint32>(miniTable.size());
        const int count = static_cast<int>((e.Data.size() + kMiniSector - 1) / kMiniSector);
        for (int k = 0; k < count; ++k)
            miniTable.append(k + 1 < count ? first + k + 1 : kEndOfChain);
        mini.append(e.Data);
        mini.append(QByteArray(count * kMiniSector - e.Data.size(), '\0'));
        Put32(e.Raw, 116, first);
    }

    // The regular sectors: the directory, the mini table, the mini stream, the large streams,
    // then the sector table and the list of its sectors.
    QVector<QByteArray> regions; // each laid out from a sector of its own
    QVector<int> regionEntry;    // the directory entry a region starts, or -1
    while (!miniTable.isEmpty() && miniTable.size() % (kSector / 4) != 0)
        miniTable.append(kFreeSector);
    QByteArray miniTableBytes(miniTable.size() * 4, '\0');
    for (qsizetype i = 0; i < miniTable.size(); ++i)
        Put32(miniTableBytes, 4 * i, miniTable[i]);
    regions << QByteArray() << miniTableBytes << mini; // the directory is filled in last
    regionEntry << -1 << -1 << 0;
    for (qsizetype i = 1; i < entries.size(); ++i)
        if (entries[i].Type() == 2 && static_cast<quint32>(entries[i].Data.size()) >= kMiniCutoff) {
            regions << entries[i].Data;
            regionEntry << static_cast<int>(i);
        }
    const auto sectorsOf = [](qsizetype bytes) {
        return static_cast<quint32>((bytes + kSector - 1) / kSector);
    };
    QVector<quint32> starts;
    quint32 data = 0;
    regions[0] = QByteArray(entries.size() * kEntrySize, '\0');
    for (const QByteArray& r : regions) {
        starts.append(r.isEmpty() ? kEndOfChain : data);
        data += sectorsOf(r.size());
    }
    const int perSector = kSector / 4;
    quint32 fat = (data + perSector - 1) / perSector, difat = 0;
    for (;;) {
        difat = fat > kHeaderDifat ? (fat - kHeaderDifat + perSector - 2) / (perSector - 1) : 0;
        const quint32 needed = (data + fat + difat + perSector - 1) / perSector;
        if (needed <= fat)
            break;
        fat = needed;
    }

    Put32(entries[0].Raw, 116, starts[2]);
    Put32(entries[0].Raw, 120, static_cast<quint32>(mini.size()));
    Put32(entries[0].Raw, 124, 0);
    for (qsizetype k = 3; k < regions.size(); ++k)
        Put32(entries[regionEntry[k]].Raw, 116, starts[k]);
    for (qsizetype i = 0; i < entries.size(); ++i)
        regions[0].replace(i * kEntrySize, kEntrySize, entries[i].Raw);

    QVector<quint32> table(static_cast<qsizetype>(fat) * perSector, kFreeSector);
    for (qsizetype k = 0; k < regions.size(); ++k) {
        if (starts[k] == kEndOfChain)
            continue;
        const quint32 count = sectorsOf(regions[k].size());
        for (quint32 j = 0; j < count; ++j)
            table[starts[k] + j] = j + 1 < count ? starts[k] + j + 1 : kEndOfChain;
    }
    for (quint32 j = 0; j < fat; ++j)
        table[data + j] = kFatSector;
    for (quint32 j = 0; j < difat; ++j)
        table[data + fat + j] = kDifatSector;

    QByteArray out(kSector, '\0');
    out.replace(0, 8, QByteArray(kSignature, 8));
    Put16(out, 24, 0x003E);
    Put16(out, 26, 3);
    Put16(out, 28, 0xFFFE);
    Put16(out, 30, 9);
    Put16(out, 32, 6);
    Put32(out, 44, fat);
    Put32(out, 48, starts[0]);
    Put32(out, 56, kMiniCutoff);
    Put32(out, 60, starts[1]);
    Put32(out, 64, sectorsOf(miniTableBytes.size()));
    Put32(out, 68, difat > 0 ? data + fat : kEndOfChain);
    Put32(out, 72, difat);
    for (int i = 0; i < kHeaderDifat; ++i)
        Put32(out, 76 + 4 * i, static_cast<quint32>(i) < fat ? data + i : kFreeSector);
    out.reserve((1 + static_cast<qsizetype>(data + fat + difat)) * kSector);
    for (const QByteArray& r : regions) {
        out.append(r);
        out.append(QByteArray(sectorsOf(r.size()) * kSector - r.size(), '\0'));
    }
    QByteArray tableBytes(table.size() * 4, '\0');
    for (qsizetype i = 0; i < table.size(); ++i)
        Put32(tableBytes, 4 * i, table[i]);
    out.append(tableBytes);
    for (quint32 d = 0; d < difat; ++d) {
        QByteArray sector(kSector, '\xFF');
        for (int i = 0; i < perSector - 1; ++i) {
            const quint32 f = kHeaderDifat + d * (perSector - 1) + i;
            if (f < fat)
                Put32(sector, 4 * i, data + f);
        }
        Put32(sector, kSector - 4, d + 1 < difat ? data + fat + d + 1 : kEndOfChain);
        out.append(sector);
    }
    return out;
}

namespace
{

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kIndex = 0x020B;
constexpr quint16 kMergedCells = 0x00E5;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kScl = 0x00A0;
constexpr quint16 kPane = 0x0041;
constexpr quint16 kSelection = 0x001D;
constexpr quint16 kRow = 0x0208;
constexpr quint16 kRowUnsynced = 0x0040; // a ROW record's flag: the height was set by hand
constexpr int kRangesPerRecord = 1026; // the most the format allows in one record
constexpr int kXlsColumns = 256;

struct TRecord {
    qsizetype At;
    quint16 Id;
    quint16 Length;
};

bool Records(const QByteArray& stream, QVector<TRecord>* out)
{
    out->clear();
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const TRecord r{at, U16(stream, at), U16(stream, at + 2)};
        if (at + 4 + r.Length > stream.size())
            return false;
        out->append(r);
        at += 4 + r.Length;
    }
    return true;
}

// The workbook stream's records and where the sheet's part of them starts and ends (its BOF
// and the position past its EOF); false with the reason when the stream holds no such sheet.
struct TSheetPart {
    QVector<TRecord> Records;
    QVector<qsizetype> BoundSheets; // positions of the records that place the sheets
    qsizetype Start = -1, End = -1;
};

bool FindSheet(const QByteArray& workbook, int sheet, TSheetPart* part, QString* why)
{
    if (!Records(workbook, &part->Records) || part->Records.isEmpty() || part->Records.first().Id != kBof) {
        *why = QStringLiteral("not a BIFF8 workbook stream");
        return false;
    }
    for (const TRecord& r : std::as_const(part->Records)) {
        if (r.Id == kEof)
            break;
        if (r.Id == kBoundSheet && r.Length >= 6)
            part->BoundSheets.append(r.At);
    }
    if (sheet < 0 || sheet >= part->BoundSheets.size()) {
        *why = QStringLiteral("the workbook has no sheet %1").arg(sheet + 1);
        return false;
    }
    part->Start = U32(workbook, part->BoundSheets[sheet] + 4);
    int depth = 0;
    for (const TRecord& r : std::as_const(part->Records)) {
        if (r.At < part->Start)
            continue;
        if (r.At == part->Start && r.Id != kBof)
            break;
        if (r.Id == kBof) {
            ++depth;
        } else if (r.Id == kEof && --depth == 0) {
            part->End = r.At + 4 + r.Length;
            return true;
        }
    }
    *why = depth == 0 ? QStringLiteral("the sheet does not start where the workbook says")
                      : QStringLiteral("the sheet's records end unfinished");
    return false;
}

// Each record of the sheet's part, in order, with the depth of the BOF-EOF parts it stands
// in: 1 for the sheet's own records, more inside a chart of the sheet; a BOF counts with
// the part it opens, an EOF no more with the part it closes.
template <class F> void ForEachSheetRecord(const TSheetPart& part, F f)
{
    int depth = 0;
    for (const TRecord& r : part.Records) {
        if (r.At < part.Start || r.At >= part.End)
            continue;
        if (r.Id == kBof)
            ++depth;
        else if (r.Id == kEof)
            --depth;
        f(r, depth);
    }
}

} // namespace

bool AddMergedCellsToWorkbook(QByteArray* workbook, int sheet, const QVector<TXlsArea>& areas, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (areas.isEmpty())
        return true;
    for (const TXlsArea& a : areas)
        if (a.Row1 < 1 || a.Col1 < 1 || a.Row1 > a.Row2 || a.Col1 > a.Col2 || a.Row2 > kXlsSheetRows ||
            a.Col2 > kXlsColumns)
            return fail(QStringLiteral("range %1,%2:%3,%4 does not fit an Excel 97 sheet")
                            .arg(a.Row1)
                            .arg(a.Col1)
                            .arg(a.Row2)
                            .arg(a.Col2));
    TSheetPart part;
    QString why;
    if (!FindSheet(*workbook, sheet, &part, &why))
        return fail(why);

    // Where the merges go: after those the sheet has, else after its window settings, else
    // before its end (charts inside the sheet have parts of their own, passed over).
    qsizetype insertAt = -1, afterWindow = -1;
    ForEachSheetRecord(part, [&](const TRecord& r, int depth) {
        if (r.Id == kEof) {
            if (depth == 0 && insertAt < 0)
                insertAt = afterWindow >= 0 ? afterWindow : r.At;
        } else if (depth == 1) {
            if (r.Id == kMergedCells)
                insertAt = r.At + 4 + r.Length;
            else if (r.Id == kWindow2 || r.Id == kScl || r.Id == kPane || r.Id == kSelection)
                afterWindow = r.At + 4 + r.Length;
        }
    });
    QByteArray added;
    for (qsizetype from = 0; from < areas.size(); from += kRangesPerRecord) {
        const int count = static_cast<int>(std::min<qsizetype>(kRangesPerRecord, areas.size() - from));
        QByteArray record(4 + 2 + 8 * count, '\0');
        Put16(record, 0, kMergedCells);
        Put16(record, 2, static_cast<quint16>(2 + 8 * count));
        Put16(record, 4, static_cast<quint16>(count));
        for (int i = 0; i < count; ++i) {
            const TXlsArea& a = areas[from + i];
            Put16(record, 6 + 8 * i, static_cast<quint16>(a.Row1 - 1));
            Put16(record, 8 + 8 * i, static_cast<quint16>(a.Row2 - 1));
            Put16(record, 10 + 8 * i, static_cast<quint16>(a.Col1 - 1));
            Put16(record, 12 + 8 * i, static_cast<quint16>(a.Col2 - 1));
        }
        added.append(record);
    }
    const quint32 shift = static_cast<quint32>(added.size());
    // Positions in the stream past the insertion move by its length: the sheets' starts and
    // the row-block indexes of the sheets.
    for (qsizetype at : std::as_const(part.BoundSheets)) {
        const quint32 position = U32(*workbook, at + 4);
        if (position >= insertAt)
            Put32(*workbook, at + 4, position + shift);
    }
    for (const TRecord& r : std::as_const(part.Records)) {
        if (r.Id != kIndex || r.Length < 16)
            continue;
        for (qsizetype field = r.At + 4 + 12; field + 4 <= r.At + 4 + r.Length; field += 4) {
            const quint32 position = U32(*workbook, field);
            if (position >= insertAt)
                Put32(*workbook, field, position + shift);
        }
    }
    workbook->insert(insertAt, added);
    return true;
}

bool SetRowHeightsInWorkbook(QByteArray* workbook, int sheet, const QMap<int, int>& twips, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (twips.isEmpty())
        return true;
    for (auto it = twips.cbegin(); it != twips.cend(); ++it)
        if (it.key() < 1 || it.key() > kXlsSheetRows || it.value() < kXlsRowMinTwips || it.value() > kXlsRowMaxTwips)
            return fail(QStringLiteral("row %1 of %2 twips does not fit an Excel 97 sheet")
                            .arg(it.key())
                            .arg(it.value()));
    TSheetPart part;
    QString why;
    if (!FindSheet(*workbook, sheet, &part, &why))
        return fail(why);
    // Every row the export holds has its record; the sheet's own, not a chart's inside it.
    QMap<int, qsizetype> found; // row -> the record's data
    ForEachSheetRecord(part, [&](const TRecord& r, int depth) {
        if (depth == 1 && r.Id == kRow && r.Length >= 16) {
            const int row = U16(*workbook, r.At + 4) + 1;
            if (twips.contains(row))
                found.insert(row, r.At + 4);
        }
    });
    for (auto it = twips.cbegin(); it != twips.cend(); ++it)
        if (!found.contains(it.key()))
            return fail(QStringLiteral("row %1 has no record in the sheet").arg(it.key()));
    for (auto it = twips.cbegin(); it != twips.cend(); ++it) {
        const qsizetype data = found.value(it.key());
        Put16(*workbook, data + 6, static_cast<quint16>(it.value()));
        Put16(*workbook, data + 12, U16(*workbook, data + 12) | kRowUnsynced);
    }
    return true;
}

bool ChangeSheetOfXls(const QString& path, int sheet, const TXlsSheetChanges& changes, QString* error)
{
    if (changes.IsEmpty())
        return true;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    TCompoundFile file;
    if (!ReadCompoundFile(bytes, &file, error))
        return false;
    TCompoundFile::TEntry* workbook = file.Stream(QStringLiteral("Workbook"));
    if (!workbook) {
        if (error)
            *error = QStringLiteral("no Workbook stream");
        return false;
    }
    // The heights first: they change no record's length.
    if (!SetRowHeightsInWorkbook(&workbook->Data, sheet, changes.RowHeights, error) ||
        !AddMergedCellsToWorkbook(&workbook->Data, sheet, changes.Merges, error))
        return false;
    // Written over in place: the file is the store's own working copy, renamed only when
    // whole, and one left half-written is removed by the next store.
    const QByteArray written = WriteCompoundFile(file);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(written) != written.size() ||
        !out.flush()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
