// The personnel and staff tabs of the main window, offscreen, on a real local database
// in a temp program folder with March 2024 as the shown month.
#include "qzmain.h"
#include "ui_qzmain.h"

#include "DialogScript.h"
#include "InputDialogs.h"
#include "TestSupport.h"
#include "UnitCalendarPersonnel.h"
#include "UnitDeclension.h"
#include "UnitFunction.h"
#include "UnitMyDialog.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

// Readable QString output for gtest, as in the other test files.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
// The declension the program's start puts behind the delete question.
void InstallProgramDeclension()
{
    // A global that TearDown sets back to null, so each test that wants declined names in its
    // questions installs it again.
    NameAccusativeRoutine = PersonNameAccusative;
}

// Each test gets a main window on a verified database, with today fixed to 10 April 2024 and March
// 2024 as the shown month. The sort is set to personnel number ascending.
class PersonnelTabs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Set before the database is verified and the window is built, so both see the fixed date.
        SetToday(QDate(2024, 4, 10));
        ASSERT_TRUE(VerifyDatabase());
        w = std::make_unique<TFormqzmain>();
        // Sets the program's global window pointer. w still owns the window, and TearDown destroys
        // it.
        Formqzmain = w.get();
        // The blockers stay in place until SetUp ends, so refilling the month combo and setting
        // the year fire no change signals.
        const QSignalBlocker bm(w->ui->cbMonth);
        const QSignalBlocker by(w->ui->seYear);
        w->ui->cbMonth->clear();
        for (int m = 1; m <= 12; ++m)
            w->ui->cbMonth->addItem(QString::number(m));
        // Index 2 holds "3", which is March.
        w->ui->cbMonth->setCurrentIndex(2);
        w->ui->seYear->setValue(2024);
        // These sort flags are globals, so every test starts from personnel number ascending
        // whatever the previous test left.
        SortTabNomAsc = true;
        SortTabNomDesc = SortNameAsc = SortNameDesc = false;
    }
    void TearDown() override
    {
        SetInputBoxAnswerer({});
        SetCalendarDialogAnswerer({});
        NameAccusativeRoutine = nullptr;
        // The window goes before the database is closed, and today goes back to the real date.
        w.reset();
        SetToday(QDate());
        CloseLocalDatabase();
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // Each row's fields are joined with '|'. An empty okpo with guid G2 reads "|G2", and a single
    // count reads "3".
    QStringList Rows(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        OpenLocalSql(q, sql, values);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList cells;
            for (int i = 0; i < q.FieldCount(); ++i)
                cells << q.Fields(i).AsString();
            out << cells.join('|');
        }
        return out;
    }
    // No department or position, an empty drfo, and a start date well before the shown month. Only
    // the end date and the firm code vary.
    void Employee(const QString& guid, const QString& family, const QString& tabNom,
                  const QString& end = "--", const QString& okpo = "")
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end) "
             "VALUES (?, ?, '', ?, 'Іван', 'Іванович', ?, '2020-01-01', ?)",
             {okpo, guid, family, tabNom, end});
    }
    // Every absence covers 4 and 5 March 2024, and only the guid, the code and the firm code vary.
    void Absence(const QString& guid, const QString& code, const QString& okpo = "")
    {
        Exec("INSERT INTO neyav (okpo, guid, type_neyav, date_start, date_end) "
             "VALUES (?, ?, ?, '2024-03-04', '2024-03-05')",
             {okpo, guid, code});
    }
    int RowOf(QTableWidget* grid, int col, const QString& text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (CellText(grid, col, r) == text)
                return r;
        return -1;
    }
    // The answers of the input box, in order; records what it was asked.
    void InputAnswers(QStringList answers)
    {
        // The queue is shared so that every copy of the lambda takes from the same list. Once the
        // queue is empty the box returns the default it offered, as an unchanged OK would. Every
        // call records "caption|prompt|default" in asked.
        auto queue = std::make_shared<QStringList>(std::move(answers));
        SetInputBoxAnswerer([this, queue](const QString& caption, const QString& prompt, const QString& def) {
            asked << caption + "|" + prompt + "|" + def;
            return queue->isEmpty() ? def : queue->takeFirst();
        });
    }

    // Makes the database file one this SQLite may read but not write: a real read-only
    // database, also for root, who may write every file.
    void MakeDatabaseReadOnly()
    {
        // Closed first, so that the header byte written next is what the following open reads.
        CloseLocalDatabase();
        QFile f(LocalDatabasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Writes a single header byte at offset 18. The writable test puts 1 back at the same
        // place.
        ASSERT_TRUE(f.seek(18));
        ASSERT_EQ(f.write("\x03", 1), 1);
    }

    TempProgramFolder folder;
    // Records each message dialog in Calls and gives the answers queued with Answer, one per
    // question.
    DialogScript dialogs;
    std::unique_ptr<TFormqzmain> w;
    QStringList asked;
};

