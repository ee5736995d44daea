// The employee card on a real database: what it shows, what a save stores (all of it or
// nothing), which other records a save may touch, the absence list and stepping.
#include "UnitEmployee.h"
#include "ui_UnitEmployee.h"

#include "DialogScript.h"
#include "InputDialogs.h"
#include "TKGrid.h"
#include "TestSupport.h"
#include "UnitCodeDay.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "ui_qzmain.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

// Fixed GUIDs of the three seeded employees: A and B share the tax number 1234567899 with
// personnel numbers 7 and 9, and C has no tax number.
const QString kGuidA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString kGuidB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");
const QString kGuidC = QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003");

class EmployeeCardTest : public ::testing::Test
{
  protected:
    // A fixed today, a checked database, departments D1 and D2, position P1, the three employees
    // and one absence each. B's absence has the open end '--', and A's d6 '0' and d7 '' are read
    // back by the card test.
    void SetUp() override
    {
        SetToday(QDate(2024, 3, 15));
        ASSERT_TRUE(VerifyDatabase());
        Exec(QStringLiteral(
            "INSERT INTO depart (okpo, id, nazva) VALUES ('', 'D1', 'Бухгалтерія'), ('', 'D2', 'Цех')"));
        Exec(QStringLiteral("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'P1', 'Бухгалтер')"));
        Exec(QStringLiteral(
                 "INSERT INTO employee (okpo, drfo, guid, family, name, sec_name, nrch, sex, date_start, "
                 "date_end, depart, posada, stavka, tab_nom, d1, d2, d3, d4, d5, d6, d7) VALUES "
                 "('', '1234567899', '%1', 'Коваль', 'Іван', 'Петрович', '1', '1', '2020-01-10', '--', "
                 "'D2', 'P1', '8000', '7', '8', '8', '8', '8', '7.5', '0', ''),"
                 "('', '1234567899', '%2', 'Коваль', 'Ольга', 'Іванівна', '0', '0', '--', '--', '', '', "
                 "'', '9', '', '', '', '', '', '', ''),"
                 "('', '', '%3', 'Без', 'Номера', 'Податкового', '0', '0', '--', '--', '', '', '', '11', "
                 "'', '', '', '', '', '', '')")
                 .arg(kGuidA, kGuidB, kGuidC));
        Exec(QStringLiteral("INSERT INTO neyav (okpo, drfo, guid, date_start, date_end, type_neyav) VALUES "
                            "('', '1234567899', '%1', '2024-03-04', '2024-03-08', '08'),"
                            "('', '1234567899', '%2', '2024-03-11', '--', '13'),"
                            "('', '', '%3', '2024-03-01', '2024-03-02', '16')")
                 .arg(kGuidA, kGuidB, kGuidC));
        // The global picker is made before the card, and TearDown deletes it only after the card
        // is gone.
        FormCodeDay = new TFormCodeDay();
        card = std::make_unique<TFormEmployee>();
    }
    // The answerers are reset so later tests see real dialogs, the card goes before the global
    // picker, and an invalid QDate undoes the fixed today.
    void TearDown() override
    {
        TFormCodeDay::SetAnswerer(nullptr);
        SetCalendarDialogAnswerer(nullptr);
        card.reset();
        delete FormCodeDay;
        FormCodeDay = nullptr;
        EmployeeGuid.clear();
        SetToday(QDate());
        CloseLocalDatabase();
    }

    void Exec(const QString& sql)
    {
        TSQLQuery q;
        // A failing statement reports the database's last error text.
        ASSERT_TRUE(ExecLocalSql(q, sql)) << LocalSqlLastError().toStdString();
    }

    QStringList Rows(const QString& sql)
    {
        // A separate connection sees only what the card's connection has committed, so these reads
        // show what a save really left on disk. Columns are joined with '|'.
        return SecondConnection(LocalDatabasePath()).JoinedRows(sql, QLatin1Char('|'));
    }

    void Open(const QString& guid)
    {
        // FormShow reads the global EmployeeGuid; an empty one opens a new card.
        EmployeeGuid = guid;
        card->FormShow();
    }

    TempProgramFolder folder;
    std::unique_ptr<TFormEmployee> card;
};

} // namespace

