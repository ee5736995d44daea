// The creation run behind "Створити" on the real documents window and list, offscreen,
// with the document routines answered by a recorder: the suite choice, the output folder,
// the order of the rows, the commission checks, unticking, the progress window and an
// error that ends the run.
#include "UnitSelectDoc.h"
#include "ui_UnitSelectDoc.h"

#include "DialogScript.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitDocFillers.h"
#include "UnitIndicator.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Prints QString values in gtest failure messages as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// The run shows this warning when the commission chairman is missing or the RNOKPP is invalid; the
// tests compare it whole.
const QString Chairman =
    QStringLiteral("Не призначений голова комісії або невірний РНОКПП. Збереження скасовано.");
// The warning for fewer than two commission member rows.
const QString TwoMembers = QStringLiteral("Оберіть щонайменше двох членів комісії. Збереження скасовано.");

// One record per document routine call, holding the progress window's state at the moment of the
// call.
struct TRoutineCall {
    QString Routine;
    QString FileName;
    QString Guid;
    // Whether the progress window was visible when the routine was called. ProgressDone is the
    // number of documents it had counted as finished, -1 until set.
    bool ProgressShown = false;
    int ProgressDone = -1;
};

class DocumentRun : public ::testing::Test
{
  public:
    // Builds the global forms the documents window uses and seeds two employees with one absence
    // each. Only then is the window created and shown, so its list holds their rows.
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        main = std::make_unique<TFormqzmain>();
        Formqzmain = main.get();
        picker = std::make_unique<TFormSelectEmployee>();
        FormSelectEmployee = picker.get();
        indicator = std::make_unique<TFormIndicator>();
        FormIndicator = indicator.get();
        // Globals are reset for each test: a single firm, only LibreOffice found, and no suite
        // kind chosen yet.
        FirmEDRPOU.clear();
        FirmName.clear();
        SingleFirmMode = true;
        ExcelFound = false;
        LibreOfficeFound = true;
        OfficeKind.clear();
        // The year box is set with its signals blocked, so only the value changes; 2024 appears in
        // every file name.
        auto* seYear = main->findChild<QSpinBox*>("seYear");
        const QSignalBlocker block(seYear);
        seYear->setValue(2024);

        // g1's absence (code 09, from 03.06.2024) and g2's (code 10, from 01.07.2024) each give an
        // order row and a notice row.
        Employee("g1", "1111111111", QStringLiteral("Іваненко"));
        Employee("g2", "2222222222", QStringLiteral("Петренко"));
        Absence("g1", "1111111111", "09", "2024-06-03", "2024-06-16");
        Absence("g2", "2222222222", "10", "2024-07-01", "2024-07-14");