TEST_F(PersonnelTabs, DepartmentsAndPositionsAddedRenamedAndDeleted)
{
    // Pointers to members let one loop body drive the department list and the position list the
    // same way.
    struct List {
        const char* table;
        QTableWidget* TFormqzmain::*grid;
        void (TFormqzmain::*add)();
        void (TFormqzmain::*edit)();
        void (TFormqzmain::*del)();
        const char* addAsk;
        const char* editAsk;
    };
    const List lists[] = {
        {"depart", &TFormqzmain::sgDep, &TFormqzmain::sbAdd1Click, &TFormqzmain::sbEdit1Click,
         &TFormqzmain::sbDel1Click, "Відділи|Введіть назву відділу|",
         "Редагування назви відділу|Введіть назву відділу|"},
        {"posada", &TFormqzmain::sgPosada, &TFormqzmain::sbAdd2Click, &TFormqzmain::sbEdit2Click,
         &TFormqzmain::sbDel2Click, "Посади|Введіть назву посади|",
         "Редагування назви посади|Введіть назву посади|"},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.table);
        asked.clear();
        QTableWidget* grid = (*w).*l.grid;
        const QString select = QString("SELECT nazva FROM %1 ORDER BY nazva").arg(l.table);

        // Blank names add nothing; apostrophes and quotes take their stored form.
        InputAnswers({"   ", "Кам'янка", "Цех \"Південний\"", "Склад"});
        for (int i = 0; i < 4; ++i)
            ((*w).*l.add)();
        EXPECT_EQ(Rows(select), QStringList({"Кам`янка", "Склад", "Цех \"\"Південний\"\""}));
        EXPECT_EQ(asked.first(), l.addAsk);
        EXPECT_EQ(grid->rowCount(), 3);
        // A new item gets the empty firm code and an id of 36 characters.
        EXPECT_EQ(Rows(QString("SELECT okpo, length(id) FROM %1 LIMIT 1").arg(l.table)),
                  QStringList({"|36"}));

        // The list shows names as typed; renaming offers that form; unchanged (or cancelled) does nothing.
        asked.clear();
        // With no answers the box returns its default, which is the name as shown with single
        // quotes. An unchanged name stores nothing.
        InputAnswers({});
        grid->setCurrentCell(RowOf(grid, 0, "Цех \"Південний\""), 0);
        ((*w).*l.edit)();
        EXPECT_EQ(asked, QStringList({QString(l.editAsk) + "Цех \"Південний\""}));
        EXPECT_EQ(Rows(select), QStringList({"Кам`янка", "Склад", "Цех \"\"Південний\"\""}));

        InputAnswers({"Цех \"Північний\""});
        grid->setCurrentCell(RowOf(grid, 0, "Цех \"Південний\""), 0);
        ((*w).*l.edit)();
        InputAnswers({"Кам'янка-2"});
        // The row is found by the shown form with ’, while the stored form has a backtick. The
        // typed ' is stored as a backtick again.
        grid->setCurrentCell(RowOf(grid, 0, "Кам’янка"), 0);
        ((*w).*l.edit)();
        EXPECT_EQ(Rows(select), QStringList({"Кам`янка-2", "Склад", "Цех \"\"Північний\"\""}));

        // An emptied name is stored empty.
        InputAnswers({""});
        // Renaming to an empty answer stores an empty name, unlike adding, where a blank adds
        // nothing.
        grid->setCurrentCell(RowOf(grid, 0, "Склад"), 0);
        ((*w).*l.edit)();
        EXPECT_EQ(Rows(select), QStringList({"", "Кам`янка-2", "Цех \"\"Північний\"\""}));

        // Delete removes that row alone.
        grid->setCurrentCell(RowOf(grid, 0, "Кам’янка-2"), 0);
        ((*w).*l.del)();
        // No employee refers to it, so the item is deleted without a question.
        EXPECT_EQ(Rows(select), QStringList({"", "Цех \"\"Північний\"\""}));
        EXPECT_EQ(grid->rowCount(), 2);
    }
    // The department filter follows the department list.
    EXPECT_EQ(w->ui->ComboBoxDep->count(), 3);
    // Three entries: "Загальний" plus the two departments left, the empty name and Цех. The
    // position pass does not touch the combo.
    EXPECT_EQ(w->ui->ComboBoxDep->itemText(0), "Загальний");
}