TEST_F(EmployeeCardTest, NewEmployeeStartsEmptyAndIsStored)
{
    Open(QString());
    Ui::TFormEmployee* ui = card->ui.get();
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Новий працівник"));
    EXPECT_FALSE(ui->SpeedButton1->isEnabled());
    EXPECT_FALSE(ui->SpeedButton2->isEnabled());
    // A new card shows its freshly made GUID in the status bar, 36 characters long, and saves
    // under it.
    const QString guid = ui->StatusBar1->currentMessage();
    EXPECT_EQ(guid.size(), 36);
    EXPECT_TRUE(ui->Edit1->text().isEmpty());
    EXPECT_TRUE(ui->CheckBox1->isChecked());
    EXPECT_FALSE(ui->CheckBox6->isChecked());
    EXPECT_FALSE(ui->FloatSpinEdit6->isEnabled());
    EXPECT_FALSE(card->HasAbsences());
    EXPECT_FALSE(CardModified);

    ui->Edit1->setText(QStringLiteral("0100000005"));
    ui->Edit2->setText(QStringLiteral("15"));
    ui->Edit3->setText(QStringLiteral("Прокоф'єва"));
    // The modifier apostrophe U+02BC is stored as typed, while the ASCII apostrophe of Edit3
    // becomes a backtick and the double quotes of Edit5 are doubled, as the expected row shows.
    ui->Edit4->setText(QStringLiteral("Мар\u02BCяна"));
    ui->Edit5->setText(QStringLiteral("Ігорівна \"молодша\""));
    ui->cbDepat->setCurrentIndex(0);
    // The short date is shown as "01.03.2024" after the save and stored as 2024-03-01.
    ui->DateEdit1->setText(QStringLiteral("1.3.2024"));
    ui->CheckBox5->setChecked(false);
    EXPECT_TRUE(CardModified);
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_TRUE(dialogs.Calls.isEmpty()) << dialogs.Calls.value(0).Text.toStdString();
    EXPECT_FALSE(CardModified);
    EXPECT_EQ(ui->DateEdit1->text(), QStringLiteral("01.03.2024"));
    // Index 0 of the department box is D1, and with no position chosen posada stays empty.
    EXPECT_EQ(
        Rows(
            QStringLiteral("SELECT okpo, drfo, family, name, sec_name, date_start, date_end, depart, posada, "
                           "tab_nom, d1, d5, d6, nrch, sex FROM employee WHERE guid = '%1'")
                .arg(guid)),
        QStringList{QStringLiteral(
            "|0100000005|Прокоф`єва|Мар\u02BCяна|Ігорівна \"\"молодша\"\"|2024-03-01|--|D1||15|8|0|0|0|0")});
    // A second save of the same card asks nothing and keeps one row.
    card->Button1Click();
    // A second save of the same GUID asks no replace question and keeps a single row.
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM employee WHERE guid = '%1'").arg(guid)),
              QStringList{"1"});
}

TEST_F(EmployeeCardTest, ExistingEmployeeIsShownAndEditedAlone)
{
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    // The title is the family name followed by the initials of the given name and the patronymic.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Коваль І.П."));
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Коваль"));
    EXPECT_EQ(ui->cbDepat->currentText(), QStringLiteral("Цех"));
    EXPECT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ч"));
    EXPECT_EQ(ui->DateEdit1->text(), QStringLiteral("10.01.2020"));
    EXPECT_TRUE(ui->DateEdit2->text().isEmpty());
    EXPECT_DOUBLE_EQ(ui->FloatSpinEdit5->value(), 7.5);
    EXPECT_FALSE(ui->CheckBox6->isChecked()); // "0": a day off
    EXPECT_FALSE(ui->CheckBox7->isChecked()); // empty: the default of a new card
    EXPECT_TRUE(ui->CheckBox8->isChecked());
    ASSERT_TRUE(card->HasAbsences());
    EXPECT_EQ(ui->kgVac->RowCount(), 2);
    EXPECT_EQ(ui->kgVac->Cells(0, 1), QStringLiteral("04.03.2024"));
    EXPECT_EQ(ui->kgVac->Cells(2, 1), QStringLiteral("08"));
    EXPECT_TRUE(ui->kgVac->Cells(3, 1).startsWith(QStringLiteral("08 ")));

    // Only the pay rate changes; B, who shares the tax number, must keep its empty rate.
    ui->Edit6->setText(QStringLiteral("9000"));
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT guid, stavka FROM employee WHERE drfo = '1234567899' ORDER BY guid")),
        (QStringList{kGuidA + "|9000", kGuidB + "|"}));
    // The other employee with the same tax number, and the one without a tax number, keep
    // their rows and absences.
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid, type_neyav FROM neyav ORDER BY guid")),
              (QStringList{kGuidA + "|08", kGuidB + "|13", kGuidC + "|16"}));
}

