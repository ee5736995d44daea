// Reading ESV reports out of M.E.Doc, against the in-process M.E.Doc of the tests: the start
// of M.E.Doc with its switches and its bounded wait, the two passes of the reading into
// EsvRows, one person's accruals, the main window's load with its wait window and message,
// and the whole ESV load down to the ticked personnel list on a real local database.
#include "qzmain.h"

#include "DialogScript.h"
#include "FakeMedoc.h"
#include "FakeMedocDocs.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitCalendarFill.h"
#include "UnitCalendarPersonnel.h"
#include "UnitCrypt.h"
#include "UnitEsvTab.h"
#include "UnitFunction.h"
#include "UnitGetMedoc.h"
#include "UnitLang.h"
#include "UnitMarqueeFind.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QTableWidget>
#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
const QString Okpo = "12345678";
const QString Drfo = "1234567810";

// Builds a fake M.E.Doc record from field name and value pairs; the names are Latin-1 text.
TFakeMedocRecord Rec(std::initializer_list<std::pair<const char*, TOleVariant>> fields)
{
    TFakeMedocRecord r;
    for (const auto& [name, value] : fields)
        r.insert(QString::fromLatin1(name), value);
    return r;
}

// One accrual row under M.E.Doc's field names. The reading below maps NUMIDENT to field 0, LN to
// 4, PAY_TP to 8, KD_PTV to 10 and PAY_MNTH to 14. The sum defaults to 1000.
TFakeMedocRecord AccrualRow(const TOleVariant& numident, const QString& payTp, const QString& month,
                            const QString& days, const TOleVariant& sum = TOleVariant(1000.0))
{
    return Rec({{"NUMIDENT", numident},
                {"UKR_GROMAD", "1"},
                {"NM", "Олена"},
                {"FTN", "Петрівна"},
                {"LN", "Коваль"},
                {"ST", "0"},
                {"ZO", "1"},
                {"PAY_TP", payTp},
                {"KD_PTV", days},
                {"KD_NP", "0"},
                {"KD_NZP", "0"},
                {"KD_VP", "0"},
                {"PAY_MNTH", month},
                {"PAY_YEAR", "2024"},
                {"OTK", ""},
                {"NRC", "1"},
                {"SUM_TOTAL", sum}});
}

// One employment row: the reading maps ZO to field 7, START_DT and END_DT to 18 and 19, and
// DOG_CPH to 20.
TFakeMedocRecord EmploymentRow(const QString& numident, const QString& zo, const QString& start,
                               const QString& end)
{
    return Rec({{"NUMIDENT", numident},
                {"UKR_GROMAD", "1"},
                {"NM", "Іван"},
                {"FTN", "Петрович"},
                {"LN", "Шевчук"},
                {"DOG_CPH", "0"},
                {"ZO", zo},
                {"START_DT", start},
                {"END_DT", end}});
}

// One fake report. Its CharCode is "J" plus the form code, as the filter below looks it up. Its
// modification time defaults to the first moment of the period. The header carries the firm code
// and the report's month and year.
TFakeMedocDoc Doc(const QString& code, const QString& form, const QDate& period,
                  const QVector<TFakeMedocRecord>& rows, const QDateTime& modified = QDateTime())
{
    TFakeMedocDoc d;
    d.Code = code;
    d.CharCode = "J" + form;
    d.PerDate = period.startOfDay();
    d.ModDate = modified.isValid() ? modified : period.startOfDay();
    d.Header = Rec({{"FIRM_EDRPOU", Okpo},
                    {"FIRM_NAME", "ТОВ \"Звіт\""},
                    {"REP_NMONTH", QString::number(period.month())},
                    {"REP_NYEAR", QString::number(period.year())}});
    d.Rows = rows;
    return d;
}

