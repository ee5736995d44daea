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

#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kGuidA = QStringLiteral("AAAAAAAA-0000-0000-0000-000000000001");
const QString kGuidB = QStringLiteral("BBBBBBBB-0000-0000-0000-000000000002");
const QString kGuidC = QStringLiteral("CCCCCCCC-0000-0000-0000-000000000003");

class EmployeeCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetToday(QDate(2024, 3, 15));
        ASSERT_TRUE(VerifyDatabase());
        Exec(QStringLiteral("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'D1', 'Бухгалтерія'), ('', 'D2', 'Цех')"));
        Exec(QStringLiteral("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'P1', 'Бухгалтер')"));
        Exec(QStringLiteral("INSERT INTO employee (okpo, drfo, guid, family, name, sec_name, nrch, sex, date_start, "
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
        FormCodeDay = new TFormCodeDay();
        card = std::make_unique<TFormEmployee>();
    }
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
        ASSERT_TRUE(ExecLocalSql(q, sql)) << LocalSqlLastError().toStdString();
    }

    QStringList Rows(const QString& sql)
    {
        return SecondConnection(LocalDatabasePath()).JoinedRows(sql, QLatin1Char('|'));
    }

    void Open(const QString& guid)
    {
        EmployeeGuid = guid;
        card->FormShow();
    }

    TempProgramFolder folder;
    std::unique_ptr<TFormEmployee> card;
};

}  // namespace

TEST_F(EmployeeCardTest, NewEmployeeStartsEmptyAndIsStored)
{
    Open(QString());
    Ui::TFormEmployee* ui = card->ui.get();
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Новий працівник"));
    EXPECT_FALSE(ui->SpeedButton1->isEnabled());
    EXPECT_FALSE(ui->SpeedButton2->isEnabled());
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
    ui->Edit4->setText(QStringLiteral("Мар\u02BCяна"));
    ui->Edit5->setText(QStringLiteral("Ігорівна \"молодша\""));
    ui->cbDepat->setCurrentIndex(0);
    ui->DateEdit1->setText(QStringLiteral("1.3.2024"));
    ui->CheckBox5->setChecked(false);
    EXPECT_TRUE(CardModified);
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_TRUE(dialogs.Calls.isEmpty()) << dialogs.Calls.value(0).Text.toStdString();
    EXPECT_FALSE(CardModified);
    EXPECT_EQ(ui->DateEdit1->text(), QStringLiteral("01.03.2024"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT okpo, drfo, family, name, sec_name, date_start, date_end, depart, posada, "
                                  "tab_nom, d1, d5, d6, nrch, sex FROM employee WHERE guid = '%1'").arg(guid)),
              QStringList{QStringLiteral("|0100000005|Прокоф`єва|Мар\u02BCяна|Ігорівна \"\"молодша\"\"|2024-03-01|--|D1||15|8|0|0|0|0")});
    // A second save of the same card asks nothing and keeps one row.
    card->Button1Click();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM employee WHERE guid = '%1'").arg(guid)), QStringList{"1"});
}

