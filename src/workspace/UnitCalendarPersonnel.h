// The lists of the main window loaded from the local database: the personnel list with
// its ticks for the shown month, the departments with the department filter, and the
// positions.
#pragma once

#include "UnitColumnFit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTableWidgetItem>
#include <QVector>

#include <memory>
#include <vector>

class QComboBox;
class QTableWidget;
class TSQLQuery;
struct sqlite3;

// Columns of the personnel list sgPer.
enum TPerColumn {
    PerTick = 0,   // "1" ticked, "0" not (the text is what the other units read)
    PerDrfo = 1,   // personal tax number
    PerName = 2,   // surname and initials
    PerTabNom = 3, // personnel number
    PerDepart = 4, // department name
    PerPosada = 5, // position name
    PerStart = 6,  // hire date DD.MM.YYYY, empty when none
    PerEnd = 7,    // dismissal date likewise
    PerGuid = 8,   // hidden
    PerColumnCount = 9
};

// The order of the personnel list, as the four sort flags choose it.
enum class TPersonnelOrder { TabNomAsc, TabNomDesc, NameAsc, NameDesc };
// The order the flags SortTabNomAsc .. SortNameDesc choose; with none set the personnel
// number ascending, so the list always has an order.
TPersonnelOrder PersonnelOrderFromFlags(bool tabNomAsc, bool tabNomDesc, bool nameAsc, bool nameDesc);

// Whether two full names (surname, given name, patronymic joined) come in this order in
// Ukrainian alphabetical order, case-insensitive, whatever the machine's locale.
int ComparePersonNames(const QString& a, const QString& b);

// One employee as the personnel list shows it, column by column (the tick "1").
struct TPersonnelRow {
    QString Cells[PerColumnCount];
    qlonglong RowId = 0; // the stored row, for a record of an earlier version without a GUID
};
// The item data of the GUID cell that holds the row's stored rowid.
constexpr int PerRowIdRole = Qt::UserRole + 1;
using TPersonnelRows = QVector<TPersonnelRow>;

// The statement that reads the personnel list in `order` (one value: the firm code).
QString PersonnelSql(TPersonnelOrder order);
// The employees of the firm (FirmConnect) in the order asked, as the list shows them.
// A query error is passed on (EDatabaseError).
TPersonnelRows ReadPersonnelRows(TSQLQuery& query, TPersonnelOrder order);
// The same rows read on a connection of its own, made and dropped here, that only reads
// the database file at `databasePath`: any thread may call it. False, with no rows and
// the driver's text in `error`, when they could not be read.
bool ReadPersonnelRowsApart(const QString& databasePath, const QString& firm, TPersonnelOrder order,
                            TPersonnelRows& rows, QString& error);

// A reading's connection kept open after it, which tells whether the file has been
// changed since the reading began (by any connection of any process).
class TFileChangeWatch
{
  public:
    TFileChangeWatch() = default;
    ~TFileChangeWatch();
    TFileChangeWatch(const TFileChangeWatch&) = delete;
    TFileChangeWatch& operator=(const TFileChangeWatch&) = delete;
    // True while nothing has been written to the file since the reading began; false also
    // when that cannot be told.
    bool Unchanged() const;
    // The file as it is now becomes the one the reading is compared with: for a change the
    // reader knows of (and has taken into account) since the reading.
    void TakeFileAsRead();

  private:
    friend bool ReadPersonnelRowsWatched(const QString&, const QString&, TPersonnelOrder, TPersonnelRows&,
                                         QString&, TFileChangeWatch&, const QStringList&, int);
    sqlite3* m_db = nullptr;
    qlonglong m_version = -1;
};
// ReadPersonnelRowsApart that leaves its connection with `watch`, to tell later whether
// the rows read are still those of the file, and waits at most `busyMs` for a file another
// connection holds (it then fails). A file that lacks one of `indexes` is not read (it
// fails): it is about to be changed.
bool ReadPersonnelRowsWatched(const QString& databasePath, const QString& firm, TPersonnelOrder order,
                              TPersonnelRows& rows, QString& error, TFileChangeWatch& watch,
                              const QStringList& indexes = {}, int busyMs = 0);

// The items of the list's rows, made before they are shown (in any thread): each row
// ticked unless hired after the month of `shownMonth` or dismissed before its 1st; those
// dismissed before the 1st are left out unless showFired.
struct TPersonnelItems {
    std::vector<std::unique_ptr<QTableWidgetItem>> Cells; // PerColumnCount a row
};
TPersonnelItems MakePersonnelItems(const TPersonnelRows& rows, const QDate& shownMonth, bool showFired);
// The widths of the texts of the items MakePersonnelItems makes of the same rows, as the
// list's fit measures them in `font` (in any thread, beside the making of the items).
TMeasuredTexts MeasurePersonnelTexts(const QFont& font, const TPersonnelRows& rows, const QDate& shownMonth,
                                     bool showFired);
// Makes `items` the rows of sgPer, at once and with the grid's signals blocked, so that no
// user handler runs.
void ShowPersonnelItems(QTableWidget* sgPer, TPersonnelItems items);
// How many times sgPer has been given its rows: a reading that began before a later load
// is not shown over it.
int PersonnelListLoads(const QTableWidget* sgPer);

// Reloads the personnel list of the firm (FirmConnect) into sgPer: the employees in the
// order asked, each ticked unless hired after the month of `shownMonth` or dismissed before
// its 1st; those dismissed before the 1st are left out unless showFired. The tick cells
// are set with the grid's signals blocked, so no user handler runs. A query error is
// passed on (EDatabaseError) with the list emptied.
void LoadPersonnel(QTableWidget* sgPer, TSQLQuery& query, const QDate& shownMonth, TPersonnelOrder order,
                   bool showFired);
// True when no row of the list is ticked.
bool NoEmployeeTicked(const QTableWidget* sgPer);

// Reloads the departments (all firms' rows) into sgDep: name in column 0, id in column 1;
// ComboBoxDep gets "Загальний" and then the names in the same order, item 0 selected
// (with its signals blocked).
void LoadDepartments(QTableWidget* sgDep, QComboBox* ComboBoxDep, TSQLQuery& query);
// Reloads the positions (all firms' rows) into sgPosada likewise.
void LoadPositions(QTableWidget* sgPosada, TSQLQuery& query);

// The same three for the main window (its grids, its query SQLQuery1, the month of cbMonth
// and seYear, the sort flags and cbShowFired).
void LoadPersonnel();
void LoadDepartments();
void LoadPositions();
bool NoEmployeeTicked();

// ---- Cells of a string grid ------------------------------------------------------------
// The text of a cell (empty when it has no item) and setting it (making the item).
QString CellText(const QTableWidget* grid, int col, int tableRow);
void SetCellText(QTableWidget* grid, int col, int tableRow, const QString& text);
// The stored rowid of a personnel row (0 when unknown).
qlonglong PersonnelRowId(const QTableWidget* sgPer, int tableRow);
// Sets the tick cell of a personnel row: text "1"/"0" and the check box alike.
void SetTickCell(QTableWidget* sgPer, int tableRow, bool ticked);
// Whether a display date (DD.MM.YYYY) lies before the 1st of the month of `month`; an
// empty or unreadable text is no date and gives false.
bool DisplayDateBeforeMonth(const QString& displayDate, const QDate& month);