class Medoc : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Every test starts with Ukrainian texts and a firm whose start file exists, and the fake
        // M.E.Doc opens that firm under branch "0". EsvUnavailable starts set, so a test that
        // expects it cleared proves that the code under test cleared it.
        SetLanguage("uk");
        FirmConnect = TConnect();
        FirmConnect.FirmSection = "Firm1";
        FirmConnect.OKPO = Okpo;
        FirmConnect.Filiya = "0";
        FirmConnect.FirmKind = "J";
        ASSERT_TRUE(folder.Write("ezvit.exe", "start file"));
        FirmConnect.PathMedoc = folder.File("ezvit.exe");
        medoc.State->Firms.insert(TFakeMedocState::FirmKey(Okpo, "0"));
        EsvRows.clear();
        EsvAccrualLines.clear();
        FirmEDRPOU.clear();
        FirmName.clear();
        EsvUnavailable = true;
    }
    void TearDown() override
    {
        EsvRows.clear();
        EsvAccrualLines.clear();
        FirmConnect = TConnect();
        FirmEDRPOU.clear();
        FirmName.clear();
        EsvUnavailable = false;
        EsvCompareOff = false;
        CloseLocalDatabase();
    }
    TempProgramFolder folder;
    FakeMedoc medoc;
    // Declared after medoc because it is built from it.
    FakeMedocDocs docs{medoc};
};
} // namespace

TEST(MedocFilter, TextOfBothPassesInJanuary)
{
    const QDate p(2024, 1, 1);
    // For January 2024 the first pass runs from three months back (01.10.2023) to two months ahead
    // (01.03.2024); the second pass runs from three years back (01.01.2021). Dates are written
    // dd.MM.yyyy, the form codes are joined with OR, and the text ends in a space.
    EXPECT_EQ(
        EsvDocumentFilter(p.addMonths(-3), p.addMonths(2), "J",
                          {"3040610", "3040611", "3040612", "0510106", "0510107"}),
        "(PerDate <= '01.03.2024' AND PerDate >= '01.10.2023') AND (CharCode = 'J3040610' OR CharCode = "
        "'J3040611' OR CharCode = 'J3040612' OR CharCode = 'J0510106' OR CharCode = 'J0510107') ");
    EXPECT_EQ(
        EsvDocumentFilter(p.addYears(-3), p.addMonths(2), "F", {"3040510", "3040511", "3040512", "0510506"}),
        "(PerDate <= '01.03.2024' AND PerDate >= '01.01.2021') AND (CharCode = 'F3040510' OR CharCode = "
        "'F3040511' OR CharCode = 'F3040512' OR CharCode = 'F0510506') ");
}

// ---- Start ------------------------------------------------------------------------------------

TEST_F(Medoc, AnsweringMedocIsNotStartedAgain)
{
    medoc.State->Running = true;
    // An M.E.Doc that already answers counts as started: nothing is launched, and EsvUnavailable
    // is cleared.
    EXPECT_TRUE(StartMedoc());
    EXPECT_TRUE(medoc.State->Starts.isEmpty());
    EXPECT_FALSE(EsvUnavailable);
}

TEST_F(Medoc, MissingSettingsStartNothing)
{
    const struct {
        const char* Name;
        std::function<void()> Spoil;
    } cases[] = {
        {"no firm code", [] { FirmConnect.OKPO.clear(); }},
        {"no start file", [] { FirmConnect.PathMedoc.clear(); }},
        {"start file gone", [this] { FirmConnect.PathMedoc = folder.File("gone.exe"); }},
        {"a folder", [this] { FirmConnect.PathMedoc = folder.Path(); }},
    };
    for (const auto& c : cases) {
        // SetUp runs again for each case to restore the settings the previous case spoiled.
        // EsvUnavailable is cleared just before the call, so the set flag afterwards comes from
        // StartMedoc.
        SetUp();
        c.Spoil();
        EsvUnavailable = false;
        EXPECT_FALSE(StartMedoc()) << c.Name;
        EXPECT_TRUE(EsvUnavailable) << c.Name;
        EXPECT_TRUE(medoc.State->Starts.isEmpty()) << c.Name;
    }
}