TEST_F(EmployeeCardTest, ExistingEmployeeIsShownAndEditedAlone)
{
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Коваль І.П."));
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Коваль"));
    EXPECT_EQ(ui->cbDepat->currentText(), QStringLiteral("Цех"));
    EXPECT_EQ(ui->ComboBox3->currentText(), QStringLiteral("Ч"));
    EXPECT_EQ(ui->DateEdit1->text(), QStringLiteral("10.01.2020"));
    EXPECT_TRUE(ui->DateEdit2->text().isEmpty());
    EXPECT_DOUBLE_EQ(ui->FloatSpinEdit5->value(), 7.5);
    EXPECT_FALSE(ui->CheckBox6->isChecked());  // "0": a day off
    EXPECT_FALSE(ui->CheckBox7->isChecked());  // empty: the default of a new card
    EXPECT_TRUE(ui->CheckBox8->isChecked());
    ASSERT_TRUE(card->HasAbsences());
    EXPECT_EQ(ui->kgVac->RowCount(), 2);
    EXPECT_EQ(ui->kgVac->Cells(0, 1), QStringLiteral("04.03.2024"));
    EXPECT_EQ(ui->kgVac->Cells(2, 1), QStringLiteral("08"));
    EXPECT_TRUE(ui->kgVac->Cells(3, 1).startsWith(QStringLiteral("08 ")));

    ui->Edit6->setText(QStringLiteral("9000"));
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid, stavka FROM employee WHERE drfo = '1234567899' ORDER BY guid")),
              (QStringList{kGuidA + "|9000", kGuidB + "|"}));
    // The other employee with the same tax number, and the one without a tax number, keep
    // their rows and absences.
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid, type_neyav FROM neyav ORDER BY guid")),
              (QStringList{kGuidA + "|08", kGuidB + "|13", kGuidC + "|16"}));
}

TEST_F(EmployeeCardTest, RequiredTaxNumberAndBadDatesStopBeforeAnyStatement)
{
    Open(kGuidC);
    Ui::TFormEmployee* ui = card->ui.get();
    DialogScript dialogs;
    card->Button1Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Увага!"));
    EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Не заповнений РНОКПП."));

    ui->Edit1->setText(QStringLiteral("1234567890"));  // invalid check digit
    dialogs.Answer(mrNo);
    card->Button1Click();
    EXPECT_EQ(dialogs.Calls.last().Text, QStringLiteral("Невірний РНОКПП. Зберігти?"));
    EXPECT_FALSE(card->LastSaveStored());

    ui->DateEdit2->setText(QStringLiteral("31.02.2024"));
    card->Button1Click();
    EXPECT_EQ(dialogs.Calls.last().Text, QStringLiteral("Помилка дати звільнення!"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT drfo, date_end FROM employee WHERE guid = '%1'").arg(kGuidC)),
              QStringList{QStringLiteral("|--")});
}

TEST_F(EmployeeCardTest, ReplaceQuestionRemovesOnlyTheConfirmedRecordWithItsAbsences)
{
    Open(QString());
    Ui::TFormEmployee* ui = card->ui.get();
    const QString guid = ui->StatusBar1->currentMessage();
    ui->Edit1->setText(QStringLiteral("1234567899"));
    ui->Edit2->setText(QStringLiteral("9"));  // the tax and personnel numbers of employee B
    ui->Edit3->setText(QStringLiteral("Нова"));
    {
        DialogScript dialogs;
        dialogs.Answer(mrNo);
        card->Button1Click();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, QStringLiteral("Працівник з таким РНОКПП та табельним номером вже існує, "
                                                         "дані будуть замінені?\r\nПродовжити?"));
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM employee")), QStringList{"3"});
    }
    DialogScript dialogs;
    dialogs.Answer(mrYes);
    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid FROM employee ORDER BY family")),
              (QStringList{kGuidC, kGuidA, guid}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT guid FROM neyav ORDER BY guid")), (QStringList{kGuidA, kGuidC}));
}

TEST_F(EmployeeCardTest, FailedSaveLeavesTheDatabaseAndTheCardAsTheyWere)
{
    Exec(QStringLiteral("CREATE TRIGGER no_absences BEFORE INSERT ON neyav BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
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
    EXPECT_TRUE(CardModified);
    EXPECT_EQ(ui->Edit3->text(), QStringLiteral("Змінений"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM employee ORDER BY guid")), before);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM neyav ORDER BY guid")), absencesBefore);
}

TEST_F(EmployeeCardTest, AbsencesAreAddedChangedDeletedAndChecked)
{
    Open(kGuidA);
    Ui::TFormEmployee* ui = card->ui.get();
    TKGrid* g = ui->kgVac;
    QList<QDate> dates = {QDate(2024, 3, 18), QDate(2024, 3, 22)};
    SetCalendarDialogAnswerer([&](const QString&, const QString&) { return dates.isEmpty() ? QDate() : dates.takeFirst(); });
    TFormCodeDay::SetAnswerer([] { return 13; });
    card->MenuItem1Click();
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(0, 2), QStringLiteral("18.03.2024"));
    EXPECT_EQ(g->Cells(1, 2), QStringLiteral("22.03.2024"));
    EXPECT_EQ(g->Cells(2, 2), QStringLiteral("13"));

    // A reversed period and a code outside 01..30 are refused.
    DialogScript dialogs;
    dates = {QDate(2024, 3, 25), QDate(2024, 3, 20)};
    card->MenuItem1Click();
    dates = {QDate(2024, 3, 25), QDate(2024, 3, 26)};
    TFormCodeDay::SetAnswerer([] { return 31; });  // the day-off row
    card->MenuItem1Click();
    EXPECT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(g->RowCount(), 3);

    // The reason of the first row changes; cancelling the picker changes nothing.
    card->kgVacMouseDown(Qt::RightButton, 3, 1);
    card->PopupMenuVac->close();
    TFormCodeDay::SetAnswerer([] { return -1; });
    card->MenuItem3Click();
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("08"));
    TFormCodeDay::SetAnswerer([] { return 9; });
    card->MenuItem3Click();
    EXPECT_EQ(g->Cells(2, 1), QStringLiteral("09"));

    card->Button1Click();
    ASSERT_TRUE(card->LastSaveStored());
    EXPECT_EQ(Rows(QStringLiteral("SELECT date_start, date_end, type_neyav FROM neyav WHERE guid = '%1' ORDER BY date_start").arg(kGuidA)),
              (QStringList{"2024-03-04|2024-03-08|09", "2024-03-18|2024-03-22|13"}));

    // Deleting every row leaves the hidden empty row, and the save removes the absences.
    card->kgVacMouseDown(Qt::RightButton, 0, 2);
    card->PopupMenuVac->close();
    EXPECT_EQ(card->MenuItem2->text(), QStringLiteral("Видалити (18.03.2024) - (22.03.2024)"));
    card->MenuItem2Click();
    card->MenuItem2Click();
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_FALSE(card->HasAbsences());
    card->Button1Click();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM neyav WHERE guid = '%1'").arg(kGuidA)).isEmpty());
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM neyav")), QStringList{"2"});
}

