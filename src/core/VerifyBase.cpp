#include "VerifyBase.h"

#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitMyDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

#include <functional>
#include <mutex>

TBS SchemaTable;
TFormVerifyBase* FormVerifyBase = nullptr;

namespace
{

void Add(const char* table, std::initializer_list<const char*> columns)
{
    for (const char* c : columns)
        SchemaTable.append(TBaseStru{QString::fromLatin1(table), QString::fromLatin1(c),
                                     QStringLiteral("text"), false, false, false});
}

// The data module's query on the window's thread; a helper thread has one of its own.
TSQLQuery& SchemaQuery()
{
    if (!OnWindowThread()) {
        thread_local TSQLQuery own;
        return own;
    }
    static TSQLQuery spare;
    return FormVerifyBase ? FormVerifyBase->SQLQuery1 : spare;
}

// The columns a table has now, lower-cased (SQLite names ignore case); empty when the
// table does not exist. Raises EDatabaseError when the file cannot be read.
QSet<QString> ExistingColumns(TSQLQuery& q, const QString& table)
{
    QSet<QString> names;
    OpenLocalSql(q, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        names.insert(q.FieldByName(QStringLiteral("name")).AsString().toLower());
    q.Close();
    return names;
}

void Report(const QString& text)
{
    MyMessageDlg(QStringLiteral("Помилка"), text, mtError, mbOK);
}

// Indexes that the fill, the lists and the card's lookups need: an employee or an
// absence by its employee's GUID, a department or position by its id, and the rows of a
// person by tax number and firm code (the GUID pass of old records, the card's save). They are never
// unique and never dropped, so a file that holds duplicates stays usable, and earlier
// versions of the program read and write the file as before.
struct TIndexDef {
    const char* Name;
    const char* Table;
    const char* Columns;
};
const TIndexDef kIndexes[] = {
    {"employee_guid_okpo", "employee", "guid, okpo"},
    {"neyav_guid_okpo", "neyav", "guid, okpo"},
    {"employee_drfo_okpo", "employee", "drfo, okpo"},
    {"neyav_drfo_okpo", "neyav", "drfo, okpo"},
    {"depart_id", "depart", "id"},
    {"posada_id", "posada", "id"},
};

// Names of the indexes the file has now, lower-cased.
QSet<QString> ExistingIndexes(TSQLQuery& q)
{
    QSet<QString> names;
    OpenLocalSql(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        names.insert(q.FieldByName(QStringLiteral("name")).AsString().toLower());
    q.Close();
    return names;
}

const QString kNotStored = QStringLiteral("Доки помилку не усунено, внесені дані не зберігатимуться.");

} // namespace

void BuildSchemaTable()
{
    SchemaTable.clear();
    Add("holiday", {"iday", "imonth", "iyear"});
    Add("chday", {"outday", "outmonth", "outyear", "inday", "inmonth", "inyear"});
    Add("employee", {"okpo",       "guid",     "drfo",   "family", "name",   "sec_name", "sex",
                     "date_start", "date_end", "depart", "posada", "stavka", "tab_nom",  "d1",
                     "d2",         "d3",       "d4",     "d5",     "d6",     "d7",       "nrch"});
    Add("neyav", {"okpo", "drfo", "guid", "date_start", "date_end", "type_v", "type_neyav"});
    Add("depart", {"okpo", "id", "nazva"});
    Add("posada", {"okpo", "id", "nazva"});
    // Repeats the first column once more; the check below is not hurt by it.
    Add("holiday", {"iday"});
}

QString ColumnDefinition(const TBaseStru& column)
{
    return column.Column + QLatin1Char(' ') + column.Type + QLatin1Char(' ') +
           (column.PrimaryKey ? QStringLiteral("PRIMARY KEY") : QString()) + QLatin1Char(' ') +
           (column.AutoIncrement ? QStringLiteral("AUTOINCREMENT") : QString()) + QLatin1Char(' ') +
           (column.NotNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
}

void CreateDatabaseFile()
{
    const QString path = LocalDatabasePath();
    const QString name = QStringLiteral("tabel_verify_") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (!MakePrivateDatabaseFile(path))
        error = QStringLiteral("the file cannot be created");
    if (error.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (error.isEmpty() && !QFileInfo(path).isFile())
        error = QStringLiteral("the file was not created");
    if (!error.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: %2").arg(path, error));
}

namespace
{
bool IsGuidIndex(const TIndexDef& ix)
{
    return qstrcmp(ix.Name, "employee_guid_okpo") == 0 || qstrcmp(ix.Name, "neyav_guid_okpo") == 0;
}

// UpdateSchema; with `pass`, the GUID pass runs inside its transaction before the GUID
// indexes are made (so they are built once, over the GUIDs given), and `onReadable` is
// told as soon as the rows as the file holds them are those the work leaves but for the
// GUIDs given and the absences without dates (no table or column had to be added).
bool UpdateSchemaWith(TGuidPass* pass, const std::function<void()>& onReadable)
{
    // The table is rebuilt for everyone to read; a check on a helper thread works on its
    // own copy of it.
    TBS schema;
    {
        static std::mutex building;
        const std::lock_guard<std::mutex> lock(building);
        BuildSchemaTable();
        schema = SchemaTable;
    }
    TSQLQuery& q = SchemaQuery();
    q.Close();
    // All the changes of one check or none: a check cut short leaves the file as it was.
    TLocalTransaction tr;
    if (!tr.Ok())
        return false; // the file cannot be opened; the reason is in LocalSqlLastError()
    QHash<QString, QSet<QString>> columns;
    bool changed = false;
    try {
        for (const TBaseStru& row : std::as_const(schema)) {
            // Repaint, but let no click reach a handler while the schema is half checked.
            if (OnWindowThread())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!columns.contains(row.Table))
                columns.insert(row.Table, ExistingColumns(q, row.Table));
            QSet<QString>& have = columns[row.Table];
            if (have.contains(row.Column.toLower()))
                continue;
            // Names and types come from the table above, never from outside.
            const QString def = ColumnDefinition(row);
            const QString sql = have.isEmpty()
                                    ? QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2);").arg(row.Table, def)
                                    : QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;").arg(row.Table, def);
            if (!ExecLocalSql(q, sql))
                return false;
            // A firm code added to old rows is the empty text, the code of the single-firm
            // run, so the lists that ask for it still find those rows.
            if (!have.isEmpty() && row.Column == QLatin1String("okpo") &&
                !ExecLocalSql(q,
                              QStringLiteral("UPDATE %1 SET okpo = '' WHERE okpo IS NULL;").arg(row.Table)))
                return false;
            have.insert(row.Column.toLower());
            changed = true;
        }
        if (pass && !changed && onReadable)
            onReadable();
        const QSet<QString> indexes = ExistingIndexes(q);
        // Makes the missing indexes that `chosen` picks.
        const auto makeIndexes = [&](const auto& chosen) {
            for (const TIndexDef& ix : kIndexes) {
                if (!chosen(ix) || indexes.contains(QString::fromLatin1(ix.Name)))
                    continue;
                // Over thousands of rows an index takes longer than the window may stand still.
                if (!ExecLocalSqlBesideWindow(q, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3);")
                                                     .arg(QLatin1String(ix.Name), QLatin1String(ix.Table),
                                                          QLatin1String(ix.Columns))))
                    return false;
                changed = true;
            }
            return true;
        };
        if (!pass) {
            if (!makeIndexes([](const TIndexDef&) { return true; }))
                return false;
        } else {
            // The GUID indexes after the pass, built once over the GUIDs it gives.
            if (!makeIndexes([](const TIndexDef& ix) { return !IsGuidIndex(ix); }))
                return false;
            q.Close();
            *pass = GiveMissingGuidsInTransaction();
            if (!tr.Ok())
                return false;
            changed = changed || pass->Given > 0;
            if (!makeIndexes(IsGuidIndex))
                return false;
        }
    } catch (const ETabelError&) {
        q.Close();
        return false; // the reason is kept in LocalSqlLastError()
    }
    q.Close();
    if (!tr.Commit())
        return false;
    if (changed)
        return true;
    // Nothing had to be added, so nothing has shown yet that the file can be written (a
    // read-only folder lets SQLite read but not keep a journal). Try a change and undo it:
    // the file itself is not touched.
    TLocalTransaction probe;
    const bool ok =
        probe.Ok() &&
        ExecLocalSql(q, QStringLiteral("CREATE TABLE IF NOT EXISTS tabel_write_check(x text NULL);"));
    probe.Rollback();
    q.Close();
    return ok;
}
} // namespace

bool UpdateSchema()
{
    return UpdateSchemaWith(nullptr, {});
}

QStringList LookupIndexNames()
{
    QStringList names;
    for (const TIndexDef& ix : kIndexes)
        names << QString::fromLatin1(ix.Name);
    return names;
}

namespace
{
TDatabaseCheck CheckDatabaseWith(TGuidPass* pass, const std::function<void()>& onReadable)
{
    TDatabaseCheck check;
    CloseLocalDatabase();
    const QString folder = ExeDir + QStringLiteral("db");
    const QString path = LocalDatabasePath();
    if (!MakePrivateFolder(folder)) {
        check.Message = QStringLiteral("Не вдалося створити теку бази даних \"%1\".\n%2")
                            .arg(QDir::toNativeSeparators(folder), kNotStored);
        return check;
    }
    if (!QFileInfo::exists(path)) {
        try {
            CreateDatabaseFile();
        } catch (const ETabelError& e) {
            check.Message =
                QStringLiteral("Не вдалося створити файл бази даних \"%1\".\n%2\n%3")
                    .arg(QDir::toNativeSeparators(path), LocalDatabaseErrorText(e.Message), kNotStored);
            return check;
        }
    }
    check.Ok = UpdateSchemaWith(pass, onReadable);
    if (!check.Ok && pass)
        *pass = TGuidPass(); // undone with the check, as if it had not run
    if (!check.Ok)
        check.Message =
            QStringLiteral("Не вдалося перевірити або доповнити базу даних \"%1\".\n%2\n%3")
                .arg(QDir::toNativeSeparators(path), LocalDatabaseErrorText(LocalSqlLastError()), kNotStored);
    CloseLocalDatabase();
    return check;
}
} // namespace

TDatabaseCheck CheckDatabase()
{
    return CheckDatabaseWith(nullptr, {});
}

TDatabaseCheck CheckDatabaseGivingGuids(TGuidPass& pass, const std::function<void()>& onReadable)
{
    pass = TGuidPass();
    return CheckDatabaseWith(&pass, onReadable);
}

void ReportDatabaseCheck(const TDatabaseCheck& check)
{
    if (!check.Ok)
        Report(check.Message);
}

bool VerifyDatabase()
{
    const TDatabaseCheck check = CheckDatabase();
    ReportDatabaseCheck(check);
    return check.Ok;
}

TFormVerifyBase::TFormVerifyBase(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FormVerifyBase"));
}

TFormVerifyBase::~TFormVerifyBase()
{
    if (FormVerifyBase == this)
        FormVerifyBase = nullptr;
}