TEST_F(PersonnelTabs, StaffNamesAreOneLineAndItemsWithEmployeesAreDeletedOnlyWhenConfirmed)
{
    struct List {
        const char* table;
        const char* column; // of employee
        QTableWidget* TFormqzmain::*grid;
        void (TFormqzmain::*add)();
        void (TFormqzmain::*edit)();
        void (TFormqzmain::*del)();
        const char* question; // %1 the count of employees
    };
    const List lists[] = {
        {"depart", "depart", &TFormqzmain::sgDep, &TFormqzmain::sbAdd1Click, &TFormqzmain::sbEdit1Click,
         &TFormqzmain::sbDel1Click,
         "Видалити відділ «Цех Південний»? До нього віднесено %1: у їхніх картках відділ не буде вказано."},
        {"posada", "posada", &TFormqzmain::sgPosada, &TFormqzmain::sbAdd2Click, &TFormqzmain::sbEdit2Click,
         &TFormqzmain::sbDel2Click,
         "Видалити посаду «Цех Південний»? На неї призначено %1: у їхніх картках посаду не буде вказано."},
    };
    for (const List& l : lists) {
        SCOPED_TRACE(l.table);
        QTableWidget* grid = (*w).*l.grid;
        const QString select = QString("SELECT nazva FROM %1 ORDER BY nazva").arg(l.table);
        // Pasted line breaks become blanks; blanks around the name go.
        InputAnswers({" Цех\r\nПівденний  ", "Склад\n", "\r\n \n"});
        for (int i = 0; i < 3; ++i)
            ((*w).*l.add)();
        EXPECT_EQ(Rows(select), QStringList({"Склад", "Цех Південний"}));
        // The Unicode line separator also becomes a blank, and the trailing blank is dropped.
        InputAnswers({"Склад\u2028№ 2 "});
        grid->setCurrentCell(RowOf(grid, 0, "Склад"), 0);
        ((*w).*l.edit)();
        EXPECT_EQ(Rows(select), QStringList({"Склад № 2", "Цех Південний"}));

        // With no employee in it, a deletion asks nothing.
        dialogs.Calls.clear();
        grid->setCurrentCell(RowOf(grid, 0, "Склад № 2"), 0);
        ((*w).*l.del)();
        EXPECT_TRUE(dialogs.Calls.isEmpty());
        EXPECT_EQ(Rows(select), QStringList({"Цех Південний"}));

        // With employees, "Ні" (and closing the question) keeps it; "Так" deletes it.
        const QString id = Rows(QString("SELECT id FROM %1").arg(l.table)).value(0);
        const struct {
            int employees;
            const char* counted;
        } counts[] = {{1, "1 працівника"}, {3, "3 працівників"}, {21, "21 працівника"}};
        int stored = 0;
        for (const auto& c : counts) {
            // stored is kept across the counts. It is declared inside the outer loop, so it starts
            // again at zero for positions.
            for (; stored < c.employees; ++stored) {
                Employee(QString("%1%2").arg(l.table).arg(stored), "Працівник", QString::number(stored));
                Exec(QString("UPDATE employee SET %1 = ? WHERE guid = ?").arg(l.column),
                     {id, QString("%1%2").arg(l.table).arg(stored)});
            }
            dialogs.Calls.clear();
            grid->setCurrentCell(0, 0);
            ((*w).*l.del)(); // closed without an answer
            // No answer is queued, so the dialog returns none and the item stays.
            ASSERT_EQ(dialogs.Calls.size(), 1);
            EXPECT_EQ(dialogs.Calls[0].Text, QString(l.question).arg(c.counted));
            EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
            EXPECT_EQ(Rows(select), QStringList({"Цех Південний"}));
        }
        dialogs.Answer(mrYes);
        grid->setCurrentCell(0, 0);
        ((*w).*l.del)();
        // The item goes, and the 21 employees remain.
        EXPECT_TRUE(Rows(select).isEmpty());
        EXPECT_EQ(Rows("SELECT count(*) FROM employee"), QStringList({"21"})) << "the employees stay";
        // Emptied so that the position pass counts only its own employees.
        Exec("DELETE FROM employee");
    }
}

