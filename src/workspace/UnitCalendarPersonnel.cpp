// The personnel, department and position lists of the main window.
#include "UnitCalendarPersonnel.h"

#include "SqliteStatement.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <sqlite3.h>
#include <thread>

namespace
{
// Only the columns the list shows are read: with thousands of employees every further
// column is paid for in time before the window answers again.
const QString PersonnelQuery = QStringLiteral(
    "SELECT e.family, e.name, e.sec_name, e.drfo, e.tab_nom, e.date_start, e.date_end, e.guid, "
    "(SELECT d.nazva FROM depart d WHERE d.id = e.depart) AS dep_naz, "
    "(SELECT p.nazva FROM posada p WHERE p.id = e.posada) AS pos_naz, e.rowid AS rid "
    "FROM employee e WHERE e.okpo = ? ");
// The places of those columns in a row of the query.
enum TPersonnelField {
    FFamily,
    FName,
    FSecName,
    FDrfo,
    FTabNom,
    FStart,
    FEnd,
    FGuid,
    FDepart,
    FPosada,
    FRowId
};

QString OrderClause(TPersonnelOrder order)
{
    switch (order) {
    case TPersonnelOrder::TabNomAsc:
        return QStringLiteral("ORDER BY e.tab_nom + 0 ASC");
    case TPersonnelOrder::TabNomDesc:
        return QStringLiteral("ORDER BY e.tab_nom + 0 DESC");
    case TPersonnelOrder::NameAsc:
        return QStringLiteral("ORDER BY e.family || e.name || e.sec_name ASC");
    case TPersonnelOrder::NameDesc:
        return QStringLiteral("ORDER BY e.family || e.name || e.sec_name DESC");
    }
    return QString();
}

// The collation comes with Qt (ICU), so the order is the same on every machine.
QCollator MakeUkrainianCollator()
{
    QCollator c(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
}

// The collator of the GUI thread; a reading thread makes its own.
const QCollator& UkrainianCollator()
{
    static const QCollator collator = MakeUkrainianCollator();
    return collator;
}

QString DisplayDate(const QString& stored)
{
    // A stored date of the form YYYY-MM-DD whose digits make a date becomes DD.MM.YYYY by
    // moving its characters; any other goes through the date reader.
    if (stored.size() == 10 && stored[4] == QLatin1Char('-') && stored[7] == QLatin1Char('-')) {
        int v[3] = {};
        bool digits = true;
        const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
        for (int k = 0; k < 3 && digits; ++k)
            for (int i = from[k]; i < to[k] && digits; ++i) {
                const char16_t c = stored[i].unicode();
                digits = c >= u'0' && c <= u'9';
                v[k] = v[k] * 10 + (c - u'0');
            }
        if (digits && QDate::isValid(v[0], v[1], v[2])) {
            QString out(10, Qt::Uninitialized);
            QChar* o = out.data();
            const QChar* in = stored.constData();
            o[0] = in[8], o[1] = in[9], o[2] = QLatin1Char('.'), o[3] = in[5], o[4] = in[6];
            o[5] = QLatin1Char('.'), o[6] = in[0], o[7] = in[1], o[8] = in[2], o[9] = in[3];
            return out;
        }
    }
    const QDate d = IsoToDate(stored.trimmed());
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QTableWidgetItem* PlainItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Only the tick can be changed in the list; every other cell is shown as stored.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void AppendRow(QTableWidget* grid, int columns, const QString* cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < columns; ++c)
        grid->setItem(row, c, PlainItem(cells[c]));
}
} // namespace

TPersonnelOrder PersonnelOrderFromFlags(bool tabNomAsc, bool tabNomDesc, bool nameAsc, bool nameDesc)
{
    if (tabNomAsc)
        return TPersonnelOrder::TabNomAsc;
    if (tabNomDesc)
        return TPersonnelOrder::TabNomDesc;
    if (nameAsc)
        return TPersonnelOrder::NameAsc;
    if (nameDesc)
        return TPersonnelOrder::NameDesc;
    return TPersonnelOrder::TabNomAsc;
}

int ComparePersonNames(const QString& a, const QString& b)
{
    return UkrainianCollator().compare(a, b);
}

QString CellText(const QTableWidget* grid, int col, int tableRow)
{
    const QTableWidgetItem* item = grid->item(tableRow, col);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget* grid, int col, int tableRow, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(tableRow, col))
        item->setText(text);
    else
        grid->setItem(tableRow, col, PlainItem(text));
}

