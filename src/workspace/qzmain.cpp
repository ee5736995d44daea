#include "qzmain.h"
#include "qzmain_timesheet.h"
#include "unitsettingsingl.h"

#include "ui_qzmain.h"

#include "IniFile.h"
#include "OpenUrl.h"
#include "ProcessStart.h"
#include "SettingKeys.h"
#include "TKGrid.h"
#include "UnitAboutUs.h"
#include "UnitCalendar.h"
#include "UnitCalendarPersonnel.h"
#include "UnitColumnFit.h"
#include "UnitFirmSettings.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitLang.h"
#include "UnitMarquee.h"
#include "UnitMyDialog.h"
#include "UnitPublisher.h"
#include "UnitType.h"
#include "UnitUkrText.h"
#include "UnitWindowCentre.h"
#include "VerifyBase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <utility>

TFormqzmain* Formqzmain = nullptr;
bool OfficeProbeArmed = false;

namespace
{
// The window whose tick armed the probes; it shows their wait.
QPointer<TFormqzmain> OfficeProbeWindow;
} // namespace

QString FirmEDRPOU;
QString FirmName;
QString VersionText;
bool ExitRequested = false;
bool SortTabNomAsc = true;
bool SortTabNomDesc = false;
bool SortNameAsc = false;
bool SortNameDesc = false;
QString FreeColCode;
QString FreeColName;
bool ExcelFound = false;
bool LibreOfficeFound = false;
bool EsvUnavailable = false;
bool EsvCompareOff = false;
TZapis_List EsvRows;
QStringList EsvAccrualLines;
int ColorPanel = 0;
int LabelFontColor = 0;
bool LabelFontBold = false;
bool LabelFontItalic = false;
bool LabelFontUnderline = false;
QString PrevFirmText;
int PrevFirmIndex = -1;

namespace
{

const QString SectionMain = QString::fromLatin1(Setting::MainWindowSection);

// Runs `work` on a thread of its own (named for the debugger) that goes once it has run;
// `ended`, when given, runs on `context`'s thread after it. The thread's end reaches the
// window through its event loop, so whatever the caller keeps of the thread is in place
// by then.
template <typename TWork>
QThread* StartBeside(const char* name, TWork&& work, QObject* context = nullptr,
                     std::function<void()> ended = nullptr)
{
    QThread* thread = QThread::create(std::forward<TWork>(work));
    thread->setObjectName(QString::fromLatin1(name));
    if (ended)
        QObject::connect(thread, &QThread::finished, context, std::move(ended));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

std::function<bool()>& TrayProbe()
{
    static std::function<bool()> probe;
    return probe;
}

// The tray and window icon: a small sheet with a grid of days, drawn here.
QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal s = size / 16.0;
        p.setPen(QPen(QColor(40, 70, 120), s));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 12 * s));
        p.fillRect(QRectF(1.5 * s, 2.5 * s, 13 * s, 3.5 * s), QColor(200, 40, 40));
        p.setPen(QPen(QColor(40, 70, 120), 0.6 * s));
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF((1.5 + i * 13.0 / 4) * s, 6 * s), QPointF((1.5 + i * 13.0 / 4) * s, 14.5 * s));
        for (int i = 1; i < 3; ++i)
            p.drawLine(QPointF(1.5 * s, (6 + i * 8.5 / 3) * s), QPointF(14.5 * s, (6 + i * 8.5 / 3) * s));
        icon.addPixmap(pm);
    }
    return icon;
}

// The four personnel-order flags of the settings file; when none of the last three is
// set, the first is.
void ReadSortFlags(const TIniFile& ini, bool& tabNomAsc, bool& tabNomDesc, bool& nameAsc, bool& nameDesc)
{
    tabNomAsc = ReadSettingBool(ini, Setting::SortTabNomAsc);
    tabNomDesc = ReadSettingBool(ini, Setting::SortTabNomDesc);
    nameAsc = ReadSettingBool(ini, Setting::SortNameAsc);
    nameDesc = ReadSettingBool(ini, Setting::SortNameDesc);
    if (!tabNomDesc && !nameAsc && !nameDesc)
        tabNomAsc = true;
}

QMenu* MakePopup(QWidget* owner, const QString& name, const QList<QAction*>& items,
                 bool separatorAfterSecond = false)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        menu->addAction(items[i]);
        if (separatorAfterSecond && i == 1)
            menu->addSeparator();
    }
    return menu;
}

// A reading under way on its own thread, finished now: the thread is waited for and `show`
// takes what it read. Nothing is done when no reading is under way.
template <class Run, class Show> void FinishNow(const std::shared_ptr<Run>& run, QThread* thread, Show show)
{
    if (!run)
        return;
    if (thread)
        thread->wait();
    show();
}

} // namespace

