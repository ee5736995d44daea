// The vacation-pay reference sheet on a real local database in a temp program folder, with
// hand-made accrual lines as M.E.Doc would leave them and the in-process Excel: the twelve
// months before the vacation, their amounts, days, holidays and unpaid-leave days, the
// cells Excel is told, the save, and what happens with bad data or without Excel.
#include "UnitDocVacationPay.h"
#include "ui_UnitSelectDoc.h"

#include "DialogScript.h"
#include "FakeExcel.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitApplication.h"
#include "UnitDocFillers.h"
#include "UnitSQLLite3.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGVacationPay.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

// gtest uses this for QString values, so failure messages show them as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// The employee's tax number and key; Name's pieces are the day code 08, the family, the tax number
// and the vacation's first day, 01-07-2024.
const QString Rnokpp = QStringLiteral("1234567890");
const QString Guid = QStringLiteral("{G-1}");
const QString Name = QStringLiteral("Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_01-07-2024.xls");

// One accrual record holds tax number, accrual type, month, year and sum, each followed by CR LF;
// the sum stays text so tests can give commas, points or exponents.
QString Line(const QString& numident, int type, int month, int year, const QString& sum)
{
    return QStringLiteral("%1\r\n%2\r\n%3\r\n%4\r\n%5\r\n")
        .arg(numident)
        .arg(type)
        .arg(month)
        .arg(year)
        .arg(sum);
}

// Each test gets a temp program folder holding the template, a fresh local database, the documents
// window, and hooks that record system errors and accrual reads.
class VacationPaySheet : public ::testing::Test
{
  protected:
    TempProgramFolder folder;
    // Resetting it before a run makes Excel fail to start.
    std::unique_ptr<FakeExcel> excel = std::make_unique<FakeExcel>();
    std::unique_ptr<TFormSelectDoc> window;
    QStringList systemErrors;
    QStringList readerCalls; // "rnokpp|DD.MM.YYYY"
    QStringList accruals;    // what the reader leaves in EsvAccrualLines
    QString out;             // the output folder

    TDocumentRequest Request() const { return window->DocumentRequest(); }