// The question before a deletion, as the user meets it: Enter, pressed by habit, answers "Ні".
namespace
{
// Shared between the test and the timer callbacks. Yes picks a click on "Так" over pressing Enter,
// Looks counts the checks made, and Asked and NoFocused record what the question showed.
struct TAnswering {
    bool Yes = false;
    int Answers = 0;
    int Looks = 0;
    QString Asked;
    bool NoFocused = false;
};

// Waits for the question (at most a few hundred turns of the loop), notes what it shows,
// then clicks "Так" or presses Enter. Kept alive by its own timers, so a late turn after a
// failed test touches nothing of the test.
void AnswerQuestion(std::shared_ptr<TAnswering> a)
{
    // The check passes only when a modal dialog is active, its "Ні" button is visible and default,
    // and its window is active. Otherwise it checks again every 10 ms, up to 300 times. After that
    // it answers anyway if the dialog and the button exist, and gives up if they do not.
    QWidget* dialog = QApplication::activeModalWidget();
    auto* no = dialog ? dialog->findChild<QPushButton*>("SpeedButtonNo") : nullptr;
    if (!dialog || !no || !no->isVisible() || !no->isDefault() || !dialog->isActiveWindow()) {
        if (++a->Looks < 300) {
            QTimer::singleShot(10, [a] { AnswerQuestion(a); });
            return;
        }
        if (!dialog || !no)
            return; // no question came: the checks of the test fail
    }
    ++a->Answers;
    // Wrapped lines are joined with blanks, so the label can be compared with the one-line
    // question.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().startsWith("Видалити")) // a long question is wrapped at a blank
            a->Asked = QString(label->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    a->NoFocused = no->hasFocus();
    if (a->Yes)
        dialog->findChild<QPushButton*>("SpeedButtonYes")->click();
    else
        QTest::keyClick(dialog, Qt::Key_Return);
}
} // namespace

TEST_F(PersonnelTabs, EnterAtTheDeleteQuestionKeepsTheEmployee)
{
    InstallProgramDeclension();
    Employee("G1", "Андрієнко", "1");
    LoadPersonnel();
    // The real dialog is built as a global. TDropDialog deletes it when the test ends, so that no
    // later test finds it.
    SetMyDialogAnswerer({}); // the real dialog, made for this test and gone with it
    struct TDropDialog {
        ~TDropDialog()
        {
            delete FormMyDialog;
            FormMyDialog = nullptr;
        }
    } dropDialog;
    w->sgPer->setCurrentCell(0, 2);
    auto byEnter = std::make_shared<TAnswering>();
    // The zero-delay timer fires only once the question's modal loop is running, because
    // sbDel3Click blocks until it is answered.
    QTimer::singleShot(0, [byEnter] { AnswerQuestion(byEnter); });
    w->sbDel3Click();
    EXPECT_EQ(byEnter->Answers, 1);
    EXPECT_EQ(byEnter->Asked,
              "Видалити працівника Андрієнка Івана Івановича? Його відсутності теж буде видалено.");
    EXPECT_TRUE(byEnter->NoFocused);
    // Enter answered "Ні", so the employee is still there.
    EXPECT_EQ(Rows("SELECT guid FROM employee"), QStringList({"G1"}));

    auto byYes = std::make_shared<TAnswering>();
    byYes->Yes = true;
    QTimer::singleShot(0, [byYes] { AnswerQuestion(byYes); });
    w->sbDel3Click();
    EXPECT_EQ(byYes->Answers, 1);
    EXPECT_TRUE(Rows("SELECT guid FROM employee").isEmpty());
    // The shared dialog's next question keeps its usual default.
    auto* no = FormMyDialog ? FormMyDialog->findChild<QPushButton*>("SpeedButtonNo") : nullptr;
    // The same global dialog is reused after the Yes answer. A later question that names no
    // default must not keep "Ні" as its default.
    ASSERT_TRUE(no);
    bool noDefault = true;
    QTimer::singleShot(0, [&noDefault, no] {
        noDefault = no->isDefault();
        FormMyDialog->findChild<QPushButton*>("SpeedButtonYes")->click();
    });
    MyMessageDlg("Попередження", "Продовжити?", mtConfirmation, mbYes | mbNo, w.get());
    EXPECT_FALSE(noDefault);
}

TEST_F(PersonnelTabs, RightClickOnARowOrBelowTheRows)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
    LoadDepartments();
    // Resized so that a point 280 pixels down lies below the single row but still inside the view.
    w->sgDep->resize(300, 300);
    const QPoint onRow = w->sgDep->visualItemRect(w->sgDep->item(0, 0)).center();
    // A click on a row opens the menu with that department's name in the edit and delete items,
    // and holds its id and name in the hidden edits.
    w->sgDepMouseDown(onRow);
    EXPECT_TRUE(w->PopupMenuDepart->isVisible());
    EXPECT_TRUE(w->ui->MenuItem15->isEnabled());
    EXPECT_EQ(w->ui->MenuItem15->text(), "Редагувати відділ Бухгалтерія");
    EXPECT_EQ(w->ui->MenuItem16->text(), "Видалити відділ Бухгалтерія");
    EXPECT_EQ(w->ui->EditGuidDep->text(), "d1");
    EXPECT_EQ(w->ui->EditNazvaDep->text(), "Бухгалтерія");
    w->PopupMenuDepart->hide();

    // A click below the rows leaves only the add item enabled and empties the held id.
    w->sgDepMouseDown(QPoint(5, 280)); // no row there
    EXPECT_TRUE(w->PopupMenuDepart->isVisible());
    EXPECT_FALSE(w->ui->MenuItem15->isEnabled());
    EXPECT_FALSE(w->ui->MenuItem16->isEnabled());
    EXPECT_TRUE(w->ui->MenuItem13->isEnabled());
    EXPECT_EQ(w->ui->EditGuidDep->text(), "");
    w->PopupMenuDepart->hide();
    // With nothing held, the delete command does nothing.
    w->MenuItem16Click();
    // With the held id empty, the delete command deletes nothing.
    EXPECT_EQ(Rows("SELECT id FROM depart"), QStringList({"d1"}));
}

TEST_F(PersonnelTabs, DeletingAnEmployeeTakesEveryAbsenceOfTheirs)
{
    InstallProgramDeclension();
    Employee("G1", "Андрієнко", "1");
    Employee("G2", "Бойко", "2");
    // The same guid under another firm code. Neither this row nor its absences may be touched.
    Employee("G1", "Чужий", "3", "--", "12345678"); // the same GUID in another firm
    const QStringList codes = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                               "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
                               "21", "22", "23", "24", "25", "26", "27", "28", "29", "30"};
    for (const QString& code : codes)
        Absence("G1", code);
    Absence("G2", "08");
    Absence("G1", "08", "12345678");
    // Totals before deleting: three employees and 30 + 1 + 1 + 1 = 33 absences.
    Absence("", "09"); // of nobody, left by an older version: not touched on a guess
    LoadPersonnel();
    ASSERT_EQ(w->sgPer->rowCount(), 2);
    w->sgPer->setCurrentCell(RowOf(w->sgPer, PerGuid, "G1"), 2);
    // The question comes first, "Ні" its default; "Ні" keeps everything.
    dialogs.Answer(mrNo);
    // "Ні" keeps every row. The question is asked before any change is made.
    w->sbDel3Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text,
              "Видалити працівника Андрієнка Івана Івановича? Його відсутності теж буде видалено.");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtConfirmation);
    EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(dialogs.Calls[0].DefaultButton, mbNo);
    EXPECT_EQ(Rows("SELECT count(*) FROM employee"), QStringList({"3"}));
    EXPECT_EQ(Rows("SELECT count(*) FROM neyav"), QStringList({"33"}));
    dialogs.Answer(mrYes);
    w->sbDel3Click();
    // The hidden edit holds the guid of the employee being deleted.
    EXPECT_EQ(w->ui->EditPers->text(), "G1");
    // Only this firm's G1 and all 30 of its absences go. The other firm's G1, G2's absence and the
    // absence without a guid stay.
    EXPECT_EQ(Rows("SELECT okpo, guid FROM employee ORDER BY okpo, guid"),
              QStringList({"|G2", "12345678|G1"}));
    EXPECT_EQ(Rows("SELECT okpo, guid, type_neyav FROM neyav ORDER BY okpo, guid, type_neyav"),
              QStringList({"||09", "|G2|08", "12345678|G1|08"}));
    EXPECT_EQ(w->sgPer->rowCount(), 1);
}