bool NotificationAreaAvailable()
{
    if (TrayProbe())
        return TrayProbe()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetNotificationAreaProbe(std::function<bool()> probe)
{
    TrayProbe() = std::move(probe);
}

TFormqzmain::TFormqzmain(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TFormqzmain>())
{
    // Begun before anything is built, so that the file is checked and the rows are read
    // while the windows are made.
    StartEarlyPersonnelReading();
    ui->setupUi(this);
    MainForm = this;
    kg1 = ui->kg1;
    kg2 = ui->kg2;
    kgcal = ui->kgcal;
    kgHol = ui->kgHol;
    kgCD = ui->kgCD;
    sgPer = ui->sgPer;
    sgESV = ui->sgESV;
    sgDep = ui->sgDep;
    sgPosada = ui->sgPosada;

    const QIcon icon = ProgramIcon();
    setWindowIcon(icon);
    ui->SpeedButton4->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // The update button is hidden from the first showing on, and the family program's page
    // is offered only where the installation names it: their icons are read if they are
    // ever drawn.
    ui->SpeedButton5->setIcon(StandardIconAtFirstUse(this, QStyle::SP_BrowserReload));
    ui->SpeedButton7->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->SpeedButton2->setIcon(StandardIconAtFirstUse(this, QStyle::SP_DriveNetIcon));
    ui->SpeedButton2->setVisible(!PublisherFamilyPage().isEmpty());
    ui->SpeedButton6->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    ui->sbClearEmpl->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));

    SetupGridDesign(*kg1, *kg2, *kgcal, *kgHol, *kgCD);

    for (QTableWidget* grid : {sgPer, sgESV, sgDep, sgPosada}) {
        grid->verticalHeader()->hide();
        grid->setRowCount(0);
    }
    ui->KodVilKol->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this));

    // Status bar: panel 0 for the status texts, four narrow ones after it.
    const int widths[5] = {500, 50, 50, 50, 50};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        ui->StatusBar1->addWidget(panel);
        m_statusPanels << panel;
    }

    // Menus that pop up over the tabs and grids.
    PopupMenuCalend =
        MakePopup(this, QStringLiteral("PopupMenuCalend"),
                  {ui->MenuItem1, ui->MenuItem2, ui->MenuItem4, ui->MenuItem5, ui->MenuItem6}, true);
    PopupMenuHoliday = MakePopup(this, QStringLiteral("PopupMenuHoliday"), {ui->MenuItem7});
    PopupMenuCD = MakePopup(this, QStringLiteral("PopupMenuCD"), {ui->MenuItem8});
    PopupMenuDepart =
        MakePopup(this, QStringLiteral("PopupMenuDepart"), {ui->MenuItem13, ui->MenuItem15, ui->MenuItem16});
    PopupMenuPosada =
        MakePopup(this, QStringLiteral("PopupMenuPosada"), {ui->MenuItem17, ui->MenuItem19, ui->MenuItem20});
    PopupMenuEmpl =
        MakePopup(this, QStringLiteral("PopupMenuEmpl"), {ui->MenuItem21, ui->MenuItem23, ui->MenuItem24});
    PopupMenuTabs = MakePopup(this, QStringLiteral("PopupMenuTabs"), {ui->MenuItem25, ui->MenuItem26});

    // Tray icon with its menu.
    TrayMeny = MakePopup(this, QStringLiteral("TrayMeny"), {ui->MenuItem54, ui->MenuItem52});
    TrayIcon1 = new QSystemTrayIcon(icon, this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Kavuna"));
    TrayIcon1->setContextMenu(TrayMeny);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The first showing's tick runs as soon as the window has been drawn (paintEvent); the
    // interval is its bound where no drawing comes (and the wait of a firm change), long
    // enough for the window to be put on screen before the tick's work.
    Timer1->setInterval(10);

    connect(Timer1, &QTimer::timeout, this, &TFormqzmain::Timer1Timer);
    connect(ui->cb1, &TDropDownComboBox::GetItems, this, &TFormqzmain::cb1GetItems);
    connect(ui->cb1, &QComboBox::activated, this, [this](int) { cb1Change(); });
    connect(ui->cbShowFired, &QCheckBox::clicked, this, [this](bool) { cbShowFiredChange(); });
    connect(ui->MenuItem10, &QAction::triggered, this, &TFormqzmain::MenuItem10Click);
    connect(ui->MenuItem28, &QAction::triggered, this, &TFormqzmain::MenuItem28Click);
    connect(ui->MenuItem54, &QAction::triggered, this, &TFormqzmain::MenuItem54Click);
    connect(ui->MenuItem52, &QAction::triggered, this, &TFormqzmain::MenuItem52Click);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TFormqzmain::SpeedButton2Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TFormqzmain::SpeedButton4Click);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &TFormqzmain::SpeedButton5Click);
    connect(ui->SpeedButton6, &QToolButton::clicked, this, &TFormqzmain::SpeedButton6Click);
    connect(ui->SpeedButton7, &QToolButton::clicked, this, &TFormqzmain::SpeedButton7Click);
    ConnectPersonnelTabs();
    ConnectCalendarTab();
    ConnectTabCommands();

    ConnectTimeSheetTabs();
    FormCreate();
}

