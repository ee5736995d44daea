// The print-settings dialog and the suite chooser on the offscreen platform: stored choices,
// the suite decision and which writer starts with which form and paper.
#include "DialogScript.h"
#include "FakeExcel.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "UnitCalendarFill.h"
#include "UnitMarquee.h"
#include "UnitSaveSG.h"
#include "UnitSelCalc.h"
#include "UnitSelFormXLS.h"
#include "UnitType.h"
#include "qzmain.h"
#include "ui_UnitSelCalc.h"
#include "ui_UnitSelFormXLS.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// One record per call of the print-writer hook: the road taken, the form and paper asked for, the
// working copy's path, and whether that copy held the template text that matches the form.
struct Started {
    bool excel;
    TTimeSheetForm form;
    QString paper;
    QString copy;
    bool copyExists;
};

// Each test gets a temporary program folder with two one-word templates, so a working copy can be
// told apart by its content. Both office probes start cleared, which makes "no suite found" the
// default. The writer is replaced by a recorder, so no sheet is ever written.
class PrintDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The templates subfolder is made before the two files are written into it.
        QDir(folder.Path()).mkpath("templates");
        folder.Write("templates/tqzfa3.xls", "full");
        folder.Write("templates/tqzfa4.xls", "short");
        // Cleared here and again in TearDown, so a probe or BlankForm set by one test never
        // reaches the next.
        ExcelFound = false;
        LibreOfficeFound = false;
        BlankForm = 0;
        SetPrintWriterHook(
            [this](bool excel, TTimeSheetForm form, const QString& paper, const QString& copy) {
                // The copy is read while the hook runs. If it is missing, open fails, readAll
                // gives an empty array and copyExists comes out false.
                QFile f(copy);
                f.open(QIODevice::ReadOnly);
                writers.append({excel, form, paper, copy,
                                f.readAll() == (form == TTimeSheetForm::Short ? "short" : "full")});
            });
        // Published through the global FormSelFormXLS as well as the member; a test that replaces
        // the dialog sets both.
        dialog = new TFormSelFormXLS;
        FormSelFormXLS = dialog;
    }
    void TearDown() override
    {
        delete dialog;
        // Both answerers are reset to empty functions so later tests start without a hook; the
        // save answerer is not among them, so a test that sets it resets it itself.
        SetPrintWriterHook({});
        SetSelectOfficeSuiteAnswerer({});
        ExcelFound = LibreOfficeFound = false;
    }
    QString Stored(const QString& key)
    {
        return TIniFile(folder.File("SETTINGS.INI")).ReadString("FormSelFormXLS", key, "<none>");
    }

    TempProgramFolder folder;
    TFormSelFormXLS* dialog = nullptr;
    // Grows for the whole test; the tests that loop over cases clear it at the start of each case.
    QVector<Started> writers;
};

} // namespace

// The dialog's controls are made when it is first shown or first reached, not when it is
// created; its border and the main window's hooks into it are there from creation.
TEST_F(PrintDialogTest, ItsControlsAreMadeAtFirstUse)
{
    EXPECT_FALSE(dialog->ui.Made());
    // No child widget at all exists before the first use, not merely a hidden form.
    EXPECT_TRUE(dialog->findChildren<QWidget*>().isEmpty());
    const Qt::WindowFlags border = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    EXPECT_EQ(dialog->windowFlags(), border);
    EXPECT_TRUE(OfficeProbeRoutine);
    EXPECT_TRUE(PrintSettingsRoutine);
    dialog->show();
    EXPECT_TRUE(dialog->ui.Made());
    EXPECT_EQ(dialog->windowFlags(), border);
    EXPECT_TRUE(dialog->ui->Button1->isVisible());
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
    // A second dialog that is never shown: reaching ui-> on it builds its controls, and its size
    // equals the shown one's, so the size comes from building rather than from showing.
    TFormSelFormXLS reached;
    EXPECT_EQ(reached.ui->Button1->text(), dialog->ui->Button1->text());
    EXPECT_EQ(reached.windowFlags(), border);
    EXPECT_EQ(reached.size(), dialog->size());
    // Points the global back at the fixture's dialog, which TearDown deletes, before the local
    // `reached` is destroyed at the end of the test.
    FormSelFormXLS = dialog;
    dialog->reject();
}

