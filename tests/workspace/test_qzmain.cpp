// The main window offscreen: creation from the settings files, the first showing on an
// empty program folder, the settings written at close and read back, the exit question
// and minimising into the notification area.
#include "UnitAboutUs.h"
#include "UnitCalendar.h"
#include "UnitCalendarPersonnel.h"
#include "UnitColumnFit.h"
#include "qzmain.h"
#include "qzmain_timesheet.h"
#include "ui_qzmain.h"
#include "unitsettingsingl.h"

#include "Automation.h"
#include "DialogScript.h"
#include "IniFile.h"
#include "OpenUrl.h"
#include "TKGrid.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitCodeDay.h"
#include "UnitFunction.h"
#include "UnitGridLayout.h"
#include "UnitLang.h"
#include "UnitMarquee.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "UnitUkrText.h"
#include "VerifyBase.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

QStringList TabTitles(TFormqzmain& w)
{
    QStringList titles;
    for (int i = 0; i < w.ui->PageControl1->count(); ++i)
        titles << w.ui->PageControl1->tabText(i);
    return titles;
}

// Where a window of `w`'s size stands when centred on the screen's free area and kept on it.
QPoint CentredPlace(const QWidget& w)
{
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    return {a.x() + std::max(0, (a.width() - w.width()) / 2),
            a.y() + std::max(0, (a.height() - w.height()) / 2)};
}

const QStringList DefaultTabs = {QStringLiteral("Персонал"), QStringLiteral("Табель"),
                                 QStringLiteral("Підсумки"), QStringLiteral("Календар"),
                                 QStringLiteral("Штат")};

class MainWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetToday(QDate(2024, 1, 15));
        // The office probe of the start-up tick answers as on a machine without
        // LibreOffice; the probe itself is tested with the office programs.
        RegisterOleServer(QStringLiteral("com.sun.star.ServiceManager"),
                          []() -> TOleVariant { throw EAutomationError(QStringLiteral("not installed")); });
    }
    void TearDown() override
    {
        UnregisterOleServer(QStringLiteral("com.sun.star.ServiceManager"));
        SetNotificationAreaProbe(nullptr);
        SetToday(QDate());
        delete FormVerifyBase;
        delete Form3;
        CloseLocalDatabase();
    }
    // The data modules the first showing works with, created after the main window as at
    // start-up.
    void CreateDataModules()
    {
        FormVerifyBase = new TFormVerifyBase();
        Form3 = new TForm3();
    }
    TempProgramFolder folder;
};

} // namespace

TEST_F(MainWindowTest, CreationReadsOnlySettingsFilesAndTouchesNoOtherWindowNorTheDatabase)
{
    folder.Write("FIRM_SETTINGS.INI", "[00000000]\nFirmName=ТОВ \"Ром`яна, Лтд\"\nEDRPOU=12345678\n");
    folder.Write("Installing.INI", "[FormLQZ]\nProgramFiles=2.4.1\n");
    const QStringList before = QDir(folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    ASSERT_FALSE(DocumentsRoutine);
    ASSERT_EQ(FormVerifyBase, nullptr);
    ASSERT_EQ(Form3, nullptr);
    ASSERT_EQ(FormCodeDay, nullptr);
    ASSERT_EQ(FormMyDialog, nullptr);
    DialogScript dialogs;
    LangExitQuestion.clear();

    TFormqzmain w;

    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before)
        << "no database, no work file and no settings file may appear";
    EXPECT_EQ(FormVerifyBase, nullptr);
    EXPECT_EQ(Form3, nullptr);

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Табель обліку робочого часу  v2.4.1"));
    EXPECT_TRUE(SingleFirmMode);
    EXPECT_FALSE(ExitRequested);
    EXPECT_EQ(LangCode, QStringLiteral("uk"));
    EXPECT_FALSE(LangExitQuestion.isEmpty()) << "the shared captions are filled at creation";
    EXPECT_EQ(FirmName, QStringLiteral("ТОВ \"Ром`яна, Лтд\"")); // as stored
    EXPECT_EQ(FirmEDRPOU, QStringLiteral("12345678"));
    EXPECT_EQ(w.ui->cb1->count(), 1);
    EXPECT_EQ(w.ui->cb1->currentText(), QStringLiteral("ТОВ \"Ром’яна, Лтд\"")); // as a person reads it
    EXPECT_FALSE(w.ui->cb1->isEnabled());

    // The ESV functions are off: the tab is gone, its grid lives on, the check box is hidden.
    EXPECT_EQ(TabTitles(w), DefaultTabs);
    EXPECT_EQ(w.ui->TabSheet5, nullptr);
    ASSERT_NE(w.findChild<QTableWidget*>(QStringLiteral("sgESV")), nullptr);
    EXPECT_EQ(w.sgESV->columnCount(), 7);
    EXPECT_EQ(w.sgESV->horizontalHeaderItem(0)->text(), QStringLiteral("РНОКПП"));
    EXPECT_TRUE(w.ui->CompESV->isHidden());
    EXPECT_TRUE(EsvUnavailable);
    EXPECT_TRUE(EsvCompareOff);

    // Headers built and no sheet shown.
    EXPECT_EQ(w.kg1->Cells(0, 0), QStringLiteral("№ п/п"));
    EXPECT_EQ(w.kg1->RowCount(), 3);
    EXPECT_EQ(w.kg1->RowHeights(2), 0);
    EXPECT_FALSE(w.SheetShown());
    EXPECT_EQ(w.sgDep->horizontalHeaderItem(0)->text(), QStringLiteral("Назва"));
    EXPECT_TRUE(w.sgPer->isColumnHidden(8));
    EXPECT_FALSE(w.Timer1->isActive());
}

// The first showing's tick follows the window's first drawing; a window that is not
// drawn waits for the timer's interval.
TEST_F(MainWindowTest, FirstTickFollowsTheFirstDrawing)
{
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        DialogScript dialogs;
        TFormqzmain w;
        CreateDataModules();
        w.Timer1->setInterval(60000);
        w.setUpdatesEnabled(drawn);
        w.show();
        ASSERT_TRUE(w.FirstShowingDone());
        if (drawn) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Timer1->isActive(); }, 5000));
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(w.Timer1->isActive());
            EXPECT_EQ(w.Timer1->interval(), 60000);
        }
        EXPECT_TRUE(dialogs.Calls.isEmpty());
    }
}

TEST_F(MainWindowTest, EmptyProgramFolderStartsAndCreatesTheDatabaseAtTheFirstShowing)
{
    DialogScript dialogs;
    TFormqzmain w;
    CreateDataModules();
    ASSERT_FALSE(QFileInfo::exists(folder.File("db/Virlan.db")));

    w.show();

    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(w.FirstShowingDone());
    ASSERT_TRUE(QFileInfo::exists(folder.File("db/Virlan.db")));
    {
        SecondConnection c(folder.File("db/Virlan.db"));
        const QVariant tables =
            c.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                   "('employee', 'neyav', 'depart', 'posada', 'holiday', 'chday')"));
        ASSERT_TRUE(tables.isValid());
        EXPECT_EQ(tables.toInt(), 6);
    }

    // 15 January 2024: the window opens on December 2023.
    ASSERT_EQ(w.ui->cbMonth->count(), 12);
    EXPECT_EQ(w.ui->cbMonth->itemText(0), MonthNames[1]);
    EXPECT_EQ(w.ui->cbMonth->currentIndex(), 11);
    EXPECT_EQ(w.ui->seYear->value(), 2023);
    EXPECT_EQ(w.ui->EditStarDay->text(), QStringLiteral("01.12.2023"));
    EXPECT_TRUE(w.ui->SpeedButton5->isHidden());
    EXPECT_TRUE(FirmName.isEmpty());
    EXPECT_TRUE(FirmEDRPOU.isEmpty());
    EXPECT_EQ(w.sgPer->rowCount(), 0);
    EXPECT_EQ(w.kg2->RowCount(), 5);
    EXPECT_EQ(w.kg2->RowHeights(4), 0);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_LE(w.Timer1->interval(), 50) << "the list follows the window at once";

    // The tick runs once per arming.
    w.Timer1Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.StatusPanelText(0).isEmpty());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(MainWindowTest, FirstStartWithoutStoredPlaceKeepsEveryDefault)
{
    // Everything but "Left": the file counts as holding nothing.
    for (const QByteArray& left : {QByteArray(), QByteArray("Left=-1\n")}) {
        folder.Write("SETTINGS.INI",
                     "[Formqzmain]\n" + left +
                         "Top=300\nWidth=500\nHeight=400\nTS4=4\nTS3=0\nATS=2\nrb3c=1\nrb1c=0\n"
                         "KVK=05\nNVK=Моя\nsgsgPerColWidths2=150\n"
                         "[Form1]\nAvtoNomno=1\nWrapInTray=1\n[OptInterface]\nLabelFontSize=14\n");
        TFormqzmain w;
        EXPECT_EQ(w.size(), QSize(1180, 700)) << "the design size";
        EXPECT_EQ(w.pos(), CentredPlace(w)) << "in the middle of the screen";
        EXPECT_NE(w.pos(), QPoint(0, 0)) << "not in the screen's corner";
        EXPECT_EQ(TabTitles(w), DefaultTabs);
        EXPECT_EQ(w.ui->PageControl1->currentIndex(), 0);
        EXPECT_TRUE(SortTabNomAsc);
        EXPECT_FALSE(SortTabNomDesc || SortNameAsc || SortNameDesc);
        EXPECT_FALSE(AvtoNomno);
        EXPECT_FALSE(WrapInTray);
        EXPECT_TRUE(FreeColCode.isEmpty());
        EXPECT_TRUE(FreeColName.isEmpty());
        EXPECT_EQ(LabelFontSize, 0);
        // The stored width is not read: the column takes the width of what it shows.
        EXPECT_NE(w.sgPer->columnWidth(2), 150);
        EXPECT_EQ(w.sgPer->columnWidth(2), ColumnTextWidth(w.sgPer, 2));
    }
}

