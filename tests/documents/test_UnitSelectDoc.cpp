// The documents window on a real local database in a temp program folder, offscreen, with
// the main window it reads from: its per-firm settings, signatories, commission members,
// output folder and the year's document list.
#include "UnitSelectDoc.h"
#include "ui_UnitSelectDoc.h"

#include "DialogScript.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "UnitDocList.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSelectEmployee.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

// Exercises the documents window and the free functions behind it. A fixture builds the main
// window and the employee picker and publishes them through the globals the window reads. It fills
// the local database with employee and absence rows, then opens the window, works its controls and
// closes it with its close button. Settings are checked after closing, by reading SETTINGS.INI,
// SG1FormSelectDoc.ini or wikend.txt from the temporary folder, while DialogScript records the
// messages the window shows. Tests without the fixture call the CSV, list-order, document-kind,
// file-name and typed-name functions directly, and PrintTo lets gtest print QString values in
// failure output.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// Owns the main window, the picker and the documents window as unique pointers so each test starts
// with fresh forms, and offers helpers that insert rows, drive combo boxes the way a user does and
// read back the list, the grid and the stored settings.
class DocumentsWindow : public ::testing::Test
{
  public:
    // The database must verify before any form is made, because the forms read it when they are
    // built. The main window and picker are assigned to the globals Formqzmain and
    // FormSelectEmployee, which the documents window uses for personnel, positions and picking.
    // The firm code and name are cleared so the firm-settings test starts with them unknown, and
    // the year is fixed at 2024 so the expected file names hold.
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        main = std::make_unique<TFormqzmain>();
        Formqzmain = main.get();
        picker = std::make_unique<TFormSelectEmployee>();
        FormSelectEmployee = picker.get();
        FirmEDRPOU.clear();
        FirmName.clear();
        SingleFirmMode = true;
        SetYear(2024);
    }
    // The picker and folder-dialog answerers are emptied first, so a hook left by one test cannot
    // answer in the next. Forms go in reverse order of creation. DocumentsRoutine is cleared
    // because making a documents window sets it, and the database is closed last, after every form
    // that used it.
    void TearDown() override
    {
        TFormSelectDoc::SetFolderDialogAnswerer({});
        TFormSelectEmployee::SetAnswerer({});
        window.reset();
        picker.reset();
        main.reset();
        DocumentsRoutine = nullptr;
        SingleFirmMode = true;
        CloseLocalDatabase();
    }
    // The blocker keeps the main window's own change handlers from running, so only the value
    // moves; the documents window takes its year from this spin box (see
    // ADatabaseThatCannotBeReadIsToldInUkrainian).
    void SetYear(int year)
    {
        auto* seYear = main->findChild<QSpinBox*>("seYear");
        const QSignalBlocker block(seYear);
        seYear->setValue(year);
    }
    // ASSERT inside a void helper only returns from the helper, but gtest still marks the test
    // failed and the message carries the database's last error text.
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // Every employee gets department 'd1' and position 'p1', which the commission test matches
    // with its own depart and posada rows. The end "--" is the open-ended value used throughout,
    // and an empty okpo marks the firm being worked on; a non-empty one ("12345678") belongs to
    // another firm and gives no rows.
    void Employee(const QString& guid, const QString& drfo, const QString& family, const QString& name,
                  const QString& secName, const QString& start = "2020-01-01", const QString& end = "--",
                  const QString& okpo = "")
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, date_start, date_end, depart, "
             "posada) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'd1', 'p1')",
             {okpo, guid, drfo, family, name, secName, start, end});
    }
    // The guid need not match any employee; the case "an absence whose employee is gone" relies on
    // that and gets an empty surname in the file name.
    void Absence(const QString& guid, const QString& drfo, const QString& code, const QString& start,
                 const QString& end, const QString& okpo = "")
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES (?, ?, ?, ?, ?, "
             "?)",
             {okpo, drfo, guid, code, start, end});
    }
    // Fills the first column of the main window's position grid; the window's position combos list
    // these names, so three names give ComboBox1 three items.
    void Positions(const QStringList& names)
    {
        main->sgPosada->setRowCount(names.size());
        for (int r = 0; r < names.size(); ++r)
            main->sgPosada->setItem(r, 0, new QTableWidgetItem(names[r]));
    }
    // Makes the window only once and reuses it, so Close followed by Open shows the same object
    // again and reruns whatever showing does. Tests that need a first showing reset window first.
    // Showing is also what builds the controls (see ItsControlsAreMadeAtFirstUseTheSameEitherWay).
    TFormSelectDoc& Open()
    {
        if (!window) {
            window = std::make_unique<TFormSelectDoc>();
            FormSelectDoc = window.get();
        }
        window->show();
        return *window;
    }
    // The close button is what stores the settings and the commission file; the tests read them
    // only after calling this.
    void Close() { window->ui->Button2->click(); }
    // Reads one column of the list's top-level rows in their current order, so a header click or
    // rebuild shows up here.
    QStringList Captions(int column = 0)
    {
        QStringList out;
        for (int i = 0; i < window->ui->LV->topLevelItemCount(); ++i)
            out << window->ui->LV->topLevelItem(i)->text(column);
        return out;
    }
    // Calls the list builder with no window at all, collecting each row's file name in the order
    // the builder hands them over.
    QStringList Rows(int year, bool representative, bool singleFirm)
    {
        QStringList out;
        BuildYearDocList(year, representative, singleFirm, [&](const TDocRow& r) { out << r.FileName; });
        return out;
    }
    QString Ini(const QString& section, const QString& key)
    {
        return TIniFile(folder.File("SETTINGS.INI")).ReadString(section, key, "<none>");
    }
    // setCurrentIndex does not emit activated, which Qt sends only for user choices; the window
    // reacts to activated, so the helper emits it by hand.
    void Choose(QComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // As with Choose, setText on the line edit does not emit textEdited, so the signal the window
    // listens to is sent explicitly.
    void Type(QComboBox* combo, const QString& text)
    {
        combo->lineEdit()->setText(text);
        emit combo->lineEdit()->textEdited(text);
    }
    // Answers the picker with the row whose name column holds `name`.
    void PickerAnswers(const QString& name)
    {
        // The answerer returns a grid row of the picker, or -1 when no row's second column equals
        // the name exactly. The comparison is case-sensitive, so callers pass the name as stored
        // in the database. A -1 is treated as closing the picker without a choice (see the
        // "Закрити" answer in the commission test).
        TFormSelectEmployee::SetAnswerer([name](TFormSelectEmployee& f) {
            auto* sg1 = f.findChild<QTableWidget*>("sg1");
            for (int r = 0; r < sg1->rowCount(); ++r)
                if (sg1->item(r, 1) && sg1->item(r, 1)->text() == name)
                    return r;
            return -1;
        });
    }
    // Missing cells read as empty strings, so the single empty row the grid keeps reads as {""}.
    QStringList GridColumn(int column)
    {
        QStringList out;
        for (int r = 0; r < window->ui->SG1->rowCount(); ++r) {
            auto* item = window->ui->SG1->item(r, column);
            out << (item ? item->text() : QString());
        }
        return out;
    }

    // Temporary program folder; the window reads and writes SETTINGS.INI, SG1FormSelectDoc.ini,
    // FIRM_SETTINGS.INI and wikend.txt here.
    TempProgramFolder folder;
    // Records each message dialog with its caption, type and text; most tests end by checking that
    // nothing was recorded.
    DialogScript dialogs;
    std::unique_ptr<TFormqzmain> main;
    std::unique_ptr<TFormSelectEmployee> picker;
    std::unique_ptr<TFormSelectDoc> window;
};