TEST_F(EmployeeCardTest, RequiredTaxNumberAndBadDatesStopBeforeAnyStatement)
{
    // C has no tax number, so the first save stops at the warning before anything is stored.
    Open(kGuidC);
    Ui::TFormEmployee* ui = card->ui.get();
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Увага!"));
    EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Не заповнений РНОКПП."));

    // With No answered to the invalid-number question nothing is stored.
    ui->Edit1->setText(QStringLiteral("1234567890")); // invalid check digit
    dialogs.Answer(mrNo);
    card->Button1Click();
    EXPECT_EQ(dialogs.Calls.last().Text, QStringLiteral("Невірний РНОКПП. Зберегти?"));
    EXPECT_FALSE(card->LastSaveStored());

    // A date that does not exist is refused with its own message; the row stays as seeded, with an
    // empty tax number and the end '--'.
    ui->DateEdit2->setText(QStringLiteral("31.02.2024"));
    card->Button1Click();
    EXPECT_EQ(dialogs.Calls.last().Text, QStringLiteral("Помилка дати звільнення!"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT drfo, date_end FROM employee WHERE guid = '%1'").arg(kGuidC)),
              QStringList{QStringLiteral("|--")});
}

TEST_F(EmployeeCardTest, ReplaceQuestionRemovesOnlyTheConfirmedRecordWithItsAbsences)
{
    // The new card takes B's tax and personnel numbers, which triggers the replace question.
    Open(QString());
    Ui::TFormEmployee* ui = card->ui.get();
    const QString guid = ui->StatusBar1->currentMessage();
    ui->Edit1->setText(QStringLiteral("1234567899"));
    ui->Edit2->setText(QStringLiteral("9")); // the tax and personnel numbers of employee B
    ui->Edit3->setText(QStringLiteral("Нова"));
    {
        DialogScript dialogs;
        dialogs.Answer(mrNo);
        card->Button1Click();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text,
                  QStringLiteral("Працівник з таким РНОКПП та табельним номером вже існує, "
                                 "дані будуть замінені?\r\nПродовжити?"));
        // Answering No leaves all three seeded rows.
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM employee")), QStringList{"3"});
    }
    DialogScript dialogs;
    dialogs.Answer(mrYes);
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    // Ordered by family the rows are Без (C), Коваль (A) and Нова: B is gone and the new GUID is
    // stored.
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid FROM employee ORDER BY family")),
              (QStringList{kGuidC, kGuidA, guid}));
    // B's absence went with B; those of A and C remain.
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid FROM neyav ORDER BY guid")), (QStringList{kGuidA, kGuidC}));
}

TEST_F(EmployeeCardTest, FailedSaveLeavesTheDatabaseAndTheCardAsTheyWere)
{
    // The trigger aborts any insert into neyav, so a save that rewrites the absences fails partway
    // through.
    Exec(QStringLiteral(
        "CREATE TRIGGER no_absences BEFORE INSERT ON neyav BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    ui->Edit3->setText(QStringLiteral("Змінений"));
    const QStringList before = Rows(QStringLiteral("SELECT * FROM employee ORDER BY guid"));
    const QStringList absencesBefore = Rows(QStringLiteral("SELECT * FROM neyav ORDER BY guid"));
    DialogScript dialogs;
    card->Button1Click();
    EXPECT_FALSE(card->LastSaveStored());
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    // After the failure the card still counts as changed and keeps the typed surname, so the user
    // can try again.
    EXPECT_TRUE(CardModified);
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Змінений"));
    // The employee row is unchanged too, although the failure came after it was written, so the
    // save is undone as a whole.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM employee ORDER BY guid")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM neyav ORDER BY guid")), absencesBefore);
}

TEST_F(EmployeeCardTest, AbsencesAreAddedChangedDeletedAndChecked)
{
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    TKGrid* g = ui->kgVac;
    QList<QDate> dates = {QDate(2024, 3, 18), QDate(2024, 3, 22)};
    // Each call of the calendar dialog takes the next date from the list, and an empty list gives
    // an invalid QDate; the picker always answers row 13.
    SetCalendarDialogAnswerer(
        [&](const QString&, const QString&) { return dates.isEmpty() ? QDate() : dates.takeFirst(); });
    TFormCodeDay::SetAnswerer([] { return 13; });
    card->MenuItem1Click();
    // The new period lands in row 2 under the header and A's seeded row: start, end and code "13".
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(0, 2), QStringLiteral("18.03.2024"));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("22.03.2024"));
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("13"));

    // A reversed period and a code outside 01..30 are refused.
    DialogScript dialogs;
    // A start of the 25th with an end of the 20th is refused.
    dates = {QDate(2024, 3, 25), QDate(2024, 3, 20)};
    card->MenuItem1Click();
    dates = {QDate(2024, 3, 25), QDate(2024, 3, 26)};
    // Row 31 has no code, so a code outside 01 to 30 is refused; the two refusals make the two
    // dialogs counted below.
    TFormCodeDay::SetAnswerer([] { return 31; }); // the day-off row
    card->MenuItem1Click();
    EXPECT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(g->RowCount(), 3);

    // The reason of the first row changes; cancelling the picker changes nothing.
    card->kgVacMouseDown(Qt::RightButton, 3, 1);
    card->PopupMenuVac->close();
    // -1 cancels the picker and the code stays "08"; row 9 then gives "09".
    TFormCodeDay::SetAnswerer([] { return -1; });
    card->MenuItem3Click();
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("08"));
    TFormCodeDay::SetAnswerer([] { return 9; });
    card->MenuItem3Click();
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("09"));

    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    // Dates are stored in ISO form and ordered by start: the changed seeded period and then the
    // added one.
    EXPECT_EQ(
        Rows(QStringLiteral(
                 "SELECT date_start, date_end, type_neyav FROM neyav WHERE guid = '%1' ORDER BY date_start")
                 .arg(kGuidA)),
        (QStringList{"2024-03-04|2024-03-08|09", "2024-03-18|2024-03-22|13"}));

    // Deleting every row leaves the hidden empty row, and the save removes the absences.
    card->kgVacMouseDown(Qt::RightButton, 0, 2);
    card->PopupMenuVac->close();
    // The delete item names the period of the current row; two clicks remove both periods.
    EXPECT_EQ(card->MenuItem2->text(), QStringLiteral("Видалити (18.03.2024) - (22.03.2024)"));
    card->MenuItem2Click();
    card->MenuItem2Click();
    // The header and one hidden empty row remain, and HasAbsences is then false.
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_FALSE(card->HasAbsences());
    card->Button1Click();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM neyav WHERE guid = '%1'").arg(kGuidA)).isEmpty());
    // The save removed only A's absences; those of B and C are the 2 left.
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM neyav")), QStringList{"2"});
}