namespace
{
// Draws the tick column as its box alone: the text "1"/"0" stays the truth for the other
// units, the box is what the user sees.
class TTickDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.clear();
        option->features &= ~QStyleOptionViewItem::HasDisplay;
    }
};
} // namespace

void SetTickCell(QTableWidget* sgPer, int tableRow, bool ticked)
{
    if (!dynamic_cast<TTickDelegate*>(sgPer->itemDelegateForColumn(PerTick)))
        sgPer->setItemDelegateForColumn(PerTick, new TTickDelegate(sgPer));
    QTableWidgetItem* item = sgPer->item(tableRow, PerTick);
    if (!item) {
        item = new QTableWidgetItem;
        sgPer->setItem(tableRow, PerTick, item);
    }
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setText(ticked ? QStringLiteral("1") : QStringLiteral("0"));
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

qlonglong PersonnelRowId(const QTableWidget* sgPer, int tableRow)
{
    const QTableWidgetItem* item = sgPer->item(tableRow, PerGuid);
    return item ? item->data(PerRowIdRole).toLongLong() : 0;
}

bool DisplayDateBeforeMonth(const QString& displayDate, const QDate& month)
{
    const QDate d = TryTextToDate(displayDate);
    return d.isValid() && d < QDate(month.year(), month.month(), 1);
}

namespace
{
// One row of the query as the list shows it; `field` gives a column of the row as text.
// The name orders get the row's sort key: the query position keeps equal names in query
// order (reversed when descending).
template <typename TFieldText>
TPersonnelRow MakePersonnelRow(const TFieldText& field, int position, QString* sortKey)
{
    TPersonnelRow r;
    const QString family = field(FFamily);
    const QString name = field(FName);
    const QString secName = field(FSecName);
    r.Cells[PerTick] = QStringLiteral("1");
    r.Cells[PerDrfo] = field(FDrfo);
    // The list shows names as a person reads them; rows are found by their GUID.
    r.Cells[PerName] = StoredToDisplay(family + QLatin1Char(' ') + name.left(1) + QLatin1Char('.') +
                                       secName.left(1) + QLatin1Char('.'));
    r.Cells[PerTabNom] = field(FTabNom);
    r.Cells[PerDepart] = StoredToDisplay(field(FDepart));
    r.Cells[PerPosada] = StoredToDisplay(field(FPosada));
    r.Cells[PerStart] = DisplayDate(field(FStart));
    r.Cells[PerEnd] = DisplayDate(field(FEnd));
    r.Cells[PerGuid] = field(FGuid);
    r.RowId = field(FRowId).toLongLong();
    if (sortKey)
        *sortKey =
            (family + name + secName).toUpper() + QStringLiteral("%1").arg(position, 6, 10, QLatin1Char('0'));
    return r;
}

bool ByName(TPersonnelOrder order)
{
    return order == TPersonnelOrder::NameAsc || order == TPersonnelOrder::NameDesc;
}

// The name orders: the rows by their keys in Ukrainian alphabetical order, reversed for
// the descending one.
void SortByName(TPersonnelRows& rows, const QStringList& keys, TPersonnelOrder order,
                const QCollator& collator)
{
    QVector<int> at(rows.size());
    std::iota(at.begin(), at.end(), 0);
    std::stable_sort(at.begin(), at.end(),
                     [&](int a, int b) { return collator.compare(keys[a], keys[b]) < 0; });
    if (order == TPersonnelOrder::NameDesc)
        std::reverse(at.begin(), at.end());
    TPersonnelRows sorted;
    sorted.reserve(rows.size());
    for (int i : at)
        sorted << std::move(rows[i]);
    rows = std::move(sorted);
}

const char* const LoadsProperty = "tabelPersonnelLoads";
} // namespace

QString PersonnelSql(TPersonnelOrder order)
{
    return PersonnelQuery + OrderClause(order);
}

TPersonnelRows ReadPersonnelRows(TSQLQuery& query, TPersonnelOrder order)
{
    query.Close();
    TPersonnelRows rows;
    QStringList keys;
    try {
        OpenLocalSql(query, PersonnelSql(order), {FirmConnect.OKPO});
        query.Open();
        rows.reserve(query.RecordCount());
        const auto field = [&query](TPersonnelField f) { return query.Fields(f).AsString(); };
        for (query.First(); !query.Eof(); query.Next()) {
            QString key;
            rows << MakePersonnelRow(field, rows.size(), ByName(order) ? &key : nullptr);
            if (ByName(order))
                keys << key;
        }
        query.Close();
    } catch (...) {
        query.Close();
        throw;
    }
    if (ByName(order))
        SortByName(rows, keys, order, UkrainianCollator());
    return rows;
}

namespace
{
// The values of the rows stepped through, column by column as SQLite gave them: a text's
// bytes in one buffer, a number as its value.
class TStepValues
{
  public:
    void TakeRow(sqlite3_stmt* stmt)
    {
        for (int c = 0; c < FieldCount; ++c) {
            TValue v;
            v.Type = sqlite3_column_type(stmt, c);
            v.Offset = qint32(m_bytes.size());
            if (v.Type == SQLITE_INTEGER) {
                const qlonglong n = sqlite3_column_int64(stmt, c);
                m_bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
            } else if (v.Type == SQLITE_FLOAT) {
                const double x = sqlite3_column_double(stmt, c);
                m_bytes.append(reinterpret_cast<const char*>(&x), sizeof x);
            } else if (v.Type != SQLITE_NULL) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                v.Length = sqlite3_column_bytes(stmt, c);
                if (v.Length > 0)
                    m_bytes.append(text, v.Length);
            }
            m_values.push_back(v);
        }
    }
    int Rows() const { return int(m_values.size() / FieldCount); }
    // A column of a row as text, as the window's queries give it (NULL as "").
    QString Text(int row, int column) const
    {
        const TValue& v = m_values[size_t(row) * FieldCount + size_t(column)];
        const char* at = m_bytes.constData() + v.Offset;
        switch (v.Type) {
        case SQLITE_INTEGER: {
            qlonglong n;
            std::memcpy(&n, at, sizeof n);
            return QString::number(n);
        }
        case SQLITE_FLOAT: {
            double x;
            std::memcpy(&x, at, sizeof x);
            return QVariant(x).toString();
        }
        case SQLITE_NULL:
            return QString(QLatin1String(""));
        default:
            return v.Length > 0 ? QString::fromUtf8(at, v.Length) : QString(QLatin1String(""));
        }
    }

  private:
    static constexpr int FieldCount = FRowId + 1;
    // Kept small: thousands of rows of them are made while the window draws.
    struct TValue {
        qint32 Type = SQLITE_NULL;
        qint32 Offset = 0; // in m_bytes: the text's bytes, or the number's
        qint32 Length = 0; // of a text
    };
    std::deque<TValue> m_values; // grown in blocks, never moved
    QByteArray m_bytes;
};

// The list's rows (and the name orders' keys) of the values stepped through.
void MakeRowsOfValues(const TStepValues& values, bool byName, TPersonnelRows& rows, QStringList& keys)
{
    const int count = values.Rows();
    rows.resize(count);
    if (byName)
        keys.resize(count);
    TPersonnelRow* out = rows.data();
    QString* outKeys = byName ? keys.data() : nullptr;
    const auto make = [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            out[r] = MakePersonnelRow([&](TPersonnelField f) { return values.Text(r, f); }, r,
                                      outKeys ? &outKeys[r] : nullptr);
    };
    constexpr int RowsAPart = 1000;
    constexpr int PartsAtMost = 4;
    const int parts = std::clamp(count / RowsAPart, 1, PartsAtMost);
    const auto bound = [&](int part) { return int(qint64(count) * part / parts); };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back([&, part] { make(bound(part), bound(part + 1)); });
    make(0, bound(1));
    for (std::thread& helper : helpers)
        helper.join();
}

// The file's data version as the connection sees it now; -1 when it cannot be read.
qlonglong DataVersion(sqlite3* db)
{
    TSqliteStatement stmt;
    if (stmt.Prepare(db, "PRAGMA data_version") && stmt && sqlite3_step(stmt.Get()) == SQLITE_ROW)
        return sqlite3_column_int64(stmt.Get(), 0);
    return -1;
}

// The rows on a read-only connection of its own; `watch`, when given, keeps the connection
// and the data version seen before the rows were read.
bool ReadRowsOnOwnConnection(const QString& databasePath, const QString& firm, TPersonnelOrder order,
                             TPersonnelRows& rows, QString& error, int busyMs, sqlite3** keep,
                             qlonglong* version, const QStringList& indexes = {})
{
    rows.clear();
    TSqliteConnection db;
    const auto fail = [&](const QString& why) {
        error = why;
        rows.clear();
        return false;
    };
    const auto failOnDb = [&] { return fail(SqliteErrorText(db.Handle())); };
    // Only read, and never made: a file that is not there is not this program's. The
    // connection is used by one thread at a time (the reading's, then the window's that
    // asks the watch), so SQLite need not lock it on every call of thousands of rows.
    if (!db.Open(databasePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, busyMs, error))
        return fail(error);
    if (!indexes.isEmpty()) {
        // The names are bound as values, one placeholder each.
        QStringList marks;
        for (qsizetype k = 0; k < indexes.size(); ++k)
            marks << QStringLiteral("?");
        const QByteArray count =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name IN (%1)")
                .arg(marks.join(QStringLiteral(", ")))
                .toUtf8();
        TSqliteStatement stmt;
        if (!stmt.Prepare(db.Handle(), count) || !stmt)
            return failOnDb();
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            const QByteArray name = indexes[k].toUtf8();
            if (sqlite3_bind_text(stmt.Get(), int(k) + 1, name.constData(), int(name.size()),
                                  SQLITE_TRANSIENT) != SQLITE_OK)
                return failOnDb();
        }
        if (sqlite3_step(stmt.Get()) != SQLITE_ROW)
            return failOnDb();
        if (sqlite3_column_int(stmt.Get(), 0) != indexes.size())
            return fail(QStringLiteral("the file lacks indexes it is to be given"));
    }
    if (version) {
        *version = DataVersion(db.Handle());
        if (*version < 0)
            return failOnDb();
    }
    // The rows' values are taken as SQLite gives them, and made into the list's rows
    // afterwards, thousands of them in parts side by side.
    TStepValues values;
    {
        TSqliteStatement stmt;
        if (!stmt.Prepare(db.Handle(), PersonnelSql(order).toUtf8()) || !stmt)
            return failOnDb();
        // The empty firm code is a text, never NULL (as every statement binds it).
        const QString code = firm.isNull() ? QString(QLatin1String("")) : firm;
        if (sqlite3_bind_text16(stmt.Get(), 1, code.utf16(), int(code.size() * sizeof(QChar)),
                                SQLITE_TRANSIENT) != SQLITE_OK)
            return failOnDb();
        for (;;) {
            const int rc = sqlite3_step(stmt.Get());
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                return failOnDb();
            values.TakeRow(stmt.Get());
        }
    }
    QStringList keys;
    MakeRowsOfValues(values, ByName(order), rows, keys);
    if (keep)
        *keep = db.Release();
    if (ByName(order))
        SortByName(rows, keys, order, MakeUkrainianCollator());
    return true;
}
} // namespace