TEST_F(DocumentsWindow, TheTopBarButtonOpensIt)
{
    // DocumentsRoutine stays empty until a documents window is constructed, and constructing one
    // is enough to set it.
    EXPECT_FALSE(DocumentsRoutine) << "nothing is hooked before the window exists";
    TFormSelectDoc form;
    FormSelectDoc = &form;
    ASSERT_TRUE(DocumentsRoutine);
    bool shown = false;
    // A zero-delay timer only fires once an event loop runs, which happens inside the modal call
    // below. Its callback records visibility and rejects the form; without the reject the call
    // would never return.
    QTimer::singleShot(0, [&] {
        shown = form.isVisible();
        form.reject();
    });
    DocumentsRoutine(); // modal until closed
    EXPECT_TRUE(shown);
    EXPECT_FALSE(form.isVisible());
    // The global is cleared before the stack form is destroyed, so it never points at a dead form.
    FormSelectDoc = nullptr;
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DocumentsWindow, ControlsAndCaptions)
{
    // Checks fixed captions, tooltips, headers and limits exactly as built, in Ukrainian, plus
    // which helper fields are hidden.
    TFormSelectDoc& w = Open();
    EXPECT_EQ(w.windowTitle(), "Документи");
    EXPECT_EQ(w.ui->seYearSel->maximum(), 2100);
    EXPECT_EQ(w.ui->Button1->text(), "Створити");
    EXPECT_EQ(w.ui->Button2->text(), "Закрити");
    EXPECT_EQ(w.ui->SpeedButton1->text(), "...");
    EXPECT_EQ(w.ui->RadioButton1->text(), "Уповноважений ФСС (до 15 чол)");
    EXPECT_EQ(w.ui->RadioButton2->text(), "Комісії із соціального страхування");
    EXPECT_EQ(w.ui->sbAdd1->toolTip(), "Додати");
    EXPECT_EQ(w.ui->sbDel1->toolTip(), "Видалити");
    const QStringList headers = {"Назва файла", "Документ", "Зміст", "GUID"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.ui->LV->headerItem()->text(c), headers[c]);
    QStringList labels;
    for (auto* l : w.findChildren<QLabel*>())
        labels << l->text();
    for (const char* caption :
         {"Керівник", "Головний бухгалтер", "Кадровик", "Уповноважений ФСС", "Голова зборів",
          "Секретар зборів", "Виступили", "Голова комісії", "Члени комісії"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    // These hidden line edits hold the sex codes and tax numbers that choosing a person fills in
    // (see ChosenPeopleGiveTheirSexCodeAndTaxNumber); they exist but are never visible.
    for (const char* hidden : {"EditDPol", "dDRFO", "EditBPol", "bDRFO", "EditPPol", "EditPol", "EditPol1",
                               "EditPol2", "EditPol3", "EditPol4"}) {
        auto* edit = w.findChild<QLineEdit*>(hidden);
        ASSERT_TRUE(edit) << hidden;
        EXPECT_FALSE(edit->isVisible()) << hidden;
    }
    // The commission grid has five columns; the CSV file stores the same five fields per row.
    EXPECT_EQ(w.ui->SG1->columnCount(), 5);
    EXPECT_TRUE(w.ui->Button1->isEnabled());
    // Enter in a field neither closes the window nor starts anything.
    EXPECT_FALSE(w.ui->Button1->autoDefault());
    EXPECT_FALSE(w.ui->Button2->autoDefault());
    Close();
}

// Most starts never open this window: its controls are made when it is first shown or
// first reached, not when it is created. Either way they are the form's controls, set up
// alike, and the window is placed and sized with them.
TEST_F(DocumentsWindow, ItsControlsAreMadeAtFirstUseTheSameEitherWay)
{
    // Snapshots the window's title and size and every child's class, name, geometry and visibility
    // relative to the window. Comparing two snapshots as lists also compares the order of the
    // children.
    const auto tree = [](const QWidget& w) {
        QStringList out;
        out << w.windowTitle() << QString::number(w.width()) + "x" + QString::number(w.height());
        for (const QWidget* c : w.findChildren<QWidget*>())
            out << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                       .arg(QString::fromLatin1(c->metaObject()->className()), c->objectName())
                       .arg(c->x())
                       .arg(c->y())
                       .arg(c->width())
                       .arg(c->height())
                       .arg(c->isVisibleTo(&w) ? "shown" : "hidden");
        return out;
    };
    TFormSelectDoc shownFirst;
    // Before showing, the generated controls do not exist yet and the window has no child widgets.
    EXPECT_FALSE(shownFirst.ui.Made());
    EXPECT_TRUE(shownFirst.findChildren<QWidget*>().isEmpty()) << "nothing is made at creation";
    EXPECT_TRUE(DocumentsRoutine) << "the top bar's hook is there from creation";
    shownFirst.show();
    EXPECT_TRUE(shownFirst.ui.Made());
    // Reading a control through ui-> builds the controls without showing; the window is shown
    // afterwards only so both snapshots have their geometry laid out.
    TFormSelectDoc reachedFirst;
    EXPECT_EQ(reachedFirst.ui->Button1->text(), "Створити");
    EXPECT_EQ(reachedFirst.windowTitle(), "Документи");
    reachedFirst.show();
    const QStringList shown = tree(shownFirst);
    // Guards against two empty snapshots matching trivially: a fully built window has well over
    // sixty widgets.
    EXPECT_GT(shown.size(), 60);
    EXPECT_EQ(shown, tree(reachedFirst));
    shownFirst.reject();
    reachedFirst.reject();
    FormSelectDoc = nullptr;
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DocumentsWindow, FirstShowingForAFirmFollowsThePersonnelCount)
{
    // The number of rows in the main window's personnel grid decides the first mode: 0 and 15
    // people give the representative (RadioButton1), 16 give the commission, matching the "до 15
    // чол" caption.
    struct Case {
        int listed;
        bool commission;
    } cases[] = {{0, false}, {15, false}, {16, true}};
    for (const Case& c : cases) {
        // Both stored files are removed and the window remade, so each case really is a first
        // showing with no saved place, mode or members.
        QFile::remove(folder.File("SETTINGS.INI"));
        QFile::remove("SG1FormSelectDoc.ini");
        main->sgPer->setRowCount(c.listed);
        window.reset();
        TFormSelectDoc& w = Open();
        EXPECT_EQ(w.size(), QSize(860, 700)) << c.listed;
        // No stored place: centred (here without a main window, over the screen), not at its corner.
        const QRect screen = w.screen()->availableGeometry();
        // With no stored place the window is centred on the screen's available area; max(0, …)
        // keeps it at the area's left or top edge when the screen is smaller than 860×700.
        EXPECT_EQ(w.pos(), QPoint(screen.left() + std::max(0, (screen.width() - 860) / 2),
                                  screen.top() + std::max(0, (screen.height() - 700) / 2)))
            << c.listed;
        EXPECT_EQ(w.ui->RadioButton2->isChecked(), c.commission) << c.listed;
        EXPECT_EQ(w.ui->RadioButton1->isChecked(), !c.commission) << c.listed;
        EXPECT_EQ(w.ui->GroupBox1->isVisible(), !c.commission);
        EXPECT_EQ(w.ui->GroupBox2->isVisible(), c.commission);
        // With no stored folder the output folder is the home directory with one trailing
        // separator.
        EXPECT_EQ(w.ui->Edit1->text(), QDir::homePath() + "/");
        for (auto* combo : w.findChildren<QComboBox*>())
            EXPECT_EQ(combo->currentText(), "") << combo->objectName().toStdString();
        for (auto* edit : {w.ui->EditDPol, w.ui->dDRFO, w.ui->EditPol4})
            EXPECT_EQ(edit->text(), "");
        EXPECT_EQ(w.ui->SG1->rowCount(), 1);
        EXPECT_EQ(GridColumn(0), QStringList{""});
        // No stored widths: each column is as wide as its caption and its texts need
        // (within a maximum; the whole text is in the hint).
        const QFontMetrics fm(w.ui->LV->font());
        // For the first three columns: each is wider than its header text, and wider than every
        // row's text unless it hit the cap of max(480, viewport width − 200). Each row carries its
        // whole text as the tooltip, so a capped column loses nothing.
        for (int col = 0; col < 3; ++col) {
            EXPECT_GT(w.ui->LV->columnWidth(col), QFontMetrics(w.ui->LV->header()->font())
                                                      .horizontalAdvance(w.ui->LV->headerItem()->text(col)));
            for (int i = 0; i < w.ui->LV->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = w.ui->LV->topLevelItem(i);
                EXPECT_TRUE(w.ui->LV->columnWidth(col) > fm.horizontalAdvance(item->text(col)) ||
                            w.ui->LV->columnWidth(col) == std::max(480, w.ui->LV->viewport()->width() - 200))
                    << item->text(col).toStdString();
                EXPECT_EQ(item->toolTip(col), item->text(col));
            }
        }
        // The first group box is sized to its contents: twice ComboBox8's height plus ComboBox8's
        // top plus 4 pixels.
        EXPECT_EQ(w.ui->GroupBox1->height(), 2 * w.ui->ComboBox8->height() + w.ui->ComboBox8->y() + 4);
        Close();
    }
}

// The widths the list's texts gave the columns are not kept: a year of one document must
// not leave the columns too narrow for a year of many. A width the user gives is kept.
TEST_F(DocumentsWindow, OnlyTheWidthsTheUserGaveAreKept)
{
    // One employee with one absence in 2024 and nothing in 2023, so 2023 lists a single row and
    // 2024 several.
    Employee("g1", "1234567890", "Іваненко", "Петро", "Сидорович");
    Absence("g1", "1234567890", "09", "2024-06-03", "2024-06-16");
    // Checks that column col is at least as wide as every row's text plus the cell's margins, one
    // focus-frame margin plus one pixel on each side.
    const auto fits = [this](int col) {
        // a cell draws its text inside a margin on either side
        QTreeWidget* lv = window->ui->LV;
        const int margins = 2 * (lv->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lv) + 1);
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            EXPECT_GE(lv->columnWidth(col),
                      lv->fontMetrics().horizontalAdvance(lv->topLevelItem(i)->text(col)) + margins)
                << lv->topLevelItem(i)->text(col).toStdString();
    };

    SetYear(2023); // nothing but the year's protocol
    Open();
    ASSERT_EQ(window->ui->LV->topLevelItemCount(), 1);
    Close();
    // Widths taken from the row texts are not written at all, so none of the three keys exist.
    for (const char* key : {"FSDCol1", "FSDCol2", "FSDCol3"})
        EXPECT_EQ(Ini("FormSelectDoc", key), "<none>") << key;

    SetYear(2024);
    Open();
    ASSERT_GT(window->ui->LV->topLevelItemCount(), 3);
    for (int col = 1; col < 3; ++col)
        fits(col);
    // resizeSection goes through the header the way a drag does, so the window counts it as a user
    // width; setColumnWidth in the settings test is counted the same way.
    window->ui->LV->header()->resizeSection(1, 333); // the user drags the column's edge
    Close();
    // The keys count from 1, so list column 1 is stored as FSDCol2; column 2 was not touched and
    // gets no key.
    EXPECT_EQ(Ini("FormSelectDoc", "FSDCol2"), "333");
    EXPECT_EQ(Ini("FormSelectDoc", "FSDCol3"), "<none>");

    window.reset();
    // A new window restores the user's 333 for column 1 and still sizes column 2 from its texts.
    Open();
    EXPECT_EQ(window->ui->LV->columnWidth(1), 333);
    fits(2);
    Close();
}

TEST_F(DocumentsWindow, SettingsAreStoredPerFirmAndReadBack)
{
    // The employee names are stored in mixed case; the combos show them with one capital per word,
    // so "ІВАНЕНКО петро сидорович" appears as "Іваненко Петро Сидорович".
    Positions({"Директор", "Бухгалтер", "Інспектор"});
    Employee("g1", "1234567890", "ІВАНЕНКО", "петро", "сидорович"); // 9th digit 9: man
    Employee("g2", "1234567820", "Коваленко", "Марія", "Петрівна"); // 9th digit 2: woman
    TFormSelectDoc& w = Open();
    // Two employees give two names in ComboBox2, and the three positions fill ComboBox1 and
    // ComboBox10.
    ASSERT_EQ(w.ui->ComboBox2->count(), 2);
    EXPECT_EQ(w.ui->ComboBox2->itemText(0), "Іваненко Петро Сидорович");
    EXPECT_EQ(w.ui->ComboBox1->count(), 3);
    EXPECT_EQ(w.ui->ComboBox10->itemText(2), "Інспектор");

    // Each control is set the way a user would; Choose emits activated so the window also fills
    // the hidden sex and tax-number fields from the chosen person.
    w.ui->Edit1->setText("/tmp/Документи/");
    Choose(w.ui->ComboBox1, 0);
    Choose(w.ui->ComboBox2, 0);
    Choose(w.ui->ComboBox10, 1);
    Choose(w.ui->ComboBox11, 1);
    Choose(w.ui->ComboBox3, 2);
    Choose(w.ui->ComboBox4, 1);
    Choose(w.ui->ComboBox5, 1);
    Choose(w.ui->ComboBox6, 0);
    Choose(w.ui->ComboBox7, 1);
    Choose(w.ui->ComboBox8, 0);
    Choose(w.ui->ComboBox9, 1);
    w.ui->RadioButton2->setChecked(true);
    w.ui->LV->setColumnWidth(0, 250);
    w.ui->LV->setColumnWidth(1, 260);
    w.ui->LV->setColumnWidth(2, 270);
    w.move(30, 40);
    w.resize(900, 720);
    Close();

    const QString s = "FormSelectDoc";
    // Some combos are stored under their own object names (ComboBox5 to ComboBox9, ComboBox11) and
    // others under named keys; the hidden fields hold the codes of the people chosen, for example
    // EditDPol 1 and dDRFO 1234567890 for the man chosen in ComboBox2.
    const QString expected[][2] = {
        {"SaveDocPath", "/tmp/Документи/"},
        {"ZatvPos", "Директор"},
        {"ZatvPIB", "Іваненко Петро Сидорович"},
        {"GlBuhPos", "Бухгалтер"},
        {"ComboBox11", "Коваленко Марія Петрівна"},
        {"PidpPos", "Інспектор"},
        {"PidpPIB", "Коваленко Марія Петрівна"},
        {"ComboBox5", "Коваленко Марія Петрівна"},
        {"ComboBox6", "Іваненко Петро Сидорович"},
        {"ComboBox7", "Коваленко Марія Петрівна"},
        {"ComboBox8", "Іваненко Петро Сидорович"},
        {"ComboBox9", "Коваленко Марія Петрівна"},
        {"EditDPol", "1"},
        {"dDRFO", "1234567890"},
        {"EditBPol", "0"},
        {"bDRFO", "1234567820"},
        {"EditPPol", "0"},
        {"EditPol", "0"},
        {"EditPol1", "1"},
        {"EditPol2", "0"},
        {"EditPol3", "1"},
        {"EditPol4", "1234567820"},
        {"RadioButton1", "0"},
        {"RadioButton2", "1"},
        {"FSDCol1", "250"},
        {"FSDCol2", "260"},
        {"FSDCol3", "270"},
    };
    for (const auto& kv : expected)
        EXPECT_EQ(Ini(s, kv[0]), kv[1]) << kv[0].toStdString();
    // The window's place and size are stored under their own keys beside the control values.
    EXPECT_EQ(Ini(s, "Left"), "30");
    EXPECT_EQ(Ini(s, "Top"), "40");
    EXPECT_EQ(Ini(s, "Width"), "900");
    EXPECT_EQ(Ini(s, "Height"), "720");

    // A new window (as at the next start) shows them all again.
    window.reset();
    // A fresh window reads everything back, including the commission mode, which also puts the
    // commission's year paper first in the list.
    TFormSelectDoc& again = Open();
    EXPECT_EQ(again.pos(), QPoint(30, 40));
    EXPECT_EQ(again.size(), QSize(900, 720));
    EXPECT_EQ(again.ui->Edit1->text(), "/tmp/Документи/");
    EXPECT_EQ(again.ui->ComboBox2->currentText(), "Іваненко Петро Сидорович");
    EXPECT_EQ(again.ui->ComboBox11->currentText(), "Коваленко Марія Петрівна");
    EXPECT_EQ(again.ui->ComboBox3->currentText(), "Інспектор");
    EXPECT_EQ(again.ui->EditPol4->text(), "1234567820");
    EXPECT_EQ(again.ui->bDRFO->text(), "1234567820");
    EXPECT_TRUE(again.ui->RadioButton2->isChecked());
    EXPECT_FALSE(again.ui->RadioButton1->isChecked());
    EXPECT_TRUE(again.ui->GroupBox2->isVisible());
    EXPECT_EQ(again.ui->LV->columnWidth(1), 260);
    EXPECT_EQ(Captions().value(0), "Nakaz_komisiya_fss_2024.rtf");
    Close();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DocumentsWindow, ChosenPeopleGiveTheirSexCodeAndTaxNumber)
{
    // Four employees: a man, a woman, one with no tax number and one with a letter in it. The
    // combos list them in this order, which the sexes and numbers arrays follow by index.
    Employee("g1", "1234567890", "Іваненко", "Петро", "Сидорович");
    Employee("g2", "1234567820", "Коваленко", "Марія", "Петрівна");
    Employee("g3", "", "Без", "Номера", "Ніякого");
    Employee("g4", "12345678X0", "Літера", "Замість", "Цифри");
    TFormSelectDoc& w = Open();
    // Each combo fills a sex-code field, a tax-number field, or both; nullptr marks a field that
    // combo does not have. ComboBox9 gives only a tax number.
    struct Case {
        QComboBox* combo;
        QLineEdit* sex;
        QLineEdit* rnokpp;
    } cases[] = {
        {w.ui->ComboBox2, w.ui->EditDPol, w.ui->dDRFO}, {w.ui->ComboBox11, w.ui->EditBPol, w.ui->bDRFO},
        {w.ui->ComboBox4, w.ui->EditPPol, nullptr},     {w.ui->ComboBox5, w.ui->EditPol, nullptr},
        {w.ui->ComboBox6, w.ui->EditPol1, nullptr},     {w.ui->ComboBox7, w.ui->EditPol2, nullptr},
        {w.ui->ComboBox8, w.ui->EditPol3, nullptr},     {w.ui->ComboBox9, nullptr, w.ui->EditPol4},
    };
    // No tax number gives no sex code; a number with a letter in it also gives no sex code, yet
    // the number itself is copied as stored.
    const char* sexes[] = {"1", "0", "", ""};
    const char* numbers[] = {"1234567890", "1234567820", "", "12345678X0"};
    for (const Case& c : cases) {
        const std::string name = c.combo->objectName().toStdString();
        for (int i = 0; i < 4; ++i) {
            Choose(c.combo, i);
            if (c.sex) {
                EXPECT_EQ(c.sex->text(), sexes[i]) << name << " item " << i;
            }
            if (c.rnokpp) {
                EXPECT_EQ(c.rnokpp->text(), numbers[i]) << name << " item " << i;
            }
        }
        // Choosing the first person first puts a code in place, so the typed name below proves
        // that typing clears it rather than leaving it untouched.
        Choose(c.combo, 0);
        // A name typed in belongs to nobody of the list: no one else's code stays behind.
        Type(c.combo, "Хтось Невідомий");
        if (c.sex) {
            EXPECT_EQ(c.sex->text(), "") << name;
        }
        if (c.rnokpp) {
            EXPECT_EQ(c.rnokpp->text(), "") << name;
        }
    }
    Close();
}

TEST_F(DocumentsWindow, StoredNamesWithInitialsMustBeChosenAgain)
{
    // The stored settings are written before the window first opens, with no employees in the
    // database.
    TIniFile ini(folder.File("SETTINGS.INI"));
    ini.WriteString("FormSelectDoc", "ZatvPIB", "Іваненко І.П.");
    ini.WriteString("FormSelectDoc", "PidpPIB", "Коваленко Марія Петрівна");
    ini.WriteString("FormSelectDoc", "ComboBox5", "Петренко П.П.");
    TFormSelectDoc& w = Open();
    // A stored name with initials in ZatvPIB is not shown; a full name in PidpPIB is shown even
    // though nobody in the database has it; ComboBox5 keeps its stored initials.
    EXPECT_EQ(w.ui->ComboBox2->currentText(), "");
    EXPECT_EQ(w.ui->ComboBox4->currentText(), "Коваленко Марія Петрівна");
    EXPECT_EQ(w.ui->ComboBox5->currentText(), "Петренко П.П.");
    Close();
    // Closing stores the emptied director name, so the initials are gone from the file and the
    // person must be chosen again.
    EXPECT_EQ(Ini("FormSelectDoc", "ZatvPIB"), "");
}

TEST_F(DocumentsWindow, CommissionMembersPickedDeletedAndKeptInTheirFile)
{
    // Department d1 and position p1 match the ids the Employee helper gives everyone, so the
    // grid's third and fourth columns get these names. The position holds a comma, which the CSV
    // file has to quote.
    Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
    Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'Бухгалтер, старший')");
    Employee("g1", "1234567890", "іваненко", "петро", "сидорович");
    Employee("g2", "1234567820", "Коваленко", "Марія", "Петрівна");
    TFormSelectDoc& w = Open();

    // The picker's rows hold the name as stored, in lower case, while the grid shows it with
    // capitals.
    PickerAnswers("іваненко петро сидорович");
    w.ui->sbAdd1->click();
    ASSERT_EQ(w.ui->SG1->rowCount(), 1);
    EXPECT_EQ(GridColumn(0), QStringList{"Іваненко Петро Сидорович"});
    EXPECT_EQ(GridColumn(1), QStringList{"1234567890"});
    EXPECT_EQ(GridColumn(2), QStringList{"Бухгалтерія"});
    EXPECT_EQ(GridColumn(3), QStringList{"Бухгалтер, старший"});
    PickerAnswers("Коваленко Марія Петрівна");
    w.ui->sbAdd1->click();
    w.ui->sbAdd1->click(); // the same person twice is allowed
    EXPECT_EQ(GridColumn(0), (QStringList{"Іваненко Петро Сидорович", "Коваленко Марія Петрівна",
                                          "Коваленко Марія Петрівна"}));
    TFormSelectEmployee::SetAnswerer([](TFormSelectEmployee&) { return -1; }); // "Закрити"
    w.ui->sbAdd1->click();
    EXPECT_EQ(w.ui->SG1->rowCount(), 3);

    // Deleting removes the current row, here the first of the two duplicates.
    w.ui->SG1->setCurrentCell(1, 0);
    w.ui->sbDel1->click();
    EXPECT_EQ(GridColumn(0), (QStringList{"Іваненко Петро Сидорович", "Коваленко Марія Петрівна"}));
    // Only the name column is visible; the tax number, department, position and fifth field stay
    // in the grid hidden.
    for (int c = 1; c < 5; ++c)
        EXPECT_TRUE(w.ui->SG1->isColumnHidden(c)) << c;
    Close();
    // Each row is written with CRLF; the name is always quoted, other fields only when they hold a
    // comma, and the trailing comma before each line end is the empty fifth field.
    EXPECT_EQ(folder.Read("SG1FormSelectDoc.ini"),
              QString("\"Іваненко Петро Сидорович\",1234567890,Бухгалтерія,\"Бухгалтер, старший\",\r\n"
                      "\"Коваленко Марія Петрівна\",1234567820,Бухгалтерія,\"Бухгалтер, старший\",\r\n")
                  .toUtf8());

    // Read back row for row; the last one deleted leaves one empty row that stays.
    Open();
    // Opening the same window again reads the file anew and refills the grid row for row.
    EXPECT_EQ(GridColumn(0), (QStringList{"Іваненко Петро Сидорович", "Коваленко Марія Петрівна"}));
    EXPECT_EQ(GridColumn(3), (QStringList{"Бухгалтер, старший", "Бухгалтер, старший"}));
    // The first delete takes one row; the second empties the last row instead of removing it, so
    // the grid still has one row, which the next pick fills rather than adding a second.
    w.ui->sbDel1->click();
    w.ui->sbDel1->click();
    EXPECT_EQ(w.ui->SG1->rowCount(), 1);
    EXPECT_EQ(GridColumn(0), QStringList{""});
    PickerAnswers("Коваленко Марія Петрівна");
    w.ui->sbAdd1->click();
    EXPECT_EQ(GridColumn(0), QStringList{"Коваленко Марія Петрівна"});
    Close();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DocumentsWindow, ACommissionFileOfThreeMembersReadsBackRecapitalised)
{
    // Upper-case unquoted names, an empty line, LF line ends, doubled quotes inside a quoted field
    // and rows with empty trailing fields, all in one file.
    folder.Write("SG1FormSelectDoc.ini", "ПЕТРЕНКО ОЛЕГ ІВАНОВИЧ,1111111111,Цех,Слюсар,\r\n"
                                         "\r\n"
                                         "\"о'браєн  марта\",2222222222,\"Відділ \"\"А\"\"\",Інженер,\n"
                                         "\"коваль, іван\",3333333333,,,\n");
    TFormSelectDoc& w = Open();
    // The empty line is skipped, so three rows are read. Each word gets one capital and the rest
    // lower case; the double space and the comma inside the name stay, and the letter after the
    // apostrophe stays lower case.
    EXPECT_EQ(w.ui->SG1->rowCount(), 3);
    EXPECT_EQ(GridColumn(0), (QStringList{"Петренко Олег Іванович", "О'браєн  Марта", "Коваль, Іван"}));
    EXPECT_EQ(GridColumn(2), (QStringList{"Цех", "Відділ \"А\"", ""}));
    Close();
    // Closing rewrites the file in the window's own form: CRLF throughout, names quoted, the quote
    // inside the department doubled again.
    EXPECT_EQ(folder.Read("SG1FormSelectDoc.ini"),
              QString("\"Петренко Олег Іванович\",1111111111,Цех,Слюсар,\r\n"
                      "\"О'браєн  Марта\",2222222222,\"Відділ \"\"А\"\"\",Інженер,\r\n"
                      "\"Коваль, Іван\",3333333333,,,\r\n")
                  .toUtf8());
}