TEST_F(MainWindowTest, FirstStartOpensInTheMiddleOfAWideScreenAndAStoredPlaceWins)
{
    const char* const childMark = "TABEL_WIDE_SCREEN_CHILD";
    if (!qEnvironmentVariableIsSet(childMark)) {
        // The test runs itself again on an offscreen screen of 1366 x 768 pixels, where the
        // window fits, without a window manager.
        ASSERT_TRUE(folder.Write("screen.json", "{\"screens\": [{\"name\": \"Wide\", \"x\": 0, \"y\": 0, "
                                                "\"width\": 1366, \"height\": 768, \"logicalDpi\": 96, "
                                                "\"logicalBaseDpi\": 96, \"dpr\": 1}]}"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + folder.File("screen.json"));
        env.insert(QString::fromLatin1(childMark), QStringLiteral("1"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral(
                "--gtest_filter=MainWindowTest.FirstStartOpensInTheMiddleOfAWideScreenAndAStoredPlaceWins")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    CreateDataModules();
    {
        DialogScript dialogs;
        TFormqzmain w;
        ASSERT_EQ(w.size(), QSize(1180, 700));
        EXPECT_EQ(w.pos(), QPoint((1366 - 1180) / 2, (768 - 700) / 2));
        w.show();
        EXPECT_EQ(w.pos(), QPoint(93, 34)) << "where it is shown";
    }
    folder.Write("SETTINGS.INI", "[Formqzmain]\nLeft=200\nTop=120\nWidth=900\nHeight=600\n");
    TFormqzmain w;
    EXPECT_EQ(w.pos(), QPoint(200, 120));
    EXPECT_EQ(w.size(), QSize(900, 600));
}

TEST_F(MainWindowTest, UnreadableSettingsFileGivesTheDefaultsAndAWholeWindow)
{
    ASSERT_TRUE(QDir().mkpath(folder.File("SETTINGS.INI"))); // a folder where the file should be
    TFormqzmain w;
    EXPECT_EQ(w.pos(), CentredPlace(w));
    EXPECT_EQ(TabTitles(w), DefaultTabs);
    EXPECT_TRUE(SortTabNomAsc);
    EXPECT_EQ(w.kg1->Cells(0, 0), QStringLiteral("№ п/п"));
    EXPECT_EQ(w.kg1->ColWidths(25), 0);
    EXPECT_TRUE(w.ui->CompESV->isHidden());
    EXPECT_TRUE(EsvCompareOff);
    EXPECT_TRUE(EsvUnavailable);
}

TEST_F(MainWindowTest, SettingsRoundTripThroughTheSettingsFile)
{
    folder.Write("SETTINGS.INI", "[Form1]\nAvtoNomno=1\nWrapInTray=0\n"
                                 "[OptInterface]\nLabelFontSize=11\nLabelFontBold=1\n");
    {
        DialogScript dialogs;
        dialogs.Answer(mrYes);
        TFormqzmain w;
        CreateDataModules();
        w.show();
        w.move(120, 80);
        w.resize(900, 640);
        // The calendar tab to the front, the totals tab active.
        QTabBar* bar = w.ui->PageControl1->tabBar();
        bar->moveTab(w.ui->PageControl1->indexOf(w.ui->TabSheet3), 0);
        w.ui->PageControl1->setCurrentWidget(w.ui->TabSheet2);
        SortTabNomAsc = false;
        SortNameDesc = true;
        // Widths the user sets: a list's column dragged, the sheet grids' lines dragged.
        w.sgPer->setColumnWidth(2, 150);
        w.kg1->SetColWidths(1, 230);
        emit w.kg1->ColumnSizedByUser(1, 230);
        w.kg2->SetColWidths(21, 140);
        emit w.kg2->ColumnSizedByUser(21, 140);
        w.ui->KodVilKol->setText(QStringLiteral("05"));
        w.ui->NazVilKol->setText(QStringLiteral("Кам'янка, \"нова\""));
        w.ui->cbShowFired->setChecked(true);
        QSignalSpy closed(&w, &TFormqzmain::MainFormClosed);

        EXPECT_TRUE(w.close());
        EXPECT_EQ(closed.count(), 1);
        ASSERT_EQ(dialogs.Calls.size(), 1);
    }

    const TIniFile ini(folder.File("SETTINGS.INI"));
    const QString s = QStringLiteral("Formqzmain");
    EXPECT_EQ(ini.ReadString(s, "Left", ""), "120");
    EXPECT_EQ(ini.ReadString(s, "Top", ""), "80");
    EXPECT_EQ(ini.ReadString(s, "Width", ""), "900");
    EXPECT_EQ(ini.ReadString(s, "Height", ""), "640");
    EXPECT_EQ(ini.ReadString(s, "FullScreen", ""), "0");
    // Five-tab indexes: Календар, Персонал, Табель, Підсумки, Штат.
    EXPECT_EQ(ini.ReadString(s, "TS3", ""), "0");
    EXPECT_EQ(ini.ReadString(s, "TS4", ""), "1");
    EXPECT_EQ(ini.ReadString(s, "TS1", ""), "2");
    EXPECT_EQ(ini.ReadString(s, "TS2", ""), "3");
    EXPECT_EQ(ini.ReadString(s, "TS6", ""), "4");
    EXPECT_FALSE(ini.ValueExists(s, "TS5"));
    EXPECT_EQ(ini.ReadString(s, "ATS", ""), "3");
    EXPECT_EQ(ini.ReadString(s, "rb1c", ""), "0");
    EXPECT_EQ(ini.ReadString(s, "rb4c", ""), "1");
    EXPECT_EQ(ini.ReadString(s, "sgsgPerColWidths2", ""), "150");
    EXPECT_EQ(ini.ReadString(s, "kgkg1ColWidths1", ""), "230");
    EXPECT_EQ(ini.ReadString(s, "kgkg2ColWidths21", ""), "140");
    // Widths no hand set are not stored: they follow their lists at the next start.
    for (const char* key : {"sgsgPerColWidths1", "sgsgESVColWidths0", "sgsgDepColWidths0",
                            "kgkgcalColWidths7", "kgkgCDColWidths1", "kgkg1ColWidths2", "kgkg1ColWidths25"})
        EXPECT_FALSE(ini.ValueExists(s, key)) << key;
    EXPECT_EQ(ini.ReadString(s, "KVK", ""), "05");
    EXPECT_EQ(ini.ReadString(s, "NVK", ""), QStringLiteral("Кам'янка, \"нова\""));
    EXPECT_EQ(ini.ReadString(s, "ShowFired", ""), "1");
    EXPECT_EQ(ini.ReadString(s, "ESV", ""), "1");
    EXPECT_TRUE(ini.ValueExists(s, "firm_name"));
    EXPECT_EQ(ini.ReadString("Form1", "AvtoNomno", ""), "1") << "other sections stay";

    // A hidden column stays hidden whatever width is stored for it.
    {
        TIniFile edit(folder.File("SETTINGS.INI"));
        edit.WriteInteger(s, "kgkg1ColWidths25", 50);
    }

    TFormqzmain w2;
    EXPECT_EQ(w2.pos(), QPoint(120, 80));
    EXPECT_EQ(w2.size(), QSize(900, 640));
    EXPECT_EQ(TabTitles(w2),
              (QStringList{QStringLiteral("Календар"), QStringLiteral("Персонал"), QStringLiteral("Табель"),
                           QStringLiteral("Підсумки"), QStringLiteral("Штат")}));
    EXPECT_EQ(w2.ui->PageControl1->currentWidget(), w2.ui->TabSheet2);
    EXPECT_FALSE(SortTabNomAsc);
    EXPECT_TRUE(SortNameDesc);
    EXPECT_EQ(w2.sgPer->columnWidth(2), 150);
    EXPECT_EQ(w2.kg1->ColWidths(1), 230);
    EXPECT_EQ(w2.kg2->ColWidths(21), 140);
    EXPECT_EQ(w2.kg1->ColWidths(25), 0);
    EXPECT_EQ(FreeColCode, QStringLiteral("05"));
    EXPECT_EQ(FreeColName, QStringLiteral("Кам'янка, \"нова\""));
    EXPECT_TRUE(AvtoNomno);
    EXPECT_FALSE(WrapInTray);
    EXPECT_EQ(LabelFontSize, 11);
    EXPECT_TRUE(LabelFontBold);
}

TEST_F(MainWindowTest, RestoredTabOrderSurvivesEveryPermutationOfTheFiveTabs)
{
    // Each stored order is read back as the same order (the tab that was active stays active).
    QList<int> perm = {0, 1, 2, 3, 4};
    int checked = 0;
    do {
        TIniFile ini(folder.File("SETTINGS.INI"));
        ini.BeginUpdate();
        ini.WriteInteger("Formqzmain", "Left", 5);
        const char* keys[5] = {"TS1", "TS2", "TS3", "TS4", "TS6"};
        for (int i = 0; i < 5; ++i)
            ini.WriteInteger("Formqzmain", keys[i], perm[i]);
        ini.WriteInteger("Formqzmain", "ATS", perm[2]);
        ASSERT_TRUE(ini.EndUpdate());

        TFormqzmain w;
        QWidget* sheets[5] = {w.ui->TabSheet1, w.ui->TabSheet2, w.ui->TabSheet3, w.ui->TabSheet4,
                              w.ui->TabSheet6};
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(w.ui->PageControl1->indexOf(sheets[i]), perm[i]) << keys[i];
        EXPECT_EQ(w.ui->PageControl1->currentWidget(), w.ui->TabSheet3);
        ++checked;
    } while (std::next_permutation(perm.begin(), perm.end()));
    EXPECT_EQ(checked, 120);
}

TEST_F(MainWindowTest, ClosingMaximisedWritesNoPlaceSoTheNextStartIsAFirstStart)
{
    DialogScript dialogs;
    dialogs.Answer(mrYes);
    {
        TFormqzmain w;
        CreateDataModules();
        w.showMaximized();
        w.ui->KodVilKol->setText(QStringLiteral("07"));
        EXPECT_TRUE(w.close());
    }
    const TIniFile ini(folder.File("SETTINGS.INI"));
    EXPECT_EQ(ini.ReadString("Formqzmain", "FullScreen", ""), "1");
    EXPECT_FALSE(ini.ValueExists("Formqzmain", "Left"));
    EXPECT_EQ(ini.ReadString("Formqzmain", "KVK", ""), "07");

    TFormqzmain w2;
    EXPECT_EQ(w2.pos(), CentredPlace(w2));
    EXPECT_TRUE(FreeColCode.isEmpty()) << "written, but not read at a first start";
}

TEST_F(MainWindowTest, ExitQuestionDecidesWhetherTheWindowCloses)
{
    TFormqzmain w;
    CreateDataModules();
    w.show();
    QSignalSpy closed(&w, &TFormqzmain::MainFormClosed);
    {
        DialogScript dialogs;
        dialogs.Answer(mrNo);
        EXPECT_FALSE(w.close());
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Caption, LangExitCaption);
        EXPECT_EQ(dialogs.Calls[0].Text, LangExitQuestion);
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtConfirmation);
        EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder.File("SETTINGS.INI"))) << "settings are written only on close";
    }
    {
        DialogScript dialogs; // closing the question without a button counts as No
        w.ui->MenuItem10->trigger();
        EXPECT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(ExitRequested);
    }
    {
        DialogScript dialogs;
        dialogs.Answer(mrYes);
        w.ui->MenuItem10->trigger();
        EXPECT_EQ(dialogs.Calls.size(), 1);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_TRUE(QFileInfo::exists(folder.File("SETTINGS.INI")));
    }
}