TEST_F(Medoc, StartsAndWaitsUntilItAnswers)
{
    medoc.State->ProbesBeforeAnswer = 2;
    FirmConnect.LoginMedoc = "Іван Петро";
    FirmConnect.Filiya = "2";
    // M.E.Doc answers on the third probe, after two recorded pauses of 10000 ms. The start passes
    // the login, the firm code and the branch.
    EXPECT_TRUE(StartMedoc());
    ASSERT_EQ(medoc.State->Starts.size(), 1);
    EXPECT_EQ(medoc.State->Starts[0].Program, FirmConnect.PathMedoc);
    // The login with its blank stays one argument; no password, no switch for it.
    EXPECT_EQ(medoc.State->Starts[0].Arguments,
              (QStringList{"-user", "Іван Петро", "-org", Okpo, "-dept", "2"}));
    EXPECT_EQ(medoc.State->Pauses, (QVector<int>{10000, 10000}));
    EXPECT_FALSE(EsvUnavailable);
}

TEST_F(Medoc, PasswordIsDecipheredFromTheFirmSettingsForTheStart)
{
    // The pass phrase comes from SECRETS.INI. The password is stored RC4-encrypted as hex under
    // the firm's section Firm1. A password holding a blank, "-org" and quotes still reaches the
    // start as one argument, and with no login there is no -user.
    ASSERT_TRUE(folder.Write("SECRETS.INI", "[Crypt]\nFirmPassPhrase=ключ фірм\n"));
    const QString hex = EncryptString("x -org 1 \"q\"", "ключ фірм", CALG_RC4);
    ASSERT_FALSE(hex.isEmpty());
    ASSERT_TRUE(folder.Write("FIRM_SETTINGS.INI", ("[Firm1]\nPass_Medoc=" + hex + "\n").toUtf8()));
    EXPECT_TRUE(StartMedoc());
    ASSERT_EQ(medoc.State->Starts.size(), 1);
    EXPECT_EQ(medoc.State->Starts[0].Arguments,
              (QStringList{"-pass", "x -org 1 \"q\"", "-org", Okpo, "-dept", "0"}));
}

TEST_F(Medoc, StartThatFailsOrNeverAnswers)
{
    medoc.State->StartSucceeds = false;
    // A start that fails waits for nothing.
    EXPECT_FALSE(StartMedoc());
    EXPECT_TRUE(EsvUnavailable);
    EXPECT_TRUE(medoc.State->Pauses.isEmpty());

    medoc.State->StartSucceeds = true;
    // -1 means M.E.Doc never answers: StartMedoc gives up after MedocStartProbes probes, with one
    // pause between each two of them.
    medoc.State->ProbesBeforeAnswer = -1;
    EXPECT_FALSE(StartMedoc());
    EXPECT_TRUE(EsvUnavailable);
    EXPECT_EQ(medoc.State->Pauses.size(), MedocStartProbes - 1);
}

// ---- Reading --------------------------------------------------------------------------------