// The members' tax numbers are personal data: a list made anew is its owner's alone; a list
// that is there keeps the rights it has.
TEST_F(DocumentsWindow, ANewCommissionFileIsTheOwnersAloneAnOldOneKeepsItsRights)
{
    // The User flags of Qt's permissions follow whoever runs the test; masking them leaves only
    // the owner, group and other flags, which the file itself carries.
    const QString file = folder.File("SG1FormSelectDoc.ini");
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions shared = owner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto rights = [&file] {
        return QFile::permissions(file) &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    // Removing the file first makes the save below create it new, which gives only owner read and
    // write.
    QFile::remove(file);
    Employee("g1", "1234567890", "іваненко", "петро", "сидорович");
    TFormSelectDoc& w = Open();
    PickerAnswers("іваненко петро сидорович");
    w.ui->sbAdd1->click();
    Close();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(rights(), owner);

    // Opening and closing the window again stores the list once more; the group and other read
    // rights set here stay, and the member's number is still in the file.
    ASSERT_TRUE(QFile::setPermissions(file, shared));
    Open();
    Close();
    EXPECT_EQ(rights(), shared);
    EXPECT_TRUE(folder.Read("SG1FormSelectDoc.ini").contains("1234567890"));
}

TEST(CommissionFile, FormRoundTrip)
{
    // Rows exercise a comma, an all-empty row, and a quote, tab and newline inside fields.
    const QVector<QStringList> rows = {
        {"Петренко Олег", "1", "", "a,b", ""},
        {"", "", "", "", ""},
        {"quote\"inside", "tab\there", "new\nline", "plain", "x"},
    };
    const QByteArray text = CommissionCsvText(rows);
    // An empty first field is not quoted, a non-empty one is; other fields are quoted only when
    // they hold a comma, quote, tab or newline. A non-empty fifth field ("x") ends the line with
    // no trailing comma, which shows that the comma in the other lines comes from their empty
    // fifth field.
    EXPECT_EQ(text, QString("\"Петренко Олег\",1,,\"a,b\",\r\n"
                            ",,,,\r\n"
                            "\"quote\"\"inside\",\"tab\there\",\"new\nline\",plain,x\r\n")
                        .toUtf8());
    // A line of empty fields is read back as a row of five empty strings, while empty lines give
    // no rows at all.
    EXPECT_EQ(ParseCommissionCsv(text), rows);
    EXPECT_TRUE(ParseCommissionCsv("\r\n\n").isEmpty());
}

TEST(ListOrder, LatinLettersFoldedOtherCharactersByTheirBytes)
{
    // The compare returns -1, 0 or 1. Latin letters are compared as capitals, so "abc" equals
    // "ABC"; everything else is compared by its bytes, and a string that is a prefix of the other
    // comes first.
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"abc", "ABC", 0},
        {"Nakaz_a", "NAKAZB", 1}, // '_' sorts after the capitals it is compared with
        {"Grafik", "Grafik_vidpustok", -1},
        {"Заява", "Наказ", -1},
        {"я", "Я", 1}, // Cyrillic is not folded
        {"", "", 0},
        {"", "a", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareListText(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected)
            << c.a << " / " << c.b;
}

TEST_F(DocumentsWindow, OutputFolderGetsOneTrailingSeparator)
{
    TFormSelectDoc& w = Open();
    QString started;
    // The answerer receives the folder the dialog would start in, which is the output field's
    // current value, and returns the chosen folder.
    TFormSelectDoc::SetFolderDialogAnswerer([&](const QString& start) {
        started = start;
        return QString("/home/бухгалтер/Накази");
    });
    w.ui->SpeedButton1->click();
    // The dialog starts at the field's value, the home folder with its separator, and the chosen
    // path gets one separator appended.
    EXPECT_EQ(started, QDir::homePath() + "/");
    EXPECT_EQ(w.ui->Edit1->text(), "/home/бухгалтер/Накази/");
    // An empty answer counts as cancelling, and the field keeps its last value.
    TFormSelectDoc::SetFolderDialogAnswerer([](const QString&) { return QString(); }); // cancelled
    w.ui->SpeedButton1->click();
    EXPECT_EQ(w.ui->Edit1->text(), "/home/бухгалтер/Накази/");

    const struct {
        const char* typed;
        const char* after;
    } cases[] = {{"/дані/Документи/", "/дані/Документи/"}, {"/дані/Документи", "/дані/Документи/"}, {"", ""}};
    for (const auto& c : cases) {
        w.ui->Edit1->setText(QString::fromUtf8(c.typed));
        emit w.ui->Edit1->editingFinished();
        EXPECT_EQ(w.ui->Edit1->text(), QString::fromUtf8(c.after)) << c.typed;
    }
    Close();
}

TEST_F(DocumentsWindow, TheFirmsCodeAndNameComeFromTheFirmSettingsWhenUnknown)
{
    // SetUp cleared the firm code and name, so opening takes them from this section of the firm
    // settings file.
    folder.Write("FIRM_SETTINGS.INI", "[00000000]\r\nFirmName=ТОВ \"Весна\"\r\nEDRPOU=12345678\r\n");
    Open();
    EXPECT_EQ(FirmEDRPOU, "12345678");
    EXPECT_EQ(FirmName, "ТОВ \"Весна\"");
    Close();
    // Once the code and name are set, opening leaves them alone and does not read the firm file
    // over them.
    FirmEDRPOU = "87654321";
    FirmName = "ПП Інша";
    Open();
    EXPECT_EQ(FirmEDRPOU, "87654321");
    EXPECT_EQ(FirmName, "ПП Інша");
    Close();
}

// ---- the year's list -----------------------------------------------------------------

TEST_F(DocumentsWindow, TheListShowsTheYearsDocumentsWithTheirFileNames)
{
    // Щербак has two absences of different codes in 2024; Коваль is both hired and dismissed
    // within 2024.
    Employee("ga", "2222222222", "Щербак", "Олена", "Іванівна", "2019-05-01", "--");
    Absence("ga", "2222222222", "08", "2024-07-01", "2024-07-14");
    Absence("ga", "2222222222", "26", "2024-03-04", "2024-03-12");
    Employee("gb", "3333333333", "Коваль", "Іван", "Петрович", "2024-02-01", "2024-11-15");
    TFormSelectDoc& w = Open();
    // The window's year comes from the main window's year spin box, set to 2024 in SetUp.
    EXPECT_EQ(w.ui->seYearSel->value(), 2024);
    // The year's rows come first; Shtatnyj and Grafik appear here because the year has absences
    // (compare the cases in WhichEventsGiveWhichRows). Each employee's rows follow, and for Коваль
    // the dismissal papers come before the hiring ones.
    EXPECT_EQ(Captions(), (QStringList{
                              "Pryznachennya_upovnovajenogo_2024.rtf",
                              "Shtatnyj_rozklad_2024.rtf",
                              "Grafik_vidpustok_2024.rtf",
                              "Nakaz_vidpustka_08_Shcherbak_2222222222_01-07-2024.rtf",
                              "Povidom_vidpustka_08_Shcherbak_2222222222_01-07-2024.rtf",
                              "Protokol_dopomoga_TN_Shcherbak_2222222222_04-03-2024_5-4.rtf",
                              "Zayava_na_zvilnennya_Koval_3333333333_15-11-2024.rtf",
                              "Nakaz_pro_zvilnennya_Koval_3333333333_15-11-2024.rtf",
                              "Zayava_priem_na_rabotu_Koval_3333333333_01-02-2024.rtf",
                              "Nakaz_priem_na_rabotu_Koval_3333333333_01-02-2024.rtf",
                              "Povidomlennya_priem_na_rabotu_Koval_3333333333_01-02-2024.rtf",
                          }));
    EXPECT_EQ(Captions(1), (QStringList{
                               "Протокол",
                               "Штатний розклад",
                               "Графік відпусток",
                               "Наказ на відпустку",
                               "Повідомлення про відпустку",
                               "Протокол рішення уповноваженого",
                               "Заява на звільнення",
                               "Наказ про звільнення",
                               "Заява про прийом на роботу",
                               "Наказ про прийом на роботу",
                               "Повідомлення про прийом на роботу",
                           }));
    EXPECT_EQ(Captions(2), (QStringList{
                               "Протокол призначення уповноваж. ФСС на 2024 рік",
                               "Штатний розклад на 2024 рік",
                               "Графік відпусток на 2024 рік",
                               "Наказ на відпустку Щербак з 01-07-2024",
                               "Повідомлення про відпустку Щербак з 01-07-2024",
                               "Допомога ТН  Щербак з 04-03-2024",
                               "Заява на звільнення Коваль з 15-11-2024",
                               "Наказ про звільнення Коваль з 15-11-2024",
                               "Заява про прийом на роботу Коваль з 01-02-2024",
                               "Наказ про прийом на роботу Коваль з 01-02-2024",
                               "Повідомлення про прийом на роботу Коваль з 01-02-2024",
                           }));
    // Only rows that belong to an employee carry its GUID; the year's papers have none.
    EXPECT_EQ(Captions(3), (QStringList{"", "", "", "ga", "ga", "ga", "gb", "gb", "gb", "gb", "gb"}));
    // Every row starts unticked and has an icon in the first column.
    for (int i = 0; i < w.ui->LV->topLevelItemCount(); ++i) {
        EXPECT_EQ(w.ui->LV->topLevelItem(i)->checkState(0), Qt::Unchecked);
        EXPECT_FALSE(w.ui->LV->topLevelItem(i)->icon(0).isNull());
    }

    // The commission's year paper and protocol, and another year.
    w.ui->RadioButton2->setChecked(true);
    // Switching to the commission rebuilds the list at once: the first row becomes the
    // commission's order, and the absence protocol row becomes the commission's protocol.
    EXPECT_FALSE(w.ui->GroupBox1->isVisible());
    EXPECT_TRUE(w.ui->GroupBox2->isVisible());
    EXPECT_EQ(Captions().value(0), "Nakaz_komisiya_fss_2024.rtf");
    EXPECT_EQ(Captions(1).value(0), "Наказ");
    EXPECT_EQ(Captions(2).value(0),
              "Наказ про призначення членів комісії із соціального страхування 2024 рік");
    EXPECT_EQ(Captions(1).value(5), "Протокол засідання комісії");
    // A year with no events lists only the commission's year order.
    w.ui->seYearSel->setValue(2023);
    EXPECT_EQ(Captions(), QStringList{"Nakaz_komisiya_fss_2023.rtf"});
    Close();
    EXPECT_TRUE(dialogs.Calls.isEmpty());
}

TEST_F(DocumentsWindow, WhichEventsGiveWhichRows)
{
    // Each case clears both tables, inserts its own data and builds the 2024 list directly with
    // the representative mode; rows lists what follows the representative's year protocol, which
    // always comes first.
    struct Case {
        const char* what;
        std::function<void(DocumentsWindow&)> data;
        bool singleFirm;
        QStringList rows; // after the year row
    } cases[] = {
        {"nothing", [](DocumentsWindow&) {}, true, {}},
        {"vacation 08, single firm",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Біла", "Ія", "Ів");
             t.Absence("g", "1111111111", "08", "2024-05-06", "2024-05-10");
         },
         true,
         {"Shtatnyj_rozklad_2024.rtf", "Grafik_vidpustok_2024.rtf",
          "Nakaz_vidpustka_08_Bila_1111111111_06-05-2024.rtf",
          "Povidom_vidpustka_08_Bila_1111111111_06-05-2024.rtf"}},
        {"vacation 08, several firms",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Біла", "Ія", "Ів");
             t.Absence("g", "1111111111", "08", "2024-05-06", "2024-05-10");
         },
         false,
         {"Shtatnyj_rozklad_2024.rtf", "Grafik_vidpustok_2024.rtf",
          "Dovidka_rozr_vidpusk_08_Bila_1111111111_06-05-2024.xls",
          "Nakaz_vidpustka_08_Bila_1111111111_06-05-2024.rtf",
          "Povidom_vidpustka_08_Bila_1111111111_06-05-2024.rtf"}},
        {"vacation 09, several firms",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Біла", "Ія", "Ів");
             t.Absence("g", "1111111111", "09", "2024-05-06", "2024-05-10");
         },
         false,
         {"Shtatnyj_rozklad_2024.rtf", "Grafik_vidpustok_2024.rtf",
          "Nakaz_vidpustka_09_Bila_1111111111_06-05-2024.rtf",
          "Povidom_vidpustka_09_Bila_1111111111_06-05-2024.rtf"}},
        {"vacation from the year before, other firm's vacation",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Біла", "Ія", "Ів");
             t.Absence("g", "1111111111", "08", "2023-12-31", "2024-01-10");
             t.Absence("g", "1111111111", "08", "2024-05-06", "2024-05-10", "12345678");
         },
         true,
         {}},
        {"sick leave of 5 days, of 6 days, without an end",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Біла", "Ія", "Ів");
             t.Absence("g", "1111111111", "26", "2024-02-01", "2024-02-05");
             t.Absence("g", "1111111111", "26", "2024-03-01", "2024-03-06");
             t.Absence("g", "1111111111", "26", "2024-04-01", "--");
         },
         true,
         {"Shtatnyj_rozklad_2024.rtf", "Protokol_dopomoga_TN_Bila_1111111111_01-03-2024_5-1.rtf"}},
        {"an absence whose employee is gone keeps its rows",
         [](DocumentsWindow& t) { t.Absence("lost", "1111111111", "10", "2024-12-31", "2025-01-05"); },
         true,
         {"Shtatnyj_rozklad_2024.rtf", "Grafik_vidpustok_2024.rtf",
          "Nakaz_vidpustka_10__1111111111_31-12-2024.rtf",
          "Povidom_vidpustka_10__1111111111_31-12-2024.rtf"}},
        {"hired and dismissed in the same year",
         [](DocumentsWindow& t) {
             t.Employee("g", "1111111111", "Юр", "Ян", "Ів", "2024-01-01", "2024-12-31");
         },
         true,
         {"Zayava_na_zvilnennya_Yur_1111111111_31-12-2024.rtf",
          "Nakaz_pro_zvilnennya_Yur_1111111111_31-12-2024.rtf",
          "Zayava_priem_na_rabotu_Yur_1111111111_01-01-2024.rtf",
          "Nakaz_priem_na_rabotu_Yur_1111111111_01-01-2024.rtf",
          "Povidomlennya_priem_na_rabotu_Yur_1111111111_01-01-2024.rtf"}},
        {"hired the year before, another firm's hiring, no dates",
         [](DocumentsWindow& t) {
             t.Employee("g1", "1111111111", "Юр", "Ян", "Ів", "2023-12-31", "--");
             t.Employee("g2", "2222222222", "Юр", "Ян", "Ів", "2024-03-01", "--", "12345678");
             t.Employee("g3", "3333333333", "Юр", "Ян", "Ів", "", "");
         },
         true,
         {}},
        {"outside text cannot leave the folder or split the name",
         [](DocumentsWindow& t) {
             t.Employee("g", "../12_3.4", "../../etc/pass_wd", "Ян", "Ів", "2024-03-01", "--");
         },
         true,
         {"Zayava_priem_na_rabotu_------etc-pass-wd_---12-3-4_01-03-2024.rtf",
          "Nakaz_priem_na_rabotu_------etc-pass-wd_---12-3-4_01-03-2024.rtf",
          "Povidomlennya_priem_na_rabotu_------etc-pass-wd_---12-3-4_01-03-2024.rtf"}},
    };
    for (const Case& c : cases) {
        Exec("DELETE FROM employee");
        Exec("DELETE FROM neyav");
        c.data(*this);
        QStringList expected{"Pryznachennya_upovnovajenogo_2024.rtf"};
        expected << c.rows;
        EXPECT_EQ(Rows(2024, true, c.singleFirm), expected) << c.what;
    }
}