        // Every routine call is recorded instead of making a document. The call numbered failAt,
        // counted 1-based after the append, raises EConvertError; failAt 0 never matches.
        TFormSelectDoc::SetDocumentRoutineAnswerer(
            [this](const QString& routine, const QString& fileName, const QString& guid) {
                calls.append({routine, fileName, guid, FormIndicator->isVisible(), FormIndicator->Done()});
                if (failAt == calls.size())
                    throw EConvertError(QStringLiteral("'--' is not a valid date"));
            });
        window = std::make_unique<TFormSelectDoc>();
        FormSelectDoc = window.get();
        window->show();
        // The commission mode puts the commission order row at the top of the list.
        window->ui->RadioButton2->setChecked(true); // the commission: its order is the year row
        // The output folder does not exist yet; the run creates it.
        window->ui->Edit1->setText(folder.File("out/"));
    }
    // The answerers are cleared first, since the routine answerer captures this fixture. The
    // window goes next, before the forms and globals it uses.
    void TearDown() override
    {
        TFormSelectDoc::SetDocumentRoutineAnswerer({});
        SetSelectOfficeSuiteAnswerer({});
        window.reset();
        FormSelectDoc = nullptr;
        indicator.reset();
        picker.reset();
        main.reset();
        DocumentsRoutine = nullptr;
        ExcelFound = false;
        LibreOfficeFound = false;
        CloseLocalDatabase();
    }
    // A failing ASSERT here returns only from this helper; the SQL error is printed with the
    // failure.
    void Exec(const QString& sql, const QVariantList& values)
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // Each employee is hired 2020-01-01 with end "--", in the single firm (okpo empty), department
    // d1 and position p1.
    void Employee(const QString& guid, const QString& drfo, const QString& family)
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, date_start, date_end, depart, "
             "posada) VALUES ('', ?, ?, ?, 'Петро', 'Іванович', '2020-01-01', '--', 'd1', 'p1')",
             {guid, drfo, family});
    }
    void Absence(const QString& guid, const QString& drfo, const QString& code, const QString& start,
                 const QString& end)
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', ?, ?, ?, ?, "
             "?)",
             {drfo, guid, code, start, end});
    }
    QTreeWidgetItem* Row(int i) { return window->ui->LV->topLevelItem(i); }
    int RowCount() { return window->ui->LV->topLevelItemCount(); }
    // File names from column 0, in the order the list shows them.
    QStringList Captions()
    {
        QStringList out;
        for (int i = 0; i < RowCount(); ++i)
            out << Row(i)->text(0);
        return out;
    }
    // Ticks every row whose file name begins with one of the prefixes.
    void Tick(const QStringList& prefixes)
    {
        for (int i = 0; i < RowCount(); ++i)
            for (const QString& p : prefixes)
                if (Row(i)->text(0).startsWith(p))
                    Row(i)->setCheckState(0, Qt::Checked);
    }
    // An empty prefix ticks every row, since every string starts with the empty string.
    void TickAll() { Tick({QString()}); }
    QStringList Ticked()
    {
        QStringList out;
        for (int i = 0; i < RowCount(); ++i)
            if (Row(i)->checkState(0) == Qt::Checked)
                out << Row(i)->text(0);
        return out;
    }
    // Year documents get no file name, so they are listed by routine name.
    QStringList CalledFiles()
    {
        QStringList out;
        for (const TRoutineCall& c : calls)
            out << (c.FileName.isEmpty() ? c.Routine : c.FileName);
        return out;
    }
    // Answers the suite chooser with answer and counts how often it was asked; an empty answer
    // means the chooser was closed.
    void Chooser(const QString& answer)
    {
        SetSelectOfficeSuiteAnswerer([this, answer] {
            ++chooserAsked;
            return answer;
        });
    }
    // The commission needs at least two member rows; this fills column 0 of the given number of
    // rows.
    void Members(int rows)
    {
        QTableWidget* sg1 = window->ui->SG1;
        sg1->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            sg1->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Член Комісії %1").arg(r + 1)));
    }
    // Clicks the create button itself, so the run starts through its clicked signal as for a user.
    void Create() { window->ui->Button1->click(); }
    // The messages the run showed, each checked for its caption, icon, buttons.
    QStringList Warnings()
    {
        QStringList out;
        for (const TMyDialogCall& c : dialogs.Calls) {
            EXPECT_EQ(c.Caption, QStringLiteral("Попередження"));
            EXPECT_EQ(c.DlgType, mtConfirmation);
            EXPECT_EQ(c.Buttons, mbOK);
            out << c.Text;
        }
        return out;
    }

    TempProgramFolder folder;
    DialogScript dialogs;
    std::unique_ptr<TFormqzmain> main;
    std::unique_ptr<TFormSelectEmployee> picker;
    std::unique_ptr<TFormIndicator> indicator;
    std::unique_ptr<TFormSelectDoc> window;
    QList<TRoutineCall> calls;
    int failAt = 0; // the call (1-based) that raises
    // How many times the suite chooser was asked.
    int chooserAsked = 0;
};

TEST_F(DocumentRun, EveryTickedRowGoesToTheRoutineOfItsKindInListOrder)
{
    const QStringList build = Captions();
    // The list is built with the three year documents first, then an order and a notice for each
    // absence, in the order the employees were inserted.
    ASSERT_EQ(build, (QStringList{"Nakaz_komisiya_fss_2024.rtf", "Shtatnyj_rozklad_2024.rtf",
                                  "Grafik_vidpustok_2024.rtf",
                                  "Nakaz_vidpustka_09_Ivanenko_1111111111_03-06-2024.rtf",
                                  "Povidom_vidpustka_09_Ivanenko_1111111111_03-06-2024.rtf",
                                  "Nakaz_vidpustka_10_Petrenko_2222222222_01-07-2024.rtf",
                                  "Povidom_vidpustka_10_Petrenko_2222222222_01-07-2024.rtf"}));
    // A chairman code and two members let the commission order pass its checks.
    window->ui->EditPol4->setText("3333333333");
    Members(2);
    Chooser("MS");
    TickAll();
    Create();

    // With only LibreOffice found, the chooser is never asked and the kind becomes OOf.
    EXPECT_EQ(chooserAsked, 0) << "only LibreOffice: nothing to choose";
    EXPECT_EQ(OfficeKind, "OOf");
    EXPECT_TRUE(QFileInfo(folder.File("out")).isDir());
    ASSERT_EQ(calls.size(), 7);
    const QStringList routines = {"CreateNakKomis",        "CreateShtatnyjrozklad",  "CreateGrafikOtpuskov",
                                  "CreateNakazVidpustka",  "CreatePovidomVidpustka", "CreateNakazVidpustka",
                                  "CreatePovidomVidpustka"};
    for (int i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Routine, routines[i]);
        EXPECT_TRUE(calls[i].ProgressShown) << i;
        // The progress window advances once after each finished document, so call i sees i done:
        // the first call 0, the last 6.
        EXPECT_EQ(calls[i].ProgressDone, i) << "one step after each document";
        // Rows 3 and 4 belong to g1 and rows 5 and 6 to g2; each gets its caption as file name.
        if (i < 3) {
            EXPECT_EQ(calls[i].FileName, QString()) << "year documents take no arguments";
            EXPECT_EQ(calls[i].Guid, QString());
        } else {
            EXPECT_EQ(calls[i].FileName, build[i]);
            EXPECT_EQ(calls[i].Guid, i < 5 ? "g1" : "g2");
        }
    }
    // After the run all seven steps are counted, the window is hidden, every row is unticked and
    // the controls are enabled again.
    EXPECT_EQ(FormIndicator->Total(), 7);
    EXPECT_EQ(FormIndicator->Done(), 7);
    EXPECT_FALSE(FormIndicator->isVisible());
    EXPECT_TRUE(Ticked().isEmpty());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(window->ui->Button1->isEnabled());
    EXPECT_TRUE(window->ui->LV->isEnabled());
}