bool ReadPersonnelRowsApart(const QString& databasePath, const QString& firm, TPersonnelOrder order,
                            TPersonnelRows& rows, QString& error)
{
    // A second copy of the program may hold the file for a moment.
    return ReadRowsOnOwnConnection(databasePath, firm, order, rows, error, LocalBusyTimeoutMs, nullptr,
                                   nullptr);
}

TFileChangeWatch::~TFileChangeWatch()
{
    sqlite3_close(m_db);
}

bool TFileChangeWatch::Unchanged() const
{
    // The data version a connection sees changes with every change another connection
    // commits to the file.
    return m_db && m_version >= 0 && DataVersion(m_db) == m_version;
}

void TFileChangeWatch::TakeFileAsRead()
{
    if (m_db && m_version >= 0)
        m_version = DataVersion(m_db);
}

bool ReadPersonnelRowsWatched(const QString& databasePath, const QString& firm, TPersonnelOrder order,
                              TPersonnelRows& rows, QString& error, TFileChangeWatch& watch,
                              const QStringList& indexes, int busyMs)
{
    sqlite3_close(watch.m_db);
    watch.m_db = nullptr;
    watch.m_version = -1;
    return ReadRowsOnOwnConnection(databasePath, firm, order, rows, error, busyMs, &watch.m_db,
                                   &watch.m_version, indexes);
}