TEST_F(EmployeeCardTest, PreviousAndNextWrapAroundThePersonnelList)
{
    TFormqzmain main;
    Formqzmain = &main;
    // Column 8 of the personnel grid holds the GUIDs, and EditArowPers is the 1-based current row.
    main.sgPer->setRowCount(3);
    const QString guids[] = {kGuidA, kGuidB, kGuidC};
    for (int r = 0; r < 3; ++r)
        main.sgPer->setItem(r, 8, new QTableWidgetItem(guids[r]));
    main.ui->EditArowPers->setValue(1);
    Open(kGuidA);
    // Stepping back from row 1 wraps to row 3, that is C, and forward from row 3 wraps to row 1.
    card->SpeedButton1Click(); // before the first row comes the last
    EXPECT_EQ(main.ui->EditArowPers->value(), 3);
    EXPECT_EQ(EmployeeGuid, kGuidC);
    card->SpeedButton2Click(); // after the last row comes the first
    EXPECT_EQ(main.ui->EditArowPers->value(), 1);
    EXPECT_EQ(EmployeeGuid, kGuidA);

    card->ui->Edit3->setText(QStringLiteral("змінено"));
    DialogScript dialogs;
    // A changed card asks first; No keeps both the row and the typed text.
    dialogs.Answer(mrNo);
    card->SpeedButton2Click();
    EXPECT_EQ(dialogs.Calls.value(0).Text, QStringLiteral("Внесені зміни буде втрачено. Продовжити?"));
    EXPECT_EQ(main.ui->EditArowPers->value(), 1);
    EXPECT_EQ(card->ui->Edit3->text(), QStringLiteral("змінено"));
    // The global pointer is cleared before main, a local, goes away.
    Formqzmain = nullptr;
}

namespace
{
// Every column of every row of a table, NULL and '' told apart, in stored order.
QStringList Snapshot(const QString& table)
{
    SecondConnection c(LocalDatabasePath());
    QStringList quoted;
    for (const QVariantList& r : c.Rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        quoted << QStringLiteral("quote(%1)").arg(r[1].toString());
    return c.JoinedRows(
        QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table),
        QLatin1Char('|'));
}

QStringList Without(QStringList rows, const QString& part)
{
    // Every row that contains part anywhere is dropped.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const QString& r) { return r.contains(part); }),
               rows.end());
    return rows;
}
} // namespace