TEST_F(MainWindowTest, MinimiseToTrayHidesOnlyWhereANotificationAreaExists)
{
    folder.Write("SETTINGS.INI",
                 "[Formqzmain]\nLeft=10\nTop=20\nWidth=800\nHeight=500\n[Form1]\nWrapInTray=1\n");
    for (const bool trayAvailable : {false, true}) {
        SCOPED_TRACE(trayAvailable ? "with a notification area" : "without a notification area");
        SetNotificationAreaProbe([trayAvailable] { return trayAvailable; });
        TFormqzmain w;
        if (!FormVerifyBase)
            CreateDataModules();
        ASSERT_TRUE(WrapInTray);
        w.show();
        w.kg1->SetRowHeights(2, 20); // a sheet is shown
        QSignalSpy closed(&w, &TFormqzmain::MainFormClosed);
        DialogScript dialogs;

        // The close box minimises without a question.
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(dialogs.Calls.isEmpty());
        EXPECT_TRUE(w.isMinimized());
        EXPECT_EQ(w.isHidden(), trayAvailable);

        // "Відновити" brings it back as it was; the start-up work does not run again.
        w.ui->MenuItem52->trigger();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.isMinimized());
        EXPECT_TRUE(w.SheetShown());

        // "Вихід" of the tray menu asks; No keeps the program and the close box
        // minimises again.
        w.ui->MenuItem54->trigger();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, LangExitQuestion);
        EXPECT_FALSE(ExitRequested);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.close());
        EXPECT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(w.isMinimized());

        // "Вихід" of the main menu, Yes: the program ends.
        w.TrayIcon1Click();
        EXPECT_FALSE(w.isMinimized());
        dialogs.Answer(mrYes);
        w.ui->MenuItem10->trigger();
        EXPECT_EQ(dialogs.Calls.size(), 2);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(MainWindowTest, SaveCommandWithoutASheetSaysSo)
{
    DialogScript dialogs;
    TFormqzmain w;
    w.ui->SpeedButton4->click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Табель відсутний"));
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtInformation);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbOK);
}

TEST_F(MainWindowTest, StartUpLoadsTheStoredStaffAndTheTickLoadsThePersonnel)
{
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    TSQLQuery q;
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')"));
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Бухгалтер')"));
    ASSERT_TRUE(
        ExecLocalSql(q, "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, date_start, "
                        "date_end, depart, posada, tab_nom) VALUES ('', 'g1', '1234567890', 'Коваль', "
                        "'Ірина', 'Петрівна', '0', '2020-02-03', '--', 'd1', 'p1', '7')"));
    ASSERT_TRUE(
        ExecLocalSql(q, "INSERT INTO employee (okpo, guid, family, name, sec_name, date_start, date_end, "
                        "tab_nom) VALUES ('', 'g2', 'Антоненко', 'Петро', 'Іванович', '2019-01-01', "
                        "'2022-05-31', '3')"));
    // An absence without dates goes at the start-up GUID pass.
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO neyav (okpo, guid, date_start, date_end, type_neyav) "
                                "VALUES ('', 'g1', '--', '--', '08')"));
    DialogScript dialogs;
    TFormqzmain w;
    w.show();
    ASSERT_EQ(w.sgDep->rowCount(), 1);
    EXPECT_EQ(w.sgDep->item(0, 0)->text(), QStringLiteral("Бухгалтерія"));
    EXPECT_EQ(w.sgPosada->rowCount(), 1);
    EXPECT_EQ(w.ui->ComboBoxDep->itemText(0), QStringLiteral("Загальний"));
    EXPECT_EQ(w.sgPer->rowCount(), 0) << "the personnel list waits for the tick";

    ExcelFound = LibreOfficeFound = true;
    int probes = 0;
    OfficeProbeRoutine = [&] {
        ++probes;
        EXPECT_TRUE(FormMarquee && FormMarquee->isVisible()) << "the wait window is up while it probes";
        EXPECT_EQ(w.StatusPanelText(0), QStringLiteral("Пошук встановлених офісних програм."));
        bool shown = false;
        for (const QLabel* label : FormMarquee->findChildren<QLabel*>())
            shown = shown || label->text() == QStringLiteral("Пошук встановлених офісних програм.");
        EXPECT_TRUE(shown) << "the wait window says what it waits for";
    };
    w.Timer1Timer();
    w.FinishPersonnelLoad();
    EXPECT_EQ(probes, 0) << "the tick does not start an office";
    EXPECT_TRUE(ExcelFound) << "the flags wait for the first need of an office";
    // The first need probes once, with the flags cleared first; later needs do not probe.
    OfficeProbeAtFirstNeed();
    EXPECT_EQ(probes, 1);
    EXPECT_FALSE(ExcelFound) << "no Excel on this platform";
    EXPECT_FALSE(LibreOfficeFound);
    EXPECT_TRUE(w.StatusPanelText(0).isEmpty());
    OfficeProbeAtFirstNeed();
    EXPECT_EQ(probes, 1);
    OfficeProbeRoutine = nullptr;
    ASSERT_EQ(w.sgPer->rowCount(), 1);
    EXPECT_EQ(w.sgPer->item(0, 8)->text(), QStringLiteral("g1"));
    EXPECT_EQ(w.sgPer->item(0, 0)->text(), QStringLiteral("1")) << "in employment in December 2023";
    EXPECT_TRUE(FormMarquee == nullptr || !FormMarquee->isVisible()) << "the wait window is closed again";
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    TSQLQuery count;
    OpenLocalSql(count, "SELECT count(*) AS n FROM neyav");
    count.Open();
    EXPECT_EQ(count.FieldByName("n").AsInteger(), 0);

    // Showing the dismissed reloads the list at once.
    w.ui->cbShowFired->click();
    EXPECT_EQ(w.sgPer->rowCount(), 2);

    // The single firm's selector: choosing its one entry again is no change.
    w.cb1GetItems();
    w.cb1Change();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(MainWindowTest, TheTickListsThePersonnelWholeInTheStoredOrder)
{
    // December 2023 is shown (today is 15 January 2024).
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    {
        TSQLQuery q;
        ASSERT_TRUE(
            ExecLocalSql(q, "INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Цех \"\"Південь\"\"')"));
        ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Слюсар')"));
        struct TRow {
            const char *guid, *drfo, *family, *name, *secName, *tabNom, *depart, *posada, *start, *end;
        };
        const TRow rows[] = {
            {"g1", "1111111111", "Коваль", "Ірина", "Петрівна", "10", "d1", "p1", "2020-02-03", "--"},
            {"g2", "2222222222", "Іванов", "Олег", "Ігорович", "9", "d1", "", "2023-12-20", ""},
            {"g3", "3333333333", "Андрієнко", "Марія", "Олегівна", "2", "", "p1", "2024-01-01", "--"},
            {"g4", "4444444444", "Зайцев", "Петро", "Іванович", "30", "d1", "p1", "2019-01-01", "2023-11-30"},
            {"g5", "5555555555", "Кам`янський", "Юрій", "Павлович", "7", "d1", "p1", "2018-05-04",
             "2023-12-01"},
            {"g6", "6666666666", "Коваль", "Ірина", "Петрівна", "1", "d1", "p1", "--", "--"},
        };
        for (const TRow& r : rows)
            ASSERT_TRUE(ExecLocalSql(
                q,
                "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, "
                "depart, posada, date_start, date_end) VALUES ('', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {r.guid, r.drfo, r.family, r.name, r.secName, r.tabNom, r.depart, r.posada, r.start, r.end}));
    }
    const auto row = [](const char* tick, const char* drfo, const char* name, const char* tabNom,
                        const char* dep, const char* pos, const char* start, const char* end,
                        const char* guid) {
        return QStringList{tick, drfo, name, tabNom, dep, pos, start, end, guid};
    };
    const QStringList g1 =
        row("1", "1111111111", "Коваль І.П.", "10", "Цех \"Південь\"", "Слюсар", "03.02.2020", "", "g1");
    const QStringList g2 =
        row("1", "2222222222", "Іванов О.І.", "9", "Цех \"Південь\"", "", "20.12.2023", "", "g2");
    const QStringList g3 =
        row("0", "3333333333", "Андрієнко М.О.", "2", "", "Слюсар", "01.01.2024", "", "g3");
    const QStringList g4 = row("0", "4444444444", "Зайцев П.І.", "30", "Цех \"Південь\"", "Слюсар",
                               "01.01.2019", "30.11.2023", "g4");
    const QStringList g5 = row("1", "5555555555", "Кам’янський Ю.П.", "7", "Цех \"Південь\"", "Слюсар",
                               "04.05.2018", "01.12.2023", "g5");
    const QStringList g6 =
        row("1", "6666666666", "Коваль І.П.", "1", "Цех \"Південь\"", "Слюсар", "", "", "g6");
    struct TCase {
        const char* what;
        QByteArray settings;
        bool showFired;
        QList<QStringList> expected;
    };
    const TCase cases[] = {
        {"first start: personnel numbers ascending", "", false, {g6, g3, g5, g2, g1}},
        {"surnames ascending, the dismissed shown",
         "[Formqzmain]\nLeft=10\nTop=10\nWidth=900\nHeight=600\nrb1c=0\nrb3c=1\n",
         true,
         {g3, g4, g2, g5, g1, g6}},
        {"surnames descending",
         "[Formqzmain]\nLeft=10\nTop=10\nWidth=900\nHeight=600\nrb1c=0\nrb4c=1\n",
         false,
         {g6, g1, g5, g2, g3}},
        {"personnel numbers descending",
         "[Formqzmain]\nLeft=10\nTop=10\nWidth=900\nHeight=600\nrb1c=0\nrb2c=1\n",
         false,
         {g1, g2, g5, g3, g6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("SETTINGS.INI", c.settings);
        DialogScript dialogs;
        TFormqzmain w;
        w.show();
        w.ui->cbShowFired->setChecked(c.showFired);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Timer1->isActive() && w.sgPer->rowCount() > 0; }, 5000));
        ASSERT_EQ(w.sgPer->rowCount(), c.expected.size());
        for (int r = 0; r < w.sgPer->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < PerColumnCount; ++col)
                cells << CellText(w.sgPer, col, r);
            EXPECT_EQ(cells, c.expected[r]) << "row " << r;
            const QTableWidgetItem* tick = w.sgPer->item(r, PerTick);
            ASSERT_NE(tick, nullptr);
            EXPECT_EQ(tick->checkState(), cells[0] == "1" ? Qt::Checked : Qt::Unchecked) << "row " << r;
            EXPECT_TRUE(tick->flags() & Qt::ItemIsUserCheckable);
            for (int col = 1; col < PerColumnCount; ++col)
                EXPECT_FALSE(w.sgPer->item(r, col)->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        }
        EXPECT_TRUE(w.sgPer->isColumnHidden(PerGuid));
        EXPECT_EQ(w.sgPer->currentRow(), -1) << "no row is chosen for the user";
        EXPECT_TRUE(w.sgPer->selectedItems().isEmpty());
        EXPECT_TRUE(w.sgPer->updatesEnabled());
        EXPECT_TRUE(dialogs.Calls.isEmpty());
    }

    // A list loaded while the tick's reading is still under way stays: the reading, older,
    // is not shown over it.
    folder.Write("SETTINGS.INI", "");
    TFormqzmain w;
    w.show();
    w.Timer1->stop();
    w.Timer1Timer();
    w.ui->cbShowFired->click();
    ASSERT_EQ(w.sgPer->rowCount(), 6);
    w.FinishPersonnelLoad();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.sgPer->rowCount(), 6) << "the dismissed stay listed";
    EXPECT_EQ(CellText(w.sgPer, PerGuid, 5), QStringLiteral("g4"));

    // The rows read beside the first drawing wait for the tick, however long it takes to
    // come; then the tick shows them as it would have read them.
    for (const bool showFired : {false, true}) {
        SCOPED_TRACE(showFired ? "the dismissed asked for before the tick" : "as read at the showing");
        DialogScript dialogs;
        TFormqzmain held;
        held.show();
        held.Timer1->stop();
        QTest::qWait(300);
        EXPECT_EQ(held.sgPer->rowCount(), 0) << "the list waits for the tick";
        held.ui->cbShowFired->setChecked(showFired);
        held.Timer1Timer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.sgPer->rowCount() > 0; }, 5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(held.sgPer->rowCount(), showFired ? 6 : 5);
        EXPECT_EQ(CellText(held.sgPer, PerGuid, 0), QStringLiteral("g6"));
        EXPECT_TRUE(dialogs.Calls.isEmpty());
    }
}