    void SetUp() override
    {
        // The template is copied to the temp program folder, under templates.
        ASSERT_TRUE(QDir(folder.Path()).mkpath("templates"));
        ASSERT_TRUE(QFile::copy(TABEL_SOURCE_DIR "/templates/DovRazVidp.xls",
                                folder.File("templates/DovRazVidp.xls")));
        ASSERT_TRUE(VerifyDatabase());
        out = folder.File("docs");
        ASSERT_TRUE(QDir().mkpath(out));
        window = std::make_unique<TFormSelectDoc>();
        FormSelectDoc = window.get();
        window->ui->Edit1->setText(out + "/");
        SetSystemErrorHook(
            [this](const QString& caption, const QString& text) { systemErrors << caption + "|" + text; });
        // Each read is logged as "rnokpp|date" and hands the test's accruals to EsvAccrualLines,
        // so a test fills accruals before the run.
        SetEsvAccrualReader([this](const QString& r, const QDate& d) {
            readerCalls << r + "|" + d.toString("dd.MM.yyyy");
            EsvAccrualLines = accruals;
        });
        // Cleared to match the empty okpo of every row inserted below.
        FirmConnect.OKPO.clear();

        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Бухгалтер')");
        // Names stored in mixed case come out as "Іваненко Петро Сидорович"; tab number '0042'
        // goes to Excel with a leading apostrophe so its zeros stay.
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end, "
             "depart, "
             "posada) VALUES ('', ?, ?, 'ІВАНЕНКО', 'петро', 'сидорович', '0042', '2020-01-01', '--', 'd1', "
             "'p1')",
             {Guid, Rnokpp});
        // The vacation runs 1 to 24 July 2024, 24 days counted inclusively.
        Absence("08", "2024-07-01", "2024-07-24");
        // Unpaid leave from 26 February to 3 March; the 1st of March is a holiday.
        Absence("14", "2024-02-26", "2024-03-03");
        // 1 March falls inside the unpaid leave, so March counts 3 − 1 = 2 unpaid days, and
        // February counts the 26th to the 29th, 4 days; 1 January gives January its one holiday.
        Holiday(1, 3, 2024);
        Holiday(8, 3, 2024);
        Holiday(1, 1, 2024);
    }
    // FormSelectDoc is cleared before the window it points to is destroyed.
    void TearDown() override
    {
        SetSystemErrorHook({});
        SetEsvAccrualReader({});
        EsvAccrualLines.clear();
        FormSelectDoc = nullptr;
        window.reset();
        DocumentsRoutine = nullptr; // the window hooks itself into the main window
        excel.reset();
        CloseLocalDatabase();
    }
    // Runs one statement on the local database with bound values and reports the database's error
    // text if it fails.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    void Absence(const QString& code, const QString& from, const QString& to)
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', ?, ?, ?, ?, "
             "?)",
             {Rnokpp, Guid, code, from, to});
    }
    void Holiday(int day, int month, int year)
    {
        Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES (?, ?, ?)", {day, month, year});
    }
    TFakeExcelState& S() const { return *excel->State; }
    // Each reader turns a value of the wrong kind into "<not text>" or -999, so a number written
    // as text, or the other way round, fails the comparison.
    QString Text(int row, int col) const
    {
        const TOleVariant v = S().Cell(row, col);
        return v.GetKind() == TOleVariant::String ? v.ToString() : QStringLiteral("<not text>");
    }
    int Int(int row, int col) const
    {
        const TOleVariant v = S().Cell(row, col);
        return v.GetKind() == TOleVariant::Int ? v.ToInt() : -999;
    }
    double Number(int row, int col) const
    {
        const TOleVariant v = S().Cell(row, col);
        return v.GetKind() == TOleVariant::Double ? v.ToDouble() : -999;
    }
    // Every month of the window accrued 1000, March 2024 in two kinds, April 2024 none.
    void UsualAccruals()
    {
        // i from 0 to 11 gives month (6 + i) % 12 + 1: 7..12 in 2023 for i = 0..5, then 1..6 in
        // 2024; for example, i = 6 gives 1.
        for (int i = 0; i < 12; ++i) {
            const int month = (6 + i) % 12 + 1; // 7..12, 1..6
            const int year = month >= 7 ? 2023 : 2024;
            if (month == 4)
                continue;
            if (month == 3) {
                // March 2024 comes in two accrual types, one with a comma and one with a point:
                // 800,25 + 199,5 = 999,75.
                accruals << Line(Rnokpp, 1, 3, 2024, "800,25") << Line(Rnokpp, 10, 3, 2024, "199.5");
                continue;
            }
            accruals << Line(Rnokpp, 1, month, year, "1000");
        }
        // Three lines that must not count: the vacation's own month, a month one too early, and
        // another person's.
        accruals << Line(Rnokpp, 1, 7, 2024, "5000");       // the vacation's own month
        accruals << Line(Rnokpp, 1, 6, 2023, "5000");       // thirteen months before
        accruals << Line("9999999999", 1, 5, 2024, "7777"); // another person's, left over
    }
};