TEST_F(PersonnelTabs, TheDeleteQuestionNamesThePersonByTheirSex)
{
    InstallProgramDeclension();
    // Sex "1" means male and "0" means female. With no stored sex, the patronymic decides the sex,
    // as with Степанівна and Ілліч. Drfo is empty in every case.
    const struct {
        const char* Family;
        const char* Name;
        const char* Patronymic;
        const char* Sex;  // as the card stores it; "" never stored
        const char* Drfo; // a valid tax number tells the sex where nothing else does
        const char* Question;
    } cases[] = {
        {"Шевченко", "Тарас", "Григорович", "1", "",
         "Видалити працівника Шевченка Тараса Григоровича? Його "
         "відсутності теж буде видалено."},
        {"Щука", "Олена", "Степанівна", "0", "",
         "Видалити працівницю Щуку Олену Степанівну? Її відсутності теж "
         "буде видалено."},
        {"Щука", "Олена", "Степанівна", "", "",
         "Видалити працівницю Щуку Олену Степанівну? Її відсутності теж "
         "буде видалено."},
        {"Ковальчук", "Ілля", "Ілліч", "", "",
         "Видалити працівника Ковальчука Іллю Ілліча? Його відсутності теж "
         "буде видалено."},
        // Neither the card nor the patronymic tells the sex: the name stays as written.
        {"Коваль", "Саша", "", "", "",
         "Видалити працівника Коваль Саша? Його відсутності теж буде видалено."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Question);
        // One employee at a time, always with guid P, so each case starts from a clean table.
        Exec("DELETE FROM employee");
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, sex, tab_nom, date_start, "
             "date_end) "
             "VALUES ('', 'P', ?, ?, ?, ?, ?, '1', '2020-01-01', '--')",
             {c.Drfo, c.Family, c.Name, c.Patronymic, c.Sex});
        LoadPersonnel();
        w->sgPer->setCurrentCell(0, 2);
        dialogs.Calls.clear();
        // Answered "Ні", so the employee stays for the next case, which deletes the rows itself.
        dialogs.Answer(mrNo);
        w->sbDel3Click();
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_EQ(dialogs.Calls[0].Text, c.Question);
    }
}

TEST_F(PersonnelTabs, ARowWithoutGuidIsToldApartByItsOwnRecord)
{
    // Records of an earlier version the start-up pass could not reach (the file was held).
    Employee("", "Безгуїдний", "1");
    // A second record without a guid. The deletion below must leave it in place.
    Employee("", "Другий", "2");
    Employee("G3", "Третій", "3");
    LoadPersonnel();
    const int row = RowOf(w->sgPer, PerName, "Безгуїдний І.І.");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(CellText(w->sgPer, PerGuid, row).isEmpty());
    // The popup offers the commands on it as on any row.
    w->sgPer->resize(600, 300);
    // A right-click on the row without a guid enables the same commands as on any other row, and
    // the hidden spin box holds the 1-based row number.
    w->sgPerMouseDown(w->sgPer->visualItemRect(w->sgPer->item(row, 2)).center());
    EXPECT_TRUE(w->ui->MenuItem24->isEnabled());
    EXPECT_TRUE(w->ui->MenuItem23->isEnabled());
    EXPECT_EQ(w->ui->MenuItem24->text(), "Видалити працівника Безгуїдний І.І.");
    EXPECT_EQ(w->ui->EditArowPers->value(), row + 1);
    w->PopupMenuEmpl->hide();

    // The file cannot be written: nothing is asked or deleted, and the user is told why.
    MakeDatabaseReadOnly();
    // The database can no longer be written, so the record cannot get a guid. The only call is an
    // error, and the row still has no guid.
    w->sgPer->setCurrentCell(row, 2);
    w->sbDel3Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_EQ(dialogs.Calls[0].Text,
              "Працівника Безгуїдний І.І. не можна видалити: його запис, збережений попередньою версією "
              "програми, не "
              "має ідентифікатора, а надати його не вдалося.\nФайл бази даних \"" +
                  QDir::toNativeSeparators(LocalDatabasePath()) +
                  "\" або його тека доступні лише для читання: зміни не можна записати.");
    EXPECT_TRUE(CellText(w->sgPer, PerGuid, row).isEmpty());

    // Writable again: the record gets its own GUID first, then the usual question; only
    // that record goes, the other one without a GUID stays.
    CloseLocalDatabase();
    {
        // Puts back the byte that makes the file writable.
        QFile f(LocalDatabasePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(18));
        ASSERT_EQ(f.write("\x01", 1), 1);
    }
    dialogs.Calls.clear();
    dialogs.Answer(mrYes);
    // Before the question, the record gets a guid. Without the declension installed, the question
    // shows the full name as stored.
    w->sbDel3Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text,
              "Видалити працівника Безгуїдний Іван Іванович? Його відсутності теж буде видалено.");
    EXPECT_EQ(Rows("SELECT family FROM employee ORDER BY tab_nom"), QStringList({"Другий", "Третій"}));
    const QStringList guids = Rows("SELECT guid FROM employee ORDER BY tab_nom");
    // The same pass also gave the other record without a guid a 36-character guid of its own.
    EXPECT_EQ(guids.value(0).size(), 36) << "the other record got its own";
    EXPECT_EQ(guids.value(1), "G3");
}