TFormqzmain::~TFormqzmain()
{
    // A reading under way works on data of its own; it is let end before the window goes.
    if (m_earlyThread)
        m_earlyThread->wait();
    if (m_earlyGuidThread)
        m_earlyGuidThread->wait();
    m_earlyReading.reset();
    m_earlyCheck.reset();
    m_earlyGuidPass.reset();
    if (m_guidThread)
        m_guidThread->wait();
    m_guidPass.reset();
    if (m_personnelThread)
        m_personnelThread->wait();
    m_personnelReading.reset();
    // Probes armed by this window's tick go with it.
    if (OfficeProbeWindow == this)
        OfficeProbeArmed = false;
    if (Formqzmain == this)
        Formqzmain = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

QString TFormqzmain::StatusPanelText(int panel) const
{
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

void TFormqzmain::SetStatusPanelText(int panel, const QString& text)
{
    if (panel >= 0 && panel < m_statusPanels.size())
        m_statusPanels[panel]->setText(text);
}

bool TFormqzmain::SheetShown() const
{
    return IsSheetShown(*kg1);
}

void TFormqzmain::ResetSheetGrids()
{
    ResetTimeSheetGrids(*kg1, *kg2);
    sgESV->setRowCount(0);
}

// ---- Creation ------------------------------------------------------------------------

void TFormqzmain::FormCreate()
{
    // No other window exists yet: only the settings files are read here, no database is
    // touched and no dialog is shown.
    SingleFirmMode = true;
    ExitRequested = false;
    TrayIcon1->setVisible(true);
    ui->cb1->clear();
    // A save the program was stopped in leaves its working copy beside the file.
    RemoveStaleWorkingCopies(ExeDir);
    m_settingsErrors.clear();

    // The ESV tab is taken out first, so that the stored tab order (kept for the tabs
    // that remain) and the active tab apply to the tabs the user actually had.
    RemoveEsvTab();

    ReadMainSettings();
    ReadFirmSection();
    ReadInstalledVersion();

    LangCode = QStringLiteral("uk");
    SetLanguage(LangCode);

    StepBuildGridHeaders();
    SetKg1NoSheet(*kg1);
    // The free column's caption as the first showing will write it, so that a width
    // stored for the column is measured against its caption.
    kg2->SetCells(Kg2ColFreeCode, 1, FreeColumnCaption(FreeColCode, FreeColName));
    FitUnstoredColumns();

    SwitchOffEsv();
    EsvUnavailable = true;
    EsvCompareOff = true;
}

void TFormqzmain::FitUnstoredColumns()
{
    // Widths come from the settings file only when a window place is stored there, and
    // only those the user set by hand (read after the captions are written, which tell
    // them from widths fitted to captions alone); every other column is sized by what it
    // shows, each time its list is filled. The hidden columns are outside the ranges read.
    const TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    const bool widthsRead = ini.Loaded() && WindowPlaceStored(ini, SectionMain);
    const auto range = [](int first, int last) {
        QList<int> columns;
        for (int c = first; c <= last; ++c)
            columns << c;
        return columns;
    };
    const auto fit = [&](QTableView* grid, TGridKind kind, const QList<int>& readable,
                         const QList<int>& autoCols) {
        const QList<int> restored =
            widthsRead ? RestoreHandSetWidths(ini, SectionMain, kind, grid, readable) : QList<int>();
        QList<int> columns;
        for (int c : autoCols)
            if (!restored.contains(c))
                columns << c;
        SetAutoColumns(grid, columns);
    };
    // The tick column of the personnel list keeps its fixed width.
    fit(sgPer, TGridKind::StringGrid, range(PerTick + 1, PerEnd), range(PerTick + 1, PerEnd));
    fit(sgESV, TGridKind::StringGrid, range(0, sgESV->columnCount() - 1), {});
    fit(kg1, TGridKind::KGrid, range(0, Kg1FirstHiddenCol - 1), range(0, Kg1FirstHiddenCol - 1));
    fit(kg2, TGridKind::KGrid, range(0, Kg2FirstHiddenCol - 1), range(0, Kg2FirstHiddenCol - 1));
    // The staff lists and the calendar's grids take no stored widths.
    SetAutoColumns(sgDep, {0});
    SetAutoColumns(sgPosada, {0});
    SetAutoColumns(kgcal, {});
    SetAutoColumns(kgHol, {0});
    SetAutoColumns(kgCD, {0, 1});
}

void TFormqzmain::ResetProgramState()
{
    SortTabNomAsc = true;
    SortTabNomDesc = false;
    SortNameAsc = false;
    SortNameDesc = false;
    AvtoNomno = false;
    WrapInTray = false;
    FreeColCode.clear();
    FreeColName.clear();
    ColorPanel = 0;
    LabelFontColor = 0;
    LabelFontSize = 0;
    LabelFontBold = false;
    LabelFontItalic = false;
    LabelFontUnderline = false;
}

void TFormqzmain::RemoveEsvTab()
{
    if (!ui->TabSheet5)
        return;
    // The grid outlives its tab: the ESV routines fill and read it without a window.
    sgESV->hide();
    sgESV->setParent(this);
    sgESV->hide();
    const int index = ui->PageControl1->indexOf(ui->TabSheet5);
    if (index >= 0)
        ui->PageControl1->removeTab(index);
    delete ui->TabSheet5;
    ui->TabSheet5 = nullptr;
}

void TFormqzmain::ReadMainSettings()
{
    ResetProgramState();
    // A file that cannot be read counts as no file: the defaults stand and the window is
    // still built whole.
    const TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    if (!ini.Loaded())
        m_settingsErrors << ini.ErrorText();
    if (!ini.Loaded() || !ReadWindowPlace(ini, SectionMain, this)) {
        // First start (nothing more of this file is read): the window opens in the middle of
        // the screen, not in its corner, where no window manager places it.
        CentreOverOwner(this);
        return;
    }

    // Tab order (the ESV tab, never written back, is gone already).
    const QList<QPair<QWidget*, int>> targets = {
        {ui->TabSheet1, ReadSettingInt(ini, Setting::TabPlace1)},
        {ui->TabSheet2, ReadSettingInt(ini, Setting::TabPlace2)},
        {ui->TabSheet3, ReadSettingInt(ini, Setting::TabPlace3)},
        {ui->TabSheet4, ReadSettingInt(ini, Setting::TabPlace4)},
        {ui->TabSheet6, ReadSettingInt(ini, Setting::TabPlace6)},
    };
    ApplyTabOrder(targets, ReadSettingInt(ini, Setting::ActiveTab));

    ReadSortFlags(ini, SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc);

    // The column widths the user set are read once the captions are written
    // (FitUnstoredColumns).

    FreeColCode = ReadSetting(ini, Setting::FreeColumnCode);
    FreeColName = ReadSetting(ini, Setting::FreeColumnName);

    AvtoNomno = ReadSettingBool(ini, Setting::AvtoNomno);
    WrapInTray = ReadSettingBool(ini, Setting::WrapInTray);

    ColorPanel = ReadSettingInt(ini, Setting::ColorPanel);
    LabelFontColor = ReadSettingInt(ini, Setting::LabelFontColor);
    LabelFontSize = ReadSettingInt(ini, Setting::LabelFontSize);
    LabelFontBold = ReadSettingBool(ini, Setting::LabelFontBold);
    LabelFontItalic = ReadSettingBool(ini, Setting::LabelFontItalic);
    LabelFontUnderline = ReadSettingBool(ini, Setting::LabelFontUnderline);
}

void TFormqzmain::ApplyTabOrder(const QList<QPair<QWidget*, int>>& targets, int activeIndex)
{
    // Moving a tab shifts the others; placing the tabs in rising order of their stored
    // index puts every one where it was, since a later move never passes an earlier place.
    QList<QPair<QWidget*, int>> order = targets;
    std::stable_sort(
        order.begin(), order.end(),
        [](const QPair<QWidget*, int>& a, const QPair<QWidget*, int>& b) { return a.second < b.second; });
    QTabBar* bar = ui->PageControl1->tabBar();
    const int count = ui->PageControl1->count();
    for (const auto& t : order) {
        const int from = ui->PageControl1->indexOf(t.first);
        const int to = std::clamp(t.second, 0, count - 1);
        if (from >= 0 && from != to)
            bar->moveTab(from, to);
    }
    if (activeIndex >= 0 && activeIndex < count)
        ui->PageControl1->setCurrentIndex(activeIndex);
}

void TFormqzmain::ReadFirmSection()
{
    const TIniFile ini(SettingsFilePath(TSettingsFile::FirmSettings));
    if (!ini.Loaded())
        m_settingsErrors << ini.ErrorText();
    const QString section = SingleFirmSection();
    FirmName = ReadSetting(ini, Setting::FirmName, section);
    FirmEDRPOU = ReadSetting(ini, Setting::FirmEdrpou, section);
    const QSignalBlocker block(ui->cb1);
    ui->cb1->clear();
    ui->cb1->addItem(StoredToDisplay(FirmName));
    ui->cb1->setCurrentIndex(0);
}

void TFormqzmain::ReadInstalledVersion()
{
    VersionText =
        ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::Installing)), Setting::InstalledVersion);
    // An installation that records no version still shows the version of the build, so the
    // title never ends in a bare "v".
    const QString shown = VersionText.trimmed().isEmpty() ? ProgramVersion() : VersionText;
    setWindowTitle(QStringLiteral("Табель обліку робочого часу  v") + shown);
}

void TFormqzmain::SwitchOffEsv()
{
    ui->CompESV->hide();
    RemoveEsvTab();
    ui->cb1->setEnabled(false);
}

// ---- First showing and the start-up tick -----------------------------------------------

void TFormqzmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A restore from the notification area shows the window again; the start-up work
    // must not run twice (it would throw away a shown time-sheet).
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFormqzmain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!std::exchange(m_tickAtDrawing, false))
        return;
    // The window's parts are drawn in this same pass; the tick follows it at the loop's
    // next turn instead of waiting out its interval.
    QTimer::singleShot(0, this, [this] {
        if (Timer1->isActive())
            Timer1Timer();
    });
}

void TFormqzmain::FormShow()
{
    m_shown = true;
    ui->SpeedButton5->hide();
    if (!AvtoNomno)
        StepUpdateLauncher();
    // A database that could not be checked or brought up to date has been named with its
    // cause; the start reads nothing more of it (its tables may lack the columns every
    // reading asks for), and the next start tries again.
    m_databaseReady = m_earlyCheck ? TakeEarlyDatabaseCheck() : StepVerifyDatabase();

    const QDate previous = Today().addMonths(-1);
    {
        const QSignalBlocker blockMonth(ui->cbMonth);
        const QSignalBlocker blockYear(ui->seYear);
        ui->cbMonth->clear();
        for (int m = 1; m <= 12; ++m)
            ui->cbMonth->addItem(MonthNames[m]);
        ui->cbMonth->setCurrentIndex(previous.month() - 1);
        ui->seYear->setValue(previous.year());
    }
    RememberShownMonth();

    StepBuildMonthCalendar(QDate(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1));
    StepLoadDepartments();
    StepLoadPositions();

    ResetSheetGrids();
    sgPer->setRowCount(0);

    FirmEDRPOU.clear();
    FirmName.clear();
    FitControlToText(ui->Button1);

    {
        const QSignalBlocker blockCode(ui->KodVilKol);
        const QSignalBlocker blockName(ui->NazVilKol);
        ui->KodVilKol->setText(FreeColCode);
        ui->NazVilKol->setText(FreeColName);
    }
    StepFreeColumnCaption();

    // A settings file that could not be read is named once, with the reason; the program
    // works on with the defaults and leaves the file as it is.
    for (const QString& error : std::as_const(m_settingsErrors))
        MyMessageDlg(QStringLiteral("Попередження"), error, mtWarning, mbOK, this);
    m_settingsErrors.clear();

    Timer1->start();
    m_tickAtDrawing = true;
    // The list's rows (and the GUIDs of old records) are read beside the first drawing of
    // the window; what they bring is shown from the tick on, as if the tick had read them.
    if (m_databaseReady) {
        m_heldForTick = true;
        // Whether the rows read before the showing are still the file's is told before the
        // GUID pass can write to it.
        const bool early = TakeEarlyPersonnelReading();
        if (m_earlyGuidPass) {
            // Begun after the check at creation: what it gives is shown as if begun here.
            FinishGuidPass();
            m_guidPass = std::exchange(m_earlyGuidPass, nullptr);
            m_guidThread = m_earlyGuidThread;
        } else {
            StartGuidPass();
        }
        if (!early)
            StartPersonnelLoad();
    }
    m_earlyGuidPass.reset();
    DropEarlyPersonnelReading();
}

struct TFormqzmain::TGuidPassRun {
    TGuidPass Pass;
    bool Arrived = false; // the pass has ended (set on the window's thread)
};

// The check and the pass begun at creation: what their thread tells, as it happens.
struct TFormqzmain::TEarlyCheck {
    std::promise<TDatabaseCheck> Promise;
    std::shared_future<TDatabaseCheck> Result = Promise.get_future().share();
    // The rows may be read: the pass holds the file's write lock (Locked), or has ended.
    std::promise<bool> ReadMayBegin;
    std::shared_future<bool> Locked = ReadMayBegin.get_future().share();
    std::promise<void> PassEnded;
    std::shared_future<void> PassEnd = PassEnded.get_future().share();
};

bool TFormqzmain::TakeEarlyDatabaseCheck()
{
    const std::shared_ptr<TEarlyCheck> check = std::exchange(m_earlyCheck, nullptr);
    // The window is drawn while the check ends, as it is during a check of its own; no
    // click reaches a handler.
    while (check->Result.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const TDatabaseCheck& result = check->Result.get();
    ReportDatabaseCheck(result);
    return result.Ok;
}

// What the reading thread hands over: the rows' items, or why it could not read them.
struct TFormqzmain::TPersonnelReading {
    int Loads = 0; // the list's loads when the reading began
    QDate Month;
    TPersonnelOrder Order = TPersonnelOrder::TabNomAsc;
    bool ShowFired = false;
    bool Arrived = false; // the thread has ended (set on the window's thread)
    bool Ok = false;
    QString Error;
    TPersonnelItems Items;
    // No row read lacks its GUID: the list has none to take from a GUID pass.
    bool EveryRowHasGuid = false;
    // The font the list shows its texts in, and their widths measured beside the window.
    QFont Font;
    TMeasuredTexts Widths;
    // A reading begun before the first showing: the firm it read for, and the connection
    // that tells whether the file changed since (dropped once it has told so).
    QString Firm;
    std::unique_ptr<TFileChangeWatch> Watch;

    // The list's items made of the rows read, with their texts' widths (on the reading's
    // thread). The widths are measured from the rows beside the making of the items, which
    // costs the more.
    void MakeItems(const TPersonnelRows& rows)
    {
        std::thread measure([this, &rows] { Widths = MeasurePersonnelTexts(Font, rows, Month, ShowFired); });
        Items = MakePersonnelItems(rows, Month, ShowFired);
        EveryRowHasGuid = std::all_of(rows.cbegin(), rows.cend(),
                                      [](const TPersonnelRow& r) { return !r.Cells[PerGuid].isEmpty(); });
        measure.join();
    }
};

void TFormqzmain::Timer1Timer()
{
    Timer1->stop();
    const bool begun = m_heldForTick;
    m_heldForTick = false;
    // A reading begun at the first showing for another month, order or choice of the
    // dismissed than the window has now is not shown; the tick reads the list again.
    bool readAgain = false;
    if (begun && m_personnelReading) {
        const TPersonnelReading& r = *m_personnelReading;
        if (r.Month != ShownPersonnelMonth() || r.Order != ShownPersonnelOrder() ||
            r.ShowFired != ui->cbShowFired->isChecked()) {
            if (m_personnelThread)
                m_personnelThread->wait();
            m_personnelReading.reset();
            readAgain = true;
        }
    }
    if (!begun)
        FinishPersonnelLoad();
    OfficeProbeArmed = true;
    OfficeProbeWindow = this;
    // Records of an earlier version get their GUIDs beside the list's reading; the list
    // then shows them (TakeGivenGuids), so its commands and the fill tell them apart.
    if (!m_databaseReady)
        return;
    if (begun) {
        // What has arrived already is shown now, the rest when it arrives.
        if (m_guidPass && m_guidPass->Arrived)
            ShowGuidPass();
        if (readAgain)
            StartPersonnelLoad();
        else if (m_personnelReading && m_personnelReading->Arrived)
            ShowPersonnelReading();
        return;
    }
    StartGuidPass();
    StartPersonnelLoad();
}

void ReadMissingFirmIdentity()
{
    if (FirmEDRPOU.isEmpty())
        FirmEDRPOU = FirmSettingsEdrpou(Formqzmain ? Formqzmain->ShownFirm() : QString());
    if (SingleFirmMode && FirmName.isEmpty())
        FirmName = ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::FirmSettings)), Setting::FirmName,
                               SingleFirmSection());
}