// With both suites found, the chooser decides; with only one, that one is taken without asking;
// with none, the run warns and stops. An empty answer means the chooser was closed: nothing is
// made, the kind stays empty and no folder is created.
TEST_F(DocumentRun, TheSuiteComesFromWhatWasFound)
{
    struct Case {
        bool excel, libre;
        QString answer;
        int asked;
        QString kind; // OfficeKind after the run ("" = left as it was)
        bool made;    // the routines ran
        QString message;
    } const cases[] = {
        {true, true, "MS", 1, "MS", true, ""},
        {true, true, "OOf", 1, "OOf", true, ""},
        {true, true, "", 1, "", false, ""}, // chooser closed: nothing at all
        {true, false, "OOf", 0, "MS", true, ""},
        {false, true, "MS", 0, "OOf", true, ""},
        {false, false, "OOf", 0, "", false,
         QStringLiteral("Не знайдено програм MS Office Excel, Libre Office. Збереження скасовано.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString() + (c.excel ? " excel" : "") + (c.libre ? " libre" : ""));
        ExcelFound = c.excel;
        LibreOfficeFound = c.libre;
        // Each case starts with no kind, no calls, no messages and no output folder, so the
        // folder's existence shows this case created it.
        OfficeKind.clear();
        calls.clear();
        dialogs.Calls.clear();
        chooserAsked = 0;
        QDir(folder.File("out")).removeRecursively();
        Chooser(c.answer);
        // Ticks the staffing table and the two vacation orders. These 3 rows are all made and
        // unticked, or all left ticked.
        Tick({"Shtatnyj_rozklad_", "Nakaz_vidpustka_"});
        Create();
        EXPECT_EQ(chooserAsked, c.asked);
        EXPECT_EQ(OfficeKind, c.kind);
        EXPECT_EQ(calls.size(), c.made ? 3 : 0);
        EXPECT_EQ(Ticked().size(), c.made ? 0 : 3);
        // The folder is created only after a suite is settled, so a refused run leaves none.
        EXPECT_EQ(QFileInfo(folder.File("out")).isDir(), c.made) << "the folder comes after the suite";
        EXPECT_EQ(Warnings(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_FALSE(FormIndicator->isVisible());
    }
}

TEST_F(DocumentRun, AFolderInsideAMissingFolderIsRefused)
{
    // The run creates only the last folder of the path. With the parent missing, it warns and
    // names both folders as cleaned native paths. It creates neither folder and never opens the
    // progress window.
    window->ui->Edit1->setText(folder.File("missing/out/"));
    Tick({"Nakaz_vidpustka_"});
    Create();
    // The message names the folder and what stands in the way.
    const QString missing = QDir::toNativeSeparators(QDir::cleanPath(folder.File("missing")));
    const QString out = QDir::toNativeSeparators(QDir::cleanPath(folder.File("missing/out")));
    EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Не вдалось створити папку %1: папки %2 немає. "
                                                     "Збереження скасовано.")
                                          .arg(out, missing)});
    EXPECT_TRUE(calls.isEmpty());
    // The two vacation orders stay ticked.
    EXPECT_EQ(Ticked().size(), 2);
    EXPECT_FALSE(QFileInfo(folder.File("missing")).exists());
    EXPECT_FALSE(FormIndicator->isVisible());
    EXPECT_EQ(FormIndicator->Total(), 0) << "no progress window for a refused run";

    // A file standing under the folder's name is named as the cause.
    dialogs.Calls.clear();
    // An empty file named plain blocks a folder of the same name.
    QFile plain(folder.File("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    window->ui->Edit1->setText(folder.File("plain/"));
    Create();
    EXPECT_EQ(Warnings(),
              QStringList{QStringLiteral("Не вдалось створити папку %1: під цією назвою вже є файл. "
                                         "Збереження скасовано.")
                              .arg(QDir::toNativeSeparators(QDir::cleanPath(folder.File("plain"))))});
    EXPECT_TRUE(calls.isEmpty());

    // A folder that is already there is used as it is.
    dialogs.Calls.clear();
    // A folder that already exists is used, however deep, and the two ticked orders are made.
    ASSERT_TRUE(QDir().mkpath(folder.File("ready/deep")));
    window->ui->Edit1->setText(folder.File("ready/deep/"));
    Create();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(calls.size(), 2);
}

TEST_F(DocumentRun, TheCommissionChecksStopTheRunAtTheirRow)
{
    // The commission checks run when the run reaches that row, not before it starts. In build
    // order that row is first, so nothing is made, though the progress window was opened for all
    // three rows.
    Tick({"Nakaz_komisiya_fss_", "Nakaz_vidpustka_"});

    // Build order: the commission order is first, so nothing is made.
    Members(2);
    // EditPol4 is empty here, so the chairman check fails even with two members.
    Create();
    EXPECT_EQ(Warnings(), QStringList{Chairman});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(Ticked().size(), 3);
    EXPECT_FALSE(FormIndicator->isVisible());
    EXPECT_EQ(FormIndicator->Total(), 3) << "the progress window was shown for the run";

    // Sorted by "Зміст", the two vacation orders stand above the commission order.
    dialogs.Calls.clear();
    // Sorting by column 2 puts both vacation orders above the commission order. The run makes and
    // unticks them, then stops at the commission row, which alone stays ticked.
    window->LVColumnClick(2);
    const int komis = Captions().indexOf("Nakaz_komisiya_fss_2024.rtf");
    QStringList above;
    for (int i = 0; i < komis; ++i)
        if (Row(i)->text(0).startsWith("Nakaz_vidpustka_"))
            above << Row(i)->text(0);
    ASSERT_EQ(above.size(), 2);
    Create();
    EXPECT_EQ(Warnings(), QStringList{Chairman});
    EXPECT_EQ(CalledFiles(), above);
    EXPECT_EQ(Ticked(), QStringList{"Nakaz_komisiya_fss_2024.rtf"});
    EXPECT_FALSE(FormIndicator->isVisible());
}

TEST_F(DocumentRun, TheCommissionNeedsTwoMemberRows)
{
    window->ui->EditPol4->setText("3333333333");
    Tick({"Nakaz_komisiya_fss_"});
    // One member row is refused whether it is empty or filled.
    for (int filled : {0, 1}) {
        SCOPED_TRACE(filled);
        dialogs.Calls.clear();
        // One row is left with its cell cleared, which is the empty-row case.
        window->ui->SG1->setRowCount(1);
        window->ui->SG1->clearContents();
        if (filled)
            Members(1); // one row, even a filled one, is not enough
        Create();
        EXPECT_EQ(Warnings(), QStringList{TwoMembers});
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(Ticked(), QStringList{"Nakaz_komisiya_fss_2024.rtf"});
    }
    // The chairman is checked first.
    dialogs.Calls.clear();
    // SG1 still has one filled row from the loop. The chairman message appears instead of the
    // members one, so the chairman is checked first.
    window->ui->EditPol4->clear();
    Create();
    EXPECT_EQ(Warnings(), QStringList{Chairman});

    dialogs.Calls.clear();
    window->ui->EditPol4->setText("3333333333");
    // With a chairman and two rows, the commission routine runs once and its row is unticked.
    Members(2);
    Create();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(CalledFiles(), QStringList{"CreateNakKomis"});
    EXPECT_TRUE(Ticked().isEmpty());
}

TEST_F(DocumentRun, ASortedListIsMadeInItsShownOrder)
{
    // After sorting by the document column, the run follows the shown order rather than the build
    // order.
    window->LVColumnClick(1); // "Документ"
    const QStringList shown = Captions();
    // Checks that the sort took effect: the vacation schedule is first and the staffing table
    // last.
    EXPECT_EQ(Row(0)->text(1), QStringLiteral("Графік відпусток"));
    EXPECT_EQ(Row(RowCount() - 1)->text(1), QStringLiteral("Штатний розклад"));
    Tick({"Grafik_", "Nakaz_vidpustka_", "Povidom_vidpustka_", "Shtatnyj_"});
    Create();
    // The expected calls follow the shown captions, skipping the unticked commission order; year
    // documents appear by routine name.
    QStringList expected;
    for (const QString& name : shown)
        if (!name.startsWith("Nakaz_komisiya_"))
            expected << (name.startsWith("Grafik_")     ? QStringLiteral("CreateGrafikOtpuskov")
                         : name.startsWith("Shtatnyj_") ? QStringLiteral("CreateShtatnyjrozklad")
                                                        : name);
    EXPECT_EQ(CalledFiles(), expected);
    EXPECT_TRUE(Ticked().isEmpty());
}

TEST_F(DocumentRun, AnErrorOfARoutineEndsTheRunAtItsRow)
{
    // The ticked rows are 1 (staffing) and 3 to 6. The second call is for row 3, the first
    // vacation order, and it raises. Row 1 is made and unticked; rows 3 to 6 stay ticked.
    failAt = 2;
    Tick({"Shtatnyj_", "Nakaz_vidpustka_", "Povidom_vidpustka_"});
    Create();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].FileName, Row(3)->text(0));
    // The row that failed and every row after it stay ticked.
    EXPECT_EQ(Ticked(), Captions().mid(3));
    ASSERT_EQ(dialogs.Calls.size(), 1);
    // The exception's text is shown as an error message.
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
    EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("'--' is not a valid date"));
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_FALSE(FormIndicator->isVisible()) << "no progress window left behind";
    EXPECT_TRUE(window->ui->Button1->isEnabled());

    // The next run goes on from there.
    failAt = 0;
    calls.clear();
    dialogs.Calls.clear();
    // The next run makes the four rows left.
    Create();
    EXPECT_EQ(calls.size(), 4);
    EXPECT_TRUE(Ticked().isEmpty());
}