TEST(DocumentKinds, PrefixesAndTemplates)
{
    // Each kind maps to a file prefix and a template. Both aid protocols share one prefix, so
    // reading a kind back from a file name needs the mode flag: true gives dkDopomogaUpov, false
    // gives dkDopomogaKomis.
    const struct {
        TDocKind kind;
        const char* prefix;
        const char* templ;
    } cases[] = {
        {dkPrizUpov, "Pryznachennya_upovnovajenogo_", "ProtUpov.rtf"},
        {dkNakKomis, "Nakaz_komisiya_fss_", "NakKomFSS.rtf"},
        {dkShtatRoz, "Shtatnyj_rozklad_", "ShtatRoz.rtf"},
        {dkGrafikVidpustok, "Grafik_vidpustok_", "ChrtVac.rtf"},
        {dkRozrVidpustka, "Dovidka_rozr_vidpusk_", "DovRazVidp.xls"},
        {dkNakazVidpustka, "Nakaz_vidpustka_", "NakVac.rtf"},
        {dkPovidomVidpustka, "Povidom_vidpustka_", "PovidVac.rtf"},
        {dkDopomogaUpov, "Protokol_dopomoga_TN_", "ProtFSSUpov.rtf"},
        {dkDopomogaKomis, "Protokol_dopomoga_TN_", "ProtFSSKom.rtf"},
        {dkZayavaZvilnenya, "Zayava_na_zvilnennya_", "ZayavZviln.rtf"},
        {dkNakazZvilnenya, "Nakaz_pro_zvilnennya_", "NakZviln.rtf"},
        {dkZayavaPriyom, "Zayava_priem_na_rabotu_", "ZayavPriem.rtf"},
        {dkNakazPriyom, "Nakaz_priem_na_rabotu_", "NakPrin.rtf"},
        {dkPovidomPriyom, "Povidomlennya_priem_na_rabotu_", "Povid.rtf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DocKindPrefix(c.kind), c.prefix);
        EXPECT_EQ(DocKindTemplate(c.kind), c.templ);
        TDocKind found = dkPrizUpov;
        // The flag is false only for dkDopomogaKomis, so the shared prefix maps back to each of
        // the two kinds in turn.
        ASSERT_TRUE(DocKindOfFileName(DocKindPrefix(c.kind) + "x.rtf", c.kind != dkDopomogaKomis, found));
        EXPECT_EQ(found, c.kind) << c.prefix;
    }
    TDocKind found = dkPrizUpov;
    // A name that matches no prefix is refused.
    EXPECT_FALSE(DocKindOfFileName("Nakaz.rtf", true, found));
}

TEST_F(DocumentsWindow, ClickedHeadersSortTheListAndARebuildRestoresItsOrder)
{
    // One hiring in 2024 and one dismissal in 2024 with no absences give 1 + 3 + 2 = 6 rows.
    Employee("g1", "1111111111", "Юр", "Ян", "Ів", "2024-03-01", "--");
    Employee("g2", "2222222222", "Бак", "Ян", "Ів", "2023-03-01", "2024-06-30");
    TFormSelectDoc& w = Open();
    const QStringList built = Captions();
    ASSERT_EQ(built.size(), 6);
    // A header click sorts by that column and sets the global LvSortColumn.
    emit w.ui->LV->header()->sectionClicked(1);
    EXPECT_EQ(LvSortColumn, 1);
    EXPECT_EQ(Captions(1),
              (QStringList{"Заява на звільнення", "Заява про прийом на роботу", "Наказ про звільнення",
                           "Наказ про прийом на роботу", "Повідомлення про прийом на роботу", "Протокол"}));
    emit w.ui->LV->header()->sectionClicked(0);
    // File names sort with Latin letters compared as capitals: "Nakaz_priem" before "Nakaz_pro" on
    // 'I' before 'O', and "Povidomlennya" before "Pryznachennya".
    EXPECT_EQ(Captions(), (QStringList{"Nakaz_priem_na_rabotu_Yur_1111111111_01-03-2024.rtf",
                                       "Nakaz_pro_zvilnennya_Bak_2222222222_30-06-2024.rtf",
                                       "Povidomlennya_priem_na_rabotu_Yur_1111111111_01-03-2024.rtf",
                                       "Pryznachennya_upovnovajenogo_2024.rtf",
                                       "Zayava_na_zvilnennya_Bak_2222222222_30-06-2024.rtf",
                                       "Zayava_priem_na_rabotu_Yur_1111111111_01-03-2024.rtf"}));
    emit w.ui->LV->header()->sectionClicked(3); // the year row has no GUID: it comes first
    EXPECT_EQ(Captions(3).value(0), "");

    // Ticks go with a rebuild of the list.
    w.ui->LV->topLevelItem(2)->setCheckState(0, Qt::Checked);
    // Changing the year away and back rebuilds the list in its built order, whatever column was
    // clicked last, and drops every tick.
    w.ui->seYearSel->setValue(2025);
    w.ui->seYearSel->setValue(2024);
    EXPECT_EQ(Captions(), built);
    for (int i = 0; i < w.ui->LV->topLevelItemCount(); ++i)
        EXPECT_EQ(w.ui->LV->topLevelItem(i)->checkState(0), Qt::Unchecked);
    // Switching the mode rebuilds too, so the tick put on row 0 is gone.
    w.ui->LV->topLevelItem(0)->setCheckState(0, Qt::Checked);
    w.ui->RadioButton2->setChecked(true);
    EXPECT_EQ(w.ui->LV->topLevelItem(0)->checkState(0), Qt::Unchecked);
    Close();
}

TEST_F(DocumentsWindow, NonWorkingDatesOfTheYearGoToWikendTxt)
{
    // Wednesday 2024-05-08 becomes a day off, Saturday 2024-05-11 a working day; the
    // other transfer gives its dates the other way round, with unpadded numbers.
    Exec("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) VALUES "
         "('8', '5', '2024', '11', '5', '2024')");
    // The 2023 transfer and the 2023 holiday must leave no trace in the 2024 file.
    Exec("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) VALUES "
         "('21', '12', '2024', '3', '1', '2024')");
    Exec("INSERT INTO chday (outday, outmonth, outyear, inday, inmonth, inyear) VALUES "
         "('7', '5', '2023', '8', '5', '2023')");
    Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES ('1', '1', '2024')");
    // Saturday 28 December is a weekend day and a holiday at once, and must still appear only
    // once.
    Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES ('28', '12', '2024')"); // a Saturday
    Exec("INSERT INTO holiday (iday, imonth, iyear) VALUES ('2', '1', '2023')");
    // Opening writes wikend.txt into the program folder and fills the global WikEndList with the
    // same dates.
    Open();
    // Lines end in CRLF; skipping empty parts drops the empty piece after the last line end.
    const QStringList lines = QString::fromUtf8(folder.Read("wikend.txt")).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines, WikEndList);
    QStringList sorted = lines;
    sorted.sort();
    sorted.removeDuplicates();
    EXPECT_EQ(lines, sorted) << "ascending, each once";
    EXPECT_TRUE(lines.contains("2024-05-08"));
    EXPECT_FALSE(lines.contains("2024-05-11"));
    EXPECT_FALSE(lines.contains("2024-12-21"));
    EXPECT_TRUE(lines.contains("2024-01-03"));
    EXPECT_TRUE(lines.contains("2024-01-01"));
    EXPECT_EQ(lines.count("2024-12-28"), 1);
    EXPECT_FALSE(lines.contains("2023-05-07"));
    EXPECT_FALSE(lines.contains("2023-01-02"));
    // Plain weekend days with no transfer or holiday, a Saturday and a Sunday, are listed too.
    EXPECT_TRUE(lines.contains("2024-01-06"));
    EXPECT_TRUE(lines.contains("2024-12-29"));
    // 104 weekend days of 2024, one in (Wed), two out (Sat 11 May, Sat 21 Dec), one in
    // (Wed 3 Jan), one holiday on a working day (Mon 1 Jan).
    EXPECT_EQ(lines.size(), 104 + 1 - 2 + 1 + 1);
    Close();
}