namespace
{
// Whether the list shows the row in the month [first, last], and whether it is ticked
// there: the dismissed before the month are left out unless asked for.
bool ShownRow(const TPersonnelRow& r, const QDate& first, const QDate& last, bool showFired, bool* ticked)
{
    const QDate hired = TryTextToDate(r.Cells[PerStart]);
    const QDate fired = TryTextToDate(r.Cells[PerEnd]);
    const bool hiredLater = hired.isValid() && hired > last;
    const bool firedBefore = fired.isValid() && fired < first;
    if (firedBefore && !showFired)
        return false;
    if (ticked)
        *ticked = !hiredLater && !firedBefore;
    return true;
}

// The items of rows [begin, end) appended to `cells`.
void MakeItemsOfRows(const TPersonnelRows& rows, int begin, int end, const QDate& first, const QDate& last,
                     bool showFired, std::vector<std::unique_ptr<QTableWidgetItem>>& cells)
{
    cells.reserve(cells.size() + size_t(end - begin) * PerColumnCount);
    for (int i = begin; i < end; ++i) {
        const TPersonnelRow& r = rows[i];
        bool ticked = false;
        if (!ShownRow(r, first, last, showFired, &ticked))
            continue;
        auto tick = std::make_unique<QTableWidgetItem>(ticked ? QStringLiteral("1") : QStringLiteral("0"));
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        cells.push_back(std::move(tick));
        for (int c = PerTick + 1; c < PerColumnCount; ++c)
            cells.emplace_back(PlainItem(r.Cells[c]));
        cells.back()->setData(PerRowIdRole, r.RowId);
    }
}
} // namespace