TEST_F(DocumentRun, TheListCannotChangeNorASecondRunStartWhileARunGoes)
{
    bool nested = false;
    // While a routine runs, the create button, the list, the year box and the mode radio are
    // disabled. The nested Button1Click must not start a second run. The two ticked vacation
    // orders are each made once, and the controls are enabled again afterwards.
    TFormSelectDoc::SetDocumentRoutineAnswerer([&](const QString& routine, const QString&, const QString&) {
        calls.append({routine, {}, {}, true, 0});
        EXPECT_FALSE(window->ui->Button1->isEnabled());
        EXPECT_FALSE(window->ui->LV->isEnabled());
        EXPECT_FALSE(window->ui->seYearSel->isEnabled());
        EXPECT_FALSE(window->ui->RadioButton1->isEnabled());
        if (!nested) {
            nested = true;
            window->Button1Click(); // what a click let through by the progress window would do
        }
    });
    Tick({"Nakaz_vidpustka_"});
    window->Button1Click();
    EXPECT_EQ(calls.size(), 2) << "each ticked row once";
    EXPECT_TRUE(Ticked().isEmpty());
    EXPECT_TRUE(window->ui->Button1->isEnabled());
    EXPECT_TRUE(window->ui->seYearSel->isEnabled());
}

TEST_F(DocumentRun, NothingTickedStillChecksTheFolderAndShowsNoProgress)
{
    // With nothing ticked, the run still creates the output folder but makes nothing and never
    // opens the progress window.
    Create();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(QFileInfo(folder.File("out")).isDir());
    EXPECT_EQ(FormIndicator->Total(), 0);
    EXPECT_FALSE(FormIndicator->isVisible());
}