TEST_F(PrintDialogTest, FirstShowingGivesTheDefaultsAndClosingStoresThem)
{
    dialog->show();
    auto* ui = dialog->ui.get();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Налаштування друку"));
    EXPECT_TRUE(ui->RadioButton1->isChecked());
    EXPECT_FALSE(ui->RadioButton2->isChecked() || ui->RadioButton3->isChecked() ||
                 ui->RadioButton4->isChecked());
    EXPECT_TRUE(ui->CheckBox5->isChecked());
    EXPECT_TRUE(ui->CheckBox6->isChecked());
    for (QCheckBox* b :
         {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3, ui->CheckBox4, ui->CheckBox7, ui->CheckBox8})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_FALSE(ui->HorizNevihod->isChecked());
    for (QComboBox* c :
         {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3, ui->ComboBox4, ui->ComboBox5, ui->ComboBox6}) {
        EXPECT_TRUE(c->currentText().isEmpty());
        EXPECT_FALSE(c->isEnabled());
    }
    EXPECT_FALSE(ui->Edit1->isEnabled());
    EXPECT_FALSE(ui->Edit2->isEnabled());
    // The dialog is fitted to its controls with an 8-pixel margin below Button2 and to the right
    // of ComboBox5.
    EXPECT_EQ(dialog->height(), ui->Button2->y() + ui->Button2->height() + 8);
    EXPECT_EQ(dialog->width(), ui->ComboBox5->x() + ui->ComboBox5->width() + 8);

    // The user ticks the second signatory and types a name, then closes.
    ui->CheckBox2->click();
    // Ticking CheckBox2 enables the second signatory's pair, ComboBox2 for the position and
    // ComboBox5 for the name, as the table in the next test pairs them.
    EXPECT_TRUE(ui->ComboBox2->isEnabled());
    EXPECT_TRUE(ui->ComboBox5->isEnabled());
    ui->ComboBox5->setCurrentText(QStringLiteral("Петренко О.І."));
    ui->RadioButton4->click();
    ui->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    // Each radio button is stored as its own key with "1" or "0", not as a single index.
    EXPECT_EQ(Stored("CheckBox2"), "1");
    EXPECT_EQ(Stored("CheckBox5"), "1");
    EXPECT_EQ(Stored("RadioButton1"), "0");
    EXPECT_EQ(Stored("RadioButton4"), "1");
    EXPECT_EQ(Stored("ComboBox5"), QStringLiteral("Петренко О.І."));
    // An untouched disabled edit is still written, as an empty value.
    EXPECT_EQ(Stored("Edit2"), "");

    // Shown again, it reads the firm's section back.
    delete dialog;
    dialog = new TFormSelFormXLS;
    FormSelFormXLS = dialog;
    dialog->show();
    EXPECT_TRUE(dialog->ui->CheckBox2->isChecked());
    EXPECT_TRUE(dialog->ui->ComboBox5->isEnabled());
    EXPECT_EQ(dialog->ui->ComboBox5->currentText(), QStringLiteral("Петренко О.І."));
    EXPECT_TRUE(dialog->ui->RadioButton4->isChecked());
    EXPECT_FALSE(dialog->ui->RadioButton1->isChecked());
}

// Each signatory's two boxes say which holds the position and which the name, right
// under the box, whole, inside the dialog.
TEST_F(PrintDialogTest, EachSignatoryBoxSaysWhatItHolds)
{
    dialog->show();
    auto* ui = dialog->ui.get();
    const struct {
        QComboBox* Box;
        QLabel* Caption;
        const char* Text;
    } boxes[] = {
        {ui->ComboBox1, ui->LabelPosition1, "Посада"}, {ui->ComboBox4, ui->LabelName1, "Прізвище, ініціали"},
        {ui->ComboBox2, ui->LabelPosition2, "Посада"}, {ui->ComboBox5, ui->LabelName2, "Прізвище, ініціали"},
        {ui->ComboBox3, ui->LabelPosition3, "Посада"}, {ui->ComboBox6, ui->LabelName3, "Прізвище, ініціали"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.Box->objectName().toStdString());
        EXPECT_EQ(b.Caption->text(), QString::fromUtf8(b.Text));
        EXPECT_TRUE(b.Caption->isVisible());
        const QRect box = b.Box->geometry();
        const QRect cap = b.Caption->geometry();
        // Under the box means the caption's top at or below the box's bottom, with a gap under 8
        // pixels and left edges at most 4 pixels apart.
        EXPECT_GE(cap.top(), box.bottom()) << "under its box";
        EXPECT_LT(cap.top() - box.bottom(), 8);
        EXPECT_LE(std::abs(cap.left() - box.left()), 4);
        EXPECT_GE(cap.width(), b.Caption->sizeHint().width()) << "whole";
        EXPECT_LE(cap.bottom(), ui->Button1->y()) << "above the buttons";
        EXPECT_TRUE(dialog->rect().contains(cap));
    }
}