TPersonnelItems MakePersonnelItems(const TPersonnelRows& rows, const QDate& shownMonth, bool showFired)
{
    const QDate first(shownMonth.year(), shownMonth.month(), 1);
    const QDate last = LastDayOfMonth(first);
    TPersonnelItems items;
    // Making an item costs mostly the memory it takes: thousands of rows are made in parts
    // side by side, each part's items in the order of its rows.
    constexpr int RowsAPart = 1000;
    constexpr int PartsAtMost = 4;
    const int parts = std::clamp(int(rows.size()) / RowsAPart, 1, PartsAtMost);
    if (parts == 1) {
        MakeItemsOfRows(rows, 0, int(rows.size()), first, last, showFired, items.Cells);
        return items;
    }
    std::vector<std::vector<std::unique_ptr<QTableWidgetItem>>> made(static_cast<size_t>(parts));
    const auto bound = [&](int part) { return int(qint64(rows.size()) * part / parts); };
    std::vector<std::thread> helpers;
    for (int part = 1; part < parts; ++part)
        helpers.emplace_back([&, part] {
            MakeItemsOfRows(rows, bound(part), bound(part + 1), first, last, showFired, made[size_t(part)]);
        });
    MakeItemsOfRows(rows, 0, bound(1), first, last, showFired, made[0]);
    for (std::thread& helper : helpers)
        helper.join();
    size_t total = 0;
    for (const auto& part : made)
        total += part.size();
    items.Cells.reserve(total);
    for (auto& part : made)
        for (auto& cell : part)
            items.Cells.push_back(std::move(cell));
    return items;
}

TMeasuredTexts MeasurePersonnelTexts(const QFont& font, const TPersonnelRows& rows, const QDate& shownMonth,
                                     bool showFired)
{
    const QDate first(shownMonth.year(), shownMonth.month(), 1);
    const QDate last = LastDayOfMonth(first);
    // The rows the list shows, as far as the fit measures them.
    std::vector<int> shown;
    shown.reserve(size_t(std::min<qsizetype>(rows.size(), RowsMeasuredByFit)));
    for (int i = 0; i < rows.size() && int(shown.size()) < RowsMeasuredByFit; ++i)
        if (ShownRow(rows[i], first, last, showFired, nullptr))
            shown.push_back(i);
    QList<int> columns;
    for (int c = PerTick + 1; c <= PerEnd; ++c)
        columns << c;
    return MeasureRowTexts(font, int(shown.size()), columns,
                           [&](int row, int column) { return rows[shown[size_t(row)]].Cells[column]; });
}

