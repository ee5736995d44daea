// The print-settings dialog.
#include "UnitSelFormXLS.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "TKGrid.h"
#include "TabelErrors.h"
#include "TestHook.h"
#include "UnitCalendarFill.h"
#include "UnitFirmSettings.h"
#include "UnitFormUtils.h"
#include "UnitMarquee.h"
#include "UnitMyDialog.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "UnitSaveSGExcel.h"
#include "UnitSelCalc.h"
#include "UnitType.h"
#include "qzmain.h"
#include "ui_UnitSelFormXLS.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

// Create sets this before each print, and WriterInput copies it into the writers' input.
int BlankForm = 0;
TFormSelFormXLS* FormSelFormXLS = nullptr;

namespace
{

// WriterHook() returns the stored hook: SetPrintWriterHook replaces it, and Print calls it instead
// of a writer whenever it is set.
constexpr auto WriterHook = TestHook<TPrintWriterHook, struct PrintWriterTag>;

QString SettingsFile()
{
    return SettingsFilePath(TSettingsFile::Settings);
}

// The combo's text is kept across the refill and set again afterwards. A missing cell still adds
// an empty entry, so entries stay aligned with grid rows; a null grid leaves the list empty.
void FillFromColumn(QComboBox* combo, const QTableWidget* grid, int column)
{
    const QString keep = combo->currentText();
    combo->clear();
    if (grid)
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* item = grid->item(r, column);
            combo->addItem(item ? item->text() : QString());
        }
    combo->setCurrentText(keep);
}

} // namespace

void SetPrintWriterHook(TPrintWriterHook hook)
{
    WriterHook() = std::move(hook);
}

TFormSelFormXLS::TFormSelFormXLS(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); })
{
    // No title-bar buttons, a fixed border.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The main window reaches this subsystem through these.
    OfficeProbeRoutine = [] {
        // The probes run only when the routine is called; Create reads ExcelFound and
        // LibreOfficeFound to decide which suite to use.
        ExcelFound = IsExcelInstalled();
        LibreOfficeFound = IsLibreOfficeInstalled();
    };
    PrintSettingsRoutine = [] {
        if (FormSelFormXLS)
            FormSelFormXLS->exec();
    };
}

void TFormSelFormXLS::SetUpControls()
{
    ui->setupUi(this);
    KeepFieldsSingleLine(this);
    connect(ui->CheckBox1, &QCheckBox::toggled, this, &TFormSelFormXLS::CheckBox1Change);
    connect(ui->CheckBox2, &QCheckBox::toggled, this, &TFormSelFormXLS::CheckBox2Change);
    connect(ui->CheckBox3, &QCheckBox::toggled, this, &TFormSelFormXLS::CheckBox3Change);
    connect(ui->CheckBox7, &QCheckBox::toggled, this, &TFormSelFormXLS::CheckBox7Change);
    connect(ui->CheckBox8, &QCheckBox::toggled, this, &TFormSelFormXLS::CheckBox8Change);
    connect(ui->Button1, &QPushButton::clicked, this, &TFormSelFormXLS::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormSelFormXLS::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TFormSelFormXLS::Button3Click);
}

TFormSelFormXLS::~TFormSelFormXLS()
{
    if (FormSelFormXLS == this)
        FormSelFormXLS = nullptr;
}

QString TFormSelFormXLS::SettingsSection()
{
    // Firm code and branch are appended, so each firm and branch keeps its own section; for
    // example OKPO "12345678" and Filiya "2" give "FormSelFormXLS123456782".
    return QStringLiteral("FormSelFormXLS") + FirmConnect.OKPO + FirmConnect.Filiya;
}

QString TFormSelFormXLS::WorkingFolder() const
{
    // Empty until the first RenewWorkingCopies; each print run replaces the folder.
    return m_work ? m_work->path() : QString();
}