TEST_F(Medoc, ReadsBothPassesInOrder)
{
    medoc.State->Running = true;
    docs.State->Docs = {
        Doc("E1", "3040510", QDate(2022, 5, 1), {EmploymentRow("2234567820", "1", "10", "")}),
        Doc("A1", "3040610", QDate(2024, 3, 1),
            {AccrualRow(TOleVariant(1234567810), "1", "3", "21"),
             AccrualRow(TOleVariant("2234567820"), "10", "3", "5")}),
        Doc("A2", "0510106", QDate(2023, 12, 1), {AccrualRow(TOleVariant("3234567830"), "1", "12", "20")}),
        Doc("OLD", "3040610", QDate(2023, 10, 1), {AccrualRow(TOleVariant("9"), "1", "11", "1")}),
        Doc("X", "3040710", QDate(2024, 3, 1), {AccrualRow(TOleVariant("9"), "1", "3", "1")}),
        Doc("E0", "3040511", QDate(2021, 1, 1), {EmploymentRow("9", "1", "1", "")}),
    };
    FirmName = "Відома";
    // From February 2024 the first pass covers November 2023 to April 2024, so A1 and A2 are read,
    // OLD of October 2023 is too early, and X has a form not looked for. The second pass takes E1
    // of May 2022 but not E0 of January 2021. The four rows come from A1 (two), A2 (one) and E1
    // (one).
    ImportEsvFromMedoc(QDateTime(QDate(2024, 2, 1), QTime()));
    EXPECT_EQ(docs.State->Opened, (QStringList{"A1", "A2", "E1"}));
    EXPECT_EQ(docs.State->Filters.size(), 2);
    ASSERT_EQ(EsvRows.size(), 4);
    // The tax number stays as M.E.Doc gave it (here a number); the rest is text.
    EXPECT_EQ(EsvRows[0][0].typeId(), QMetaType::Int);
    EXPECT_EQ(EsvRows[0][0].toInt(), 1234567810);
    EXPECT_EQ(EsvRows[1][0].toString(), "2234567820");
    EXPECT_EQ(EsvRows[1][8].toString(), "10");
    EXPECT_EQ(EsvRows[1][10].toString(), "5");
    EXPECT_EQ(EsvRows[0][4].toString(), "Коваль");
    EXPECT_EQ(EsvRows[0][17].toString(), "1");
    // An accrual row leaves fields 7 and 18 unset.
    EXPECT_FALSE(EsvRows[0][7].isValid());
    EXPECT_FALSE(EsvRows[0][18].isValid());
    EXPECT_EQ(EsvRows[2][14].toString(), "12");
    // The employment row: month and year from its header.
    const TZapis& e = EsvRows[3];
    EXPECT_EQ(e[4].toString(), "Шевчук");
    EXPECT_EQ(e[7].toString(), "1");
    // Month and year come from the May 2022 header, since the employment row has none of its own.
    EXPECT_EQ(e[14].toString(), "5");
    EXPECT_EQ(e[15].toString(), "2022");
    EXPECT_EQ(e[18].toString(), "10");
    EXPECT_EQ(e[19].toString(), "");
    EXPECT_EQ(e[20].toString(), "0");
    // An employment row leaves fields 5 and 6 unset.
    EXPECT_FALSE(e[5].isValid());
    EXPECT_FALSE(e[6].isValid());
    // The firm's code from the first header; a known name stays.
    EXPECT_EQ(FirmEDRPOU, Okpo);
    EXPECT_EQ(FirmName, "Відома");
}

TEST_F(Medoc, FirmThatDoesNotOpenKeepsTheRows)
{
    medoc.State->Running = true;
    EsvRows = {TZapis()};
    EsvRows[0][0] = QString("1");
    FirmConnect.Filiya = "7";
    // Branch "7" is not a firm the fake M.E.Doc opens, so no filter is run and the row already
    // held stays.
    ImportEsvFromMedoc(QDateTime(QDate(2024, 2, 1), QTime()));
    ASSERT_EQ(EsvRows.size(), 1);
    EXPECT_TRUE(docs.State->Filters.isEmpty());
}

TEST_F(Medoc, RefusedFieldEndsTheReadingWithTheRowsBeforeIt)
{
    medoc.State->Running = true;
    docs.State->Docs = {
        Doc("A1", "3040610", QDate(2024, 3, 1), {AccrualRow(TOleVariant("1"), "1", "3", "21")}),
        Doc("E1", "3040510", QDate(2024, 3, 1), {EmploymentRow("2", "1", "10", "")})};
    // Only employment rows have DOG_CPH, so the accrual row of A1 is read before the failure. The
    // M.E.Doc exception is not caught and reaches the test.
    docs.State->FailingRowField = "DOG_CPH";
    EXPECT_THROW(ImportEsvFromMedoc(QDateTime(QDate(2024, 3, 1), QTime())), EAutomationError);
    ASSERT_EQ(EsvRows.size(), 2);
    EXPECT_EQ(EsvRows[0][10].toString(), "21");
}