// The list's rows are read from the window's creation on, beside the making of the
// windows. The first showing takes them only while the file still holds what was read:
// a change made in between, before or after that reading has ended, is in the list.
TEST_F(MainWindowTest, RowsReadBeforeTheShowingAreTakenOnlyWhileTheFileHoldsThem)
{
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    const auto addEmployee = [](const char* guid, const char* tabNom) {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q,
                                 "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, "
                                 "date_start, date_end) VALUES ('', ?, ?, 'Коваль', 'Ірина', 'Петрівна', ?, "
                                 "'2020-02-03', '--')",
                                 {guid, QStringLiteral("11111%1").arg(tabNom), tabNom}));
        CloseLocalDatabase();
    };
    addEmployee("g1", "1");
    const auto listed = [](const TFormqzmain& w) {
        QStringList guids;
        for (int r = 0; r < w.sgPer->rowCount(); ++r)
            guids << CellText(w.sgPer, PerGuid, r);
        return guids;
    };
    struct TCase {
        const char* what;
        int waitBeforeChangeMs; // -1: no change
        const char* guid;
        const char* tabNom;
    };
    const TCase cases[] = {
        {"nothing changed", -1, nullptr, nullptr},
        {"a change after the early reading ended", 300, "g2", "2"},
        {"a change at once, the early reading perhaps still under way", 0, "g3", "3"},
    };
    QStringList expected = {QStringLiteral("g1")};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        DialogScript dialogs;
        TFormqzmain w;
        if (c.waitBeforeChangeMs >= 0) {
            QTest::qWait(c.waitBeforeChangeMs);
            addEmployee(c.guid, c.tabNom);
            expected << QString::fromLatin1(c.guid);
        }
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Timer1->isActive() && w.sgPer->rowCount() > 0; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(listed(w), expected);
        EXPECT_TRUE(dialogs.Calls.isEmpty());
    }

    // The dismissed asked for before the showing: the rows read without them are not taken.
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, "UPDATE employee SET date_end = '2021-01-01' WHERE guid = 'g3'"));
        CloseLocalDatabase();
    }
    DialogScript dialogs;
    TFormqzmain w;
    QTest::qWait(300);
    w.ui->cbShowFired->setChecked(true);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Timer1->isActive() && w.sgPer->rowCount() > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(listed(w), expected);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

// The list's rows read beside the window, thousands of them made in parts side by side, are
// those the window's own query reads, in each order: every kind of stored value (NULL,
// empty, a blob, dates of every form, texts with the stored quote marks, equal names,
// numbers of every form, a department that is not there), and nothing of another firm.
TEST_F(MainWindowTest, RowsReadBesideTheWindowAreThoseOfTheWindowsOwnQuery)
{
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    CloseLocalDatabase();
    {
        SecondConnection c(LocalDatabasePath());
        c.Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Цех `А`'), ('', 'd2', 'Склад "
               "\"\"Б\"\"')");
        c.Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Слюсар')");
        c.Exec("BEGIN");
        const QVariantList families = {QStringLiteral("Коваль"), QStringLiteral("Дем`яненко"),
                                       QStringLiteral(""),       QVariant(),
                                       QStringLiteral("Ґуля"),   QStringLiteral("Коваль")};
        const QVariantList numbers = {QStringLiteral("10"), QStringLiteral("2"),  QStringLiteral(""),
                                      QVariant(),           QStringLiteral("3a"), QStringLiteral("-4"),
                                      QStringLiteral("007")};
        const QVariantList dates = {
            QStringLiteral("2020-01-10"), QStringLiteral("--"),       QVariant(),         QStringLiteral(""),
            QStringLiteral("2024-02-30"), QStringLiteral("2024-3-5"), QStringLiteral("x")};
        const QVariantList departs = {QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("none"),
                                      QVariant()};
        for (int i = 0; i < 3100; ++i)
            c.Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, "
                   "date_end, "
                   "depart, posada) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {i % 97 == 5 ? QStringLiteral("X") : QStringLiteral(""),
                    i % 11 == 0 ? QVariant() : QVariant(QStringLiteral("G%1").arg(i)),
                    QString::number(1000 + i % 50), families[i % families.size()],
                    i % 13 == 0 ? QVariant() : QVariant(QStringLiteral("Іван")), QStringLiteral("Петрович"),
                    numbers[i % numbers.size()], dates[i % dates.size()], dates[(i / 3) % dates.size()],
                    departs[i % departs.size()], i % 2 ? QVariant(QStringLiteral("p1")) : QVariant()});
        c.Exec("UPDATE employee SET family = X'D0A1D0B8D0BD' WHERE rowid % 101 = 7");
        c.Exec("COMMIT");
    }
    for (const TPersonnelOrder order : {TPersonnelOrder::TabNomAsc, TPersonnelOrder::TabNomDesc,
                                        TPersonnelOrder::NameAsc, TPersonnelOrder::NameDesc}) {
        SCOPED_TRACE(int(order));
        TSQLQuery q;
        const TPersonnelRows own = ReadPersonnelRows(q, order);
        CloseLocalDatabase();
        TPersonnelRows apart;
        QString error;
        ASSERT_TRUE(ReadPersonnelRowsApart(LocalDatabasePath(), QString(), order, apart, error))
            << error.toStdString();
        ASSERT_EQ(apart.size(), own.size());
        ASSERT_GT(own.size(), 3000);
        for (int r = 0; r < own.size(); ++r) {
            ASSERT_EQ(apart[r].RowId, own[r].RowId) << r;
            for (int c = 0; c < PerColumnCount; ++c) {
                ASSERT_EQ(apart[r].Cells[c], own[r].Cells[c]) << r << "," << c;
                ASSERT_EQ(apart[r].Cells[c].isNull(), own[r].Cells[c].isNull()) << r << "," << c;
            }
        }
    }
}