// "Відмінити" in the progress window, or the window closed with Escape, while a document is
// being made: that document is finished and unticked, the run stops, the rest stay ticked.
TEST_F(DocumentRun, CancellingTheProgressWindowStopsAfterTheDocumentBeingMade)
{
    // Both ways cancel from inside the second routine call, while that document is being made.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the cancel button",
         [] { FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click(); }},
        {"Escape", [] { QTest::keyClick(FormIndicator, Qt::Key_Escape); }},
    };
    for (const auto& [way, cancel] : ways) {
        SCOPED_TRACE(way);
        calls.clear();
        TFormSelectDoc::SetDocumentRoutineAnswerer(
            [&, cancel = cancel](const QString& routine, const QString& fileName, const QString& guid) {
                calls.append({routine, fileName, guid, FormIndicator->isVisible(), FormIndicator->Done()});
                // At the second call the cancel button shows its cancel label. Cancelling then
                // lets this document finish.
                if (calls.size() == 2) {
                    EXPECT_EQ(FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->text(),
                              QStringLiteral("Скасувати"));
                    cancel();
                }
            });
        // Five rows are ticked: the staffing table and the four vacation documents.
        Tick({"Shtatnyj_", "Nakaz_vidpustka_", "Povidom_vidpustka_"});
        const QStringList ticked = Ticked();
        ASSERT_EQ(ticked.size(), 5);
        Create();
        EXPECT_EQ(calls.size(), 2);
        // The first two rows are made and unticked; the last three stay ticked.
        EXPECT_EQ(Ticked(), ticked.mid(2));
        EXPECT_FALSE(FormIndicator->isVisible());
        EXPECT_TRUE(dialogs.Calls.isEmpty());
        EXPECT_TRUE(window->ui->Button1->isEnabled());

        // The next run starts afresh and makes the rest.
        calls.clear();
        // A plain recorder for the rerun, so no cancel carries over; the remaining three rows are
        // made.
        TFormSelectDoc::SetDocumentRoutineAnswerer(
            [&](const QString& routine, const QString& fileName, const QString& guid) {
                calls.append({routine, fileName, guid, true, 0});
            });
        Create();
        EXPECT_EQ(calls.size(), 3);
        EXPECT_TRUE(Ticked().isEmpty());
    }
}