TEST_F(EmployeeCardTest, PreviousAndNextWrapAroundThePersonnelList)
{
    TFormqzmain main;
    Formqzmain = &main;
    main.sgPer->setRowCount(3);
    const QString guids[] = {kGuidA, kGuidB, kGuidC};
    for (int r = 0; r < 3; ++r)
        main.sgPer->setItem(r, 8, new QTableWidgetItem(guids[r]));
    main.ui->EditArowPers->setValue(1);
    Open(kGuidA);
    card->SpeedButton1Click();  // before the first row comes the last
    EXPECT_EQ(main.ui->EditArowPers->value(), 3);
    EXPECT_EQ(EmployeeGuid, kGuidC);
    card->SpeedButton2Click();  // after the last row comes the first
    EXPECT_EQ(main.ui->EditArowPers->value(), 1);
    EXPECT_EQ(EmployeeGuid, kGuidA);

    card->ui->Edit3->setText(QStringLiteral("змінено"));
    DialogScript dialogs;
    dialogs.Answer(mrNo);
    card->SpeedButton2Click();
    EXPECT_EQ(dialogs.Calls.value(0).Text, QStringLiteral("Внесені зміни будуть втрачени. Продовжити?"));
    EXPECT_EQ(main.ui->EditArowPers->value(), 1);
    EXPECT_EQ(card->ui->Edit3->text(), QStringLiteral("змінено"));
    Formqzmain = nullptr;
}