int TFormqzmain::ShownYear() const
{
    return ui->seYear->value();
}

int TFormqzmain::ShownMonth() const
{
    return ui->cbMonth->currentIndex() + 1;
}

int TFormqzmain::ShownDayTo() const
{
    return ui->SpinEdit2->value();
}

QString TFormqzmain::ShownFirm() const
{
    return ui->cb1->currentText();
}

int TFormqzmain::PersonnelRow() const
{
    return ui->EditArowPers->value();
}

void TFormqzmain::SetPersonnelRow(int row)
{
    ui->EditArowPers->setValue(row);
}

QDate TFormqzmain::ShownPersonnelMonth() const
{
    return QDate(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1);
}

TPersonnelOrder TFormqzmain::ShownPersonnelOrder() const
{
    return PersonnelOrderFromFlags(SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc);
}

void TFormqzmain::StartGuidPass()
{
    FinishGuidPass();
    auto run = std::make_shared<TGuidPassRun>();
    const QString path = LocalDatabasePath();
    // Thousands of old records, or a file held by another program, must not stop the
    // window: the pass works on a connection of its own beside it.
    m_guidPass = run;
    m_guidThread = StartBeside(
        "GuidPass", [run, path] { run->Pass = GiveMissingGuids(path); }, this,
        [this, run] {
            run->Arrived = true;
            if (m_guidPass == run && !m_heldForTick)
                ShowGuidPass();
        });
}

void TFormqzmain::FinishGuidPass()
{
    FinishNow(m_guidPass, m_guidThread, [this] { ShowGuidPass(); });
}

void TFormqzmain::ShowGuidPass()
{
    const std::shared_ptr<TGuidPassRun> run = std::move(m_guidPass);
    m_guidPass.reset();
    if (!run)
        return;
    if (!run->Pass.Done)
        std::fprintf(stderr, "tabel: employees were left without a GUID: %s\n",
                     qUtf8Printable(run->Pass.TechnicalError));
    // A list still being read takes them when it is shown.
    if (m_personnelReading)
        m_givenWhileReading = run->Pass.GivenByRow;
    else if (run->Pass.Given > 0)
        TakeGivenGuids(run->Pass.GivenByRow);
    ReportMissingGuids(run->Pass, this);
}

void TFormqzmain::StartPersonnelLoad()
{
    if (!m_databaseReady)
        return;
    // An earlier reading is shown first; a GUID pass under way goes on beside this one.
    FinishPersonnelReading();
    const QDate month = ShownPersonnelMonth();
    const TPersonnelOrder order = ShownPersonnelOrder();
    const bool showFired = ui->cbShowFired->isChecked();
    {
        const QSignalBlocker block(sgPer);
        sgPer->setRowCount(0);
    }
    // The statement is prepared as every one is (its text in the work file, a bad one
    // reported at once); its rows are read beside the window, which stays answering while
    // thousands of employees are read and made into the list's rows.
    OpenLocalSql(SQLQuery1, PersonnelSql(order), {FirmConnect.OKPO});
    auto reading = std::make_shared<TPersonnelReading>();
    reading->Loads = PersonnelListLoads(sgPer);
    reading->Month = month;
    reading->Order = order;
    reading->ShowFired = showFired;
    reading->Font = sgPer->font();
    const QString path = LocalDatabasePath();
    const QString firm = FirmConnect.OKPO;
    m_personnelReading = reading;
    m_personnelThread = StartBeside(
        "PersonnelReading",
        [reading, path, firm, order] {
            TPersonnelRows rows;
            reading->Ok = ReadPersonnelRowsApart(path, firm, order, rows, reading->Error);
            if (reading->Ok)
                reading->MakeItems(rows);
        },
        this,
        [this, reading] {
            reading->Arrived = true;
            if (m_personnelReading == reading && !m_heldForTick)
                ShowPersonnelReading();
        });
}

