#include "unitsettingsingl.h"
#include "ui_unitsettingsingl.h"

#include "IniFile.h"
#include "OpenUrl.h"
#include "UnitFormUtils.h"
#include "UnitFunction.h"
#include "UnitLang.h"
#include "UnitMyDialog.h"
#include "UnitType.h"

#include <QKeyEvent>

TFormoptionsingl* Formoptionsingl = nullptr;

namespace
{
const QString kForm1 = QStringLiteral("Form1");
const QString kFirmSection = QStringLiteral("00000000");

QString SettingsFile()
{
    return ExeDir + QStringLiteral("SETTINGS.INI");
}
QString FirmSettingsFile()
{
    return ExeDir + QStringLiteral("FIRM_SETTINGS.INI");
}
} // namespace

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
    // F1 anywhere in the dialog opens the help page, whichever control has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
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
    {
        TIniFile ini(SettingsFile());
        LangCode = ini.ReadString(kForm1, QStringLiteral("Language"), QStringLiteral("uk"));
        AvtoNomno = ini.ReadBool(kForm1, QStringLiteral("AvtoNomno"), false);
        WrapInTray = ini.ReadBool(kForm1, QStringLiteral("WrapInTray"), false);
    }
    if (LangCode != QLatin1String("ru"))
        ui->RadioButton7->setChecked(true);
    else
        ui->RadioButton8->setChecked(true);
    ui->CheckBox2->setChecked(AvtoNomno);
    ui->CheckBox3->setChecked(WrapInTray);

    TIniFile firm(FirmSettingsFile());
    m_storedFirmName = firm.ReadString(kFirmSection, QStringLiteral("FirmName"), QString());
    ui->Edit8->setText(StoredToDisplay(m_storedFirmName));
    ui->Edit1->setText(firm.ReadString(kFirmSection, QStringLiteral("EDRPOU"), QString()));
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
    LangCode = ui->RadioButton8->isChecked() ? QStringLiteral("ru") : QStringLiteral("uk");
    QString failure;
    {
        TIniFile ini(SettingsFile());
        ini.BeginUpdate();
        ini.WriteString(kForm1, QStringLiteral("Language"), LangCode);
        ini.WriteBool(kForm1, QStringLiteral("AvtoNomno"), AvtoNomno);
        ini.WriteBool(kForm1, QStringLiteral("WrapInTray"), WrapInTray);
        if (!ini.EndUpdate())
            failure = ini.ErrorText();
    }
    if (failure.isEmpty()) {
        TIniFile firm(FirmSettingsFile());
        firm.BeginUpdate();
        // A name left as shown keeps its stored form (the backtick of earlier versions);
        // a name the user changed is written as typed.
        const QString typed = ui->Edit8->text();
        firm.WriteString(kFirmSection, QStringLiteral("FirmName"),
                         typed == StoredToDisplay(m_storedFirmName) ? m_storedFirmName : typed);
        firm.WriteString(kFirmSection, QStringLiteral("EDRPOU"), ui->Edit1->text());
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

bool TFormoptionsingl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        FormKeyUp(Qt::Key_F1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormoptionsingl::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1)
        FormKeyUp(Qt::Key_F1);
    else
        QDialog::keyReleaseEvent(event);
}

void TFormoptionsingl::FormKeyUp(int key)
{
    if (key == Qt::Key_F1 && !LangHelpUrl.isEmpty())
        OpenUrl(LangHelpUrl + QStringLiteral("/nastrojka_podklyucheniya.html"));
}