// A watched reading gives the rows an ordinary one gives, and tells afterwards whether
// anything has been written to the file since (also a write that changes no row it read,
// and a change undone is none); a file it could not read is never taken as unchanged.
TEST_F(MainWindowTest, AWatchedReadingTellsWhetherTheFileChangedSince)
{
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    TSQLQuery q;
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO employee (okpo, guid, drfo, family, tab_nom) VALUES "
                                "('', 'g1', '1', 'Коваль', '1'), ('', 'g2', '2', 'Іванов', '2')"));
    CloseLocalDatabase();
    TPersonnelRows plain, watched;
    QString error;
    ASSERT_TRUE(
        ReadPersonnelRowsApart(LocalDatabasePath(), QString(), TPersonnelOrder::NameAsc, plain, error));
    TFileChangeWatch watch;
    ASSERT_TRUE(ReadPersonnelRowsWatched(LocalDatabasePath(), QString(), TPersonnelOrder::NameAsc, watched,
                                         error, watch));
    ASSERT_EQ(watched.size(), 2);
    for (int r = 0; r < plain.size(); ++r)
        for (int c = 0; c < PerColumnCount; ++c)
            EXPECT_EQ(watched[r].Cells[c], plain[r].Cells[c]) << r << "," << c;
    EXPECT_TRUE(watch.Unchanged());
    {
        TLocalTransaction undone;
        ASSERT_TRUE(undone.Ok());
        ASSERT_TRUE(ExecLocalSql(q, "DELETE FROM employee"));
        undone.Rollback();
    }
    CloseLocalDatabase();
    EXPECT_TRUE(watch.Unchanged()) << "a change undone";
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO holiday (iday, imonth, iyear) VALUES ('1', '1', '2024')"));
    CloseLocalDatabase();
    EXPECT_FALSE(watch.Unchanged()) << "another table written";
    EXPECT_FALSE(watch.Unchanged()) << "and it stays told";

    TFileChangeWatch none;
    EXPECT_FALSE(ReadPersonnelRowsWatched(folder.File("db/none.db"), QString(), TPersonnelOrder::TabNomAsc,
                                          watched, error, none));
    EXPECT_FALSE(QFileInfo::exists(folder.File("db/none.db"))) << "never made";
    EXPECT_FALSE(none.Unchanged());
}

TEST_F(MainWindowTest, TitleNamesAVersionAndNoUnconfiguredPageIsOffered)
{
    const struct {
        QByteArray Installing;
        QString Title;
    } cases[] = {
        {"", QStringLiteral("Табель обліку робочого часу  v") + ProgramVersion()},
        {"[FormLQZ]\nProgramFiles=\n", QStringLiteral("Табель обліку робочого часу  v") + ProgramVersion()},
        {"[FormLQZ]\nProgramFiles=2.4.1\n", QStringLiteral("Табель обліку робочого часу  v2.4.1")},
    };
    for (const auto& c : cases) {
        folder.Write("Installing.INI", c.Installing);
        TFormqzmain w;
        EXPECT_EQ(w.windowTitle(), c.Title);
        EXPECT_FALSE(w.windowTitle().endsWith(QLatin1Char('v')));
        EXPECT_TRUE(w.ui->SpeedButton2->isHidden()) << "no family page configured";
    }
    folder.Write("PUBLISHER.INI", "[Web]\nFamilyPage=https://example.org/virlana\n");
    TFormqzmain w;
    EXPECT_FALSE(w.ui->SpeedButton2->isHidden());
}

TEST_F(MainWindowTest, PublisherPageOpensOnlyAWebAddress)
{
    QStringList opened;
    SetOpenUrlHook([&](const QString& address) { opened << address; });
    TFormqzmain w;
    folder.Write("PUBLISHER.INI", "[Web]\nFamilyPage=https://example.org/virlana\n");
    w.ui->SpeedButton2->click();
    folder.Write("PUBLISHER.INI", "[Web]\nFamilyPage=file:///bin/sh\n");
    w.ui->SpeedButton2->click();
    SetOpenUrlHook(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.org/virlana")});
    EXPECT_EQ(w.ui->SpeedButton2->toolTip(), QStringLiteral("Програма \"Вірлана\""));
}

// The launcher button starts the family launcher of the program folder by its full path
// (a launcher of the same name in the current folder or on the search path is never
// taken) and ends the program, without the close question.
TEST_F(MainWindowTest, LauncherButtonStartsTheProgramFoldersLauncherAndEndsTheProgram)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString started = folder.File("started.txt");
    const auto standIn = [&](const QString& path, const QByteArray& who) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' '" + who + "' \"$#\" >> \"" + started.toUtf8() + ".tmp\"\nmv \"" +
                started.toUtf8() + ".tmp\" \"" + started.toUtf8() + "\"\n");
        f.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    standIn(folder.File("LauncherXW.exe"), "program folder");
    standIn(elsewhere.filePath("LauncherXW.exe"), "elsewhere");
    const QString oldCwd = QDir::currentPath();
    const QByteArray oldPath = qgetenv("PATH");
    QDir::setCurrent(elsewhere.path());
    qputenv("PATH", elsewhere.path().toUtf8() + ":" + oldPath);

    DialogScript dialogs;
    TFormqzmain w;
    CreateDataModules();
    w.show(); // a shown window would ask the close question if it were asked to close
    bool quit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &w, [&] { quit = true; });
    QTimer::singleShot(0, &w, [&] { w.SpeedButton5Click(); });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); }); // a guard only
    const int rc = QCoreApplication::exec();

    QDir::setCurrent(oldCwd);
    qputenv("PATH", oldPath);
    EXPECT_EQ(rc, 0) << "the button ends the program's message loop";
    EXPECT_TRUE(quit);
    EXPECT_TRUE(dialogs.Calls.isEmpty()) << "no close question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(started); }, 20000));
    EXPECT_EQ(folder.Read("started.txt"), QByteArray("program folder\n0\n"))
        << "started once, without arguments";

    // A program folder without the launcher: nothing else is started, the program still ends.
    QFile::remove(started);
    QFile::remove(folder.File("LauncherXW.exe"));
    QDir::setCurrent(elsewhere.path());
    QTimer::singleShot(0, &w, [&] { w.SpeedButton5Click(); });
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    QDir::setCurrent(oldCwd);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(started));
}

namespace
{
// Eight employees with the long names, departments and positions a real firm has.
void SeedEightEmployees()
{
    TSQLQuery q;
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', ?)",
                             {QStringLiteral("Відділ матеріально-технічного постачання")}));
    ASSERT_TRUE(ExecLocalSql(q, "INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', ?)",
                             {QStringLiteral("Провідний інженер з охорони праці")}));
    const char* const families[] = {"Дем`яненко-Вишневецька",
                                    "Коваль",
                                    "Іваненко",
                                    "Антоненко",
                                    "Зайцев",
                                    "Кам`янський",
                                    "Петренко",
                                    "Шевчук"};
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(
            ExecLocalSql(q,
                         "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, depart, "
                         "posada, date_start, date_end) VALUES ('', ?, ?, ?, ?, ?, ?, 'd1', 'p1', "
                         "'2020-01-01', '--')",
                         {QStringLiteral("g%1").arg(i), QStringLiteral("311480123%1").arg(i),
                          QString::fromUtf8(families[i]), QStringLiteral("Ярослава"),
                          QStringLiteral("Олександрівна"), QString::number(100 + i)}));
}

// Every column of the list that no hand sized is as wide as its texts need (within the cap).
void ExpectListFitsItsTexts(const QTableWidget* grid, const QList<int>& except = {})
{
    for (int c = PerDrfo; c <= PerEnd; ++c) {
        if (except.contains(c))
            continue;
        EXPECT_EQ(grid->columnWidth(c), std::min(ColumnTextWidth(grid, c), MaxFittedColumnWidth))
            << "column " << c;
    }
}

double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