TEST_F(Medoc, AccrualsOfOnePersonFromTheLatestVersions)
{
    medoc.State->Running = true;
    const QDateTime early(QDate(2024, 3, 5), QTime(10, 0));
    const QDateTime late(QDate(2024, 3, 20), QTime(9, 0));
    docs.State->Docs = {
        Doc("M1", "3040610", QDate(2024, 2, 1),
            {AccrualRow(TOleVariant(Drfo), "1", "2", "20", TOleVariant(1.0))}, early),
        Doc("M2", "3040610", QDate(2024, 2, 1),
            {AccrualRow(TOleVariant(Drfo), "1", "2", "20", TOleVariant(123456.78)),
             AccrualRow(TOleVariant("2234567820"), "1", "2", "20"),
             AccrualRow(TOleVariant(Drfo), "10", "2", "5", TOleVariant(3000.5))},
            late),
        Doc("J1", "3040611", QDate(2024, 1, 1),
            {AccrualRow(TOleVariant(Drfo), "6", "1", "20"), AccrualRow(TOleVariant(Drfo), "13", "1", "20"),
             AccrualRow(TOleVariant(Drfo), "14", "1", "20", TOleVariant(700.0))},
            early),
        Doc("J2", "3040611", QDate(2024, 1, 1), {AccrualRow(TOleVariant(Drfo), "1", "1", "20")}, early),
        Doc("D1", "3040610", QDate(2022, 12, 1), {AccrualRow(TOleVariant(Drfo), "1", "12", "20")}),
    };
    // The filter's lower bound, 28.02.2023, is fourteen months before 30.04.2024, with the day cut
    // to February's last. D1 of December 2022 falls outside it.
    ReadEsvFromMedoc(Drfo, QDateTime(QDate(2024, 4, 30), QTime()));
    EXPECT_TRUE(
        docs.State->Filters.value(0).startsWith("(PerDate <= '30.04.2024' AND PerDate >= '28.02.2023')"));
    // M1 and M2 share a period, and M2, modified later, is kept; J1 and J2 were modified at the
    // same moment. Only M2 and J1 remain.
    ASSERT_EQ(LatestEsvDocs.size(), 2);
    EXPECT_EQ(LatestEsvDocs[0].DocCode, "M2");
    EXPECT_EQ(LatestEsvDocs[1].DocCode, "J1"); // equal modification: the first one met
    // Each line holds the tax number, pay type, month, year and sum, each ending in CRLF, with a
    // decimal comma (123456.78 gives "123456,78", 700.0 gives "700"). Only this person's rows
    // appear, and of J1's rows only pay type 14.
    EXPECT_EQ(EsvAccrualLines, (QStringList{Drfo + "\r\n1\r\n2\r\n2024\r\n123456,78\r\n",
                                            Drfo + "\r\n10\r\n2\r\n2024\r\n3000,5\r\n",
                                            Drfo + "\r\n14\r\n1\r\n2024\r\n700\r\n"}));

    // A firm M.E.Doc does not open leaves no accruals of the person before.
    FirmConnect.OKPO = "87654321";
    ReadEsvFromMedoc("2234567820", QDateTime(QDate(2024, 4, 30), QTime()));
    EXPECT_TRUE(EsvAccrualLines.isEmpty());
}

// ---- The main window's load --------------------------------------------------------------------

namespace
{
class MedocWindow : public Medoc
{
  protected:
    void SetUp() override
    {
        Medoc::SetUp();
        SetToday(QDate(2024, 4, 15)); // the window shows March 2024
        ASSERT_TRUE(folder.Write("FIRM_SETTINGS.INI", "[00000000]\nFirmName=ТОВ Тест\n"));
        ASSERT_TRUE(VerifyDatabase());
        w = std::make_unique<TFormqzmain>();
        Formqzmain = w.get();
        Form3 = new TForm3();
        FormVerifyBase = new TFormVerifyBase();
        wait = std::make_unique<TFormMarqueeFind>();
        wait->FormCreate();
        FormMarqueeFind = wait.get();
        w->show();
        w->Timer1Timer();
        w->FinishPersonnelLoad();
        EsvUnavailable = true;
        EsvCompareOff = true;
        InstallEsvRoutines();
        dialogs.Calls.clear();
    }
    void TearDown() override
    {
        // Unhooks the routines and clears each global before the object it points at is deleted,
        // in the reverse order of SetUp.
        EsvLoadRoutine = nullptr;
        SetEsvCompareHook(nullptr);
        FormMarqueeFind = nullptr;
        wait.reset();
        Formqzmain = nullptr;
        w.reset();
        delete FormVerifyBase;
        FormVerifyBase = nullptr;
        delete Form3;
        Form3 = nullptr;
        SetToday(QDate());
        Medoc::TearDown();
    }
    DialogScript dialogs;
    std::unique_ptr<TFormqzmain> w;
    std::unique_ptr<TFormMarqueeFind> wait;
};
} // namespace