// A, B and C from SetUp stay in the table throughout; only these legacy rows are replaced.
TEST_F(EmployeeCardTest, ReplacingARecordWithoutGuidTakesThatRecordAlone)
{
    // Records of an earlier version: two with an empty GUID (one with an absence that has
    // none either) and one with NULL.
    Exec(QStringLiteral("INSERT INTO employee (okpo, drfo, guid, family, tab_nom) VALUES "
                        "('', '3123456789', '', 'Стара', '21'), ('', '2987654320', '', 'Давня', '22'),"
                        "('', '2987654313', NULL, 'Забута', '23')"));
    Exec(QStringLiteral("INSERT INTO neyav (okpo, drfo, guid, date_start, date_end, type_neyav) VALUES "
                        "('', '3123456789', '', '2024-01-01', '2024-01-05', '08')"));
    const struct {
        const char* drfo;
        const char* tabNom;
        const char* replaced; // family of the record that goes
    } cases[] = {
        {"2987654320", "22", "Давня"}, {"2987654313", "23", "Забута"}, {"3123456789", "21", "Стара"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.replaced);
        const QStringList employees = Snapshot(QStringLiteral("employee"));
        const QStringList absences = Snapshot(QStringLiteral("neyav"));
        Open(QString());
        Ui::TFormEmployee* ui = card->ui.get();
        const QString guid = ui->StatusBar1->currentMessage();
        ui->Edit1->setText(QString::fromLatin1(k.drfo));
        ui->Edit2->setText(QString::fromLatin1(k.tabNom));
        ui->Edit3->setText(QStringLiteral("Нова"));
        DialogScript dialogs;
        dialogs.Answer(mrYes);
        card->Button1Click();
        ASSERT_TRUE(card->LastSaveStored());
        ASSERT_EQ(dialogs.Calls.size(), 1); // asked also for the record whose GUID is NULL
        EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(QStringLiteral("Працівник з таким РНОКПП")));
        // Everything else is as it was, byte for byte; the legacy absence cannot be told
        // apart from another's and stays.
        const QString gone = QStringLiteral("'") + QString::fromUtf8(k.replaced) + QStringLiteral("'");
        // The employee table must equal the snapshot taken before, less the replaced row and plus
        // the new one, each column compared through quote().
        EXPECT_EQ(Without(Snapshot(QStringLiteral("employee")), QStringLiteral("'Нова'")),
                  Without(employees, gone));
        // The legacy absence with an empty GUID cannot be tied to one record, so the absence table
        // must stay exactly as it was.
        EXPECT_EQ(Snapshot(QStringLiteral("neyav")), absences);
        EXPECT_EQ(Rows(QStringLiteral("SELECT family FROM employee WHERE guid = '%1'").arg(guid)),
                  QStringList{QStringLiteral("Нова")});
        // The new record goes before the next case, by its GUID.
        Exec(QStringLiteral("DELETE FROM employee WHERE guid = '%1'").arg(guid));
    }
}

TEST_F(EmployeeCardTest, ANewCardTakesTheSexFromTheTypedTaxNumber)
{
    Open(kGuidA); // a man
    ASSERT_EQ(card->ui->ComboBox3->currentText(), QStringLiteral("Ч"));
    // A current cell is set in A's absence list; the new card opened next must show none of it.
    card->ui->kgVac->SetCurrentCell(0, 1);
    Open(QString());
    Ui::TFormEmployee* ui = card->ui.get();
    EXPECT_EQ(ui->ComboBox3->currentIndex(), -1); // nothing of the employee shown before
    EXPECT_TRUE(ui->EVR->text().isEmpty());
    EXPECT_FALSE(card->HasAbsences());

    const struct {
        const char* typed;
        const char* sex; // what the box shows after it
    } cases[] = {
        {"3123456789", "Ж"}, // ninth digit 8: a woman
        {"3123456714", "Ч"}, // 1: a man
        {"2987654320", "Ж"}, {"2987654313", "Ч"},
        {"2987654312", "Ч"}, // an invalid number tells nothing: the choice stays
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        // Typing with QTest sends real key events, so the tax field's edit signals reach the sex
        // box; setText, used in a later test, does not.
        ui->Edit1->setFocus();
        ui->Edit1->selectAll();
        QTest::keyClicks(ui->Edit1, QString::fromLatin1(k.typed));
        EXPECT_EQ(ui->Edit1->text(), QString::fromLatin1(k.typed));
        EXPECT_EQ(ui->ComboBox3->currentText(), QString::fromUtf8(k.sex));
    }

    // The user may still choose the other sex, and it is stored.
    ui->Edit1->selectAll();
    QTest::keyClicks(ui->Edit1, QStringLiteral("3123456714"));
    ASSERT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ч"));
    ui->ComboBox3->setFocus();
    // Key_Up moves the box from Ч to Ж, so Ж comes first; it is stored as "0".
    QTest::keyClick(ui->ComboBox3, Qt::Key_Up);
    EXPECT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ж"));
    ui->Edit2->setText(QStringLiteral("40"));
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_EQ(Rows(QStringLiteral("SELECT sex FROM employee WHERE drfo = '3123456714'")), QStringList{"0"});

    // A loaded employee keeps the stored sex whatever the number says.
    Open(kGuidB);
    // B is stored with sex '0', and loading keeps it even though B's tax number is the same as
    // A's.
    EXPECT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ж"));
}

