#include "unitsettingsingl.h"
#include "ui_unitsettingsingl.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "UnitSettingsCommon.h"
#include "UnitType.h"

TFormoptionsingl* Formoptionsingl = nullptr;

TFormoptionsingl::TFormoptionsingl(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormoptionsingl>())
{
    ui->setupUi(this);
    // Only the user's ticks change the program-wide options; form_load sets them silently.
    connect(ui->CheckBox2, &QCheckBox::clicked, this, &TFormoptionsingl::CheckBox2Change);
    connect(ui->CheckBox3, &QCheckBox::clicked, this, &TFormoptionsingl::CheckBox3Change);
    connect(ui->Button3, &QPushButton::clicked, this, &TFormoptionsingl::Button3Click);
    // A pasted line break must not reach the settings file as a line of its own.
    KeepFieldsSingleLine(this);
    OpenSettingsHelpOnF1(this);
}

TFormoptionsingl::~TFormoptionsingl() = default;

void TFormoptionsingl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormoptionsingl::FormShow()
{
    setWindowTitle(LangSettings);
    ui->Button3->setText(LangSave);
    form_load();
    FitFormToContent(this);
}

void TFormoptionsingl::form_load()
{
    LoadProgramOptions(OptionControls());

    TIniFile firm(FirmSettingsPath());
    m_storedFirmName = ReadSetting(firm, Setting::FirmName, SingleFirmSection());
    ui->Edit8->setText(StoredToDisplay(m_storedFirmName));
    ui->Edit1->setText(ReadSetting(firm, Setting::FirmEdrpou, SingleFirmSection()));
}

void TFormoptionsingl::CheckBox2Change()
{
    AvtoNomno = ui->CheckBox2->isChecked();
}

void TFormoptionsingl::CheckBox3Change()
{
    WrapInTray = ui->CheckBox3->isChecked();
}

void TFormoptionsingl::Button3Click()
{
    QString failure = SaveProgramOptions(OptionControls());
    if (failure.isEmpty()) {
        TIniFile firm(FirmSettingsPath());
        firm.BeginUpdate();
        // A name left as shown keeps its stored form (the backtick of earlier versions);
        // a name the user changed is written as typed.
        const QString typed = ui->Edit8->text();
        WriteSetting(firm, Setting::FirmName,
                     typed == StoredToDisplay(m_storedFirmName) ? m_storedFirmName : typed,
                     SingleFirmSection());
        WriteSetting(firm, Setting::FirmEdrpou, ui->Edit1->text(), SingleFirmSection());
        if (!firm.EndUpdate())
            failure = firm.ErrorText();
    }
    if (!failure.isEmpty()) {
        MyMessageDlg(LangSettings, failure, mtError, mbOK, this);
        return; // the dialog stays open with what the user typed
    }
    form_load();
    close();
}

TProgramOptionControls TFormoptionsingl::OptionControls() const
{
    return {ui->RadioButton7, ui->RadioButton8, ui->CheckBox2, ui->CheckBox3};
}