TEST_F(PersonnelTabs, AnEmployeeAndTheirAbsencesGoTogetherOrNotAtAll)
{
    Employee("G1", "Андрієнко", "1");
    Absence("G1", "08");
    // Absences that cannot be deleted: the employee must stay too.
    Exec("ALTER TABLE neyav RENAME TO neyav_kept");
    // A view with the table's old name. Deleting from a view with no triggers fails in SQLite, so
    // deleting the absences fails.
    Exec("CREATE VIEW neyav AS SELECT * FROM neyav_kept");
    LoadPersonnel();
    w->sgPer->setCurrentCell(0, 2);
    dialogs.Answer(mrYes);
    w->sbDel3Click();
    EXPECT_EQ(Rows("SELECT guid FROM employee"), QStringList({"G1"}));
    EXPECT_EQ(Rows("SELECT guid FROM neyav_kept"), QStringList({"G1"}));
    // Two calls: the confirmation, then the error. The absences failed, so the employee stays too,
    // and the list still shows them.
    ASSERT_EQ(dialogs.Calls.size(), 2);
    EXPECT_EQ(dialogs.Calls[1].Text,
              "Працівника Андрієнко І.І. не видалено.\nНе вдалося виконати дію з базою даних \"" +
                  QDir::toNativeSeparators(LocalDatabasePath()) + "\".");
    EXPECT_EQ(w->sgPer->rowCount(), 1);
}

TEST_F(PersonnelTabs, DeletingTheDismissedBeforeADate)
{
    Employee("before", "Раніше", "1", "2023-12-31");
    Employee("on", "Того дня", "2", "2024-01-01");
    Employee("none", "Працює", "3", "--");
    Employee("empty", "Порожня", "4", "");
    Employee("other", "Чужий", "5", "2020-01-01", "12345678");
    Absence("before", "08");
    QStringList seen;
    // An invalid date means the calendar was cancelled. Only the title and the cancel caption are
    // recorded.
    SetCalendarDialogAnswerer([&seen](const QString& title, const QString& cancel) {
        seen << title + "|" + cancel;
        return QDate();
    });
    w->sbClearEmplClick();
    EXPECT_EQ(Rows("SELECT guid FROM employee").size(), 5);
    EXPECT_EQ(seen, QStringList({"Видалити звільн. до|Скасувати"}));

    // A cancelled date asks nothing and deletes nothing.
    EXPECT_TRUE(dialogs.Calls.isEmpty());

    SetCalendarDialogAnswerer([](const QString&, const QString&) { return QDate(2024, 1, 1); });
    dialogs.Answer(mrNo);
    w->sbClearEmplClick();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    // Only "before" ended before 1 January. An end date on that day, "--", an empty end date and
    // the other firm's employee are not counted.
    EXPECT_EQ(dialogs.Calls[0].Text, "Видалити 1 працівника, звільненого до 01.01.2024?");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtConfirmation);
    EXPECT_EQ(dialogs.Calls[0].DefaultButton, mbNo) << "Enter pressed by habit deletes nobody";
    EXPECT_EQ(Rows("SELECT guid FROM employee").size(), 5);

    dialogs.Answer(mrYes);
    w->sbClearEmplClick();
    EXPECT_EQ(Rows("SELECT guid FROM employee ORDER BY tab_nom"),
              QStringList({"on", "none", "empty", "other"}));
    // The deleted employee's absence goes with them.
    EXPECT_TRUE(Rows("SELECT guid FROM neyav").isEmpty());
    // After a deletion no further message follows the question.
    EXPECT_EQ(dialogs.Calls.size(), 2);

    // Nobody left to delete: said so, nothing asked.
    w->sbClearEmplClick();
    ASSERT_EQ(dialogs.Calls.size(), 3);
    // With nobody left, an information message is shown and no question is asked.
    EXPECT_EQ(dialogs.Calls[2].Text, "Немає працівників, звільнених до 01.01.2024.");
    EXPECT_EQ(dialogs.Calls[2].DlgType, mtInformation);
}