void TFormSelFormXLS::showEvent(QShowEvent* event)
{
    // Settings are loaded before the base class shows the dialog, so it never appears with stale
    // controls.
    FormShow();
    QDialog::showEvent(event);
}

void TFormSelFormXLS::done(int result)
{
    // Every closing stores the choices, whatever asked for it.
    FormClose();
    // accept, reject, Escape and the closing done by Print all pass through here, so the choices
    // are stored on every closing.
    QDialog::done(result);
}

void TFormSelFormXLS::LoadPosada()
{
    // Column 0 of the main window's position grid fills the three position combos.
    const QTableWidget* grid = Formqzmain ? Formqzmain->sgPosada : nullptr;
    for (QComboBox* c : {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3})
        FillFromColumn(c, grid, 0);
}

void TFormSelFormXLS::LoadEmployee()
{
    const QTableWidget* grid = Formqzmain ? Formqzmain->sgPer : nullptr;
    // Column 2 of the main window's employee grid fills the three signatory-name combos.
    for (QComboBox* c : {ui->ComboBox4, ui->ComboBox5, ui->ComboBox6})
        FillFromColumn(c, grid, 2);
}

void TFormSelFormXLS::FormShow()
{
    LoadPosada();
    LoadEmployee();
    const TIniFile ini(SettingsFile());
    const QString section = SettingsSection();
    // Signals are blocked so that loading checks does not fire the change slots halfway through
    // the load; those slots are called once at the end.
    const QSignalBlocker b1(ui->CheckBox1), b2(ui->CheckBox2), b3(ui->CheckBox3), b7(ui->CheckBox7),
        b8(ui->CheckBox8);
    // These literal keys must equal the controls' object names, since FormClose writes each value
    // under objectName(); renaming a control in the form loses its stored value.
    struct Box {
        QAbstractButton* control;
        const char* key;
        bool def;
    } boxes[] = {{ui->RadioButton1, "RadioButton1", true},  {ui->RadioButton2, "RadioButton2", false},
                 {ui->RadioButton3, "RadioButton3", false}, {ui->RadioButton4, "RadioButton4", false},
                 {ui->CheckBox1, "CheckBox1", false},       {ui->CheckBox2, "CheckBox2", false},
                 {ui->CheckBox3, "CheckBox3", false},       {ui->CheckBox4, "CheckBox4", false},
                 {ui->CheckBox5, "CheckBox5", true},        {ui->CheckBox6, "CheckBox6", true},
                 {ui->CheckBox7, "CheckBox7", false},       {ui->CheckBox8, "CheckBox8", false},
                 {ui->HorizNevihod, "HorizNevihod", false}};
    bool anyRadio = false;
    for (const Box& b : boxes) {
        const bool on = ini.ReadBool(section, QLatin1String(b.key), b.def);
        if (qobject_cast<QRadioButton*>(b.control)) {
            // Only the first radio stored as on is checked. RadioButton1 defaults to on, so a
            // missing key for it beats a stored RadioButton3=true.
            if (on && !anyRadio) {
                b.control->setChecked(true);
                anyRadio = true;
            }
        } else {
            b.control->setChecked(on);
        }
    }
    // Exactly one radio button is on, even when the stored keys say none.
    if (!anyRadio)
        ui->RadioButton1->setChecked(true);
    QComboBox* combos[] = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3,
                           ui->ComboBox4, ui->ComboBox5, ui->ComboBox6};
    // Keys "ComboBox1" to "ComboBox6" must likewise match the combos' object names used by
    // FormClose.
    for (int i = 0; i < 6; ++i)
        combos[i]->setCurrentText(
            ini.ReadString(section, QStringLiteral("ComboBox%1").arg(i + 1), QString()));
    ui->Edit1->setText(ini.ReadString(section, QStringLiteral("Edit1"), QString()));
    ui->Edit2->setText(ini.ReadString(section, QStringLiteral("Edit2"), QString()));
    // Called by hand because the blocked signals did not update which combos and edits are
    // enabled.
    CheckBox1Change();
    CheckBox2Change();
    CheckBox3Change();
    CheckBox7Change();
    CheckBox8Change();

    // The day after the sheet's last day (a whole month gives the next month's first day).
    if (Formqzmain) {
        const QDate first(Formqzmain->ShownYear(), Formqzmain->ShownMonth(), 1);
        // The shown day is clamped to the month. February 2024 with ShownDayTo 31 gives 29, so
        // DateEdit1 shows 1 March; ShownDayTo 15 gives 16 February. An invalid month leaves the
        // date unchanged.
        const int day = qBound(1, Formqzmain->ShownDayTo(), first.isValid() ? first.daysInMonth() : 1);
        const QDate last(first.year(), first.month(), day);
        if (last.isValid())
            ui->DateEdit1->setDate(last.addDays(1));
    }

    // The dialog is sized to the right edge of ComboBox5 and the bottom of Button2, plus an
    // 8-pixel margin, and then fixed at that size.
    resize(ui->ComboBox5->x() + ui->ComboBox5->width() + 8, ui->Button2->y() + ui->Button2->height() + 8);
    setFixedSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    ReadMissingFirmIdentity();
}

