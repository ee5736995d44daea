/*
 * Edits the program's options and one section per firm of the firm settings file, and test-starts
 * M.E.Doc with a firm's connection. The controls are made on first need through SetUpControls;
 * each showing then runs FormShow, which reloads the options and the firm list from the files and
 * selects the main window's firm. cb1Change fills the edits from the selected section, and
 * Button3Click writes them back: the options first, then the firm's section in one update.
 * Button7Click starts M.E.Doc with the entered switches, waits for its automation object and asks
 * it to select the firm.
 */
#include "unitsetting.h"

#include "ui_unitsetting.h"

#include "Automation.h"
#include "IniFile.h"
#include "ProcessStart.h"
#include "SettingKeys.h"
#include "TabelErrors.h"
#include "TestHook.h"
#include "UnitCrypt.h"
#include "UnitFormUtils.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "UnitSettingsCommon.h"
#include "UnitType.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>

TFormoption* Formoption = nullptr;

namespace
{
const QString kMedocProgId = QStringLiteral("Medoc.ZApplication");
const QString kLineBreak = QStringLiteral("\r\n");

// The test seam's stored answerer: while it holds a function, Button10Click calls it instead of
// opening the file dialog.
constexpr auto StartFileAnswerer = TestHook<TStartFileAnswerer, struct StartFileTag>;

// Counts the C0 controls (tab, CR and LF among them) and DEL; for example "a\tb" yields true.
bool HasControlChar(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// A firm's name is written as a section header: a bracket would end the header early
// and a line break would start lines of the file's own.
bool IsSafeSectionName(const QString& name)
{
    return !name.contains(QLatin1Char('[')) && !name.contains(QLatin1Char(']')) && !HasControlChar(name);
}

// Whether M.E.Doc's automation object can be had now; the object is let go at once.
bool MedocAnswers()
{
    // Only EAutomationError is read as "no answer"; any other exception passes on to the caller.
    try {
        CreateOleObject(kMedocProgId);
        return true;
    } catch (const EAutomationError&) {
        return false;
    }
}

// The wait cursor while the window is blocked waiting for M.E.Doc.
struct TWaitCursor {
    // The destructor restores the cursor on every way out of the scope; copying is deleted so that
    // one override is never restored twice.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
} // namespace

QStringList MedocStartSwitches(const QString& login, const QString& password, const QString& firm,
                               const QString& branch)
{
    QStringList switches;
    // Each non-empty value adds two entries, so login "user1", password "", firm "123" and branch
    // "" give {"-user", "user1", "-org", "123"}.
    const auto add = [&switches](const char* name, const QString& value) {
        if (!value.isEmpty())
            switches << QString::fromLatin1(name) << value;
    };
    add("-user", login);
    add("-pass", password);
    add("-org", firm);
    add("-dept", branch);
    return switches;
}

void SetStartFileAnswerer(TStartFileAnswerer answerer)
{
    // Setting an empty function turns the seam off, since Button10Click tests the function before
    // calling it.
    StartFileAnswerer() = std::move(answerer);
}

// The base class runs SetUpControls when the controls are first needed, not in the constructor.
TFormoption::TFormoption(QWidget* parent) : TDeferredUiDialog(parent, [this] { SetUpControls(); }) {}

void TFormoption::SetUpControls()
{
    // The connections below need the widgets, which exist only after setupUi.
    ui->setupUi(this);
    // Only the user's actions run the handlers; form_load sets the controls silently.
    connect(ui->CheckBox2, &QCheckBox::clicked, this, &TFormoption::CheckBox2Change);
    connect(ui->CheckBox3, &QCheckBox::clicked, this, &TFormoption::CheckBox3Change);
    // activated is sent only on the user's choice, not on setCurrentIndex, so form_load and
    // FormShow call cb1Change themselves.
    connect(ui->cb1, qOverload<int>(&QComboBox::activated), this, [this](int) { cb1Change(); });
    connect(ui->Button1, &QPushButton::clicked, this, &TFormoption::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TFormoption::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TFormoption::Button3Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TFormoption::Button7Click);
    connect(ui->Button10, &QPushButton::clicked, this, &TFormoption::Button10Click);
    connect(ui->ButtonHelp, &QPushButton::clicked, this, &TFormoption::ButtonHelpClick);
    // A pasted line break must not reach the settings file as a line of its own.
    KeepFieldsSingleLine(this);
    OpenSettingsHelpOnF1(this);
}

TFormoption::~TFormoption() = default;

void TFormoption::SetMainWindowFirm(const QString& firm)
{
    m_mainWindowFirm = firm;
}

void TFormoption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing reloads from the files, so edits left unsaved at an earlier close are
    // discarded.
    FormShow();
}

void TFormoption::FormShow()
{
    setWindowTitle(LangSettings);
    ui->GroupBox1->setTitle(LangFirm);
    ui->Button1->setText(LangNew);
    ui->Button2->setText(LangDelete);
    ui->Label8->setText(LangBranch);
    ui->Label1->setText(LangStartFile);
    ui->Label2->setText(LangLogin);
    ui->Label3->setText(LangPassword);
    ui->Button3->setText(LangSave);

    form_load();

    // The firm that the main window works with comes first.
    const int index = ui->cb1->findText(m_mainWindowFirm, Qt::MatchExactly);
    if (index >= 0) {
        const QSignalBlocker block(ui->cb1);
        ui->cb1->setCurrentIndex(index);
    }
    // Refills the edits for whichever section is now current.
    cb1Change();

    ui->ButtonHelp->setToolTip(LangBtnHelp);
    ui->ButtonHelp->setVisible(!LangHelpUrl.isEmpty());
    FitFormToContent(this);
}

void TFormoption::form_load()
{
    {
        const QSignalBlocker block(ui->cb1);
        ui->cb1->clear();
    }
    LoadProgramOptions(OptionControls());

    {
        const TIniFile firms(FirmSettingsPath());
        const QSignalBlocker block(ui->cb1);
        // Sections come in the order ReadSections gives them; with no sections the combo's text is
        // empty and cb1Change reads with an empty section name.
        ui->cb1->addItems(firms.ReadSections());
        if (ui->cb1->count() > 0)
            ui->cb1->setCurrentIndex(0);
    }
    cb1Change();
}

void TFormoption::cb1Change()
{
    const QString section = ui->cb1->currentText();
    const TIniFile firms(FirmSettingsPath());
    ui->Edit1->setText(ReadSetting(firms, Setting::FirmEdrpou, section));
    ui->Edit2->setText(ReadSetting(firms, Setting::MedocPath, section));
    ui->Edit3->setText(ReadSetting(firms, Setting::MedocLogin, section));
    // The stored password is RC4-enciphered under the installation's pass phrase and is shown
    // deciphered.
    ui->Edit4->setText(
        DecryptString(ReadSetting(firms, Setting::MedocPassword, section), FirmPassPhrase(), CALG_RC4));
    ui->Edit9->setText(ReadSetting(firms, Setting::MedocBranch, section));
}

void TFormoption::Button1Click()
{
    // Switches to new-firm mode: Edit8 replaces the combo, and Button3Click takes the section name
    // from Edit8 while it is visible.
    ui->cb1->hide();
    ui->Edit8->clear();
    ui->Edit8->show();
    ui->Edit8->setFocus();
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit3->clear();
    ui->Edit4->clear();
}

void TFormoption::Button2Click()
{
    const QString firm = ui->cb1->currentText();
    const int answer = MyMessageDlg(QStringLiteral("Видалення налаштувань"),
                                    QStringLiteral("Налаштування підприємства \"") + firm +
                                        QStringLiteral("\" буде видалено. Продовжити?"),
                                    mtInformation, mbOK | mbCancel, this);
    // Any answer but mrCancel goes on to erase the section.
    if (answer == mrCancel)
        return;
    TIniFile firms(FirmSettingsPath());
    if (!firms.EraseSection(firm)) {
        MyMessageDlg(LangSettings, firms.ErrorText(), mtError, mbOK, this);
        return;
    }
    // Reloading drops the erased section from the combo and shows the first remaining firm.
    form_load();
}

void TFormoption::Button10Click()
{
    // The file dialog opens in the folder of the start file already entered.
    const QString start = QFileInfo(ui->Edit2->text()).absolutePath();
    const QString chosen = StartFileAnswerer()
                               ? StartFileAnswerer()(start)
                               : QFileDialog::getOpenFileName(
                                     this, QString(), start,
                                     QStringLiteral("Файли запуску (ezvit.exe station.exe ezvitnet.exe)"));
    // An empty answer means nothing was chosen, so the entered path is kept.
    if (!chosen.isEmpty())
        ui->Edit2->setText(QFileInfo(chosen).absoluteFilePath());
}

void TFormoption::Button3Click()
{
    // Edit8 is visible only after Button1Click and is hidden again once a save succeeds.
    const bool newFirm = !ui->Edit8->isHidden();
    const QString section = newFirm ? ui->Edit8->text() : ui->cb1->currentText();
    if (!IsSafeSectionName(section)) {
        MyMessageDlg(LangMessage,
                     QStringLiteral("Назва підприємства не може містити квадратних дужок \"[\", \"]\" "
                                    "та переведень рядка. Змініть назву."),
                     mtWarning, mbOK, this);
        return;
    }
    const struct {
        QLineEdit* Edit;
        QString Name;
    } fields[] = {{ui->Edit1, QStringLiteral("ЄДРПОУ / РНОКПП")},
                  {ui->Edit9, LangBranch},
                  {ui->Edit2, LangStartFile},
                  {ui->Edit3, LangLogin}};
    // Fields are checked in this order; the first one with a control character gets the focus and
    // nothing is saved.
    for (const auto& field : fields) {
        if (HasControlChar(field.Edit->text())) {
            MyMessageDlg(
                LangMessage,
                QStringLiteral("Поле \"") + field.Name +
                    QStringLiteral("\" не може містити переведень рядка та інших керівних символів."),
                mtWarning, mbOK, this);
            field.Edit->setFocus();
            return;
        }
    }
    // Without the installation's pass phrase nothing is enciphered, and a password is
    // never stored in clear: it is then left out, and the user is told so.
    const QString password = ui->Edit4->text();
    const QString passPhrase = FirmPassPhrase();
    const QString enciphered = EncryptString(password, passPhrase, CALG_RC4);
    // An empty password is never counted as lost; for "x" with no pass phrase, enciphered is
    // empty, so an empty password is stored and the warning below is shown.
    const bool passwordLost = !password.isEmpty() && enciphered.isEmpty();

    // The options are written first; when that fails, the firm settings file is not touched.
    QString failure = SaveProgramOptions(OptionControls());
    if (!failure.isEmpty()) {
        MyMessageDlg(LangSettings, failure, mtError, mbOK, this);
        return; // the dialog stays open with what the user typed
    }
    {
        TIniFile firms(FirmSettingsPath());
        // The five writes are grouped between BeginUpdate and EndUpdate, and only EndUpdate
        // reports whether they failed.
        firms.BeginUpdate();
        WriteSetting(firms, Setting::FirmEdrpou, ui->Edit1->text(), section);
        WriteSetting(firms, Setting::MedocPath, ui->Edit2->text(), section);
        WriteSetting(firms, Setting::MedocLogin, ui->Edit3->text(), section);
        WriteSetting(firms, Setting::MedocPassword, enciphered, section);
        WriteSetting(firms, Setting::MedocBranch, ui->Edit9->text(), section);
        if (!firms.EndUpdate())
            failure = firms.ErrorText();
    }
    if (!failure.isEmpty()) {
        MyMessageDlg(LangSettings, failure, mtError, mbOK, this);
        return;
    }
    // Shown only after both files were written, so the firm is kept with an empty password.
    if (passwordLost)
        MyMessageDlg(LangMessage,
                     QStringLiteral("Пароль M.E.Doc IS не збережено: у файлі %1 не задано ключ "
                                    "шифрування (розділ [%2], %3).")
                         .arg(SettingsFileName(Setting::FirmPassPhrase.File),
                              QLatin1String(Setting::FirmPassPhrase.Section),
                              QLatin1String(Setting::FirmPassPhrase.Key)),
                     mtWarning, mbOK, this);

    ui->Edit8->hide();
    ui->cb1->show();
    // Reloading makes a new section appear in the combo before the dialog closes.
    form_load();
    close();
}

void TFormoption::Button7Click()
{
    // A running M.E.Doc would answer the probes itself, so the test refuses to start another one.
    if (MedocAnswers()) {
        MyMessageDlg(LangMessage, QStringLiteral("Щоб продовжити перевірку, закрийте запущений M.E.Doc IS"),
                     mtInformation, mbOK, this);
        return;
    }

    const QStringList arguments =
        MedocStartSwitches(ui->Edit3->text(), ui->Edit4->text(), ui->Edit1->text(), ui->Edit9->text());

    const QString startFailed = QStringLiteral("Не вдалося запустити M.E.Doc IS") + kLineBreak +
                                QStringLiteral("Перевірте шлях до файлу запуску");
    if (!StartProgram(ui->Edit2->text(), arguments)) {
        MyMessageDlg(LangMessage, startFailed, mtInformation, mbOK, this);
        return;
    }

    // M.E.Doc takes a while to offer its automation object; a program that never offers
    // it (a wrong start file) must not hang the window for ever.
    bool answered = false;
    {
        const TWaitCursor waitCursor;
        // With 18 tries and a 10000 ms pause after each unanswered one, the window can stay
        // blocked for up to 180 seconds.
        for (int attempt = 0; attempt < MedocProbeTries && !answered; ++attempt) {
            answered = MedocAnswers();
            if (!answered)
                PauseThread(MedocProbePauseMs);
        }
    }
    if (!answered) {
        MyMessageDlg(LangMessage, startFailed, mtInformation, mbOK, this);
        return;
    }

    // Automation errors of the firm selection reach the application's error handler.
    const TOleVariant medoc = CreateOleObject(QStringLiteral("medoc.zapplication"));
    const bool found = medoc
                           .Call(QStringLiteral("selectfirm"),
                                 {TOleVariant(ui->Edit1->text()), TOleVariant(ui->Edit9->text())})
                           .ToBool();
    if (found)
        MyMessageDlg(LangMessage,
                     QStringLiteral("Якщо під час запуску M.E.Doc IS не запитував у ") + kLineBreak +
                         QStringLiteral("Вас вибір користувача та підприємства, то налаштування ") +
                         kLineBreak + QStringLiteral("вказано правильно. Інакше перевірте логін, ") +
                         kLineBreak + QStringLiteral("пароль, код підприємства, номер філії."),
                     mtInformation, mbOK, this);
    else
        MyMessageDlg(LangMessage, LangMedocBaseNotFound + ui->Edit1->text(), mtInformation, mbOK, this);
}

void TFormoption::ButtonHelpClick()
{
    OpenSettingsHelp();
}

void TFormoption::CheckBox2Change()
{
    // Takes effect program-wide at once, before Save is pressed.
    AvtoNomno = ui->CheckBox2->isChecked();
}

void TFormoption::CheckBox3Change()
{
    WrapInTray = ui->CheckBox3->isChecked();
}

TProgramOptionControls TFormoption::OptionControls() const
{
    // The four option controls, in the order the shared load and save helpers take them.
    return {ui->RadioButton7, ui->RadioButton8, ui->CheckBox2, ui->CheckBox3};
}