TEST_F(PersonnelTabs, TheDismissedQuestionCountsThemInAgreeingUkrainian)
{
    // Employees accumulate across the cases and every question is answered "Ні", so nothing is
    // deleted, and 21 remain at the end. The forms follow the count's agreement: 1 and 21 take the
    // singular, while 2, 4, 5 and 11 take the plural.
    SetCalendarDialogAnswerer([](const QString&, const QString&) { return QDate(2024, 1, 1); });
    const struct {
        int count;
        const char* question;
    } cases[] = {
        {1, "Видалити 1 працівника, звільненого до 01.01.2024?"},
        {2, "Видалити 2 працівників, звільнених до 01.01.2024?"},
        {4, "Видалити 4 працівників, звільнених до 01.01.2024?"},
        {5, "Видалити 5 працівників, звільнених до 01.01.2024?"},
        {11, "Видалити 11 працівників, звільнених до 01.01.2024?"},
        {21, "Видалити 21 працівника, звільненого до 01.01.2024?"},
    };
    int stored = 0;
    for (const auto& k : cases) {
        for (; stored < k.count; ++stored)
            Employee(QString("g%1").arg(stored), "Звільнений", QString::number(stored), "2023-06-30");
        dialogs.Answer(mrNo);
        w->sbClearEmplClick();
        ASSERT_FALSE(dialogs.Calls.isEmpty());
        EXPECT_EQ(dialogs.Calls.last().Text, k.question);
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM employee"), QStringList({"21"}));
}

TEST_F(PersonnelTabs, DeletingTheDismissedTakesEachWithTheirAbsencesAndNothingElse)
{
    Employee("gone", "Звільнений", "1", "2023-05-01");
    Employee("gone2", "Теж", "2", "2023-06-01");
    Employee("stays", "Працює", "3", "--");
    // One person on two rows of one GUID: the dismissed row goes, the employed row keeps
    // the absences.
    Employee("both", "Двічі", "4", "2023-01-01");
    // The same guid on two rows. The employed row keeps the guid's absences after the dismissed
    // row goes.
    Employee("both", "Двічі", "5", "--");
    Employee("legacy", "Без", "6", "2023-01-01");
    // A dismissed record whose guid has been emptied. Its row is deleted, but the absences with an
    // empty guid are not tied to it and stay.
    Exec("UPDATE employee SET guid = '' WHERE guid = 'legacy'");
    for (const char* g : {"gone", "gone2", "stays", "both", ""})
        for (const char* code : {"08", "01"})
            Absence(g, code);
    Absence("gone", "08", "12345678"); // another firm's
    SetCalendarDialogAnswerer([](const QString&, const QString&) { return QDate(2024, 1, 1); });
    dialogs.Answer(mrYes);
    w->sbClearEmplClick();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    // Four are dismissed before the date: gone, gone2, the dismissed "both" row and the emptied
    // record.
    EXPECT_EQ(dialogs.Calls[0].Text, "Видалити 4 працівників, звільнених до 01.01.2024?");
    EXPECT_EQ(Rows("SELECT guid, tab_nom FROM employee ORDER BY tab_nom"),
              QStringList({"stays|3", "both|5"}));
    EXPECT_EQ(
        Rows("SELECT okpo, guid, type_neyav FROM neyav ORDER BY okpo, guid, type_neyav"),
        QStringList({"||01", "||08", "|both|01", "|both|08", "|stays|01", "|stays|08", "12345678|gone|08"}));
}

TEST_F(PersonnelTabs, EveryStaffListChangeThatTheDatabaseRefusesIsReported)
{
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Цех \"\"Південний\"\"')");
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Кам`яр')");
    Employee("G1", "Андрієнко", "1");
    Employee("G2", "Звільнений", "2", "2023-01-01");
    Absence("G1", "08");
    LoadDepartments();
    LoadPositions();
    LoadPersonnel();
    MakeDatabaseReadOnly();
    // The file is read while closed, after the header change, to give the bytes that every refused
    // change must leave as they are.
    const QByteArray before = folder.Read("db/Virlan.db");
    SetCalendarDialogAnswerer([](const QString&, const QString&) { return QDate(2024, 1, 1); });

    const auto onRow = [this](QTableWidget* grid) { grid->setCurrentCell(0, 0); };
    const struct {
        const char* what;
        std::function<void()> act;
        QStringList inputs;
        // Each case queues this many Yes answers, so that its confirmation is passed and the
        // change reaches the database.
        int questions; // answered Yes before the statement runs
        const char* message;
    } cases[] = {
        {"add department", [&] { w->sbAdd1Click(); }, {"Склад"}, 0, "Відділ «Склад» не додано"},
        {"rename department",
         [&] {
             onRow(w->sgDep);
             w->sbEdit1Click();
         },
         {"Північний"},
         0,
         "Відділ «Цех \"Південний\"» не перейменовано"},
        {"delete department",
         [&] {
             onRow(w->sgDep);
             w->sbDel1Click();
         },
         {},
         0,
         "Відділ «Цех \"Південний\"» не видалено"},
        {"add position", [&] { w->sbAdd2Click(); }, {"Кухар"}, 0, "Посаду «Кухар» не додано"},
        {"rename position",
         [&] {
             onRow(w->sgPosada);
             w->sbEdit2Click();
         },
         {"Муляр"},
         0,
         "Посаду «Кам’яр» не перейменовано"},
        {"delete position",
         [&] {
             onRow(w->sgPosada);
             w->sbDel2Click();
         },
         {},
         0,
         "Посаду «Кам’яр» не видалено"},
        {"delete employee",
         [&] {
             onRow(w->sgPer);
             w->sbDel3Click();
         },
         {},
         1,
         "Працівника Андрієнко І.І. не видалено"},
        {"delete dismissed",
         [&] { w->sbClearEmplClick(); },
         {},
         1,
         "Працівників, звільнених до 01.01.2024, не видалено"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        dialogs.Calls.clear();
        // Cases with no inputs get an empty queue, so any input box returns its default.
        InputAnswers(k.inputs);
        for (int i = 0; i < k.questions; ++i)
            dialogs.Answer(mrYes);
        k.act();
        // One error message after the confirmations, and nothing else.
        ASSERT_EQ(dialogs.Calls.size(), k.questions + 1);
        const TMyDialogCall& said = dialogs.Calls.last();
        EXPECT_EQ(said.DlgType, mtError);
        EXPECT_EQ(said.Text, QString(k.message) + ".\nФайл бази даних \"" +
                                 QDir::toNativeSeparators(LocalDatabasePath()) +
                                 "\" або його тека доступні лише для читання: зміни не можна записати.");
        // Closed before reading, so the comparison sees the file at rest.
        CloseLocalDatabase();
        EXPECT_EQ(folder.Read("db/Virlan.db"), before);
        // The lists still show what the database holds.
        EXPECT_EQ(w->sgDep->rowCount(), 1);
        EXPECT_EQ(w->sgPosada->rowCount(), 1);
    }
}

TEST_F(PersonnelTabs, AChangeWhileAnotherProgramHoldsTheDatabaseIsReported)
{
    // The other program never lets go: the waits give up however long they are.
    const ScopedSetting<int> busy(LocalBusyTimeoutMs, 200), passBusy(GuidPassBusyTimeoutMs, 200);
    // The other program writes: reading goes on, writing waits and then gives up.
    SecondConnection other(LocalDatabasePath());
    // BEGIN IMMEDIATE takes SQLite's write lock and holds it. Reads still go on, while the add
    // waits for the lowered 200 ms timeouts and then reports that the database is held.
    other.Exec("BEGIN IMMEDIATE");
    InputAnswers({"Склад"});
    w->sbAdd1Click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Text, "Відділ «Склад» не додано.\nБазою даних \"" +
                                         QDir::toNativeSeparators(LocalDatabasePath()) +
                                         "\" зараз користується інша програма (можливо, друга копія табеля). "
                                         "Закрийте її і спробуйте ще раз.");
    other.Exec("ROLLBACK");
    // Once the lock is released, nothing was added.
    EXPECT_EQ(Rows("SELECT count(*) FROM depart"), QStringList({"0"}));
}

TEST_F(PersonnelTabs, AnEmployeeDismissedBeforeTheMonthCannotBeTicked)
{
    Employee("feb29", "Лютий", "1", "2024-02-29");
    Employee("mar01", "Березень", "2", "2024-03-01");
    // Shows the dismissed, so that the employee dismissed on 29 February is listed and can be
    // clicked.
    w->ui->cbShowFired->setChecked(true);
    LoadPersonnel();
    ASSERT_EQ(w->sgPer->rowCount(), 2);
    const int feb = RowOf(w->sgPer, PerGuid, "feb29");
    const int mar = RowOf(w->sgPer, PerGuid, "mar01");
    EXPECT_EQ(CellText(w->sgPer, PerTick, feb), "0");
    EXPECT_EQ(CellText(w->sgPer, PerTick, mar), "1");

    // The user's clicks on the boxes.
    w->sgPer->item(feb, PerTick)->setCheckState(Qt::Checked);
    // The box of an employee dismissed before the month is turned back: the text stays "0" and the
    // state returns to unchecked.
    EXPECT_EQ(CellText(w->sgPer, PerTick, feb), "0");
    EXPECT_EQ(w->sgPer->item(feb, PerTick)->checkState(), Qt::Unchecked);
    w->sgPer->item(mar, PerTick)->setCheckState(Qt::Unchecked);
    // For an employee of the month, the box and its text move together, and NoEmployeeTicked reads
    // the text.
    EXPECT_EQ(CellText(w->sgPer, PerTick, mar), "0");
    EXPECT_TRUE(NoEmployeeTicked());
    w->sgPer->item(mar, PerTick)->setCheckState(Qt::Checked);
    EXPECT_EQ(CellText(w->sgPer, PerTick, mar), "1");
    EXPECT_FALSE(NoEmployeeTicked());

    // Only the tick column may be edited in place; the tick column stays 20 wide.
    w->sgPerSelectCell(mar, 2);
    // Selecting a cell outside the tick column leaves editing in place turned off.
    EXPECT_EQ(w->sgPer->editTriggers(), QAbstractItemView::NoEditTriggers);
    w->sgPer->setColumnWidth(PerTick, 100);
    // Drawing resets the tick column to 20 however wide it was made.
    w->sgPerDrawCell();
    EXPECT_EQ(w->sgPer->columnWidth(PerTick), 20);
}

TEST_F(PersonnelTabs, TheShownMonthAndTheDismissedSwitchGovernTheList)
{
    Employee("feb29", "Лютий", "1", "2024-02-29");
    Employee("mar01", "Березень", "2", "2024-03-01");
    LoadPersonnel();
    // Hiding the dismissed is left at its default, so in March only the employee dismissed on 1
    // March is listed.
    EXPECT_EQ(w->sgPer->rowCount(), 1);
    {
        // Blocked, so changing the month does not reload the list itself. The explicit
        // LoadPersonnel then reads it for February.
        const QSignalBlocker b(w->ui->cbMonth);
        w->ui->cbMonth->setCurrentIndex(1); // February: both work in it
    }
    LoadPersonnel();
    EXPECT_EQ(w->sgPer->rowCount(), 2);
    EXPECT_FALSE(NoEmployeeTicked());
}
} // namespace