TEST_F(EmployeeCardTest, NamesSurviveAnyNumberOfOpeningsAndSaves)
{
    const QStringList typed = {QStringLiteral("Солов'й \"Іванко\""),
                               QStringLiteral("Д\u2019Арк"),
                               QStringLiteral("\"\"Подвійні\"\""),
                               QStringLiteral("Зворотна \\ риска \\\\ дві"),
                               QStringLiteral("'\"'`"),
                               QStringLiteral("Звичайне")};
    for (const QString& name : typed) {
        SCOPED_TRACE(name.toStdString());
        // QuoteSqlText gives the stored form of each name; the UPDATE then doubles single quotes
        // only to write it as an SQL literal.
        const QString stored = QuoteSqlText(name);
        Exec(QStringLiteral("UPDATE employee SET family = '%1', name = '%1', sec_name = '%1', stavka = '%1' "
                            "WHERE guid = '%2'")
                 .arg(QString(stored).replace(QLatin1Char('\''), QStringLiteral("''")), kGuidA));
        // Two rounds of open and save must leave the stored text unchanged, so no conversion piles
        // up on repeated saves.
        for (int round = 0; round < 2; ++round) {
            Open(kGuidA);
            Ui::TFormEmployee* ui = card->ui.get();
            // The card shows what a person reads.
            EXPECT_EQ(ui->Edit3->text(), StoredToDisplay(stored));
            EXPECT_EQ(ui->Edit5->text(), StoredToDisplay(stored));
            EXPECT_TRUE(card->windowTitle().startsWith(StoredToDisplay(stored)));
            // The toggle makes the card count as changed without touching the names, so the save
            // writes them back as they were loaded.
            ui->CheckBox8->setChecked(!ui->CheckBox8->isChecked()); // a change elsewhere
            DialogScript dialogs;
            card->Button1Click();
            ASSERT_TRUE(card->LastSaveStored());
            EXPECT_EQ(
                Rows(QStringLiteral("SELECT family, name, sec_name, stavka FROM employee WHERE guid = '%1'")
                         .arg(kGuidA)),
                QStringList(QStringList({stored, stored, stored, stored}).join(QLatin1Char('|'))));
        }
    }
    // Department names are shown as a person reads them too.
    Exec(QStringLiteral("UPDATE depart SET nazva = 'Цех \"\"Кам`янка\"\"' WHERE id = 'D2'"));
    Open(kGuidA);
    EXPECT_EQ(card->ui->cbDepat->currentText(), QStringLiteral("Цех \"Кам\u2019янка\""));
}

TEST_F(EmployeeCardTest, DatesOutsideTheYearsOrADismissalBeforeTheHiringAreRefused)
{
    const struct {
        const char* hired;
        const char* fired;
        const char* refusal; // empty: stored
    } cases[] = {
        {"10.01.2020", "09.01.2020", "Дата звільнення 09.01.2020 раніше дати прийому на роботу 10.01.2020."},
        {"10.01.2020", "10.01.2020", ""},
        {"31.12.1899", "",
         "Дата прийому на роботу 31.12.1899 не може бути раніше 1900 або пізніше 2100 року."},
        {"01.01.1900", "", ""},
        {"10.01.2020", "01.01.2101",
         "Дата звільнення 01.01.2101 не може бути раніше 1900 або пізніше 2100 року."},
        {"10.01.2020", "31.12.2100", ""},
        {"", "05.05.1850", "Дата звільнення 05.05.1850 не може бути раніше 1900 або пізніше 2100 року."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.hired) + " " + k.fired);
        Open(kGuidA);
        Ui::TFormEmployee* ui = card->ui.get();
        const QStringList before = Snapshot(QStringLiteral("employee"));
        ui->DateEdit1->setText(QString::fromLatin1(k.hired));
        ui->DateEdit2->setText(QString::fromLatin1(k.fired));
        DialogScript dialogs;
        card->Button1Click();
        // A non-empty refusal text marks a case that must store nothing and must keep the card
        // changed.
        if (*k.refusal) {
            EXPECT_FALSE(card->LastSaveStored());
            ASSERT_EQ(dialogs.Calls.size(), 1);
            EXPECT_EQ(dialogs.Calls[0].Text, QString::fromUtf8(k.refusal));
            EXPECT_EQ(dialogs.Calls[0].DlgType, mtWarning);
            EXPECT_TRUE(CardModified);
            // A refused save leaves the employee table exactly as the snapshot taken just before.
            EXPECT_EQ(Snapshot(QStringLiteral("employee")), before);
        } else {
            EXPECT_TRUE(card->LastSaveStored());
            EXPECT_TRUE(dialogs.Calls.isEmpty());
            // Stored dates are the typed texts passed through DotToIsoDateRaw, with hiring and
            // dismissal joined by '|'.
            EXPECT_EQ(Rows(QStringLiteral("SELECT date_start, date_end FROM employee WHERE guid = '%1'")
                               .arg(kGuidA)),
                      QStringList{DotToIsoDateRaw(QString::fromLatin1(k.hired)) + QLatin1Char('|') +
                                  DotToIsoDateRaw(QString::fromLatin1(k.fired))});
        }
    }
}

