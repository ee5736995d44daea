// The local database file "db/Virlan.db" and its schema: the file and folder are made
// when missing, and every table and column of the built-in schema table is added at
// every start, so a file of an earlier version gains the newer columns and keeps its rows;
// the GUID pass then gives the employees of old records the GUIDs they lack.
#pragma once

#include "UnitSQLLite3.h"
#include "UnitType.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// What the GUID pass did: Done when nothing was left without a GUID (or nothing had
// to be done); Failed holds the tax number of each person left as they were ("" for a
// row without one); TechnicalError the driver's text of the first failure.
struct TGuidPass {
    bool Done = true;
    int Given = 0;
    QStringList Failed;
    QString TechnicalError;
    // The GUID each employee row (by its rowid) was given, once the pass is committed.
    QHash<qlonglong, QString> GivenByRow;
};

// The 44 rows of the schema, rebuilt at each check.
extern TBS SchemaTable;

void BuildSchemaTable();
// The column definition as it goes into CREATE TABLE and ALTER TABLE ("iday text   NULL").
QString ColumnDefinition(const TBaseStru& column);
// Creates the empty database file at LocalDatabasePath(); raises EDatabaseError when the
// file cannot be made.
void CreateDatabaseFile();
// The names of the lookup indexes the check makes when they are missing.
QStringList LookupIndexNames();
// What a check of the database found: whether it can be used, and else the message that
// names the failure with the database path.
struct TDatabaseCheck {
    bool Ok = false;
    QString Message;
};
// Makes sure the folder, the file and the schema exist, as VerifyDatabase does, but tells
// nobody: a failure's message is in the result. Any thread may run it (on a connection of
// its own, dropped before it returns).
TDatabaseCheck CheckDatabase();
// CheckDatabase and, on a file it finds usable, GiveMissingGuids, in one transaction: the
// pass is a savepoint of it (a pass that fails is undone to it and the check's changes are
// still kept; a check that fails leaves the file as it was and `pass` as if it had not
// run), the GUID indexes are made once the GUIDs are given, and the file is written once.
// `onReadable` is told at most once, while the transaction holds the file's write lock,
// when no table or column had to be added: the rows the file holds are then those the work
// leaves but for the GUIDs it gives and the absences without dates it deletes.
TDatabaseCheck CheckDatabaseGivingGuids(TGuidPass& pass, const std::function<void()>& onReadable);
// The message of a check that failed, told to the user in the message dialog.
void ReportDatabaseCheck(const TDatabaseCheck& check);
// Makes sure the folder, the file and the schema exist. A failure is told to the user
// once, in the message dialog, with the database path; the result says whether the
// database can be used.
bool VerifyDatabase();

// Gives a GUID to every employee row without one, whatever its firm code: the rows of one
// tax number and firm code share one, and so do that person's absences without one; a row
// without a tax number gets one of its own. Rows that hold a GUID keep it. Then deletes
// absences whose two dates are both "--". One transaction for the whole pass: everybody
// is given their GUID at once, and only when that fails is it undone and done again
// person by person, each in a savepoint of it, so that a person whose change fails stays
// as they were and the others go on; a file that cannot be written leaves everyone as
// they were. Works on a connection of
// its own on the file at `databasePath` (never made here), so any thread may run it.
// Always ends; nothing is written when nothing has to be done. `onLocked` is called once,
// on the pass's thread: as soon as the pass holds the file's write lock (no other
// connection can then change the file until the pass ends), or else when the pass ends.
TGuidPass GiveMissingGuids(const QString& databasePath, const std::function<void()>& onLocked = {});
// The one message naming every person left without a GUID (none when the pass was Done).
void ReportMissingGuids(const TGuidPass& pass, QWidget* owner = nullptr);
// Both, here and now, on the local database.
TGuidPass FillMissingGuids();

// The data module of the schema check. Never shown; created once at start-up.
class TFormVerifyBase : public QObject
{
    Q_OBJECT
  public:
    explicit TFormVerifyBase(QObject* parent = nullptr);
    ~TFormVerifyBase() override;
    TSQLQuery SQLQuery1; // the schema statements
};

extern TFormVerifyBase* FormVerifyBase;