// The window opened modally, as the main window opens it: "Скасувати" clicked with the mouse
// on the progress window, Escape or "Закрити" on the documents window, at the second
// document. The run stops after it, the window stays open for the rows left ticked, and a
// later Escape closes it.
TEST_F(DocumentRun, ARunInTheModalWindowStopsWhenAsked)
{
    // Clicks at the widget's centre through its top-level window handle, so the click goes through
    // the window system's modality handling as a real mouse click would.
    const auto click = [](QWidget* widget) {
        QWidget* top = widget->window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(top, widget->rect().center()));
    };
    // Three ways to stop, each triggered inside the second routine call.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the cancel button",
         [&] { click(FormIndicator->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))); }},
        {"Escape on the documents window", [&] { QTest::keyClick(window->windowHandle(), Qt::Key_Escape); }},
        {"\"Закрити\"", [&] { click(window->ui->Button2); }},
    };
    // The window is hidden so that DocumentsRoutine shows it modally itself.
    window->hide();
    for (const auto& [way, stop] : ways) {
        SCOPED_TRACE(way);
        int made = 0;
        bool modal = false;
        TFormSelectDoc::SetDocumentRoutineAnswerer(
            [&, stop = stop](const QString&, const QString&, const QString&) {
                ++made;
                if (made == 2) {
                    // Notes, at the moment of stopping, whether the documents window is the active
                    // modal widget with the progress window visible.
                    modal = QApplication::activeModalWidget() == window.get() && FormIndicator->isVisible();
                    stop();
                }
            });
        QStringList ticked, left;
        bool openAfterRun = false;
        // This runs once DocumentsRoutine's modal loop is going. It sets the folder, ticks, clicks
        // create (the run happens within the click) and notes what stays ticked and whether the
        // window is open. Then it presses Escape.
        QTimer::singleShot(0, window.get(), [&] {
            window->ui->Edit1->setText(folder.File("out/"));
            Tick({"Shtatnyj_", "Nakaz_vidpustka_", "Povidom_vidpustka_"});
            ticked = Ticked();
            click(window->ui->Button1);
            left = Ticked();
            openAfterRun = window->isVisible();
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            // If Escape did not close the window, reject ends the modal loop so DocumentsRoutine
            // returns.
            if (window->isVisible())
                window->reject(); // never leave the test waiting on the window
        });
        // Blocks until the window is closed; the single shot above does all the work from inside.
        DocumentsRoutine(); // modal until closed
        EXPECT_TRUE(modal) << "the documents window was modal during the run";
        ASSERT_EQ(ticked.size(), 5);
        EXPECT_EQ(made, 2);
        EXPECT_EQ(left, ticked.mid(2));
        EXPECT_TRUE(openAfterRun);
        EXPECT_FALSE(window->isVisible()) << "Escape after the run closes the window";
        EXPECT_FALSE(FormIndicator->isVisible());
        // After the run the progress window has no parent widget.
        EXPECT_EQ(FormIndicator->parentWidget(), nullptr) << "the progress window is given back";
        EXPECT_TRUE(dialogs.Calls.isEmpty());
    }
}

TEST_F(DocumentRun, AnEmptyOutputFolderIsNamedAndNothingIsMade)
{
    // An empty folder text and one of spaces alone are both refused with the same warning, and the
    // staffing row stays ticked.
    for (const QString& folderText : {QString(), QStringLiteral("   ")}) {
        calls.clear();
        dialogs.Calls.clear();
        window->ui->Edit1->setText(folderText);
        Tick({"Shtatnyj_"});
        Create();
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(Warnings(), QStringList{QStringLiteral("Не вказано папку для документів.")});
        EXPECT_EQ(Ticked(), QStringList{QStringLiteral("Shtatnyj_rozklad_2024.rtf")});
        EXPECT_FALSE(FormIndicator->isVisible());
    }
}