TEST_F(MedocWindow, UnreachableMedocIsReported)
{
    medoc.State->StartSucceeds = false;
    // The failed start gives exactly one information dialog asking the user to check the M.E.Doc
    // settings. No report is searched and the status panel stays blank.
    LoadFromMedoc(QDateTime(QDate(2024, 3, 1), QTime()));
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text, LangCheckMedocSettings);
    EXPECT_FALSE(LangCheckMedocSettings.isEmpty());
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtInformation);
    EXPECT_TRUE(docs.State->Filters.isEmpty());
    EXPECT_EQ(w->StatusPanelText(0), "");
}

TEST_F(MedocWindow, WaitWindowClosesWhenTheReadingFails)
{
    medoc.State->Running = true;
    docs.State->Docs = {
        Doc("A1", "3040610", QDate(2024, 3, 1), {AccrualRow(TOleVariant("1"), "1", "3", "21")})};
    // KD_NP is read from the accrual row, so the reading fails on the first row. The exception
    // leaves LoadFromMedoc, but the wait window is hidden and the status panel is blank before it
    // does.
    docs.State->FailingRowField = "KD_NP";
    EXPECT_THROW(LoadFromMedoc(QDateTime(QDate(2024, 3, 1), QTime())), EAutomationError);
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(w->StatusPanelText(0), "");
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(MedocWindow, WholeLoadFillsTheTabAndTicksItsPersons)
{
    // The personnel table holds the report's accrual person and an unrelated 5555555555. The
    // employed 2234567820 is not in it yet.
    SecondConnection db(LocalDatabasePath());
    db.Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end) "
            "VALUES "
            "(?, 'G1', ?, 'Коваль', 'Олена', 'Петрівна', '1', '2020-01-01', '--'), "
            "(?, 'G3', '5555555555', 'Інший', 'Ім', 'По', '3', '2020-01-01', '--')",
            {Okpo, Drfo, Okpo});
    medoc.State->Running = true;
    docs.State->Docs = {
        Doc("A1", "3040610", QDate(2024, 3, 1), {AccrualRow(TOleVariant(Drfo), "1", "3", "21")}),
        Doc("E1", "3040510", QDate(2024, 3, 1), {EmploymentRow("2234567820", "1", "11", "")}),
    };
    // Runs the whole ESV load as the button does: reading, the tab, the new employee, the ticks.
    w->SpeedButton3Click();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_FALSE(EsvUnavailable);
    // The new employee is in the list, and both persons of the report are ticked.
    ASSERT_EQ(w->sgESV->rowCount(), 2);
    EXPECT_EQ(CellText(w->sgESV, 0, 0), Drfo);
    EXPECT_EQ(CellText(w->sgESV, 2, 0), "21");
    EXPECT_EQ(CellText(w->sgESV, 2, 1), "21"); // hired on the 11th of a 31-day month
    QMap<QString, QString> ticks;
    for (int t = 0; t < w->sgPer->rowCount(); ++t)
        ticks[CellText(w->sgPer, PerDrfo, t)] = CellText(w->sgPer, PerTick, t);
    EXPECT_EQ(ticks, (QMap<QString, QString>{{Drfo, "1"}, {"2234567820", "1"}, {"5555555555", "0"}}));
    // The start day 11 of the March 2024 employment row is stored as the new employee's full start
    // date.
    EXPECT_EQ(db.Value("SELECT date_start FROM employee WHERE drfo = '2234567820'").toString(), "2024-03-11");
}