void TFormqzmain::StartEarlyPersonnelReading()
{
    // What the first showing will read the list for: the month before today's, the order
    // of the settings file, the dismissed not shown (the box is unticked in the form) and
    // the firm of the run. The showing takes the rows only when it asks for the same and
    // the file holds what it held when they were read; else it reads them as always.
    auto reading = std::make_shared<TPersonnelReading>();
    const QDate previous = Today().addMonths(-1);
    reading->Month = QDate(previous.year(), previous.month(), 1);
    bool tabNomAsc = true, tabNomDesc = false, nameAsc = false, nameDesc = false;
    const TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    if (ini.Loaded() && WindowPlaceStored(ini, SectionMain))
        ReadSortFlags(ini, tabNomAsc, tabNomDesc, nameAsc, nameDesc);
    reading->Order = PersonnelOrderFromFlags(tabNomAsc, tabNomDesc, nameAsc, nameDesc);
    reading->ShowFired = false;
    reading->Firm = FirmConnect.OKPO;
    // The list is not made yet: its font is that of every list (the fit measures again
    // should it differ).
    reading->Font = QApplication::font("QTableWidget");
    reading->Watch = std::make_unique<TFileChangeWatch>();
    const QString path = LocalDatabasePath();
    // A file that exists is checked and its old records are given their GUIDs, in one
    // transaction on one thread; the rows are read on another as soon as that transaction
    // holds the write lock and had no table or column to add, else once it has ended. A
    // missing file is made by the showing's own check (the window's creation makes no file).
    std::shared_ptr<TEarlyCheck> check;
    std::shared_ptr<TGuidPassRun> pass;
    if (QFileInfo(path).isFile()) {
        check = std::make_shared<TEarlyCheck>();
        pass = std::make_shared<TGuidPassRun>();
    }
    m_earlyCheck = check;
    m_earlyGuidPass = pass;
    if (check) {
        m_earlyGuidThread = StartBeside("EarlyDatabaseCheck", [this, check, pass] {
            // The check and the pass are one transaction, written to the file once.
            bool told = false;
            TDatabaseCheck result = CheckDatabaseGivingGuids(pass->Pass, [&] {
                told = true;
                check->ReadMayBegin.set_value(true);
            });
            const bool ok = result.Ok;
            check->Promise.set_value(std::move(result));
            if (!told)
                check->ReadMayBegin.set_value(false);
            check->PassEnded.set_value();
            if (!ok)
                return;
            // The window waits for this thread before it goes, so it is there to be told.
            QMetaObject::invokeMethod(
                this,
                [this, pass] {
                    pass->Arrived = true;
                    if (m_guidPass == pass && !m_heldForTick)
                        ShowGuidPass();
                },
                Qt::QueuedConnection);
        });
    }
    // A file that lacks an index is being changed by a check: it is not read before it.
    const QStringList indexes = LookupIndexNames();
    m_earlyReading = reading;
    m_earlyThread = StartBeside(
        "EarlyPersonnelReading",
        [reading, path, indexes, check] {
            // The rows are read while the check and the pass hold the file's write lock: no
            // other connection can change the file until they end, the check adds no table or
            // column then, and the list takes the GUIDs the pass gives (TakeGivenGuids), so the
            // rows read are the file's once the work has ended. The reading waits for the
            // work's commit should it meet it.
            const auto checkFailed = [&] {
                // The showing tells why; nothing more is read of the file in this run.
                reading->Ok = false;
                reading->Error = QStringLiteral("the database could not be checked");
            };
            bool beside = false;
            if (check) {
                beside = check->Locked.get();
                if (!beside && !check->Result.get().Ok)
                    return checkFailed();
            }
            TPersonnelRows rows;
            // Beside the work the file may still lack its indexes: they are being made.
            reading->Ok = ReadPersonnelRowsWatched(path, reading->Firm, reading->Order, rows, reading->Error,
                                                   *reading->Watch, beside ? QStringList() : indexes,
                                                   beside ? LocalBusyTimeoutMs : 0);
            if (reading->Ok)
                reading->MakeItems(rows);
            if (beside) {
                check->PassEnd.wait();
                if (!check->Result.get().Ok)
                    return checkFailed();
                if (reading->Ok)
                    reading->Watch->TakeFileAsRead();
            }
        },
        this,
        [this, reading] {
            reading->Arrived = true;
            if (m_personnelReading != reading)
                return; // not taken (yet), or shown already
            if (!EarlyReadingStillTrue(*reading)) {
                // The file changed after the rows were read: they are read again.
                m_personnelReading.reset();
                StartPersonnelLoad();
                return;
            }
            if (!m_heldForTick)
                ShowPersonnelReading();
        });
}

bool TFormqzmain::EarlyReadingStillTrue(TPersonnelReading& reading)
{
    if (!reading.Watch)
        return true; // told already
    const bool unchanged = reading.Ok && reading.Watch->Unchanged();
    reading.Watch.reset();
    return unchanged;
}

bool TFormqzmain::TakeEarlyPersonnelReading()
{
    const std::shared_ptr<TPersonnelReading> reading = std::exchange(m_earlyReading, nullptr);
    if (!reading || reading->Month != ShownPersonnelMonth() || reading->Order != ShownPersonnelOrder() ||
        reading->ShowFired != ui->cbShowFired->isChecked() || reading->Firm != FirmConnect.OKPO)
        return false;
    // Arrived already: told now; else when it arrives.
    if (reading->Arrived && !EarlyReadingStillTrue(*reading))
        return false;
    FinishPersonnelReading();
    {
        const QSignalBlocker block(sgPer);
        sgPer->setRowCount(0);
    }
    // The statement is prepared as for every reading (its text in the work file).
    OpenLocalSql(SQLQuery1, PersonnelSql(reading->Order), {FirmConnect.OKPO});
    reading->Loads = PersonnelListLoads(sgPer);
    m_personnelThread = m_earlyThread;
    m_personnelReading = reading;
    return true;
}

void TFormqzmain::DropEarlyPersonnelReading()
{
    // A reading not taken ends on its own; the window waits for it only when it goes.
    m_earlyReading.reset();
}

void TFormqzmain::FinishPersonnelLoad()
{
    FinishGuidPass();
    FinishPersonnelReading();
}

void TFormqzmain::FinishPersonnelReading()
{
    FinishNow(m_personnelReading, m_personnelThread, [this] { ShowPersonnelReading(); });
}

void TFormqzmain::ShowPersonnelReading()
{
    const std::shared_ptr<TPersonnelReading> reading = std::move(m_personnelReading);
    m_personnelReading.reset();
    const QHash<qlonglong, QString> given = std::exchange(m_givenWhileReading, {});
    // A list loaded since (another month, order or an edit) is newer than this reading.
    if (!reading || PersonnelListLoads(sgPer) != reading->Loads)
        return;
    // Rows read before the showing from a file changed since are read again here.
    if (!EarlyReadingStillTrue(*reading)) {
        StepLoadPersonnel();
        if (!m_guidPass)
            TakeGivenGuids(given);
        return;
    }
    if (!reading->Ok) {
        // Read here instead, where a fault of the database is reported as always.
        std::fprintf(stderr, "tabel: the personnel list is read again: %s\n", qUtf8Printable(reading->Error));
        StepLoadPersonnel();
        if (!m_guidPass)
            TakeGivenGuids(given);
        return;
    }
    sgPer->setUpdatesEnabled(false);
    ShowPersonnelItems(sgPer, std::move(reading->Items));
    // The GUIDs given to old records while the list was read (a list of none such has
    // none to look for).
    if (!m_guidPass && !reading->EveryRowHasGuid)
        TakeGivenGuids(given);
    // The list holds the items the reading made, as made.
    reading->Widths.NewItems = true;
    {
        // The view is not told of each width the fit gives (it would draw the whole list
        // again at its next turn for them): the layout below takes them all in.
        const QSignalBlocker quietHeader(sgPer->horizontalHeader());
        FitAutoColumns(sgPer, reading->Widths);
    }
    // The view lays its rows out now rather than at its next turn: the scroll bar the rows
    // need is there before the list is first drawn, and it is drawn once.
    sgPer->doItemsLayout();
    sgPer->setUpdatesEnabled(true);
}