// ---- failures -------------------------------------------------------------------------

TEST_F(DocumentsWindow, AFailedEmployeeQueryIsReportedAndTheStoredSettingsStay)
{
    // A stored director name and a one-row commission file, so it can be seen afterwards whether
    // closing overwrote them.
    TIniFile(folder.File("SETTINGS.INI")).WriteString("FormSelectDoc", "ZatvPIB", "Іваненко Петро Сидорович");
    folder.Write("SG1FormSelectDoc.ini", "Петренко Олег,1,,,\r\n");
    // The window's connection is closed so a second connection can rename the employee table; the
    // block ends that connection before the window opens.
    CloseLocalDatabase();
    {
        SecondConnection db(LocalDatabasePath());
        db.Exec("ALTER TABLE employee RENAME TO employee_gone");
    }
    TFormSelectDoc& w = Open();
    // The failed employee query shows exactly one error message.
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Помилка");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    EXPECT_FALSE(dialogs.Calls[0].Text.isEmpty());
    // Emptying the director field would show up in the file if closing stored it.
    w.ui->ComboBox2->setEditText("");
    Close();
    // Closing after the failed load keeps both the stored director and the commission file as they
    // were.
    EXPECT_EQ(Ini("FormSelectDoc", "ZatvPIB"), "Іваненко Петро Сидорович");
    EXPECT_EQ(folder.Read("SG1FormSelectDoc.ini"), "Петренко Олег,1,,,\r\n");
}