// A full run: one read for the tax number on the vacation's first day, one Excel start, the
// workbook saved under Name in the output folder and closed, and Excel quit.
TEST_F(VacationPaySheet, FillsTheTwelveMonthsBeforeTheVacationAndSavesInTheOutputFolder)
{
    UsualAccruals();
    const DialogScript dialogs;
    CreateRozrVidpustka(Request(), Name, Guid);

    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(systemErrors.isEmpty()) << systemErrors.join("; ").toStdString();
    EXPECT_EQ(readerCalls, QStringList{"1234567890|01.07.2024"});
    EXPECT_EQ(S().Started, 1);
    EXPECT_TRUE(S().OpenedPath.endsWith("DovRazVidpc.xls"));
    EXPECT_EQ(QDir::fromNativeSeparators(S().SavedAs), QDir(out).filePath(Name));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(Name)));
    EXPECT_TRUE(S().WorkbookClosed);
    EXPECT_TRUE(S().Quit);
    EXPECT_FALSE(S().ScreenUpdating);

    // Header cells hold name, tab number, department, position and the vacation's dates; row 33,
    // column 7 takes its 24 days.
    EXPECT_EQ(Text(3, 4), "Іваненко Петро Сидорович");
    EXPECT_EQ(Text(3, 17), "'0042");
    EXPECT_EQ(Text(4, 4), "Бухгалтерія");
    EXPECT_EQ(Text(5, 4), "Бухгалтер");
    EXPECT_EQ(Text(6, 4), "01.07.2024-24.07.2024");
    EXPECT_EQ(Int(33, 7), 24);

    // The first block, rows 11 to 13 from column 3, holds each month's year, name and sum; the
    // second, rows 22 to 26 from column 7, holds year, name, calendar days, holidays and unpaid
    // days.
    const char* names[] = {"липень", "серпень", "вересень", "жовтень", "листопад", "грудень",
                           "січень", "лютий",   "березень", "квітень", "травень",  "червень"};
    // February has 29 days because 2024 is a leap year.
    const int days[] = {31, 31, 30, 31, 30, 31, 31, 29, 31, 30, 31, 30};
    const int holidays[] = {0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0};
    const int unpaid[] = {0, 0, 0, 0, 0, 0, 0, 4, 2, 0, 0, 0};
    const double sums[] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 999.75, 0, 1000, 1000};
    // Column c of the window runs from July 2023 at c = 1 to June 2024 at c = 12.
    for (int c = 1; c <= 12; ++c) {
        SCOPED_TRACE(c);
        const int year = c <= 6 ? 2023 : 2024;
        const QString month = QStringLiteral("'") + QString::fromUtf8(names[c - 1]);
        EXPECT_EQ(Int(11, c + 2), year);
        EXPECT_EQ(Text(12, c + 2), month);
        EXPECT_DOUBLE_EQ(Number(13, c + 2), sums[c - 1]);
        EXPECT_EQ(Int(22, c + 6), year);
        EXPECT_EQ(Text(23, c + 6), month);
        EXPECT_EQ(Int(24, c + 6), days[c - 1]);
        EXPECT_EQ(Int(25, c + 6), holidays[c - 1]);
        EXPECT_EQ(Int(26, c + 6), unpaid[c - 1]);
    }
    // Nothing beyond the two blocks.
    EXPECT_FALSE(S().WasWritten(13, 15));
    EXPECT_FALSE(S().WasWritten(13, 2));
    EXPECT_FALSE(S().WasWritten(26, 19));
    EXPECT_FALSE(S().WasWritten(26, 6));
}

// The window is the twelve months before the vacation's month: 5.01.2024 gives January to December
// 2023, and 29.02.2024 gives February 2023 to January 2024.
TEST_F(VacationPaySheet, MonthWindowNeverHoldsTheVacationsOwnMonth)
{
    struct Case {
        QDate first;
        int month1, year1, month12, year12;
    } cases[] = {
        {QDate(2024, 1, 5), 1, 2023, 12, 2023}, {QDate(2024, 1, 1), 1, 2023, 12, 2023},
        {QDate(2024, 7, 31), 7, 2023, 6, 2024}, {QDate(2024, 12, 1), 12, 2023, 11, 2024},
        {QDate(2024, 2, 29), 2, 2023, 1, 2024},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first.toString("dd.MM.yyyy").toStdString());
        // m is indexed 1 to 12, and a fresh window has every sum at zero.
        const TVacPayMonths m = VacPayMonthWindow(k.first, Guid);
        EXPECT_EQ(m[1].Month, k.month1);
        EXPECT_EQ(m[1].Year, k.year1);
        EXPECT_EQ(m[12].Month, k.month12);
        EXPECT_EQ(m[12].Year, k.year12);
        for (int c = 1; c <= 12; ++c) {
            EXPECT_FALSE(m[c].Month == k.first.month() && m[c].Year == k.first.year());
            EXPECT_EQ(m[c].AccruedSum, 0);
            // Each month follows the one before it with no gap.
            if (c > 1) {
                EXPECT_EQ(QDate(m[c - 1].Year, m[c - 1].Month, 1).addMonths(1),
                          QDate(m[c].Year, m[c].Month, 1));
            }
        }
    }
}