TEST_F(PrintDialogTest, NoSuiteFoundWarnsAndWritesNothing)
{
    // With both probes false from SetUp, the save button must stop at the warning: no writer
    // starts, no working folder is set, and the dialog stays open.
    DialogScript dialogs;
    dialog->show();
    dialog->ui->Button2->click();
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Попередження"));
    EXPECT_EQ(dialogs.Calls[0].Text,
              QStringLiteral("Не знайдено програм MS Office Excel, Libre Office. Збереження скасовано."));
    EXPECT_EQ(dialogs.Calls[0].DlgType, 3);
    EXPECT_EQ(dialogs.Calls[0].Buttons, 4);
    EXPECT_TRUE(writers.isEmpty());
    EXPECT_TRUE(dialog->WorkingFolder().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// Button3 is used here, while the other tests save with Button2.
TEST_F(PrintDialogTest, TheSuiteDecidesTheRoad)
{
    struct Case {
        bool excel, libre;
        QString choice;
        int expectedWriters;
        bool expectExcel;
    } cases[] = {
        {false, true, "", 1, false}, // only LibreOffice: no chooser, Calc
        {true, false, "", 1, true},  // only Excel
        {true, true, "MS", 1, true}, {true, true, "OOf", 1, false},
        {true, true, "", 0, false}, // chooser closed: nothing, the dialog stays
    };
    for (const Case& c : cases) {
        writers.clear();
        ExcelFound = c.excel;
        LibreOfficeFound = c.libre;
        int asked = 0;
        SetSelectOfficeSuiteAnswerer([&] {
            ++asked;
            return c.choice;
        });
        // Set to 7 before each case: a writer that starts leaves BlankForm at 1, and when nothing
        // starts the 7 survives, so only a road that goes on touches it.
        BlankForm = 7;
        dialog->show();
        dialog->ui->Button3->click();
        // The chooser is asked only when both suites are found; with one suite it is taken
        // directly.
        EXPECT_EQ(asked, c.excel && c.libre ? 1 : 0);
        ASSERT_EQ(writers.size(), c.expectedWriters) << c.excel << c.libre << c.choice.toStdString();
        if (c.expectedWriters) {
            EXPECT_EQ(writers[0].excel, c.expectExcel);
            EXPECT_EQ(BlankForm, 1);
            EXPECT_FALSE(dialog->isVisible());
        } else {
            EXPECT_EQ(BlankForm, 7);
            EXPECT_TRUE(dialog->isVisible());
            // Hidden so the next case shows the dialog afresh.
            dialog->hide();
        }
    }
}

TEST_F(PrintDialogTest, EachRadioButtonStartsItsFormAndPaperOnAFreshWorkingCopy)
{
    // Only LibreOffice is found, so every case takes the Calc road without the chooser.
    LibreOfficeFound = true;
    struct Case {
        const char* radio;
        TTimeSheetForm form;
        const char* paper;
    } cases[] = {{"RadioButton1", TTimeSheetForm::Short, "A4"},
                 {"RadioButton2", TTimeSheetForm::Full, "A4"},
                 {"RadioButton3", TTimeSheetForm::Short, "A3"},
                 {"RadioButton4", TTimeSheetForm::Full, "A3"}};
    for (const Case& c : cases) {
        writers.clear();
        dialog->show();
        dialog->findChild<QRadioButton*>(c.radio)->click();
        dialog->ui->Button2->click();
        ASSERT_EQ(writers.size(), 1);
        EXPECT_EQ(writers[0].form, c.form) << c.radio;
        EXPECT_EQ(writers[0].paper, QLatin1String(c.paper));
        // copyExists is true only if the copy was readable while the writer ran and held the word
        // matching the form, so a copy of the wrong template fails here.
        EXPECT_TRUE(writers[0].copyExists) << "a copy of the right template";
        EXPECT_EQ(BlankForm, 0);
        // The working copies are made outside the program folder, which keeps only the templates.
        EXPECT_FALSE(writers[0].copy.startsWith(folder.Path()));
        EXPECT_FALSE(QFile::exists(folder.File("templates/tqzfa4c.xls")));
    }
}

TEST_F(PrintDialogTest, AMissingTemplateIsReportedAndNoWriterStarts)
{
    LibreOfficeFound = true;
    // Only the full form's template is removed; the report must name that file.
    QFile::remove(folder.File("templates/tqzfa3.xls"));
    DialogScript dialogs;
    dialog->show();
    dialog->ui->Button2->click();
    EXPECT_TRUE(writers.isEmpty());
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Помилка"));
    EXPECT_TRUE(dialogs.Calls[0].Text.contains("tqzfa3.xls"));
    // Named as missing, not as a copy that failed.
    EXPECT_TRUE(dialogs.Calls[0].Text.startsWith(QStringLiteral("Не знайдено шаблон ")))
        << dialogs.Calls[0].Text.toStdString();
}

TEST_F(PrintDialogTest, TheWaitWindowNamesTheFillAndThenTheSave)
{
    LibreOfficeFound = true;
    QStringList seen;
    // Starts true, so the assertion below fails if the save answerer never runs.
    bool askedOverWait = true;
    SetSaveDialogAnswerer([&](TSaveDialog& d) {
        askedOverWait = MarqueeShown();
        d.FileName = folder.File("out.xls");
        return true;
    });
    SetPrintWriterHook([&](bool, TTimeSheetForm, const QString&, const QString&) {
        seen << (MarqueeShown() ? MarqueeShownText() : QStringLiteral("<none>"));
        // The writer asks for the file's name once the sheet is filled, then stores it.
        ChooseXlsSaveName();
        seen << (MarqueeShown() ? MarqueeShownText() : QStringLiteral("<none>"));
    });
    dialog->show();
    dialog->findChild<QRadioButton*>("RadioButton1")->click();
    dialog->ui->Button2->click();
    // Reset here because TearDown does not clear the save answerer.
    SetSaveDialogAnswerer({});
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Заповнення табеля…"), QStringLiteral("Збереження файлу…")}));
    EXPECT_FALSE(askedOverWait) << "the question is not hidden behind the wait window";
    EXPECT_FALSE(MarqueeShown()) << "the wait window goes when the work is done";
}

TEST_F(PrintDialogTest, FillDateIsTheDayAfterTheSheetAndFirmDataComeFromTheFirmFile)
{
    // The firm file holds a different name and an EDRPOU. FirmName is set and FirmEDRPOU is
    // cleared, so only the missing code is taken from the file.
    folder.Write("FIRM_SETTINGS.INI", "[00000000]\nFirmName=ТОВ Інша\nEDRPOU=12345678\n");
    TFormqzmain main;
    Formqzmain = &main;
    FirmName = QStringLiteral("ТОВ Відома");
    FirmEDRPOU.clear();
    SingleFirmMode = true;
    struct Case {
        int year, month, lastDay;
        QDate expected;
    } cases[] = {{2024, 3, 15, QDate(2024, 3, 16)}, {2024, 12, 31, QDate(2025, 1, 1)}};
    auto* cbMonth = main.findChild<QComboBox*>("cbMonth");
    // Placeholder months let setCurrentIndex(11) reach December on a window that was never shown.
    while (cbMonth->count() < 12) // the month names come with the first showing
        cbMonth->addItem(QString::number(cbMonth->count() + 1));
    for (const Case& c : cases) {
        main.findChild<QSpinBox*>("seYear")->setValue(c.year);
        main.findChild<QComboBox*>("cbMonth")->setCurrentIndex(c.month - 1);
        main.findChild<QSpinBox*>("SpinEdit2")->setValue(c.lastDay);
        dialog->show();
        EXPECT_EQ(dialog->ui->DateEdit1->date(), c.expected);
        dialog->hide();
    }
    EXPECT_EQ(FirmName, QStringLiteral("ТОВ Відома")) << "a known name is not read again";
    // The header names the department of the fill, not the filter as it stands now.
    auto* dep = main.findChild<QComboBox*>("ComboBoxDep");
    dep->addItems({QStringLiteral("Загальний"), QStringLiteral("Склад")});
    dep->setCurrentIndex(1);
    SheetDepartment = QStringLiteral("Бухгалтерія");
    EXPECT_EQ(dialog->WriterInput().Department, QStringLiteral("Бухгалтерія"));
    SheetDepartment.clear();
    EXPECT_EQ(dialog->WriterInput().Department, QString());
    EXPECT_EQ(FirmEDRPOU, QStringLiteral("12345678"));
    // Cleared because `main` is local and is destroyed when the test ends.
    Formqzmain = nullptr;
}

TEST(SuiteChooser, EachButtonGivesItsSuiteAndClosingGivesNone)
{
    TFormSelCalc chooser;
    FormSelCalc = &chooser;
    EXPECT_EQ(chooser.size(), QSize(320, 59));
    EXPECT_EQ(chooser.ui->Button1->text(), QStringLiteral("MS Office Excel"));
    EXPECT_EQ(chooser.ui->Button2->text(), QStringLiteral("Libre Office"));
    struct Case {
        QPushButton* button;
        QString result;
    } cases[] = {{chooser.ui->Button1, "MS"}, {chooser.ui->Button2, "OOf"}, {nullptr, ""}};
    for (const Case& c : cases) {
        // Set to a stale value before each case, so the empty result on closing shows the old
        // choice is not returned.
        OfficeSuiteChoice = "stale";
        // A zero-delay timer fires only once SelectOfficeSuite has entered the chooser's modal
        // loop, so the click or reject lands on the open chooser.
        QTimer::singleShot(0, [&] {
            if (c.button)
                c.button->click();
            else
                chooser.reject();
        });
        EXPECT_EQ(SelectOfficeSuite(), c.result);
    }
    // The global is cleared because the chooser is a local.
    FormSelCalc = nullptr;
}

TEST(OfficeProbes, ExcelIsFoundOnlyWhenItCanBeCreated)
{
    // With no FakeExcel in scope, no Excel can be created and the probe fails. With one in scope
    // it succeeds, and the instance it started has been quit.
    EXPECT_FALSE(IsExcelInstalled());
    FakeExcel excel;
    EXPECT_TRUE(IsExcelInstalled());
    EXPECT_TRUE(excel.State->Quit);
}

TEST_F(PrintDialogTest, TheMainWindowReachesTheDialogAndTheProbes)
{
    ASSERT_TRUE(PrintSettingsRoutine);
    ASSERT_TRUE(OfficeProbeRoutine);
    // Closes the dialog from inside the modal run that PrintSettingsRoutine starts.
    QTimer::singleShot(0, [this] { dialog->ui->Button1->click(); });
    PrintSettingsRoutine(); // modal until closed
    EXPECT_FALSE(dialog->isVisible());
    // The defaults of a first showing, with RadioButton1 checked, are stored by the close.
    EXPECT_EQ(Stored("RadioButton1"), "1");
}

TEST_F(PrintDialogTest, ClosingStoresOneLineValuesAndNamesAFileItCannotWrite)
{
    dialog->show();
    auto* ui = dialog->ui.get();
    ui->CheckBox2->click();
    // The typed text tries to start a new section and override CheckBox2. Line breaks become
    // spaces as it is entered, so it is stored as one value and CheckBox2 stays "1".
    ui->ComboBox5->setCurrentText(QStringLiteral("Петренко О.І.\n[FormSelFormXLS]\nCheckBox2=0"));
    EXPECT_EQ(ui->ComboBox5->currentText(), QStringLiteral("Петренко О.І. [FormSelFormXLS] CheckBox2=0"));
    ui->Button1->click();
    EXPECT_EQ(Stored("ComboBox5"), QStringLiteral("Петренко О.І. [FormSelFormXLS] CheckBox2=0"));
    EXPECT_EQ(Stored("CheckBox2"), "1");

    // A settings file in an encoding the program cannot read is named and kept.
    const QByteArray garbage("\xFF\xFE[\0F\0]", 7);
    folder.Write("SETTINGS.INI", garbage);
    DialogScript script;
    dialog->show();
    ui->Button1->click();
    ASSERT_EQ(script.Calls.size(), 1);
    // The error names the file, and the check that follows shows the close left the unreadable
    // bytes unchanged instead of writing over them.
    EXPECT_EQ(script.Calls[0].DlgType, mtError);
    EXPECT_TRUE(script.Calls[0].Text.contains(folder.File("SETTINGS.INI")))
        << script.Calls[0].Text.toStdString();
    EXPECT_EQ(folder.Read("SETTINGS.INI"), garbage);
}