void ShowPersonnelItems(QTableWidget* sgPer, TPersonnelItems items)
{
    const QSignalBlocker block(sgPer);
    sgPer->setProperty(LoadsProperty, PersonnelListLoads(sgPer) + 1);
    if (!dynamic_cast<TTickDelegate*>(sgPer->itemDelegateForColumn(PerTick)))
        sgPer->setItemDelegateForColumn(PerTick, new TTickDelegate(sgPer));
    const int rowCount = int(items.Cells.size() / PerColumnCount);
    sgPer->setRowCount(0);
    sgPer->setRowCount(rowCount);
    // The items go in with the model quiet and the view is told once: a signal per cell
    // costs more than the rest of the load.
    QAbstractItemModel* model = sgPer->model();
    {
        const QSignalBlocker quiet(model);
        for (int row = 0; row < rowCount; ++row)
            for (int c = 0; c < PerColumnCount; ++c)
                sgPer->setItem(row, c, items.Cells[size_t(row) * PerColumnCount + c].release());
    }
    if (rowCount > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rowCount - 1, PerColumnCount - 1));
}

int PersonnelListLoads(const QTableWidget* sgPer)
{
    return sgPer->property(LoadsProperty).toInt();
}

void LoadPersonnel(QTableWidget* sgPer, TSQLQuery& query, const QDate& shownMonth, TPersonnelOrder order,
                   bool showFired)
{
    {
        const QSignalBlocker block(sgPer);
        sgPer->setRowCount(0);
    }
    ShowPersonnelItems(sgPer, MakePersonnelItems(ReadPersonnelRows(query, order), shownMonth, showFired));
}

bool NoEmployeeTicked(const QTableWidget* sgPer)
{
    for (int row = 0; row < sgPer->rowCount(); ++row)
        if (CellText(sgPer, PerTick, row) == QLatin1String("1"))
            return false;
    return true;
}

namespace
{
// Reads id and nazva of every row of `table` (a fixed name, never user text).
QVector<QPair<QString, QString>> ReadNamedRows(TSQLQuery& query, const QString& table)
{
    QVector<QPair<QString, QString>> result;
    query.Close();
    try {
        OpenLocalSql(query, QStringLiteral("SELECT id, nazva FROM ") + table);
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            result.append({query.FieldByName(QStringLiteral("nazva")).AsString(),
                           query.FieldByName(QStringLiteral("id")).AsString()});
        query.Close();
    } catch (...) {
        query.Close();
        throw;
    }
    return result;
}

void FillNamedGrid(QTableWidget* grid, const QVector<QPair<QString, QString>>& rows)
{
    const QSignalBlocker block(grid);
    grid->setRowCount(0);
    for (const auto& r : rows) {
        const QString cells[2] = {StoredToDisplay(r.first), r.second};
        AppendRow(grid, 2, cells);
    }
}
} // namespace

void LoadDepartments(QTableWidget* sgDep, QComboBox* ComboBoxDep, TSQLQuery& query)
{
    {
        const QSignalBlocker block(sgDep);
        sgDep->setRowCount(0);
    }
    const QSignalBlocker blockCombo(ComboBoxDep);
    ComboBoxDep->clear();
    ComboBoxDep->addItem(QStringLiteral("Загальний"));
    const auto rows = ReadNamedRows(query, QStringLiteral("depart"));
    FillNamedGrid(sgDep, rows);
    for (const auto& r : rows)
        ComboBoxDep->addItem(StoredToDisplay(r.first));
    ComboBoxDep->setCurrentIndex(0);
}

void LoadPositions(QTableWidget* sgPosada, TSQLQuery& query)
{
    {
        const QSignalBlocker block(sgPosada);
        sgPosada->setRowCount(0);
    }
    FillNamedGrid(sgPosada, ReadNamedRows(query, QStringLiteral("posada")));
}