// Returns how many lines were added: the two March lines, December and January make 4, and the
// other person's line is skipped.
TEST_F(VacationPaySheet, AccrualLinesAddUpPerMonthForTheirPersonOnly)
{
    TVacPayMonths m = VacPayMonthWindow(QDate(2024, 7, 1), Guid);
    // "1,234568E+07" is a comma-decimal exponent, 12345680; the last record has no final CR LF and
    // a space inside "12 345,5".
    const QStringList lines{Line(Rnokpp, 1, 3, 2024, "800,25"), Line(Rnokpp, 10, 3, 2024, "199.5"),
                            Line(Rnokpp, 1, 12, 2023, "1,234568E+07"), Line("0000000000", 1, 3, 2024, "50"),
                            // one without its last line end, as a reader might leave it
                            QStringLiteral("%1\r\n1\r\n1\r\n2024\r\n12 345,5").arg(Rnokpp)};
    EXPECT_EQ(AddEsvAccruals(m, lines, Rnokpp), 4);
    EXPECT_DOUBLE_EQ(static_cast<double>(m[9].AccruedSum), 999.75);     // March 2024
    EXPECT_DOUBLE_EQ(static_cast<double>(m[6].AccruedSum), 12345680.0); // December 2023
    EXPECT_DOUBLE_EQ(static_cast<double>(m[7].AccruedSum), 12345.5);    // January 2024
    EXPECT_EQ(m[10].AccruedSum, 0);                                     // April 2024
    // A record with only three fields, or a sum that is no number, throws.
    EXPECT_THROW(AddEsvAccruals(m, {QStringLiteral("1\r\n2\r\n3\r\n")}, "1"), EConvertError);
    EXPECT_THROW(AddEsvAccruals(m, {Line(Rnokpp, 1, 3, 2024, "много")}, Rnokpp), EConvertError);
}