// A lock file beside a document: the run names the document and asks whether another
// program still has it open (the question every filler asks before it opens anything).
// Answered yes, the run stops at its row, keeps the row ticked and says why; answered
// "Скасувати" (or the question closed), it stops there and says nothing more; answered no, the
// lock left behind goes and the document is made.
TEST_F(DocumentRun, ALockFileBesideADocumentIsAskedAbout)
{
    // Each routine asks about its document's stored path in the output folder for the OOf kind, as
    // a filler does before opening anything.
    TFormSelectDoc::SetDocumentRoutineAnswerer(
        [this](const QString& routine, const QString& fileName, const QString& guid) {
            calls.append({routine, fileName, guid, true, 0});
            RefuseDocumentInUse(StoredDocumentPath("OOf", QDir(folder.File("out")).filePath(fileName)));
        });
    // The cases cover the question closed (-1), yes, cancel and no; only no makes the document.
    const struct {
        const char* way;
        int answer; // -1: the question closed without an answer
        bool made;
    } cases[] = {{"closed", -1, false},
                 {"still open", mrYes, false},
                 {"cancelled", mrCancel, false},
                 {"not open", mrNo, true}};
    // The output folder must exist before the lock file can be written into it.
    ASSERT_TRUE(QDir().mkpath(folder.File("out")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        calls.clear();
        dialogs.Calls.clear();
        Tick({"Nakaz_vidpustka_"});
        const QStringList ticked = Ticked();
        ASSERT_EQ(ticked.size(), 2);
        const QString document = QDir(folder.File("out")).filePath(ticked[1]);
        // The lock sits beside the second ticked document only, so the first call passes and the
        // second asks.
        const QString lock = "out/.~lock." + ticked[1] + "#";
        ASSERT_TRUE(folder.Write(lock, "1,officer,host,05.04.2026 10:00,file:///..;"));
        // A closed question gets no scripted answer.
        if (c.answer >= 0)
            dialogs.Answer(c.answer);
        Create();
        // Both routines are called in every case; the refusal happens inside the second.
        EXPECT_EQ(calls.size(), 2);
        ASSERT_GE(dialogs.Calls.size(), 1);
        const TMyDialogCall& question = dialogs.Calls[0];
        EXPECT_EQ(question.Caption, QStringLiteral("Попередження"));
        EXPECT_EQ(question.DlgType, mtConfirmation);
        EXPECT_EQ(question.Buttons, mbYes | mbNo | mbCancel);
        EXPECT_TRUE(question.Text.contains(QDir::toNativeSeparators(document)))
            << question.Text.toStdString();
        EXPECT_TRUE(question.Text.contains(QStringLiteral("Документ ще відкрито в іншій програмі?")));
        // Answered no, the leftover lock is removed and both rows are made.
        if (c.made) {
            EXPECT_EQ(dialogs.Calls.size(), 1);
            EXPECT_TRUE(Ticked().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder.File(lock))) << "the lock left behind is gone";
        } else if (c.answer == mrCancel || c.answer < 0) { // closing the question is its "Скасувати"
            EXPECT_EQ(dialogs.Calls.size(), 1) << "no message after the choice to stop";
            EXPECT_EQ(Ticked(), ticked.mid(1));
            EXPECT_TRUE(QFileInfo::exists(folder.File(lock)));
            QFile::remove(folder.File(lock));
        } else {
            // Answered yes, an error naming the document follows the question, the lock stays, and
            // the row stays ticked.
            ASSERT_EQ(dialogs.Calls.size(), 2);
            EXPECT_EQ(dialogs.Calls[1].Caption, QStringLiteral("Помилка"));
            EXPECT_EQ(dialogs.Calls[1].Text,
                      QStringLiteral(
                          "Документ %1 відкрито в іншій програмі: закрийте його і створіть документ знову.")
                          .arg(QDir::toNativeSeparators(document)));
            EXPECT_EQ(Ticked(), ticked.mid(1));
            EXPECT_TRUE(QFileInfo::exists(folder.File(lock))) << "another program's lock is left alone";
            QFile::remove(folder.File(lock));
        }
        EXPECT_FALSE(FormIndicator->isVisible());
        // Rows left ticked are cleared so the next case starts with none ticked.
        for (int i = 0; i < RowCount(); ++i)
            Row(i)->setCheckState(0, Qt::Unchecked);
    }
}

} // namespace