TEST_F(MainWindowTest, ColumnsFollowTheirListsOverRestartsAndOnlyWidthsSetByHandAreKept)
{
    // What an earlier version stored at its first close, while the lists were empty: every
    // width, fitted to the captions alone or narrower than them.
    folder.Write("SETTINGS.INI", "[Formqzmain]\nLeft=20\nTop=20\nWidth=1180\nHeight=700\n"
                                 "sgsgPerColWidths1=60\nsgsgPerColWidths2=12\nsgsgPerColWidths4=50\n"
                                 "kgkg1ColWidths1=30\nkgkg2ColWidths1=20\nkgkg2ColWidths21=25\n"
                                 "kgkgHolColWidths0=20\nKVK=07\n");
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    SeedEightEmployees();
    const auto start = [this](const std::function<void(TFormqzmain&)>& use) {
        DialogScript dialogs;
        dialogs.Answer(mrYes);
        TFormqzmain w;
        w.show();
        w.Timer1Timer();
        w.FinishPersonnelLoad();
        ASSERT_EQ(w.sgPer->rowCount(), 8);
        use(w);
        EXPECT_TRUE(w.close());
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start([](TFormqzmain& w) {
            ExpectListFitsItsTexts(w.sgPer);
            // The captions of the sheet grids decide their empty columns, whatever was stored.
            for (TKGrid* g : {w.kg1, w.kg2})
                EXPECT_GE(g->ColWidths(1), CaptionWidth(g, 1)) << g->objectName().toStdString();
            EXPECT_FALSE(IsHandSetColumn(w.kg2, 1));
            EXPECT_GE(w.kg2->ColWidths(Kg2ColFreeCode),
                      QFontMetrics(w.kg2->font()).horizontalAdvance(QStringLiteral("Відрядження")) + 6);
        });
        const TIniFile ini(folder.File("SETTINGS.INI"));
        for (const QString& key : ini.ReadSection("Formqzmain"))
            EXPECT_FALSE(key.contains("ColWidths")) << key.toStdString() << ": no width was set by hand";
    }
    // The user widens the position column and the ПІБ column of the totals by hand.
    int totalsName = 0;
    start([&totalsName](TFormqzmain& w) {
        w.sgPer->setColumnWidth(PerPosada, 333);
        w.kg2->SetColWidths(1, 210);
        emit w.kg2->ColumnSizedByUser(1, 210); // as its grid line's drag reports it
        totalsName = w.kg2->ColWidths(1);
    });
    EXPECT_EQ(totalsName, 210);
    start([](TFormqzmain& w) {
        EXPECT_EQ(w.sgPer->columnWidth(PerPosada), 333);
        EXPECT_EQ(w.kg2->ColWidths(1), 210);
        ExpectListFitsItsTexts(w.sgPer, {PerPosada});
    });
    const TIniFile ini(folder.File("SETTINGS.INI"));
    EXPECT_EQ(ini.ReadInteger("Formqzmain", "sgsgPerColWidths5", 0), 333);
    EXPECT_EQ(ini.ReadInteger("Formqzmain", "kgkg2ColWidths1", 0), 210);
    EXPECT_FALSE(ini.ValueExists("Formqzmain", "sgsgPerColWidths1"));
}

// The first showing writes the free column's caption that the creation wrote and fitted
// the totals' columns to: the totals stand as a fit of what they show leaves them, with any
// code, caption and stored width.
TEST_F(MainWindowTest, TheTotalsAfterTheFirstShowingAreAsAFitLeavesThem)
{
    const QByteArray place = "[Formqzmain]\nLeft=20\nTop=20\nWidth=1180\nHeight=700\n";
    const QByteArray settings[] = {QByteArray(),
                                   place,
                                   place + "KVK=07\n",
                                   place + "KVK=5\nNVK=Моя довга назва\n",
                                   place + "KVK=07\nkgkg2ColWidths21=140\nkgkg2ColWidths1=260\n",
                                   place + "KVK=99\n"};
    CreateDataModules();
    const auto layout = [](const TKGrid& g) {
        QStringList l;
        for (int c = 0; c < g.ColCount(); ++c)
            l << QStringLiteral("w%1=%2").arg(c).arg(g.ColWidths(c));
        for (int r = 0; r < g.RowCount(); ++r)
            l << QStringLiteral("h%1=%2").arg(r).arg(g.RowHeights(r));
        return l;
    };
    for (const QByteArray& stored : settings) {
        SCOPED_TRACE(stored.toStdString());
        folder.Write("SETTINGS.INI", stored);
        DialogScript dialogs;
        TFormqzmain w;
        w.show();
        const QStringList shown = layout(*w.kg2);
        EXPECT_EQ(w.kg2->Cells(Kg2ColFreeCode, 1), FreeColumnCaption(FreeColCode, FreeColName));
        FitAutoColumns(w.kg2);
        EXPECT_EQ(layout(*w.kg2), shown);
        w.hide();
    }
}

TEST_F(MainWindowTest, EveryCaptionOfTheCalendarAndTheFreeColumnIsWholeWithEmptyLists)
{
    DialogScript dialogs;
    CreateDataModules();
    TFormqzmain w;
    w.resize(1180, 700);
    w.show();
    w.ui->PageControl1->setCurrentWidget(w.ui->TabSheet3);
    QCoreApplication::processEvents();
    const struct {
        TKGrid* Grid;
        int Col;
        QString Caption;
    } cases[] = {{w.kgHol, 0, QStringLiteral("   Дні:")},
                 {w.kgCD, 0, QStringLiteral("   З")},
                 {w.kgCD, 1, QStringLiteral("   На")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        ASSERT_EQ(c.Grid->RowCount() > 1 ? c.Grid->Cells(c.Col, 1) : QString(), QString()) << "an empty list";
        EXPECT_EQ(c.Grid->Cells(c.Col, 0), c.Caption);
        QFont bold = c.Grid->font();
        bold.setBold(c.Grid->CellStyle(c.Col, 0).Bold);
        const QFontMetrics fm(bold);
        EXPECT_GE(c.Grid->ColWidths(c.Col), fm.horizontalAdvance(c.Caption) + 6) << "the caption on one line";
        EXPECT_GE(c.Grid->RowHeights(0), fm.height());
        // And the grid shows the column: its caption is not cut at the grid's edge.
        int right = 0;
        for (int k = 0; k <= c.Col; ++k)
            right += c.Grid->ColWidths(k);
        EXPECT_LE(right, c.Grid->viewport()->width());
    }
    // The free column's caption, the description of its code, is read whole.
    w.ui->PageControl1->setCurrentWidget(w.ui->TabSheet2);
    w.ui->KodVilKol->setText(QStringLiteral("07"));
    w.KodVilKolEditingDone();
    EXPECT_EQ(w.kg2->Cells(Kg2ColFreeCode, 1), QStringLiteral("Відрядження"));
    QFont bold = w.kg2->font();
    bold.setBold(true);
    EXPECT_GE(w.kg2->ColWidths(Kg2ColFreeCode),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("Відрядження")) + 6);
}

TEST_F(MainWindowTest, AbsenceHoursAreMarkedAndReadable)
{
    TFormqzmain w;
    // One employee's block: an absence on day 1, work on day 2.
    w.kg1->SetRowCount(6);
    w.kg1->SetCells(4, 2, QStringLiteral("В"));
    w.kg1->SetCells(4, 3, QStringLiteral("8"));
    w.kg1->SetCells(5, 2, QStringLiteral("Р"));
    w.kg1->SetCells(5, 3, QStringLiteral("8"));
    const TKGridCellStyle absence = w.kg1->CellStyle(4, 3);
    const TKGridCellStyle work = w.kg1->CellStyle(5, 3);
    EXPECT_NE(absence.Background, work.Background) << "the mark keeps telling absence hours apart";
    EXPECT_GE(Contrast(absence.Text, absence.Background), 4.5);
    EXPECT_GE(Contrast(absence.Text, w.kg1->CurrentCellColor()), 4.5) << "also as the current cell";
    EXPECT_GE(Contrast(work.Text, work.Background), 4.5);
    // A day the month does not have carries no hours and no mark.
    EXPECT_EQ(w.kg1->CellStyle(19, 3).Background, work.Background);
    // A day before hiring or after dismissal is no absence: no mark, its dash in grey.
    w.kg1->SetCells(6, 2, QStringLiteral("-"));
    w.kg1->SetCells(6, 3, QStringLiteral("-"));
    const TKGridCellStyle outside = w.kg1->CellStyle(6, 3);
    EXPECT_EQ(outside.Background, work.Background);
    EXPECT_NE(outside.Text, absence.Text);
    EXPECT_NE(outside.Text, work.Text);
    EXPECT_GE(Contrast(outside.Text, outside.Background), 4.5);
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileIsNamedOnceWithItsReasonAndLeftAsItIs)
{
    QByteArray noise;
    for (int i = 0; i < 512; ++i)
        noise.append(char((i * 73 + 11) % 256));
    ASSERT_TRUE(folder.Write("SETTINGS.INI", noise));
    CreateDataModules();
    QString reason;
    {
        DialogScript dialogs;
        TFormqzmain w;
        EXPECT_TRUE(dialogs.Calls.isEmpty()) << "no message before the window shows";
        w.show();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        reason = dialogs.Calls[0].Text;
        EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(folder.File("SETTINGS.INI"))));
        EXPECT_TRUE(reason.contains(QStringLiteral("не вдалося прочитати як текст")));
        EXPECT_TRUE(reason.contains(QStringLiteral("Файл не змінено")));
        w.Timer1Timer();
        w.FinishPersonnelLoad();
        EXPECT_EQ(dialogs.Calls.size(), 1) << "named once";
        dialogs.Answer(mrYes);
        EXPECT_TRUE(w.close());
        ASSERT_EQ(dialogs.Calls.size(), 3);
        EXPECT_EQ(dialogs.Calls[1].Text, LangExitQuestion);
        EXPECT_TRUE(dialogs.Calls[2].Text.contains(reason)) << dialogs.Calls[2].Text.toStdString();
    }
    EXPECT_EQ(folder.Read("SETTINGS.INI"), noise) << "left untouched";
}