TEST_F(EmployeeCardTest, OpensCentredOverTheMainWindowEachTime)
{
    // The card keeps no place: each opening puts it in the middle of the main window,
    // wherever that stands now (kept on the screen).
    QWidget owner;
    owner.setGeometry(100, 60, 1100, 700);
    owner.show();
    TFormEmployee over(&owner);
    EmployeeGuid = kGuidA;
    // The owner is moved between two showings, so a place kept from the first showing would fail
    // the second check.
    for (const QPoint& at : {QPoint(100, 60), QPoint(40, 20)}) {
        owner.move(at);
        over.show();
        const QRect o = owner.frameGeometry();
        const QRect screen = over.screen()->availableGeometry();
        const int left = o.left() + (o.width() - over.width()) / 2;
        const int top = o.top() + (o.height() - over.height()) / 2;
        // The centred place is clamped to the available area; std::max keeps the bounds ordered
        // when the card is wider or taller than the screen.
        EXPECT_EQ(over.frameGeometry().left(),
                  std::clamp(left, screen.left(), std::max(screen.left(), screen.right() + 1 - over.width())))
            << at.x();
        EXPECT_EQ(over.frameGeometry().top(),
                  std::clamp(top, screen.top(), std::max(screen.top(), screen.bottom() + 1 - over.height())))
            << at.x();
        EXPECT_EQ(over.windowTitle(), QStringLiteral("Коваль І.П."));
        over.hide();
    }
}

