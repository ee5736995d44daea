// The main window: its creation from the settings files, the first showing and the
// start-up tick, the settings kept in "SETTINGS.INI", the tray icon and the closing; and
// the program-wide state that the other units read and write directly.
#pragma once

#include "UnitSQLLite3.h"

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QThread>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

enum class TPersonnelOrder;

class QCloseEvent;
class QPainter;
struct TKGridCellStyle;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTableWidget;
class QTimer;
class TKGrid;
struct TKGridCellStyle;

namespace Ui
{
class TFormqzmain;
}

// One person row of an ESV report: 24 values in the fixed places of the report's columns.
using TZapis = std::array<QVariant, 24>;
using TZapis_List = QVector<TZapis>;

// ---- Program-wide state owned by the main window --------------------------------------
extern QString FirmEDRPOU; // the single firm's code, read at creation, emptied at first showing
extern QString FirmName;   // the single firm's name, likewise
// Reads what of the two the program has not got yet from the firm settings: the code of the
// firm the main window shows (the single firm's in the single-firm run), and in the
// single-firm run the firm's name. The printout and the documents call it before they use them.
void ReadMissingFirmIdentity();
extern QString VersionText; // installed version, shown in the caption
extern bool ExitRequested;  // an exit command was given and the close question is pending
// Personnel order: exactly one is meant to be set.
extern bool SortTabNomAsc;
extern bool SortTabNomDesc;
extern bool SortNameAsc;
extern bool SortNameDesc;
extern QString FreeColCode; // day code counted in the free totals column
extern QString FreeColName; // its caption
extern bool ExcelFound;     // office probe of the start-up tick
extern bool LibreOfficeFound;
extern bool EsvUnavailable; // the ESV functions are off in this program
extern bool EsvCompareOff;
extern TZapis_List EsvRows;         // rows of the last ESV load
extern QStringList EsvAccrualLines; // accrual lines of one person
// Interface font settings of section "OptInterface"; of these only LabelFontSize (core
// state) takes effect.
extern int ColorPanel;
extern int LabelFontColor;
extern bool LabelFontBold;
extern bool LabelFontItalic;
extern bool LabelFontUnderline;
// The firm selector's text and index remembered when its list was last opened.
extern QString PrevFirmText;
extern int PrevFirmIndex;

// Whether the desktop has a notification area the window can hide into. The answer comes
// from the platform; tests may put another probe in its place (an empty one restores it).
bool NotificationAreaAvailable();
void SetNotificationAreaProbe(std::function<bool()> probe);

// The office probes of the start-up tick and the print-settings dialog belong to the
// spreadsheet subsystem, which is built after this one; it puts them here.
extern std::function<void()> OfficeProbeRoutine;
// The office probes start LibreOffice, which takes longer than a window may stay frozen:
// the start-up tick only arms them, and they run at the first need of an office program,
// under the wait window. Whoever reads ExcelFound and LibreOfficeFound calls this first;
// it probes once per arming and is free otherwise.
void OfficeProbeAtFirstNeed();
extern bool OfficeProbeArmed;
extern std::function<void()> PrintSettingsRoutine;
// The documents window of the top bar likewise belongs to the documents subsystem.
extern std::function<void()> DocumentsRoutine;
// The holidays download of the calendar tab belongs to the exchange subsystem, which puts
// it here; true when it ran through and the calendar is to show what it added.
extern std::function<bool()> DownloadHolidaysRoutine;
// The ESV load from M.E.Doc for the month whose first day it gets, likewise.
extern std::function<void(const QDate& period)> EsvLoadRoutine;
// The launcher update of the window's showing, put here by the exchange subsystem too.
extern std::function<void()> UpdateLauncherRoutine;
// A person's surname, given name and patronymic in the accusative ("Шевченка Тараса
// Григоровича"), for sex 1 a man, 0 a woman: the declension of the documents subsystem,
// put here by the program's start. Without it a name stays as it is written.
extern std::function<QString(const QString& family, const QString& name, const QString& patronymic, int sex)>
    NameAccusativeRoutine;

// String grids (sgPer, sgESV, sgDep, sgPosada) are QTableWidgets whose fixed header row is
// the table's horizontal header: the header row 0 of a string grid is the header, and its
// data row r (r >= 1) is the table's row r - 1. "Row count 1" is an empty table.
class TFormqzmain : public QMainWindow
{
    Q_OBJECT
  public:
    explicit TFormqzmain(QWidget* parent = nullptr);
    ~TFormqzmain() override;