TEST_F(MainWindowTest, WorkingCopiesLeftByAStoppedSaveGoAtTheNextStart)
{
    ASSERT_TRUE(folder.Write("SETTINGS.INI", "[Formqzmain]\nLeft=10\nTop=10\nWidth=900\nHeight=600\n"));
    for (const char* name : {"SETTINGS.INI.Ab12Cd", "FIRM_SETTINGS.INI.zz99YY", "notes.INI.Ab12Cd"}) {
        ASSERT_TRUE(folder.Write(QString::fromLatin1(name), "[Formqzmain]\nLeft=1\n"));
        QFile f(folder.File(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::currentDateTimeUtc().addDays(-2), QFileDevice::FileModificationTime));
    }
    TFormqzmain w;
    EXPECT_FALSE(QFile::exists(folder.File("SETTINGS.INI.Ab12Cd")));
    EXPECT_FALSE(QFile::exists(folder.File("FIRM_SETTINGS.INI.zz99YY")));
    EXPECT_TRUE(QFile::exists(folder.File("notes.INI.Ab12Cd"))) << "not a file of ours";
    EXPECT_EQ(w.pos(), QPoint(10, 10)) << "the settings themselves are read as always";
}

TEST_F(MainWindowTest, TheFirmBoxShowsANameSavedInTheSettingsAtOnce)
{
    folder.Write("FIRM_SETTINGS.INI", "[00000000]\nFirmName=ТОВ Стара назва\nEDRPOU=12345678\n");
    DialogScript dialogs;
    TFormqzmain w;
    CreateDataModules();
    Formoptionsingl = new TFormoptionsingl();
    w.show();
    EXPECT_EQ(w.ui->cb1->currentText(), QStringLiteral("ТОВ Стара назва"));
    QTimer::singleShot(0, [] {
        Formoptionsingl->findChild<QLineEdit*>(QStringLiteral("Edit8"))
            ->setText(QStringLiteral("ТОВ «Нова зоря»"));
        Formoptionsingl->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    });
    w.ui->SpeedButton6->click();
    EXPECT_EQ(w.ui->cb1->count(), 1);
    EXPECT_EQ(w.ui->cb1->currentText(), QStringLiteral("ТОВ «Нова зоря»"));
    delete Formoptionsingl;
    Formoptionsingl = nullptr;
}

// The first start of a new version on an old database another program holds: the check is
// named once with its cause, nothing more is read from the file (no identities, no list on
// old columns), the window stays usable, and the next start completes the file.
TEST_F(MainWindowTest, AnOldDatabaseHeldAtTheStartIsNamedOnceAndCompletedAtTheNextStart)
{
    // The other program never lets go: the waits give up however long they are.
    const ScopedSetting<int> busy(LocalBusyTimeoutMs, 200), passBusy(GuidPassBusyTimeoutMs, 200);
    ASSERT_TRUE(QDir().mkpath(folder.File("db")));
    const QString path = folder.File("db/Virlan.db");
    SecondConnection other(path);
    other.Exec("CREATE TABLE employee (drfo text, family text, name text, sec_name text, sex text, "
               "date_start text, date_end text, tab_nom text)");
    other.Exec("INSERT INTO employee VALUES ('1234567890', 'Шевченко', 'Тарас', 'Григорович', '1', "
               "'2020-01-01', '--', '1')");
    other.Exec("CREATE TABLE neyav (drfo text, date_start text, date_end text, type_neyav text)");
    other.Exec("INSERT INTO neyav VALUES ('1234567890', '2024-01-03', '2024-01-04', '08')");
    const auto columns = [&other](const char* table) {
        return other.JoinedRows(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table), ',');
    };
    const QStringList employeeBefore = columns("employee");
    const QStringList absenceBefore = columns("neyav");
    other.Exec("BEGIN EXCLUSIVE");
    CreateDataModules();
    // The window's start as the program runs it: the showing, the tick, the lists read.
    const auto StartAsTheProgramDoes = [](TFormqzmain& w) {
        w.show();
        w.Timer1Timer();
        w.FinishPersonnelLoad();
        QCoreApplication::processEvents();
    };
    {
        DialogScript dialogs;
        TFormqzmain w;
        StartAsTheProgramDoes(w);
        QStringList said;
        for (const auto& c : dialogs.Calls)
            said << c.Text;
        ASSERT_EQ(dialogs.Calls.size(), 1) << said.join("\n---\n").toStdString();
        EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(path))) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains("користується інша програма")) << said[0].toStdString();
        EXPECT_FALSE(w.DatabaseReady());
        EXPECT_EQ(w.sgPer->rowCount(), 0);
        // The month stands all the same: its weeks, its days off.
        EXPECT_EQ(w.kgcal->Cells(5, 1), "1") << "1 December 2023 is a Friday";
        EXPECT_EQ(MonthDayMarks[2], "V");
        // The other windows' commands still answer: the fill says nobody is ticked.
        dialogs.Calls.clear();
        w.ui->Button1->click();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith("Не відмічено жодного працівника"));
    }
    other.Exec("ROLLBACK");
    EXPECT_EQ(columns("employee"), employeeBefore) << "the schema is left as it was";
    EXPECT_EQ(columns("neyav"), absenceBefore);
    {
        DialogScript dialogs;
        TFormqzmain w;
        StartAsTheProgramDoes(w);
        EXPECT_TRUE(dialogs.Calls.isEmpty()) << dialogs.Calls.value(0).Text.toStdString();
        EXPECT_TRUE(w.DatabaseReady());
        EXPECT_EQ(w.sgPer->rowCount(), 1);
        EXPECT_TRUE(columns("employee").contains("guid"));
        EXPECT_EQ(other.Value("SELECT length(guid) FROM employee").toInt(), 36) << "the identities pass ran";
        EXPECT_EQ(other.Value("SELECT length(guid) FROM neyav").toInt(), 36);
    }
}

// The list the start shows is laid out for its rows and widths when it is first drawn: its
// scroll bars, column places and picture are those of the same list whose view is told of
// every width again afterwards.
TEST_F(MainWindowTest, TheListShownAtTheStartIsLaidOutForItsRowsAndWidths)
{
    CreateDataModules();
    ASSERT_TRUE(VerifyDatabase());
    SeedEightEmployees();
    {
        TSQLQuery q;
        for (int i = 8; i < 120; ++i)
            ASSERT_TRUE(
                ExecLocalSql(q,
                             "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, "
                             "depart, posada, date_start, date_end) VALUES ('', ?, ?, ?, 'Ірина', "
                             "'Петрівна', ?, 'd1', 'p1', '2021-03-04', '--')",
                             {QStringLiteral("g%1").arg(i), QStringLiteral("22%1").arg(i, 8, 10, QChar('0')),
                              QStringLiteral("Прізвище%1").arg(i), QString::number(100 + i)}));
    }
    DialogScript dialogs;
    TFormqzmain w;
    w.resize(700, 500); // narrower than the fitted columns
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Timer1->isActive() && w.sgPer->rowCount() == 120; }, 5000));
    QCoreApplication::processEvents();
    ExpectListFitsItsTexts(w.sgPer);
    QTableWidget* list = w.sgPer;
    int widths = 0;
    for (int c = 0; c < PerColumnCount; ++c) {
        if (list->isColumnHidden(c))
            continue;
        EXPECT_EQ(list->columnViewportPosition(c), widths) << "column " << c;
        widths += list->columnWidth(c);
    }
    ASSERT_GT(widths, list->viewport()->width());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
    const int horizontal = list->horizontalScrollBar()->maximum();
    const int vertical = list->verticalScrollBar()->maximum();
    const QImage shown = list->viewport()->grab().toImage();
    // Every width given again, one by one, as a user's drag tells the view of it.
    for (int c = PerDrfo; c <= PerEnd; ++c) {
        const int width = list->columnWidth(c);
        list->setColumnWidth(c, width + 1);
        list->setColumnWidth(c, width);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), horizontal);
    EXPECT_EQ(list->verticalScrollBar()->maximum(), vertical);
    EXPECT_EQ(list->viewport()->grab().toImage(), shown);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