// The database's English text never reaches the window's message.
TEST_F(DocumentsWindow, ADatabaseThatCannotBeReadIsToldInUkrainian)
{
    // With the table gone the query fails, and the message names only the database file in the
    // platform's separators, with no driver text.
    Exec("DROP TABLE employee");
    TFormSelectDoc& w = Open();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Помилка");
    EXPECT_EQ(dialogs.Calls[0].Text, "Не вдалося виконати дію з базою даних \"" +
                                         QDir::toNativeSeparators(LocalDatabasePath()) + "\".");
    // The year is the main window's even so, never the field's empty value.
    const int year = main->findChild<QSpinBox*>("seYear")->value();
    EXPECT_GT(year, 1900);
    EXPECT_EQ(w.ui->seYearSel->value(), year);
    Close();
}

TEST_F(DocumentsWindow, FilesThatCannotBeReadOrWrittenAreNamed)
{
    // The commission file cannot be read: said, the rest of the window works, and closing
    // keeps whatever the file holds.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("SG1FormSelectDoc.ini"));
    // A folder under the commission file's name makes reading it fail without failing anything
    // else.
    TFormSelectDoc& w = Open();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, "Помилка");
    EXPECT_EQ(dialogs.Calls[0].DlgType, mtError);
    // The cause in plain words, not the system's English text.
    EXPECT_EQ(dialogs.Calls[0].Text, "Не вдалося прочитати список членів комісії з файлу " +
                                         QDir::toNativeSeparators(folder.File("SG1FormSelectDoc.ini")) +
                                         ": замість файлу там тека з такою самою назвою.");
    // The rest of the window still works: the list is built and the director's position can be
    // set.
    EXPECT_EQ(Captions(), QStringList{"Pryznachennya_upovnovajenogo_2024.rtf"});
    w.ui->ComboBox1->setEditText("Директор");
    Close();
    // Closing adds no message for the commission file, still stores the position, and leaves the
    // folder where it is.
    EXPECT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(Ini("FormSelectDoc", "ZatvPos"), "Директор");
    EXPECT_TRUE(QFileInfo(folder.File("SG1FormSelectDoc.ini")).isDir());
    ASSERT_TRUE(QDir(folder.Path()).rmdir("SG1FormSelectDoc.ini"));

    // The settings file cannot be stored.
    ASSERT_TRUE(QFile::remove(folder.File("SETTINGS.INI")));
    // With SETTINGS.INI a folder the settings cannot be stored; the window is reused, so the
    // second message arrives at closing and names the file.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("SETTINGS.INI"));
    Open();
    Close();
    ASSERT_EQ(dialogs.Calls.size(), 2);
    EXPECT_TRUE(dialogs.Calls[1].Text.contains("SETTINGS.INI"));

    // Nor can wikend.txt: the list build says so.
    ASSERT_TRUE(QFile::remove(folder.File("wikend.txt")));
    // The list build writes wikend.txt, so a folder in its place gives the third message as soon
    // as the window opens.
    ASSERT_TRUE(QDir(folder.Path()).mkdir("wikend.txt"));
    Open();
    ASSERT_EQ(dialogs.Calls.size(), 3);
    EXPECT_TRUE(dialogs.Calls[2].Text.startsWith("Не вдалося записати файл "))
        << dialogs.Calls[2].Text.toStdString();
    EXPECT_TRUE(dialogs.Calls[2].Text.endsWith("wikend.txt: замість файлу там тека з такою самою назвою."))
        << dialogs.Calls[2].Text.toStdString();
    Close();
}