// A signatory typed rather than picked: three name parts in either order are taken apart
// (the patronymic gives the sex code); a name none of the ticked documents could use stops
// the run before the first document with one message naming the field, whichever documents
// are ticked.
TEST_F(DocumentRun, ATypedNameTheDocumentsCannotUseStopsTheRunBeforeItStarts)
{
    // A third employee, hired and dismissed within 2024.
    Exec(
        "INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, date_start, date_end, depart, "
        "posada) VALUES ('', 'g3', '3333333340', 'Лисенко', 'Ольга', 'Петрівна', '2024-03-04', '2024-09-18', "
        "'d1', 'p1')",
        {});
    window->ui->RadioButton1->setChecked(true); // the representative: the staff meeting's protocol
    // Three name parts in either order are accepted: Петрівна and Миколаївна give code 0,
    // Сидорович gives 1. Two, one or four parts are refused whatever is ticked. The signature form
    // is refused with every row ticked, but accepted with only the documents that sign with the
    // name, and then gets an empty code.
    const struct {
        QString typed;
        QStringList ticked; // prefixes; empty: every row
        QString sex;        // the code the run gives the typed name
        bool refused;
    } cases[] = {
        {QStringLiteral("Щука Олена Петрівна"), {}, "0", false},
        {QStringLiteral("олена петрівна щука"), {}, "0", false},
        {QStringLiteral("Петро Сидорович Коваль"), {}, "1", false},
        {QStringLiteral("Ворона Ольга Миколаївна"), {}, "0", false},
        {QStringLiteral("Щука Олена"), {}, "", true},
        {QStringLiteral("Щука"), {}, "", true},
        {QStringLiteral("Щука Олена Петрівна Іванівна"), {}, "", true},
        // two parts and one word are refused by the documents that only sign with the name, too
        {QStringLiteral("Щука Олена"), {"Nakaz_pro_zvilnennya_", "Shtatnyj_rozklad_"}, "", true},
        {QStringLiteral("Щука"), {"Nakaz_vidpustka_"}, "", true},
        // a name written as a signature signs where nothing declines it
        {QStringLiteral("О. П. Щука"), {}, "", true},
        {QStringLiteral("О. П. Щука"),
         {"Nakaz_pro_zvilnennya_", "Shtatnyj_rozklad_", "Nakaz_vidpustka_"},
         "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.typed + " " + c.ticked.join(',')).toStdString());
        calls.clear();
        dialogs.Calls.clear();
        window->ui->ComboBox2->setEditText(c.typed);
        // The run must replace this stale "1" with 0, 1, or empty text for the signature form.
        window->ui->EditDPol->setText("1"); // a stale code of a name picked before
        if (c.ticked.isEmpty())
            TickAll();
        else
            Tick(c.ticked);
        const QStringList ticked = Ticked();
        ASSERT_FALSE(ticked.isEmpty());
        Create();
        if (c.refused) {
            EXPECT_EQ(Warnings(),
                      QStringList{UntakeableNamesText({qMakePair(QStringLiteral("Керівник"), c.typed)})});
            EXPECT_TRUE(calls.isEmpty()) << "no document made";
            EXPECT_EQ(Ticked(), ticked) << "every row stays ticked";
            // A refused run leaves its rows ticked; they are cleared for the next case.
            for (int i = 0; i < RowCount(); ++i)
                Row(i)->setCheckState(0, Qt::Unchecked);
        } else {
            EXPECT_TRUE(dialogs.Calls.isEmpty());
            EXPECT_EQ(calls.size(), ticked.size());
            EXPECT_EQ(window->ui->EditDPol->text(), c.sex);
            EXPECT_TRUE(Ticked().isEmpty());
        }
    }
    // Two fields the protocol declines: one message names both, in the window's order.
    Tick({"Pryznachennya_upovnovajenogo_"});
    window->ui->ComboBox2->setEditText(QStringLiteral("Щука"));
    window->ui->ComboBox7->setEditText(QStringLiteral("Іван Петрович"));
    dialogs.Calls.clear();
    calls.clear();
    Create();
    EXPECT_EQ(Warnings(),
              QStringList{UntakeableNamesText(
                  {qMakePair(QStringLiteral("Керівник"), QStringLiteral("Щука")),
                   qMakePair(QStringLiteral("Секретар зборів"), QStringLiteral("Іван Петрович"))})});
    EXPECT_TRUE(calls.isEmpty());
    // The message starts by listing each field with the name typed in it, in the window's order;
    // calling Warnings again also rechecks caption, icon and buttons.
    EXPECT_TRUE(
        Warnings().first().startsWith(QStringLiteral("Не вдалося розібрати імена: «Керівник» – «Щука»; "
                                                     "«Секретар зборів» – «Іван Петрович».")))
        << Warnings().first().toStdString();
}

// A document whose own question the user cancelled (the staffing table's date) is not made:
// its row stays ticked, as every row not made does; the others are made and unticked.
TEST_F(DocumentRun, ARowWhoseDocumentWasNotMadeStaysTicked)
{
    // The staffing routine marks its document as not made, as a cancelled date question would. Its
    // row stays ticked, the schedule's row is unticked, and no message is shown.
    TFormSelectDoc::SetDocumentRoutineAnswerer(
        [this](const QString& routine, const QString& fileName, const QString&) {
            // The record leaves the progress fields at their defaults.
            calls.append({routine, fileName, QString()});
            if (routine == "CreateShtatnyjrozklad")
                MarkDocumentNotMade();
        });
    Tick({"Shtatnyj_rozklad_", "Grafik_vidpustok_"});
    Create();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(Ticked(), QStringList{"Shtatnyj_rozklad_2024.rtf"});
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}