    // The controls, by their component names (the other units reach them directly).
    std::unique_ptr<Ui::TFormqzmain> ui;
    TKGrid* kg1 = nullptr;
    TKGrid* kg2 = nullptr;
    TKGrid* kgcal = nullptr;
    TKGrid* kgHol = nullptr;
    TKGrid* kgCD = nullptr;
    QTableWidget* sgPer = nullptr;
    QTableWidget* sgESV = nullptr; // stays alive without its tab
    QTableWidget* sgDep = nullptr;
    QTableWidget* sgPosada = nullptr;
    QTimer* Timer1 = nullptr; // the one-shot start-up trigger
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* TrayMeny = nullptr;
    QMenu* PopupMenuCalend = nullptr;
    QMenu* PopupMenuHoliday = nullptr;
    QMenu* PopupMenuCD = nullptr;
    QMenu* PopupMenuDepart = nullptr;
    QMenu* PopupMenuPosada = nullptr;
    QMenu* PopupMenuEmpl = nullptr;
    QMenu* PopupMenuTabs = nullptr;
    TSQLQuery SQLQuery1; // the window's own query

    // Status bar panels 0..4; panel 0 carries the status texts.
    QString StatusPanelText(int panel) const;
    void SetStatusPanelText(int panel, const QString& text);

    // A time-sheet is shown exactly while row 2 of kg1 has a non-zero height.
    bool SheetShown() const;

    // What the window shows, as values for the units that work on it (printouts, ESV,
    // documents, M.E.Doc): they read these, never the controls by their names.
    int ShownYear() const;     // seYear
    int ShownMonth() const;    // cbMonth's index + 1 (0 while no month is chosen)
    int ShownDayTo() const;    // SpinEdit2, its last day
    QString ShownFirm() const; // cb1's text: the firm's section of the firm settings
    // The personnel list's current row (EditArowPers): from 1, 0 when there is none.
    int PersonnelRow() const;
    void SetPersonnelRow(int row);
    // kg1 3 rows with row 2 empty and of height 0, kg2 5 rows with row 4 empty and of
    // height 0, sgESV without rows.
    void ResetSheetGrids();

    // Whether the first showing has run (it runs once, not again after a restore).
    bool FirstShowingDone() const { return m_shown; }
    bool DatabaseReady() const { return m_databaseReady; }

    // The time-sheet tabs (qzmain_timesheet.cpp).
    // Fills the time-sheet and totals for the ticked employees of the chosen department.
    void FillTimeSheet();
    // Days of a period of the shown month from the first to the last day number (texts,
    // either may be empty or 0), as text.
    QString KolDay(const QString& startText, const QString& endText) const;
    QString PrevMonthText; // month choice remembered when its list was last opened
    int PrevMonthIndex = -1;
    int PrevYear = 0; // year remembered when its field last got the focus
    int HintCol = -1; // cell under the mouse at the last move over kg1 or kg2
    int HintRow = -1;