void TFormSelFormXLS::FormClose()
{
    TIniFile ini(SettingsFile());
    const QString section = SettingsSection();
    // The writes are grouped between BeginUpdate and EndUpdate; a false result from EndUpdate is
    // shown with the file's error text.
    ini.BeginUpdate();
    const QAbstractButton* boxes[] = {ui->RadioButton1, ui->RadioButton2, ui->RadioButton3, ui->RadioButton4,
                                      ui->CheckBox1,    ui->CheckBox2,    ui->CheckBox3,    ui->CheckBox4,
                                      ui->CheckBox5,    ui->CheckBox6,    ui->CheckBox7,    ui->CheckBox8,
                                      ui->HorizNevihod};
    for (const QAbstractButton* b : boxes)
        ini.WriteBool(section, b->objectName(), b->isChecked());
    const QComboBox* combos[] = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3,
                                 ui->ComboBox4, ui->ComboBox5, ui->ComboBox6};
    for (const QComboBox* c : combos)
        ini.WriteString(section, c->objectName(), c->currentText());
    ini.WriteString(section, QStringLiteral("Edit1"), ui->Edit1->text());
    ini.WriteString(section, QStringLiteral("Edit2"), ui->Edit2->text());
    if (!ini.EndUpdate())
        MyMessageDlg(QStringLiteral("Помилка"), ini.ErrorText(), mtError, mbOK, this);
}

void TFormSelFormXLS::CheckBox1Change()
{
    ui->ComboBox1->setEnabled(ui->CheckBox1->isChecked());
    ui->ComboBox4->setEnabled(ui->CheckBox1->isChecked());
}

void TFormSelFormXLS::CheckBox2Change()
{
    ui->ComboBox2->setEnabled(ui->CheckBox2->isChecked());
    ui->ComboBox5->setEnabled(ui->CheckBox2->isChecked());
}

void TFormSelFormXLS::CheckBox3Change()
{
    ui->ComboBox3->setEnabled(ui->CheckBox3->isChecked());
    ui->ComboBox6->setEnabled(ui->CheckBox3->isChecked());
}

void TFormSelFormXLS::CheckBox7Change()
{
    ui->Edit1->setEnabled(ui->CheckBox7->isChecked());
}

void TFormSelFormXLS::CheckBox8Change()
{
    ui->Edit2->setEnabled(ui->CheckBox8->isChecked());
}

void TFormSelFormXLS::Button1Click()
{
    // reject goes through done, so the settings are stored even on cancel.
    reject();
}

void TFormSelFormXLS::Button2Click()
{
    Create(0);
}

void TFormSelFormXLS::Button3Click()
{
    Create(1);
}