TEST(SafeFileNamePart, UnsafeCharactersBecomeDashes)
{
    // Each unsafe character becomes one dash, so the length never changes: dots, slashes and
    // backslashes, underscores, the characters a file name may not hold, and tabs. Letters and
    // hyphens stay.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Shcherbak", "Shcherbak"},
        {"../x", "---x"},
        {"a\\b/c", "a-b-c"},
        {"O_Brien.Jr", "O-Brien-Jr"},
        {"a:b*c?d\"e<f>g|h", "a-b-c-d-e-f-g-h"},
        {"Petrenko-Ivanenko", "Petrenko-Ivanenko"},
        {"tab\there", "tab-here"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileNamePart(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace

// The list takes what a larger window has over its designed size; the fields below it move
// down with the buttons, the name fields and the folder widen, the buttons keep to the right.
TEST_F(DocumentsWindow, TheListGrowsWithTheWindow)
{
    // The window is first set to its designed 860×700 and the geometry recorded; processEvents
    // lets the resize reach the layout before reading it.
    TFormSelectDoc& w = Open();
    w.resize(860, 700);
    QCoreApplication::processEvents();
    const QRect list = w.ui->LV->geometry(), folder = w.ui->Edit1->geometry(),
                director = w.ui->ComboBox2->geometry(), create = w.ui->Button1->geometry(),
                group = w.ui->GroupBox1->geometry();
    w.resize(1366, 768);
    QCoreApplication::processEvents();
    // Growing to 1366×768 adds 506 pixels of width and 68 of height; the list takes all of both.
    EXPECT_EQ(w.ui->LV->height(), list.height() + 68);
    EXPECT_EQ(w.ui->LV->width(), list.width() + 506);
    // The output folder and the director's name move down by the 68 and widen by the 506, keeping
    // their left edges.
    EXPECT_EQ(w.ui->Edit1->geometry(), folder.adjusted(0, 68, 506, 68));
    EXPECT_EQ(w.ui->ComboBox2->geometry(), director.adjusted(0, 68, 506, 68));
    // The create button moves by both amounts, keeping its size and its distance to the right and
    // bottom edges.
    EXPECT_EQ(w.ui->Button1->geometry(), create.translated(506, 68));
    EXPECT_EQ(w.ui->GroupBox1->geometry(), group.translated(0, 68)) << "a group keeps its size";
    EXPECT_LE(w.ui->Button1->geometry().bottom(), w.height());
    // made small, the list keeps some rows and nothing moves over it
    w.resize(860, 500);
    QCoreApplication::processEvents();
    // At 500 pixels high the list stops at 100 pixels rather than shrinking further, and the
    // output field stays below it.
    EXPECT_EQ(w.ui->LV->height(), 100);
    EXPECT_GT(w.ui->Edit1->y(), w.ui->LV->geometry().bottom());
    w.resize(860, 700);
    QCoreApplication::processEvents();
    // Going back to the designed size restores the list's first geometry exactly.
    EXPECT_EQ(w.ui->LV->geometry(), list);
    Close();
}

// A typed name taken apart: surname, given name, patronymic in either order the window's hint
// names, each part with a capital first letter; the patronymic tells the sex.
TEST(TypedNames, TakenApartInEitherOrderWithTheSexOfThePatronymic)
{
    // For each typed name: whether it splits into surname, name and patronymic, the name as it
    // goes into documents, and the sex code from the patronymic. A name that does not split keeps
    // its word order and gives no sex code.
    const struct {
        const char* typed;
        bool apart;
        const char* document; // DocumentPersonName
        const char* sex;      // SignatorySexCode without a code from the list
    } cases[] = {
        {"Щука Олена Петрівна", true, "Щука Олена Петрівна", "0"},
        {"Олена Петрівна Щука", true, "Щука Олена Петрівна", "0"},
        {"олена петрівна щука", true, "Щука Олена Петрівна", "0"},
        {"  Коваль   Петро  Сидорович ", true, "Коваль Петро Сидорович", "1"},
        {"Петро Андрійович Коваль", true, "Коваль Петро Андрійович", "1"},
        {"Ворона Ольга Миколаївна", true, "Ворона Ольга Миколаївна", "0"},
        {"Лук’яненко Зоя Ільїнична", true, "Лук’яненко Зоя Ільїнична", "0"},
        {"ІВАНЕНКО ПЕТРО СИДОРОВИЧ", true, "ІВАНЕНКО ПЕТРО СИДОРОВИЧ", "1"},
        {"квітка-основ'яненко григорій федорович", true, "Квітка-Основ'яненко Григорій Федорович", "1"},
        // what cannot be taken apart is written as typed, each word with its capital
        {"Щука Олена", false, "Щука Олена", ""},
        {"Щука", false, "Щука", ""},
        {"п. і. олійник", false, "П. І. Олійник", ""},
        {"п.і. олійник", false, "П.І. Олійник", ""},
        {"Петро ОЛІЙНИК", false, "Петро ОЛІЙНИК", ""},
        {"Щука Олена Петрівна Іванівна", false, "Щука Олена Петрівна Іванівна", ""},
        {"Петрович Іван Петрович", true, "Петрович Іван Петрович", "1"}, // a surname like a patronymic
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        QString f, n, p;
        EXPECT_EQ(TakeNameApart(QString::fromUtf8(c.typed), f, n, p), c.apart) << c.typed;
        // The same typed names pass through the document form, which trims and collapses spaces
        // and puts the surname first.
        EXPECT_EQ(DocumentPersonName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.document)) << c.typed;
        EXPECT_EQ(SignatorySexCode(QString::fromUtf8(c.typed), QString()), QString::fromUtf8(c.sex))
            << c.typed;
        // a code the list gave wins over the patronymic
        EXPECT_EQ(SignatorySexCode(QString::fromUtf8(c.typed), "1"), "1") << c.typed;
    }
    // Endings decide the code: "-ович" gives 1, "-івна", "-ївна" and "-нична" give 0; "Ілліч"
    // matches neither, and a bare "ович" has no stem and gives nothing.
    EXPECT_EQ(PatronymicSexCode("Андрійович"), "1");
    EXPECT_EQ(PatronymicSexCode("Андріївна"), "0");
    EXPECT_EQ(PatronymicSexCode("Кузьмінична"), "0");
    EXPECT_EQ(PatronymicSexCode("Ілліч"), "");
    EXPECT_EQ(PatronymicSexCode("ович"), "");
}