  public slots:
    // Handlers.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    // The start-up tick reads the personnel list beside the window; this waits for that
    // reading and shows its rows now (nothing when none is under way). Commands that act
    // on the list's rows call it first.
    void FinishPersonnelLoad();
    // The GUID of the employee a personnel command acts on (EditPers, else the row of
    // EditArowPers); "" when there is none, the user told why.
    QString HeldEmployeeGuid(const char* refused);
    // The GUID of a personnel row. A record of an earlier version without one gets it now
    // when the file can be written; else the user is told that it cannot be `refused`
    // ("змінити", "видалити") and the result is "".
    QString PersonnelRowGuid(int row, const char* refused);
    // Shows in the list the GUIDs that rows without one have been given meanwhile.
    // Rows of the list without a GUID take the one the file holds now; `given` (a pass's
    // GivenByRow) spares reading the file for the rows it names.
    void TakeGivenGuids(const QHash<qlonglong, QString>& given = {});
    // The office probes under the wait window and the status text (OfficeProbeAtFirstNeed).
    void ProbeOfficeSuites();
    // Shows the wait window with the text and lets it paint before a wait that blocks.
    void ShowPaintedMarquee(const QString& text);
    void cb1GetItems();
    void cb1Change();
    void cbShowFiredChange();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    // The program ends without its window's close (the system asked it to end): the
    // settings the close stores are stored all the same; a failure goes to standard error,
    // as nobody is left to read a message.
    void StoreSettingsAtEnd();
    void FormWindowStateChange();
    void MenuItem10Click();
    void MenuItem28Click();
    void MenuItem54Click();
    void MenuItem52Click();
    void TrayIcon1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    // The time-sheet and totals tabs.
    void cbMonthGetItems();
    void cbMonthChange();
    // The month box's typing ended (Enter, focus gone): a month's name chooses it, any
    // other text goes back to the month shown.
    void cbMonthTypingDone();
    void seYearEnter();
    void seYearChange();
    void Button1Click();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void kg1SelectCell(int col, int row);
    void kg1MouseDown(Qt::MouseButton button, int col, int row);
    void kg1EditorDestroy(int col, int row);
    void kg1MouseMove(int col, int row);
    void kg2MouseMove(int col, int row);
    void KodVilKolEditingDone();
    void NazVilKolEditingDone();
    // Personnel and staff tabs (qzmain_personnel.cpp).
    void MenuItem13Click();
    void MenuItem15Click();
    void MenuItem16Click();
    void MenuItem17Click();
    void MenuItem19Click();
    void MenuItem20Click();
    void MenuItem21Click();
    void MenuItem23Click();
    void MenuItem24Click();
    void sbAdd1Click();
    void sbAdd2Click();
    void sbAdd3Click();
    void sbEdit1Click();
    void sbEdit2Click();
    void sbEdit3Click();
    void sbDel1Click();
    void sbDel2Click();
    void sbDel3Click();
    void sbClearEmplClick();
    void sgDepMouseDown(const QPoint& pos); // right button; pos in the grid's viewport
    void sgPosadaMouseDown(const QPoint& pos);
    void sgPerMouseDown(const QPoint& pos);
    void sgDepDrawCell();
    void sgPosadaDrawCell();
    void sgPerDrawCell();
    void sgPerSelectCell(int row, int col);
    void sgPerCheckboxToggled(int row);
    void sgPerClick();

    // Tab commands.
    void PageControl1MouseDown(int tabIndex);
    void MenuItem25Click();
    void MenuItem26Click();
    void IndexButtonClick();
    // Calendar tab.
    void kgcalMouseDown(Qt::MouseButton button, int col, int row);
    void kgHolMouseDown(Qt::MouseButton button, int col, int row);
    void kgCDMouseDown(Qt::MouseButton button, int col, int row);
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem4Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void MenuItem7Click();
    void MenuItem8Click();
    void sbAdd4Click();
    void sbDel4Click();
    void sbAdd5Click();
    void sbDel5Click();
    void sbDel6Click();
    void sbDel7Click();
    void Button2Click();

  signals:
    // The window has closed for good (settings written); the program ends with it.
    void MainFormClosed();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ResetProgramState();
    void RemoveEsvTab();
    void ReadMainSettings();
    void ApplyTabOrder(const QList<QPair<QWidget*, int>>& targets, int activeIndex);
    void ReadFirmSection();
    void ReadInstalledVersion();
    void SwitchOffEsv();
    // False when the file was not stored; `why` then gets the reason (a sentence naming it).
    bool WriteMainSettings(QString* why = nullptr);
    void MinimizeApplication();

    // The time-sheet tabs.
    void ConnectTimeSheetTabs();
    // The free column's code and caption from their fields (KodVilKolEditingDone), the
    // columns fitted again unless `fitColumns` is false.
    void TakeFreeColumnCode(bool fitColumns);
    bool ConfirmSheetLoss();
    void ApplyShownMonth();
    // The month and year the selectors show now become the ones a refused change returns to.
    void RememberShownMonth();
    QString FreeColLetter() const;
    void kg1DrawCell(int col, int row, TKGridCellStyle& style);
    void kg2DrawCell(int col, int row, TKGridCellStyle& style);
    QString kg1Hint(int col, int row) const;
    QString kg2Hint(int col, int row) const;
    void ConnectPersonnelTabs();
    void StaffPopup(bool departments, int tableRow, const QPoint& globalPos);
    // The current row of the departments' (or positions') list into its id and name fields
    // for a command to act on; false when the list has no current row.
    bool TakeCurrentStaffRow(bool departments);
    // Runs `act` (a change of a department or position) on the one the id and name fields
    // hold, then reads that list again; nothing when no id is held.
    void ActOnHeldStaffItem(bool departments, void (*act)(bool departments, const QString& id,
                                                          const QString& name, QWidget* parent));
    void PersonnelPopup(int tableRow, const QPoint& globalPos);