// A family holding an underscore still parses, with the underscore turned to a dash, and an empty
// family is allowed; an impossible date (31-02), a missing tax number, another prefix or too few
// pieces fail.
TEST_F(VacationPaySheet, FileNamePiecesStayInPlaceWhateverTheFamilyHolds)
{
    struct Case {
        QString name;
        bool ok;
        QString code, family, rnokpp, date;
    } cases[] = {
        {Name, true, "08", "Ivanenko", Rnokpp, "01-07-2024"},
        {"Dovidka_rozr_vidpusk_08_Zino_viev_1234567890_01-07-2024.xls", true, "08", "Zino-viev", Rnokpp,
         "01-07-2024"},
        {"Dovidka_rozr_vidpusk_08__1234567890_05-01-2024.xls", true, "08", "", Rnokpp, "05-01-2024"},
        {"Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_31-02-2024.xls", false, "", "", "", ""},
        {"Dovidka_rozr_vidpusk_08_Ivanenko_01-07-2024.xls", false, "", "", "", ""},
        {"Nakaz_vidpustka_08_Ivanenko_1234567890_01-07-2024.rtf", false, "", "", "", ""},
        {"Dovidka_rozr_vidpusk_.xls", false, "", "", "", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        TVacPayFileName p;
        EXPECT_EQ(ParseVacPayFileName(k.name, p), k.ok);
        if (!k.ok)
            continue;
        EXPECT_EQ(p.DayCode, k.code);
        EXPECT_EQ(p.Family, k.family);
        EXPECT_EQ(p.Rnokpp, k.rnokpp);
        EXPECT_EQ(p.DashDate, k.date);
    }
}

// A one-day vacation on 2.01.2025: the window runs January to December 2024, so December, with its
// 100, is column 14.
TEST_F(VacationPaySheet, OneDayVacationInJanuaryAndAPathInTheFamilyPiece)
{
    Absence("08", "2025-01-02", "2025-01-02");
    accruals << Line(Rnokpp, 1, 12, 2024, "100");
    const DialogScript dialogs;
    // The family piece holds "/" and "." characters.
    const QString name = "Dovidka_rozr_vidpusk_08_a/../../b_1234567890_02-01-2025.xls";
    CreateRozrVidpustka(Request(), name, Guid);
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(Int(33, 7), 1);
    EXPECT_EQ(Text(6, 4), "02.01.2025-02.01.2025");
    EXPECT_EQ(Int(11, 3), 2024);
    EXPECT_EQ(Text(12, 3), "'січень");
    EXPECT_EQ(Text(12, 14), "'грудень");
    EXPECT_DOUBLE_EQ(Number(13, 14), 100);
    // The workbook stays in the output folder.
    const QString saved = QDir::fromNativeSeparators(S().SavedAs);
    EXPECT_EQ(QFileInfo(saved).absolutePath(), QFileInfo(out).absoluteFilePath());
    // Each of the seven characters of "/../../" became a dash.
    EXPECT_EQ(QFileInfo(saved).fileName(), "Dovidka_rozr_vidpusk_08_a-------b_1234567890_02-01-2025.xls");
}

// Each case ends in one warning naming the cause, with no exception, no Excel and no file; the
// accrual reader is asked only in the last case, after the database checks have passed.
TEST_F(VacationPaySheet, BadDataIsNamedAndNothingIsMade)
{
    accruals << Line(Rnokpp, 1, 6, 2024, "100");
    // A vacation with no end.
    Absence("08", "2024-09-02", "--");
    // A vacation whose key has no employee row.
    Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', ?, '{G-gone}', "
         "'08', "
         "'2024-10-01', '2024-10-10')",
         {Rnokpp});
    struct Case {
        QString name, guid, message;
        bool read; // M.E.Doc was asked
    } cases[] = {
        {"Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_99-07-2024.xls", Guid, "не містить коду", false},
        {"Dovidka_rozr_vidpusk_08_Ivanenko__01-07-2024.xls", Guid, "РНОКПП", false},
        {"Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_02-07-2024.xls", Guid, "Не знайдено відпустку", false},
        {"Dovidka_rozr_vidpusk_09_Ivanenko_1234567890_01-07-2024.xls", Guid, "Не знайдено відпустку", false},
        {Name, "{G-other}", "Не знайдено відпустку", false},
        {"Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_02-09-2024.xls", Guid, "дату закінчення", false},
        {"Dovidka_rozr_vidpusk_08_Ivanenko_1234567890_01-10-2024.xls", "{G-gone}", "Не знайдено працівника",
         false},
        // The read left only another person's lines.
        {Name, Guid, "не знайдено нарахувань", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString());
        readerCalls.clear();
        // Only this case leaves the reader with just another person's line.
        if (k.read)
            accruals = QStringList{Line("9999999999", 1, 6, 2024, "100")};
        const DialogScript dialogs;
        // The warning is shown and the run returns normally.
        EXPECT_NO_THROW(CreateRozrVidpustka(Request(), k.name, k.guid));
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Caption, "Попередження");
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(k.message)) << dialogs.Calls[0].Text.toStdString();
        EXPECT_TRUE(dialogs.Calls[0].Text.endsWith("Довідку розрахунку відпускних не створено."));
        EXPECT_EQ(readerCalls.isEmpty(), !k.read);
        EXPECT_EQ(S().Started, 0);
    }
    EXPECT_TRUE(QDir(out).isEmpty());
}

// Without Excel, the run records one system error and goes on, with no throw, no warning and no
// file.
TEST_F(VacationPaySheet, ExcelThatDoesNotStartIsNamedAndTheRunGoesOn)
{
    excel.reset();
    UsualAccruals();
    const DialogScript dialogs;
    EXPECT_NO_THROW(CreateRozrVidpustka(Request(), Name, Guid));
    EXPECT_EQ(systemErrors, QStringList{"Помилка|Не вдалось запустити MS Excel. Дія скасована."});
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_TRUE(QDir(out).isEmpty());
}

// The missing template is reported by name, and Excel is never started.
TEST_F(VacationPaySheet, MissingTemplateIsNamedBeforeExcelStarts)
{
    ASSERT_TRUE(QFile::remove(folder.File("templates/DovRazVidp.xls")));
    UsualAccruals();
    EXPECT_NO_THROW(CreateRozrVidpustka(Request(), Name, Guid));
    ASSERT_EQ(systemErrors.size(), 1);
    EXPECT_TRUE(systemErrors[0].startsWith("Помилка|Не знайдено шаблон")) << systemErrors[0].toStdString();
    EXPECT_TRUE(systemErrors[0].contains("DovRazVidp.xls"));
    EXPECT_EQ(S().Started, 0);
}