void OfficeProbeAtFirstNeed()
{
    if (!OfficeProbeArmed)
        return;
    OfficeProbeArmed = false;
    TFormqzmain* window = OfficeProbeWindow ? OfficeProbeWindow.data() : Formqzmain;
    if (!window) {
        ExcelFound = false;
        LibreOfficeFound = false;
        if (OfficeProbeRoutine)
            OfficeProbeRoutine();
        return;
    }
    window->ProbeOfficeSuites();
}

void TFormqzmain::ProbeOfficeSuites()
{
    const QString searching = QStringLiteral("Пошук встановлених офісних програм.");
    SetStatusPanelText(0, searching);
    ShowPaintedMarquee(searching);
    StepProbeOfficeSuites();
    SetStatusPanelText(0, QString());
    StepCloseMarquee();
}

void TFormqzmain::ShowPaintedMarquee(const QString& text)
{
    StepShowMarquee(text);
    if (statusBar())
        statusBar()->repaint();
}

// ---- Firm selector -------------------------------------------------------------------

void TFormqzmain::cb1GetItems()
{
    PrevFirmText = ui->cb1->currentText();
    PrevFirmIndex = ui->cb1->currentIndex();
}

void TFormqzmain::cb1Change()
{
    if (ui->cb1->currentText() == PrevFirmText && ui->cb1->currentIndex() == PrevFirmIndex)
        return;
    if (SheetShown()) {
        if (MyMessageDlg(QStringLiteral("Попередження"),
                         QStringLiteral("Дані табеля буде втрачено. Продовжити?"), mtConfirmation,
                         mbYes | mbNo, this) != mrYes) {
            const QSignalBlocker block(ui->cb1);
            ui->cb1->setCurrentIndex(PrevFirmIndex);
            if (ui->cb1->isEditable())
                ui->cb1->setEditText(PrevFirmText);
            return;
        }
        ResetSheetGrids();
    }
    StepLoadFirmSettings(ui->cb1->currentText());
    update();
    Timer1->start();
}

void TFormqzmain::cbShowFiredChange()
{
    if (isVisible())
        StepLoadPersonnel();
}

// ---- Closing and the notification area -----------------------------------------------

void TFormqzmain::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    TrayIcon1->hide();
    emit MainFormClosed();
}

void TFormqzmain::FormCloseQuery(bool& CanClose)
{
    if (ExitRequested || !WrapInTray) {
        ExitRequested = false;
        CanClose =
            MyMessageDlg(LangExitCaption, LangExitQuestion, mtConfirmation, mbYes | mbNo, this) == mrYes;
        return;
    }
    CanClose = false;
    MinimizeApplication();
}

void TFormqzmain::MinimizeApplication()
{
    showMinimized();
    // Minimising from code shows the window again after the state change has been
    // reported, so the move into the notification area is repeated here.
    FormWindowStateChange();
}

void TFormqzmain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FormWindowStateChange();
}

void TFormqzmain::FormWindowStateChange()
{
    // Without a notification area a hidden window could never be brought back, so there
    // the window only minimises.
    if (isMinimized() && WrapInTray && NotificationAreaAvailable())
        hide();
}

void TFormqzmain::FormClose()
{
    QString why;
    if (!WriteMainSettings(&why))
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Налаштування вікна не збережено.\n") +
                         (why.isEmpty()
                              ? QStringLiteral("Не вдалося записати файл налаштувань \"%1\".")
                                    .arg(QDir::toNativeSeparators(SettingsFilePath(TSettingsFile::Settings)))
                              : why),
                     mtError, mbOK, this);
}

void TFormqzmain::StoreSettingsAtEnd()
{
    QString why;
    if (!WriteMainSettings(&why))
        std::fprintf(stderr, "tabel: the window's settings were not stored: %s\n",
                     qUtf8Printable(why.isEmpty() ? SettingsFilePath(TSettingsFile::Settings) : why));
}

bool TFormqzmain::WriteMainSettings(QString* why)
{
    TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    ini.BeginUpdate();
    if (isMinimized() || isMaximized()) {
        WriteSettingBool(ini, Setting::FullScreen, true, SectionMain);
    } else {
        WriteWindowPlace(ini, SectionMain, this);
        WriteSettingBool(ini, Setting::FullScreen, false, SectionMain);
    }
    const QTabWidget* pages = ui->PageControl1;
    WriteSettingInt(ini, Setting::TabPlace1, pages->indexOf(ui->TabSheet1));
    WriteSettingInt(ini, Setting::TabPlace2, pages->indexOf(ui->TabSheet2));
    WriteSettingInt(ini, Setting::TabPlace3, pages->indexOf(ui->TabSheet3));
    WriteSettingInt(ini, Setting::TabPlace4, pages->indexOf(ui->TabSheet4));
    WriteSettingInt(ini, Setting::TabPlace6, pages->indexOf(ui->TabSheet6));
    WriteSettingInt(ini, Setting::ActiveTab, pages->currentIndex());
    WriteSettingBool(ini, Setting::SortTabNomAsc, SortTabNomAsc);
    WriteSettingBool(ini, Setting::SortTabNomDesc, SortTabNomDesc);
    WriteSettingBool(ini, Setting::SortNameAsc, SortNameAsc);
    WriteSettingBool(ini, Setting::SortNameDesc, SortNameDesc);
    // Only the widths the user set: a width fitted to what a list showed at this close
    // must not hold the list to it at the next start.
    for (QTableWidget* grid : {sgPer, sgESV, sgDep, sgPosada})
        StoreHandSetWidths(ini, SectionMain, TGridKind::StringGrid, grid);
    for (TKGrid* grid : {kg1, kg2, kgcal, kgHol, kgCD})
        StoreHandSetWidths(ini, SectionMain, TGridKind::KGrid, grid);
    WriteSetting(ini, Setting::MainFirm, ui->cb1->currentText());
    WriteSettingBool(ini, Setting::CompareEsv, ui->CompESV->isChecked());
    WriteSettingBool(ini, Setting::ShowFired, ui->cbShowFired->isChecked());
    WriteSetting(ini, Setting::FreeColumnCode, ui->KodVilKol->text());
    WriteSetting(ini, Setting::FreeColumnName, ui->NazVilKol->text());
    const bool stored = ini.EndUpdate();
    if (!stored && why)
        *why = ini.ErrorText();
    return stored;
}

void TFormqzmain::MenuItem10Click()
{
    ExitRequested = true;
    close();
}

void TFormqzmain::MenuItem54Click()
{
    ExitRequested = true;
    close();
}

void TFormqzmain::MenuItem52Click()
{
    showNormal();
    raise();
    activateWindow();
}

void TFormqzmain::TrayIcon1Click()
{
    MenuItem52Click();
}

// ---- Commands that open other windows --------------------------------------------------