void TFormSelFormXLS::Create(int blank)
{
    OfficeProbeAtFirstNeed();
    if (!ExcelFound && !LibreOfficeFound) {
        MyMessageDlg(
            QStringLiteral("Попередження"),
            QStringLiteral("Не знайдено програм MS Office Excel, Libre Office. Збереження скасовано."),
            mtConfirmation, mbOK, this);
        return;
    }
    QString choice;
    // The chooser is asked only when both suites are found, and an empty answer cancels. With one
    // suite, choice stays empty and the tests below pick it: Excel alone passes the first test,
    // LibreOffice alone fails it and passes the second.
    if (ExcelFound && LibreOfficeFound) {
        choice = SelectOfficeSuite();
        if (choice.isEmpty())
            return;
    }
    // Set before Print, because WriterInput copies it into the input.
    BlankForm = blank;
    if (!LibreOfficeFound || choice == QLatin1String("MS"))
        PrintXLS();
    else if (!ExcelFound || choice == QLatin1String("OOf"))
        PrintLibre();
}

void TFormSelFormXLS::PrintXLS()
{
    Print(true);
}

void TFormSelFormXLS::PrintLibre()
{
    Print(false);
}

bool TFormSelFormXLS::RenewWorkingCopies()
{
    // The working copies live in a folder of this run: the program folder may not be
    // writable, and a copy that failed must never leave an old one to be filled.
    m_work = std::make_unique<TOwnedTempDir>(QStringLiteral("tabel-print-"));
    if (!m_work->isValid()) {
        MyMessageDlg(QStringLiteral("Помилка"),
                     QStringLiteral("Не вдалось створити тимчасову теку для друку."), mtError, mbOK, this);
        return false;
    }
    // Both templates are copied whatever is chosen: Print fills tqzfa4c for the short form and
    // tqzfa3c for the full one.
    for (const char* name : {"tqzfa3", "tqzfa4"}) {
        const QString source =
            QDir(ExeDir).filePath(QStringLiteral("templates/%1.xls").arg(QLatin1String(name)));
        const QString copy =
            QDir(m_work->path()).filePath(QStringLiteral("%1c.xls").arg(QLatin1String(name)));
        if (!QFileInfo(source).isFile() || !QFile::copy(source, copy)) {
            // A template that is not there is named as missing, not as a failed copy.
            const QString text = QFileInfo(source).isFile()
                                     ? QStringLiteral("Не вдалось скопіювати шаблон %1.")
                                     : QStringLiteral("Не знайдено шаблон %1.");
            MyMessageDlg(QStringLiteral("Помилка"), text.arg(QDir::toNativeSeparators(source)), mtError, mbOK,
                         this);
            return false;
        }
        // Gives the owner read and write on the copy, whatever permissions the template had.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

TTimeSheetInput TFormSelFormXLS::WriterInput() const
{
    TTimeSheetInput in;
    if (Formqzmain) {
        // Without the main window, the grids, year and month keep TTimeSheetInput's defaults.
        in.Kg1 = Formqzmain->kg1;
        in.Kg2 = Formqzmain->kg2;
        in.Year = Formqzmain->ShownYear();
        in.Month = Formqzmain->ShownMonth();
    }
    in.DayFrom = SheetDayFrom;
    in.DayTo = SheetDayTo;
    in.FirmName = FirmName;
    in.FirmEDRPOU = FirmEDRPOU;
    in.Department = SheetDepartment;
    in.FreeColCode = FreeColCode;
    in.BlankForm = BlankForm;
    const QCheckBox* boxes[] = {ui->CheckBox1, ui->CheckBox2, ui->CheckBox3};
    const QComboBox* positions[] = {ui->ComboBox1, ui->ComboBox2, ui->ComboBox3};
    const QComboBox* names[] = {ui->ComboBox4, ui->ComboBox5, ui->ComboBox6};
    // Index i pairs CheckBox i+1 with position ComboBox i+1 and name ComboBox i+4, the same pairs
    // the CheckBox change slots enable together.
    for (int i = 0; i < 3; ++i) {
        in.Signatory[i] = boxes[i]->isChecked();
        in.SignatoryPosition[i] = positions[i]->currentText();
        in.SignatoryName[i] = names[i]->currentText();
    }
    in.CapitalizeNames = ui->CheckBox4->isChecked();
    in.PrintDepartments = ui->CheckBox5->isChecked();
    in.PrintPositions = ui->CheckBox6->isChecked();
    in.AbsenceSymbolOn = ui->CheckBox7->isChecked();
    in.AbsenceSymbol = ui->Edit1->text();
    in.DayOffSymbolOn = ui->CheckBox8->isChecked();
    in.DayOffSymbol = ui->Edit2->text();
    in.HorizontalReasons = ui->HorizNevihod->isChecked();
    in.FillDate = ui->DateEdit1->date();
    // The writers get both the date and the text the date field shows.
    in.FillDateText = ui->DateEdit1->text();
    return in;
}

void TFormSelFormXLS::Print(bool excel)
{
    if (!RenewWorkingCopies())
        return;
    // Each checked radio gives one writer run with its form and paper. FormShow leaves exactly one
    // radio on when it loads the settings.
    struct Choice {
        const QRadioButton* radio;
        TTimeSheetForm form;
        const char* paper;
    } choices[] = {{ui->RadioButton1, TTimeSheetForm::Short, "A4"},
                   {ui->RadioButton2, TTimeSheetForm::Full, "A4"},
                   {ui->RadioButton3, TTimeSheetForm::Short, "A3"},
                   {ui->RadioButton4, TTimeSheetForm::Full, "A3"}};
    TTimeSheetInput input = WriterInput();
    bool failed = false;
    // The wait window names the step under way, and goes with the last sheet.
    struct TWaitGone {
        // Runs on every way out of Print, so the wait window never outlives the runs.
        ~TWaitGone() { CloseMarqueeNow(); }
    } waitGone;
    for (const Choice& c : choices) {
        if (!c.radio->isChecked())
            continue;
        const bool shortForm = c.form == TTimeSheetForm::Short;
        const QString copy =
            QDir(m_work->path())
                .filePath(shortForm ? QStringLiteral("tqzfa4c.xls") : QStringLiteral("tqzfa3c.xls"));
        input.TemplateName = QDir(ExeDir).filePath(shortForm ? QStringLiteral("templates/tqzfa4.xls")
                                                             : QStringLiteral("templates/tqzfa3.xls"));
        const QString paper = QLatin1String(c.paper);
        ShowMarqueeNow(QStringLiteral("Заповнення табеля…"));
        // The hook path skips the suggested name and the writer, but the wait window is still
        // shown.
        if (WriterHook()) {
            WriterHook()(excel, c.form, paper, copy);
            continue;
        }
        // The number of days in the shown month, or 31 when year or month is unset; April gives
        // 30.
        const int length =
            input.Year > 0 && input.Month > 0 ? QDate(input.Year, input.Month, 1).daysInMonth() : 31;
        SaveDialog().SuggestedName =
            TimeSheetSaveName(!shortForm, input.Year, input.Month, input.DayFrom, input.DayTo, length);
        try {
            if (excel) {
                TExcelTimeSheetTarget target;
                WriteTimeSheet(target, c.form, input, copy, paper);
            } else {
                TCalcTimeSheetTarget target;
                WriteTimeSheet(target, c.form, input, copy, paper);
            }
        } catch (const ETabelError& e) {
            // The road has closed what it opened; the sheet in the main window is as it
            // was, and the dialog stays for another try.
            CloseMarqueeNow();
            MyMessageDlg(QStringLiteral("Помилка"), e.Message, mtError, mbOK, this);
            failed = true;
        }
        // Cleared after every run, whether it failed or not, because the catch does not rethrow.
        SaveDialog().SuggestedName.clear();
    }
    // The dialog closes only when no run failed; accept goes through done, which stores the
    // settings.
    if (!failed)
        accept();
}