    // Steps of the start-up whose routines belong to other units.
    void StepUpdateLauncher();
    bool StepVerifyDatabase();
    void StepBuildGridHeaders();
    void StepBuildMonthCalendar(const QDate& firstDay);
    void StepLoadDepartments();
    void FitUnstoredColumns();
    void StepLoadPositions();
    void StepLoadPersonnel();
    void StepFreeColumnCaption();
    void StepShowMarquee(const QString& text);
    void StepCloseMarquee();
    void StepProbeOfficeSuites();
    void StepLoadFirmSettings(const QString& firm);
    void StepOpenPrintSettings();
    void StepOpenSettingsDialog();
    void StepOpenAboutBox();
    void StepOpenPublisherPage();

    void ConnectTabCommands();
    // Calendar tab (qzmain_calendar.cpp).
    void ConnectCalendarTab();
    void kgcalCellStyle(int col, int row, TKGridCellStyle& style);
    void kgcalDrawCell(QPainter* painter, const QRect& rect, int col, int row);
    QDate CalendarDayOfCell(int col, int row) const;
    QDate CalendarEditDay() const;
    bool SideListHasRows(const TKGrid* grid) const;
    bool TakeCurrentCalendarDay();
    // The employee of the grid's current row becomes the one the menu commands act on and
    // the command runs; with no row current nothing is done.
    void RunOnCurrentPersonnelRow(void (TFormqzmain::*command)());
    bool RunCalendarStatement(const QString& sql, const QVariantList& values);
    void TransferDay(bool fromDay);
    void RebuildCalendar();

    // The GUIDs of old records given in a thread of its own (from the first showing on,
    // and at each later tick), beside the reading of the personnel list.
    struct TGuidPassRun;
    void StartGuidPass();
    void FinishGuidPass();
    void ShowGuidPass();
    // The personnel list read in a thread of its own (from the first showing on, and at
    // each later tick).
    struct TPersonnelReading;
    void StartPersonnelLoad();
    // The start's database work from the window's creation on, on one thread beside the
    // making of the windows: for a file that exists, the check of its schema and then the
    // GUID pass; then the rows for what the first showing is expected to ask. The showing
    // takes the check's result (and tells its failure), then the pass's, and the rows when
    // they are what it asks for and still the file's.
    void StartEarlyPersonnelReading();
    bool TakeEarlyDatabaseCheck();
    bool TakeEarlyPersonnelReading();
    void DropEarlyPersonnelReading();
    // False, once, when the rows of a reading begun before the showing are no longer the
    // file's (or could not be read); true for any other reading.
    static bool EarlyReadingStillTrue(TPersonnelReading& reading);
    void FinishPersonnelReading();
    void ShowPersonnelReading();
    // The month and order the personnel list is read for now.
    QDate ShownPersonnelMonth() const;
    TPersonnelOrder ShownPersonnelOrder() const;

    QList<QLabel*> m_statusPanels;
    bool m_shown = false;
    // False once the start could not check or bring up to date the database: nothing more
    // is read from it in this run.
    bool m_databaseReady = true;
    // Why a settings file could not be read at creation, told once when the window shows.
    QStringList m_settingsErrors;
    QPointer<QThread> m_personnelThread;
    std::shared_ptr<TPersonnelReading> m_personnelReading;
    QPointer<QThread> m_earlyThread;
    std::shared_ptr<TPersonnelReading> m_earlyReading;
    QPointer<QThread> m_guidThread;
    std::shared_ptr<TGuidPassRun> m_guidPass;
    // The check and the pass begun at creation, until the first showing takes them.
    struct TEarlyCheck;
    std::shared_ptr<TEarlyCheck> m_earlyCheck;
    std::shared_ptr<TGuidPassRun> m_earlyGuidPass;
    QPointer<QThread> m_earlyGuidThread;
    // From the first showing to its tick: the pass and the reading begun at the showing
    // are shown from the tick on.
    bool m_heldForTick = false;
    // The first showing's tick is due once the window has been drawn.
    bool m_tickAtDrawing = false;
    // The GUIDs a pass gave while the list was still being read, for the list when shown.
    QHash<qlonglong, QString> m_givenWhileReading;
};

extern TFormqzmain* Formqzmain;