void TFormqzmain::MenuItem28Click()
{
    StepOpenAboutBox();
}

void TFormqzmain::SpeedButton2Click()
{
    StepOpenPublisherPage();
}

std::function<void(const QDate& period)> EsvLoadRoutine;

void TFormqzmain::SpeedButton3Click()
{
    // The ESV import from M.E.Doc belongs to the multi-firm set-up; no control of this
    // program reaches it.
    if (EsvLoadRoutine)
        EsvLoadRoutine(QDate(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1));
}

void TFormqzmain::SpeedButton4Click()
{
    if (!SheetShown()) {
        MyMessageDlg(QStringLiteral("Попередження"), QStringLiteral("Табель відсутний"), mtInformation, mbOK,
                     this);
        return;
    }
    StepOpenPrintSettings();
}

void TFormqzmain::SpeedButton5Click()
{
    // The family launcher of the program folder, never one found on a search path; the
    // program ends whether or not it came up, as it would after handing over to it.
    const QString launcher = ExeDir + QStringLiteral("LauncherXW.exe");
    if (!StartProgram(launcher, {}))
        qWarning("the launcher %s could not be started", qPrintable(launcher));
    // The message loop ends without asking the windows to close (no close question).
    QCoreApplication::exit(0);
}

void TFormqzmain::SpeedButton6Click()
{
    StepOpenSettingsDialog();
}

void TFormqzmain::SpeedButton7Click()
{
    FinishPersonnelLoad();
    if (DocumentsRoutine)
        DocumentsRoutine();
}

// ---- Start-up steps of other units -----------------------------------------------------

void TFormqzmain::StepUpdateLauncher()
{
    if (UpdateLauncherRoutine)
        UpdateLauncherRoutine();
}

bool TFormqzmain::StepVerifyDatabase()
{
    return VerifyDatabase();
}

void TFormqzmain::StepBuildGridHeaders()
{
    // After the stored widths: the hidden columns get width 0 whatever was stored.
    WriteGridHeaders(*kg1, *kg2, *kgcal, *kgHol, *kgCD);
    sgESV->setHorizontalHeaderLabels(EsvHeaderTexts());
    sgDep->setHorizontalHeaderLabels({NameHeaderText()});
    sgPosada->setHorizontalHeaderLabels({NameHeaderText()});
    sgPer->setColumnHidden(8, true);
    sgDep->setColumnHidden(1, true);
    sgPosada->setColumnHidden(1, true);
}

void TFormqzmain::StepBuildMonthCalendar(const QDate& firstDay)
{
    TCalendarTargets targets;
    targets.kgcal = kgcal;
    targets.kgHol = kgHol;
    targets.kgCD = kgCD;
    targets.kg1 = kg1;
    targets.SpinEdit1 = ui->SpinEdit1;
    targets.SpinEdit2 = ui->SpinEdit2;
    targets.EditStarDay = ui->EditStarDay;
    targets.Panel3 = ui->Panel3;
    targets.ReadDatabase = m_databaseReady;
    BuildMonthCalendar(firstDay, targets);
    FitAutoColumns(kgHol);
    FitAutoColumns(kgCD);
}

void TFormqzmain::StepLoadDepartments()
{
    if (!m_databaseReady)
        return;
    LoadDepartments(sgDep, ui->ComboBoxDep, SQLQuery1);
    FitAutoColumns(sgDep);
}

void TFormqzmain::StepLoadPositions()
{
    if (!m_databaseReady)
        return;
    LoadPositions(sgPosada, SQLQuery1);
    FitAutoColumns(sgPosada);
}

void TFormqzmain::StepLoadPersonnel()
{
    if (!m_databaseReady)
        return;
    const QDate month(ui->seYear->value(), ui->cbMonth->currentIndex() + 1, 1);
    // The list is drawn once when whole, not after every one of thousands of rows.
    sgPer->setUpdatesEnabled(false);
    struct TUpdatesBack {
        QWidget* w;
        ~TUpdatesBack() { w->setUpdatesEnabled(true); }
    } back{sgPer};
    LoadPersonnel(sgPer, SQLQuery1, month,
                  PersonnelOrderFromFlags(SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc),
                  ui->cbShowFired->isChecked());
    FitAutoColumns(sgPer);
}

void TFormqzmain::StepFreeColumnCaption()
{
    // The creation wrote the caption these fields give and fitted the columns to it; since
    // then the sheet grids have only been emptied, so the columns stand as a fit leaves them.
    const bool fitted =
        kg2->Cells(Kg2ColFreeCode, 1) == FreeColumnCaption(ui->KodVilKol->text(), ui->NazVilKol->text());
    TakeFreeColumnCode(!fitted);
}

void TFormqzmain::StepShowMarquee(const QString& text)
{
    ShowMarqueeNow(text);
}

void TFormqzmain::StepCloseMarquee()
{
    CloseMarqueeNow();
}

std::function<void()> OfficeProbeRoutine;
std::function<QString(const QString&, const QString&, const QString&, int)> NameAccusativeRoutine;
std::function<void()> PrintSettingsRoutine;
std::function<void()> DocumentsRoutine;
std::function<void()> UpdateLauncherRoutine;

void TFormqzmain::StepProbeOfficeSuites()
{
    ExcelFound = false;
    LibreOfficeFound = false;
    if (OfficeProbeRoutine)
        OfficeProbeRoutine();
}

void TFormqzmain::StepLoadFirmSettings(const QString& firm)
{
    LoadFirmSettings(firm);
}

void TFormqzmain::StepOpenPrintSettings()
{
    if (PrintSettingsRoutine)
        PrintSettingsRoutine();
}

void TFormqzmain::StepOpenSettingsDialog()
{
    if (Formoptionsingl)
        Formoptionsingl->exec();
    // A firm name saved in the dialog is shown in the firm box at once.
    const TIniFile firms(SettingsFilePath(TSettingsFile::FirmSettings));
    if (!firms.Loaded())
        return;
    const QString shown = StoredToDisplay(ReadSetting(firms, Setting::FirmName, SingleFirmSection()));
    const QSignalBlocker block(ui->cb1);
    if (ui->cb1->count() == 0)
        ui->cb1->addItem(shown);
    else
        ui->cb1->setItemText(0, shown);
    ui->cb1->setCurrentIndex(0);
}

void TFormqzmain::StepOpenAboutBox()
{
    if (FormAboutUs)
        FormAboutUs->exec();
}

void TFormqzmain::StepOpenPublisherPage()
{
    // The address comes from a settings file: only a web page is handed to the opener.
    const QString address = PublisherFamilyPage();
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        OpenUrl(address);
}