// The card's controls are made when it is first shown or first reached, not when it is
// created; either way the shown card is the same: its controls where the form puts them,
// its menu, its absence list and the employee's data.
TEST_F(EmployeeCardTest, ItsControlsAreMadeAtFirstUseTheSameEitherWay)
{
    // Before any use the card has no controls, no child widgets and no popup menu.
    EXPECT_FALSE(card->ui.Made());
    EXPECT_TRUE(card->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(card->PopupMenuVac, nullptr);

    // What the user sees of a card opened for an employee.
    const auto seen = [](TFormEmployee& c) {
        QStringList lines;
        lines << c.windowTitle() << QStringLiteral("%1x%2").arg(c.width()).arg(c.height());
        for (const QWidget* w : c.findChildren<QWidget*>()) {
            const auto* edit = qobject_cast<const QLineEdit*>(w);
            const auto* combo = qobject_cast<const QComboBox*>(w);
            const auto* box = qobject_cast<const QAbstractButton*>(w);
            lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                         .arg(w->geometry().x())
                         .arg(w->geometry().y())
                         .arg(w->isVisible())
                         .arg(edit    ? edit->text()
                              : combo ? combo->currentText()
                              : box   ? box->text() + (box->isChecked() ? QStringLiteral("+") : QString())
                                      : QString());
        }
        for (const QAction* a : c.PopupMenuVac->actions())
            lines << a->text();
        for (int row = 0; row < c.ui->kgVac->RowCount(); ++row)
            for (int col = 0; col < c.ui->kgVac->ColCount(); ++col)
                lines << c.ui->kgVac->Cells(col, row);
        return lines;
    };
    EmployeeGuid = kGuidA;
    card->show();
    EXPECT_TRUE(card->ui.Made());
    const QStringList shownFirst = seen(*card);
    card->hide();

    TFormEmployee reached;
    // Reaching ui through operator-> makes the controls without filling them, so Edit1 is still
    // empty.
    EXPECT_EQ(reached.ui->Edit1->text(), QString()); // reached: made, not yet filled
    EXPECT_TRUE(reached.ui.Made());
    EmployeeGuid = kGuidA;
    reached.show();
    // Showing the reached card must give a listing identical to the card that made its controls on
    // its first show.
    EXPECT_EQ(seen(reached), shownFirst);
    EXPECT_EQ(reached.windowTitle(), QStringLiteral("Коваль І.П."));
    reached.hide();
}

TEST_F(EmployeeCardTest, NoSexIsStoredThatWasNeitherChosenNorKnownFromTheTaxNumber)
{
    Ui::TFormEmployee* ui = card->ui.get();
    const struct {
        const char* what;
        const char* drfo;
        int chosen;         // -1: nothing chosen
        const char* stored; // nullptr: refused, nothing stored
    } cases[] = {
        {"an invalid number kept with Так, no sex chosen", "1234567890", -1, nullptr},
        {"an invalid number, the sex chosen", "1234567891", 1, "1"},
        {"a valid number tells a woman", "3123456789", -1, "0"},
        {"a valid number tells a man", "3123456714", -1, "1"},
        {"the choice wins over the number", "3123456715", 0, "0"},
    };
    // Each case gets its own personnel number, from 51 upward, so no save meets an earlier case's
    // record and asks to replace it.
    int tab = 50;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Open(QString());
        ASSERT_EQ(ui->ComboBox3->currentIndex(), -1);
        // With setText the box is not updated from the number, so only the explicit choice or the
        // number itself can give a sex at save time.
        ui->Edit1->setText(QString::fromLatin1(k.drfo)); // set, not typed: the box is not told
        ui->Edit2->setText(QString::number(++tab));
        ui->ComboBox3->setCurrentIndex(k.chosen);
        DialogScript dialogs;
        // Yes keeps an invalid tax number; the sex check comes after that question, so its warning
        // is the last dialog.
        dialogs.Answer(mrYes); // "Невірний РНОКПП. Зберегти?" where it is asked
        card->Button1Click();
        const QStringList stored = Rows(
            QStringLiteral("SELECT sex FROM employee WHERE drfo = '%1'").arg(QString::fromLatin1(k.drfo)));
        // A null stored value marks a case that must be refused with nothing written for that tax
        // number.
        if (!k.stored) {
            EXPECT_FALSE(card->LastSaveStored());
            EXPECT_TRUE(stored.isEmpty());
            ASSERT_FALSE(dialogs.Calls.isEmpty());
            EXPECT_EQ(dialogs.Calls.last().Text,
                      QStringLiteral("Не вказано стать працівника, а РНОКПП її не визначає. Виберіть стать у "
                                     "полі \"Стать\"."));
            EXPECT_EQ(dialogs.Calls.last().DlgType, mtWarning);
        } else {
            EXPECT_TRUE(card->LastSaveStored());
            EXPECT_EQ(stored, QStringList{QString::fromLatin1(k.stored)});
        }
    }
    // A record stored without a sex shows none, rather than "Ж".
    Exec(QStringLiteral("UPDATE employee SET sex = '' WHERE guid = '%1'").arg(kGuidB));
    Open(kGuidB);
    EXPECT_EQ(ui->ComboBox3->currentIndex(), -1);
    Open(kGuidA);
    EXPECT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ч"));
}

TEST_F(EmployeeCardTest, OneLineFieldsTakeNoLineBreaksAndNoBlanksAround)
{
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    // A line break pasted into the surname becomes a blank at once.
    QApplication::clipboard()->setText(QStringLiteral("Коваль\r\nМолодший"));
    ui->Edit3->setFocus();
    ui->Edit3->selectAll();
    ui->Edit3->paste();
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Коваль Молодший"));
    // Leading and trailing blanks, an inner LF and U+2029 are set directly, bypassing the paste
    // handling, so the save itself must clean them.
    ui->Edit3->setText(QStringLiteral("  Коваль\nМолодший\u2029 "));
    ui->Edit4->setText(QStringLiteral("Іван "));
    ui->Edit5->setText(QStringLiteral(" Петрович"));
    ui->Edit2->setText(QStringLiteral(" 7 "));
    ui->Edit6->setText(QStringLiteral("8000\n"));
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored()) << dialogs.Calls.value(0).Text.toStdString();
    // On save the inner breaks become blanks and the surrounding blanks go, in every one-line
    // field.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT family, name, sec_name, tab_nom, stavka FROM employee WHERE guid = '%1'")
                 .arg(kGuidA)),
        QStringList{QStringLiteral("Коваль Молодший|Іван|Петрович|7|8000")});
    // The card shows what it stored.
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Коваль Молодший"));
    EXPECT_EQ(ui->Edit2->text(), QStringLiteral("7"));
    // A text made only of a line break comes out empty, with no blank left behind.
    EXPECT_EQ(OneLineText(QStringLiteral("\r\n")), QString());
}
