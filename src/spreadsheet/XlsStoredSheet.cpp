// Merged cell ranges and row heights added to a stored Excel 97 workbook: the compound file
// read and written again through libgsf, the MERGEDCELLS records put into the sheet's part of
// its Workbook stream and its ROW records given their heights.
// libgsf's headers come first: Qt's keywords would change what they declare.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "XlsStoredSheet.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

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
void Put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}
void Put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

const char kWorkbookStream[] = "Workbook";

// A GObject of libgsf, released when it goes out of scope.
template <class T> struct TGsf {
    T* p = nullptr;
    explicit TGsf(T* object = nullptr) : p(object) {}
    TGsf(const TGsf&) = delete;
    TGsf& operator=(const TGsf&) = delete;
    ~TGsf()
    {
        if (p)
            g_object_unref(p);
    }
    explicit operator bool() const { return p != nullptr; }
};

QString TakeError(GError* e, const char* otherwise)
{
    const QString text = e ? QString::fromUtf8(e->message) : QString::fromLatin1(otherwise);
    if (e)
        g_error_free(e);
    return text;
}

// The compound file over the bytes, which must outlive it.
GsfInfile* OpenCompoundFile(const QByteArray& bytes, QString* why)
{
    static const bool initialised = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(initialised);
    TGsf<GsfInput> input(
        gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
    GError* e = nullptr;
    GsfInfile* file = input ? gsf_infile_msole_new(input.p, &e) : nullptr;
    if (!file)
        *why = TakeError(e, "not a compound file");
    return file;
}

bool ReadStream(GsfInput* stream, QByteArray* out)
{
    const gsf_off_t size = gsf_input_size(stream);
    out->resize(static_cast<qsizetype>(size));
    return size == 0 ||
           gsf_input_read(stream, static_cast<size_t>(size), reinterpret_cast<guint8*>(out->data()));
}

bool WriteStream(GsfOutput* out, const QByteArray& data)
{
    return data.isEmpty() || gsf_output_write(out, static_cast<size_t>(data.size()),
                                              reinterpret_cast<const guint8*>(data.constData()));
}

// Every entry of the storage `from` written into `to`, storages with their classes; the
// stream named `replaced` (in this storage only, when not null) with the bytes given.
bool CopyStorage(GsfInfile* from, GsfOutfile* to, const char* replaced, const QByteArray& replacement,
                 QString* why)
{
    const int count = gsf_infile_num_children(from);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(from, i);
        TGsf<GsfInput> child(gsf_infile_child_by_index(from, i));
        if (!child || !name) {
            *why = QStringLiteral("unreadable entry %1").arg(i);
            return false;
        }
        const bool storage = GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
        TGsf<GsfOutput> out(gsf_outfile_new_child(to, name, storage));
        if (!out) {
            *why = QStringLiteral("entry %1 not written").arg(QString::fromUtf8(name));
            return false;
        }
        bool ok = true;
        if (storage) {
            guint8 clsid[16];
            if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(child.p), clsid))
                gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p), clsid);
            ok = CopyStorage(GSF_INFILE(child.p), GSF_OUTFILE(out.p), nullptr, QByteArray(), why);
        } else if (replaced && std::strcmp(name, replaced) == 0) {
            ok = WriteStream(out.p, replacement);
        } else {
            ok = gsf_input_copy(child.p, out.p);
        }
        if (!gsf_output_close(out.p) || !ok) {
            if (why->isEmpty())
                *why = QStringLiteral("entry %1 not written").arg(QString::fromUtf8(name));
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadWorkbookStream(const QByteArray& file, QByteArray* workbook, QString* error)
{
    QString why;
    TGsf<GsfInfile> in(OpenCompoundFile(file, &why));
    TGsf<GsfInput> stream(in ? gsf_infile_child_by_name(in.p, kWorkbookStream) : nullptr);
    if (in && !stream)
        why = QStringLiteral("no Workbook stream");
    if (stream && !ReadStream(stream.p, workbook))
        why = QStringLiteral("the Workbook stream cannot be read");
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

namespace
{

// The compound file written afresh with its Workbook stream replaced, its bytes given to
// `take` where libgsf holds them (false from it: not taken, with the reason in `why`).
template <class F>
bool WriteWithWorkbook(const QByteArray& file, const QByteArray& workbook, F take, QString* error)
{
    QString why;
    TGsf<GsfInfile> in(OpenCompoundFile(file, &why));
    if (in) {
        TGsf<GsfInput> stream(gsf_infile_child_by_name(in.p, kWorkbookStream));
        if (!stream)
            why = QStringLiteral("no Workbook stream");
    }
    if (why.isEmpty()) {
        TGsf<GsfOutput> sink(gsf_output_memory_new());
        TGsf<GsfOutfile> out(gsf_outfile_msole_new(sink.p));
        guint8 clsid[16];
        if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in.p), clsid))
            gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out.p), clsid);
        const bool copied = CopyStorage(in.p, out.p, kWorkbookStream, workbook, &why);
        if (!gsf_output_close(GSF_OUTPUT(out.p)) || !copied) {
            if (why.isEmpty())
                why = QStringLiteral("the compound file was not written");
        } else {
            const gsf_off_t size = gsf_output_size(sink.p);
            if (!take(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p))),
                      static_cast<qsizetype>(size), &why) &&
                why.isEmpty())
                why = QStringLiteral("the file was not written");
        }
    }
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

} // namespace