namespace
{
// Employees and absences as an earlier version left them: the rows of one tax number are
// one person (two rows of Андрієнко), a row without a tax number is a person of its own,
// one record kept its GUID (where the file has the column), one absence has no dates.
// `today`: the columns of today, but without GUIDs and without any index; else the
// tables of a version that knew neither GUIDs nor firm codes.
void MakeOldDatabase(const QString& path, bool today)
{
    SecondConnection other(path);
    const char* absence = nullptr; // tax number, first and last day
    if (today) {
        other.Exec(
            "CREATE TABLE employee (okpo text, guid text, drfo text, family text, name text, "
            "sec_name text, sex text, date_start text, date_end text, depart text, posada text, "
            "stavka text, tab_nom text, d1 text, d2 text, d3 text, d4 text, d5 text, d6 text, d7 text, "
            "nrch text)");
        other.Exec("CREATE TABLE neyav (okpo text, drfo text, guid text, date_start text, date_end text, "
                   "type_v text, type_neyav text)");
        const char* employee = "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, "
                               "date_start, date_end, tab_nom) VALUES ('', ?, ?, ?, 'Іван', 'Петрович', '1', "
                               "'2020-01-01', '--', ?)";
        other.Exec(employee, {"", "1111111111", "Андрієнко", "1"});
        other.Exec(employee, {QVariant(), "1111111111", "Андрієнко", "2"});
        other.Exec(employee, {"", "2222222222", "Бойко", "3"});
        other.Exec(employee, {"", "", "Власенко", "4"});
        other.Exec(employee, {"44444444-4444-4444-4444-444444444444", "4444444444", "Гнатюк", "5"});
        absence = "INSERT INTO neyav (okpo, drfo, guid, date_start, date_end, type_neyav) "
                  "VALUES ('', ?, '', ?, ?, '08')";
    } else {
        other.Exec("CREATE TABLE employee (drfo text, family text, name text, sec_name text, sex text, "
                   "date_start text, date_end text, tab_nom text)");
        const char* employee = "INSERT INTO employee VALUES (?, ?, 'Іван', 'Петрович', '1', '2020-01-01', "
                               "'--', ?)";
        other.Exec(employee, {"1111111111", "Андрієнко", "1"});
        other.Exec(employee, {"1111111111", "Андрієнко", "2"});
        other.Exec(employee, {"2222222222", "Бойко", "3"});
        other.Exec(employee, {"", "Власенко", "4"});
        other.Exec("CREATE TABLE neyav (drfo text, date_start text, date_end text, type_neyav text)");
        absence = "INSERT INTO neyav VALUES (?, ?, ?, '08')";
    }
    // The same absences in either file: two of Андрієнко, two of Бойко (one without dates).
    const QVariantList absences[] = {{"1111111111", "2023-12-04", "2023-12-08"},
                                     {"1111111111", "2023-12-18", "2023-12-19"},
                                     {"2222222222", "2023-12-11", "2023-12-12"},
                                     {"2222222222", "--", "--"}};
    for (const QVariantList& values : absences)
        other.Exec(absence, values);
}

// The GUID each personnel number has in the file, and what the list shows for it.
QMap<QString, QString> StoredGuids(SecondConnection& other)
{
    QMap<QString, QString> byTabNom;
    for (const QStringList& row : other.TextRows("SELECT tab_nom, guid FROM employee"))
        byTabNom.insert(row[0], row[1]);
    return byTabNom;
}

QMap<QString, QString> ListedGuids(const TFormqzmain& w)
{
    QMap<QString, QString> byTabNom;
    for (int r = 0; r < w.sgPer->rowCount(); ++r)
        byTabNom.insert(CellText(w.sgPer, PerTabNom, r), CellText(w.sgPer, PerGuid, r));
    return byTabNom;
}

// The window's start as the program runs it: the showing, the tick, the lists read.
void StartAsTheProgramDoes(TFormqzmain& w)
{
    w.show();
    w.Timer1Timer();
    w.FinishPersonnelLoad();
    QCoreApplication::processEvents();
}
} // namespace

// A database an earlier version left is checked, given its indexes and its records' GUIDs
// from the window's creation on, before the window is shown; the list then shows the
// GUIDs the file holds. Also when another program holds the file for a moment at first.
TEST_F(MainWindowTest, AnOldDatabaseIsCompletedFromTheWindowsCreationOnAndTheListShowsItsGuids)
{
    const struct {
        const char* what;
        bool today;
        int heldMs; // another program holds the file this long after the window is made
    } cases[] = {
        {"the columns of today without GUIDs and indexes", true, 0},
        {"tables without GUIDs and firm codes", false, 0},
        {"held by another program for a moment", true, 400},
    };
    CreateDataModules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseLocalDatabase();
        const QString path = folder.File("db/Virlan.db");
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(folder.File("db")));
        MakeOldDatabase(path, c.today);
        SecondConnection other(path);
        if (c.heldMs > 0)
            other.Exec("BEGIN EXCLUSIVE");
        DialogScript dialogs;
        TFormqzmain w;
        if (c.heldMs > 0) {
            QTest::qWait(c.heldMs);
            EXPECT_TRUE(StoredGuids(other).value("1").isEmpty()) << "nothing is changed while it is held";
            other.Exec("ROLLBACK");
        }
        // The window is not shown yet.
        const auto completed = [&] {
            const QStringList indexes =
                other.JoinedRows("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name", ',');
            for (const QString& name : LookupIndexNames())
                if (!indexes.contains(name))
                    return false;
            return StoredGuids(other).value("4").size() == 36;
        };
        EXPECT_TRUE(QTest::qWaitFor(completed, 10000)) << "the file is completed before the showing";
        EXPECT_TRUE(dialogs.Calls.isEmpty());

        StartAsTheProgramDoes(w);
        QStringList said;
        for (const auto& call : dialogs.Calls)
            said << call.Text;
        EXPECT_TRUE(said.isEmpty()) << said.join("\n---\n").toStdString();
        EXPECT_TRUE(w.DatabaseReady());

        // The rows of one person share one GUID, each other person has one of their own, a
        // GUID kept stays, the absences have their employee's, the one without dates is gone.
        const QMap<QString, QString> stored = StoredGuids(other);
        QSet<QString> distinct;
        for (const char* tabNom : {"1", "3", "4"}) {
            EXPECT_EQ(stored.value(tabNom).size(), 36) << tabNom;
            distinct.insert(stored.value(tabNom));
        }
        EXPECT_EQ(distinct.size(), 3);
        EXPECT_EQ(stored.value("2"), stored.value("1"));
        if (c.today) {
            EXPECT_EQ(stored.value("5"), "44444444-4444-4444-4444-444444444444");
        }
        EXPECT_EQ(other.JoinedRows("SELECT drfo, guid, date_start FROM neyav ORDER BY date_start", ','),
                  QStringList({"1111111111," + stored.value("1") + ",2023-12-04",
                               "2222222222," + stored.value("3") + ",2023-12-11",
                               "1111111111," + stored.value("1") + ",2023-12-18"}));
        // The list shows each row with the GUID the file holds for it.
        EXPECT_EQ(ListedGuids(w), stored);
    }
}

// A check at the start that fails is told at the first showing, once, in the same words as
// a check of the window's own thread tells it; nothing is read and the file is left as it
// was.
TEST_F(MainWindowTest, AStartCheckThatFailsIsToldAtTheShowingAndLeavesTheFileAsItWas)
{
    const QString path = folder.File("db/Virlan.db");
    ASSERT_TRUE(QDir().mkpath(folder.File("db")));
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a file that is no database",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray("this text is not a database of any program\n").repeated(200));
         }},
        {"a staff list that is a view",
         [&] {
             SecondConnection other(path);
             other.Exec("CREATE TABLE staff (drfo text, family text)");
             other.Exec("INSERT INTO staff VALUES ('1111111111', 'Андрієнко')");
             other.Exec("CREATE VIEW employee AS SELECT drfo, family FROM staff");
         }},
    };
    CreateDataModules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseLocalDatabase();
        QFile::remove(path);
        c.make();
        const QByteArray before = folder.Read("db/Virlan.db");
        ASSERT_FALSE(before.isEmpty());
        // What the check says when the window's own thread runs it.
        QString expected;
        {
            DialogScript dialogs;
            EXPECT_FALSE(VerifyDatabase());
            ASSERT_EQ(dialogs.Calls.size(), 1);
            expected = dialogs.Calls[0].Text;
        }
        EXPECT_TRUE(expected.contains(QDir::toNativeSeparators(path))) << expected.toStdString();
        ASSERT_EQ(folder.Read("db/Virlan.db"), before);

        DialogScript dialogs;
        TFormqzmain w;
        QTest::qWait(200);
        EXPECT_TRUE(dialogs.Calls.isEmpty()) << "nothing is said before the showing";
        StartAsTheProgramDoes(w);
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, expected);
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
        EXPECT_FALSE(w.DatabaseReady());
        EXPECT_EQ(w.sgPer->rowCount(), 0);
        EXPECT_EQ(folder.Read("db/Virlan.db"), before);
        EXPECT_FALSE(QFileInfo::exists(path + "-journal"));
    }
}

// A GUID pass at the start that some records refuse is told once, from the tick on, as
// before; those records stay as they were, and the list shows them without a GUID and the
// others with the GUIDs given.
TEST_F(MainWindowTest, AStartGuidPassThatFailsIsToldFromTheTickOnAndLeavesThoseRecordsAsTheyWere)
{
    const QString path = folder.File("db/Virlan.db");
    ASSERT_TRUE(QDir().mkpath(folder.File("db")));
    const struct {
        const char* what;
        const char* refused; // the trigger's condition on the record changed
        QStringList given;   // personnel numbers given a GUID
        QString said;
    } cases[] = {
        {"one person refuses",
         "old.drfo = '2222222222'",
         {"1", "2", "4"},
         "Записи 1 працівника залишилися без ідентифікатора і без змін.\n"},
        {"everybody refuses", "1", {}, "Записи 3 працівників залишилися без ідентифікатора і без змін.\n"},
    };
    CreateDataModules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseLocalDatabase();
        QFile::remove(path);
        MakeOldDatabase(path, true);
        SecondConnection other(path);
        other.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF guid ON employee WHEN %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(QLatin1String(c.refused)));
        const QList<QStringList> absencesBefore =
            other.TextRows("SELECT drfo, guid, date_start FROM neyav WHERE drfo = '2222222222' AND "
                           "date_start <> '--' ORDER BY 3");

        DialogScript dialogs;
        TFormqzmain w;
        w.show();
        EXPECT_TRUE(dialogs.Calls.isEmpty()) << "the pass is told from the tick on";
        w.Timer1Timer();
        w.FinishPersonnelLoad();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(c.said)) << dialogs.Calls[0].Text.toStdString();
        EXPECT_TRUE(dialogs.Calls[0].Text.contains("2222222222")) << dialogs.Calls[0].Text.toStdString();
        EXPECT_TRUE(w.DatabaseReady());

        const QMap<QString, QString> stored = StoredGuids(other);
        for (const char* tabNom : {"1", "2", "3", "4"}) {
            EXPECT_EQ(stored.value(tabNom).size(), c.given.contains(tabNom) ? 36 : 0) << tabNom;
        }
        EXPECT_EQ(other.TextRows("SELECT drfo, guid, date_start FROM neyav WHERE drfo = '2222222222' AND "
                                 "date_start <> '--' ORDER BY 3"),
                  absencesBefore)
            << "the refused person's absences stay as they were";
        EXPECT_EQ(ListedGuids(w), stored);
    }
}