// A save Excel refuses ends the run with its own error kind, which the user reads as one
// Ukrainian sentence naming the file and the cause; Excel's words go to standard error, and
// no Excel is left running.
TEST_F(VacationPaySheet, FailingSaveEndsTheRunButLeavesNoExcelRunning)
{
    UsualAccruals();
    // A folder that does not exist, with no trailing separator.
    const QString missing = folder.File("missing/folder");
    window->ui->Edit1->setText(missing);
    // Excel's own error text goes to standard error and is captured here.
    testing::internal::CaptureStderr();
    try {
        CreateRozrVidpustka(Request(), Name, Guid);
        ADD_FAILURE() << "the run went on";
    } catch (const ESheetSaveError& e) {
        // This binding compiles only because ESheetSaveError derives from EAutomationError.
        const EAutomationError& automation = e; // callers still tell an automation failure apart
        EXPECT_EQ(automation.Message, e.Message);
        EXPECT_TRUE(e.Message.startsWith(QStringLiteral("Не вдалось зберегти файл ") +
                                         QDir::toNativeSeparators(missing) +
                                         QStringLiteral("/Dovidka_rozr_vidpusk_08_")))
            << e.Message.toStdString();
        EXPECT_TRUE(
            e.Message.endsWith(QStringLiteral(".xls: теки %1 немає.").arg(QDir::toNativeSeparators(missing))))
            << e.Message.toStdString();
        // Excel's English words stay out of the user's message.
        EXPECT_FALSE(e.Message.contains(QStringLiteral("Cannot access")));
        EXPECT_EQ(ApplicationErrorText(e), e.Message); // what the documents window shows
    }
    const QString log = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot access ") + missing)) << log.toStdString();
    // The workbook is closed and Excel quit even though the save failed.
    EXPECT_TRUE(S().WorkbookClosed);
    EXPECT_TRUE(S().Quit);
    EXPECT_TRUE(systemErrors.isEmpty());
}

// FillDovRazVidp is called directly: each bad input gives one warning and false before Excel
// starts.
TEST_F(VacationPaySheet, SheetRefusesBadDaysMonthsAndNamesBeforeExcelStarts)
{
    TVacPayMonths good = VacPayMonthWindow(QDate(2024, 7, 1), Guid);
    TVacPayMonths bad = good;
    // Month 0 in the fifth place makes the window invalid.
    bad[5].Month = 0;
    struct Case {
        QString folder, name, first, last;
        bool goodMonths;
        QString message;
    } cases[] = {
        {out, "a.xls", "24.07.2024", "01.07.2024", true, "Невірні дати"},
        {out, "a.xls", "01.07.2024", "--", true, "Невірні дати"},
        {out, "a.xls", "01.07.2024", "24.07.2024", false, "Невірний місяць"},
        {"", "a.xls", "01.07.2024", "24.07.2024", true, "папку"},
        {out, "../a.xls", "01.07.2024", "24.07.2024", true, "Неприпустима назва"},
        {out, "..", "01.07.2024", "24.07.2024", true, "Неприпустима назва"},
        {out, "x\\a.xls", "01.07.2024", "24.07.2024", true, "Неприпустима назва"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE((k.name + " " + k.first + "-" + k.last).toStdString());
        const DialogScript dialogs;
        EXPECT_FALSE(
            FillDovRazVidp(k.folder, k.name, "1", "Н", "В", "П", k.first, k.last, k.goodMonths ? good : bad));
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(k.message)) << dialogs.Calls[0].Text.toStdString();
        EXPECT_EQ(S().Started, 0);
    }
    // Equal first and last days make a one-day vacation: 1 in row 33, column 7.
    EXPECT_TRUE(FillDovRazVidp(out, "a.xls", "1", "Н", "В", "П", "01.07.2024", "01.07.2024", good));
    EXPECT_EQ(Int(33, 7), 1);
}

} // namespace