bool ReplaceWorkbookStream(const QByteArray& file, const QByteArray& workbook, QByteArray* written,
                           QString* error)
{
    return WriteWithWorkbook(
        file, workbook,
        [written](const char* bytes, qsizetype size, QString*) {
            *written = QByteArray(bytes, size);
            return true;
        },
        error);
}

namespace
{

// A change the workbook cannot take: why, for the caller that asked.
bool Refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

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
constexpr quint16 kMulBlank = 0x00BE;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kRowUnsynced = 0x0040; // a ROW record's flag: the height was set by hand
constexpr int kRangesPerRecord = 1026;   // the most the format allows in one record
constexpr int kXlsColumns = 256;

struct TRecord {
    qsizetype At;
    quint16 Id;
    quint16 Length;
};

bool Records(const QByteArray& stream, QVector<TRecord>* out)
{
    out->clear();
    out->reserve(stream.size() / 16); // a cell record of a sheet is some 10 to 20 bytes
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

// Each cell of the sheet's own records (not a chart's inside it), with the position of the
// format index its record holds for it: the records of one cell (a value, a formula, an
// empty formatted cell) and those of a run of cells in a row.
template <class F> void ForEachCellFormat(const QByteArray& workbook, const TSheetPart& part, F f)
{
    ForEachSheetRecord(part, [&](const TRecord& r, int depth) {
        if (depth != 1)
            return;
        const qsizetype data = r.At + 4;
        switch (r.Id) {
        case 0x0006: // FORMULA
        case 0x0201: // BLANK
        case 0x0203: // NUMBER
        case 0x0204: // LABEL
        case 0x0205: // BOOLERR
        case 0x027E: // RK
        case 0x00FD: // LABELSST
        case 0x00D6: // RSTRING
            if (r.Length >= 6)
                f(U16(workbook, data) + 1, U16(workbook, data + 2) + 1, data + 4);
            break;
        case kMulBlank:
        case kMulRk: {
            // The row, the first column, a format (and a number) for each cell, the last column.
            const int each = r.Id == kMulBlank ? 2 : 6;
            if (r.Length < 6 + each || (r.Length - 6) % each != 0)
                break;
            const int row = U16(workbook, data) + 1, first = U16(workbook, data + 2) + 1;
            const int count = (r.Length - 6) / each;
            for (int i = 0; i < count; ++i)
                f(row, first + i, data + 4 + each * i);
            break;
        }
        default:
            break;
        }
    });
}

// The sheet's part of the stream found once for all the changes of one store (known), else
// by each change.
bool SetBlockFormats(QByteArray* workbook, int sheet, const TXlsBlockFormats& formats, QString* error,
                     const TSheetPart* known)
{
    const TXlsBlockFormats& b = formats;
    if (b.IsEmpty())
        return true;
    const qint64 lastRow = b.FirstRow + qint64(b.Rows) * b.Blocks - 1;
    if (b.FirstRow < 1 || b.Rows < 1 || lastRow > kXlsSheetRows || b.Col1 < 1 || b.Col1 > b.Col2 ||
        b.Col2 > kXlsColumns || b.PlainRow < 1 || b.PlainRow + b.Rows - 1 > kXlsSheetRows ||
        (!b.Marked.isEmpty() && (b.MarkedRow < 1 || b.MarkedRow + b.Rows - 1 > kXlsSheetRows)))
        return Refuse(error, QStringLiteral("blocks of %1 rows from row %2 do not fit an Excel 97 sheet")
                                 .arg(b.Rows)
                                 .arg(b.FirstRow));
    const auto inBlocks = [&](int row, int col) {
        return row >= b.FirstRow && row <= lastRow && col >= b.Col1 && col <= b.Col2;
    };
    for (const auto& cell : b.Marked)
        if (!inBlocks(cell.first, cell.second))
            return Refuse(
                error,
                QStringLiteral("cell %1,%2 is in none of the blocks").arg(cell.first).arg(cell.second));
    TSheetPart own;
    QString why;
    if (!known && !FindSheet(*workbook, sheet, &own, &why))
        return Refuse(error, why);
    const TSheetPart& part = known ? *known : own;

    // In one pass over the records: the formats of the two blocks the others take theirs
    // from, and each cell of the blocks given its format. Each cell of the blocks must have
    // its record: a cell without one takes the format of its row or column, which the
    // block's does not replace. A cell met before the two blocks are known (the export
    // writes them first) waits for the end of the pass; the others take theirs at once,
    // rather than every place being kept for a second pass over hundreds of thousands of
    // cells. The caller keeps the stream as it was should the pass fail.
    const int width = b.Col2 - b.Col1 + 1;
    const bool anyMarked = !b.Marked.isEmpty();
    // Plain arrays: this runs once for each cell of thousands of blocks.
    const size_t places = size_t(b.Rows) * width;
    std::vector<int> plain(places, -1), marked(places, -1);
    size_t plainKnown = 0, markedKnown = 0;
    std::vector<char> markable(places, 0); // a place in the block some cell is marked at
    for (const auto& cell : b.Marked)
        markable[size_t((cell.first - b.FirstRow) % b.Rows) * width + (cell.second - b.Col1)] = 1;
    struct TWaiting {
        qsizetype At;
        int Within; // the place in its block
        bool Marked;
    };
    std::vector<TWaiting> waiting;
    const size_t cells = size_t(b.Rows) * size_t(b.Blocks) * size_t(width);
    std::vector<char> seen(cells, 0);
    size_t covered = 0;
    char* const data = workbook->data();
    const auto formatOf = [&](int within, bool isMarked) {
        return static_cast<quint16>(isMarked ? marked[within] : plain[within]);
    };
    ForEachCellFormat(*workbook, part, [&](int row, int col, qsizetype at) {
        if (col < b.Col1 || col > b.Col2)
            return;
        const int i = col - b.Col1;
        const int format = qFromLittleEndian<quint16>(data + at);
        if (row >= b.PlainRow && row < b.PlainRow + b.Rows) {
            int& known = plain[size_t(row - b.PlainRow) * width + i];
            plainKnown += known < 0;
            known = format;
        }
        if (anyMarked && row >= b.MarkedRow && row < b.MarkedRow + b.Rows) {
            int& known = marked[size_t(row - b.MarkedRow) * width + i];
            markedKnown += known < 0;
            known = format;
        }
        if (row < b.FirstRow || row > lastRow)
            return;
        const size_t cell = size_t(row - b.FirstRow) * width + i;
        covered += seen[cell] == 0;
        seen[cell] = 1;
        const int within = ((row - b.FirstRow) % b.Rows) * width + i;
        const bool isMarked = markable[within] != 0 && b.Marked.contains({row, col});
        if (plainKnown == places && (!anyMarked || markedKnown == places))
            qToLittleEndian<quint16>(formatOf(within, isMarked), data + at);
        else
            waiting.push_back({at, within, isMarked});
    });
    for (size_t k = 0; k < plain.size(); ++k)
        if (plain[k] < 0 || (anyMarked && marked[k] < 0))
            return Refuse(error, QStringLiteral("cell %1,%2 of the formatted blocks has no record")
                                     .arg((plain[k] < 0 ? b.PlainRow : b.MarkedRow) + int(k) / width)
                                     .arg(b.Col1 + int(k) % width));
    if (covered != cells) {
        const size_t cell = std::find(seen.cbegin(), seen.cend(), 0) - seen.cbegin();
        return Refuse(error, QStringLiteral("cell %1,%2 of the blocks has no record")
                                 .arg(b.FirstRow + qint64(cell / width))
                                 .arg(b.Col1 + int(cell % width)));
    }
    for (const TWaiting& w : waiting)
        qToLittleEndian<quint16>(formatOf(w.Within, w.Marked), data + w.At);
    return true;
}

bool AddMergedCells(QByteArray* workbook, int sheet, const QVector<TXlsArea>& areas, QString* error,
                    const TSheetPart* known)
{
    if (areas.isEmpty())
        return true;
    for (const TXlsArea& a : areas)
        if (a.Row1 < 1 || a.Col1 < 1 || a.Row1 > a.Row2 || a.Col1 > a.Col2 || a.Row2 > kXlsSheetRows ||
            a.Col2 > kXlsColumns)
            return Refuse(error, QStringLiteral("range %1,%2:%3,%4 does not fit an Excel 97 sheet")
                                     .arg(a.Row1)
                                     .arg(a.Col1)
                                     .arg(a.Row2)
                                     .arg(a.Col2));
    TSheetPart own;
    QString why;
    if (!known && !FindSheet(*workbook, sheet, &own, &why))
        return Refuse(error, why);
    const TSheetPart& part = known ? *known : own;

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

bool SetRowHeights(QByteArray* workbook, int sheet, const QMap<int, int>& twips, QString* error,
                   const TSheetPart* known)
{
    if (twips.isEmpty())
        return true;
    for (auto it = twips.cbegin(); it != twips.cend(); ++it)
        if (it.key() < 1 || it.key() > kXlsSheetRows || it.value() < kXlsRowMinTwips ||
            it.value() > kXlsRowMaxTwips)
            return Refuse(error, QStringLiteral("row %1 of %2 twips does not fit an Excel 97 sheet")
                                     .arg(it.key())
                                     .arg(it.value()));
    TSheetPart own;
    QString why;
    if (!known && !FindSheet(*workbook, sheet, &own, &why))
        return Refuse(error, why);
    const TSheetPart& part = known ? *known : own;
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
            return Refuse(error, QStringLiteral("row %1 has no record in the sheet").arg(it.key()));
    for (auto it = twips.cbegin(); it != twips.cend(); ++it) {
        const qsizetype data = found.value(it.key());
        Put16(*workbook, data + 6, static_cast<quint16>(it.value()));
        Put16(*workbook, data + 12, U16(*workbook, data + 12) | kRowUnsynced);
    }
    return true;
}

} // namespace

bool SetBlockFormatsInWorkbook(QByteArray* workbook, int sheet, const TXlsBlockFormats& formats,
                               QString* error)
{
    const QByteArray before = *workbook; // shared until the pass writes
    if (SetBlockFormats(workbook, sheet, formats, error, nullptr))
        return true;
    *workbook = before;
    return false;
}

bool AddMergedCellsToWorkbook(QByteArray* workbook, int sheet, const QVector<TXlsArea>& areas, QString* error)
{
    return AddMergedCells(workbook, sheet, areas, error, nullptr);
}

bool SetRowHeightsInWorkbook(QByteArray* workbook, int sheet, const QMap<int, int>& twips, QString* error)
{
    return SetRowHeights(workbook, sheet, twips, error, nullptr);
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
    QByteArray workbook;
    if (!ReadWorkbookStream(bytes, &workbook, error))
        return false;
    // The sheet's records found once: the heights and the formats change no record's length,
    // and the merges come last.
    TSheetPart part;
    QString why;
    if (!FindSheet(workbook, sheet, &part, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!SetRowHeights(&workbook, sheet, changes.RowHeights, error, &part) ||
        !SetBlockFormats(&workbook, sheet, changes.Formats, error, &part) ||
        !AddMergedCells(&workbook, sheet, changes.Merges, error, &part))
        return false;
    // Written over in place, straight from where the container was made: the file is the
    // store's own working copy, renamed only when whole, and one left half-written is removed
    // by the next store.
    return WriteWithWorkbook(
        bytes, workbook,
        [&path](const char* written, qsizetype size, QString* why) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(written, size) != size ||
                !out.flush()) {
                *why = out.errorString();
                return false;
            }
            return true;
        },
        error);
}
