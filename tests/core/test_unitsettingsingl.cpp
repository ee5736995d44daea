// The single firm's settings dialog: what it shows from both settings files, what its
// boxes change at once, and what Save writes.
#include "unitsettingsingl.h"
#include "ui_unitsettingsingl.h"

#include "IniFile.h"
#include "OpenUrl.h"
#include "TestSupport.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(QStringLiteral("uk"));
        AvtoNomno = false;
        WrapInTray = false;
    }
    void TearDown() override
    {
        SetOpenUrlHook(nullptr);
        LangCode = QStringLiteral("uk");
        AvtoNomno = false;
        WrapInTray = false;
    }
    TempProgramFolder folder;
    TFormoptionsingl dialog;
};
}  // namespace

TEST_F(SettingsDialogTest, FirstShowingWithoutSettingsFile)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), "[00000000]\nFirmName=ТОВ \"Зоря, Схід\"\nEDRPOU=12345678\n");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), LangSettings);
    EXPECT_EQ(dialog.ui->Button3->text(), LangSave);
    EXPECT_TRUE(dialog.ui->RadioButton8->isChecked());  // no stored language reads as "ru"
    EXPECT_FALSE(dialog.ui->CheckBox2->isChecked());
    EXPECT_FALSE(dialog.ui->CheckBox3->isChecked());
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ \"Зоря, Схід\""));
    EXPECT_EQ(dialog.ui->Edit1->text(), QStringLiteral("12345678"));
    dialog.close();
}

TEST_F(SettingsDialogTest, BoxesTakeEffectAtOnceButOnlySaveWrites)
{
    folder.Write(QStringLiteral("SETTINGS.INI"), "[Form1]\nLanguage=uk\nAvtoNomno=0\nWrapInTray=0\n");
    dialog.show();
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());
    dialog.ui->CheckBox2->click();
    dialog.ui->CheckBox3->click();
    EXPECT_TRUE(AvtoNomno);
    EXPECT_TRUE(WrapInTray);
    dialog.close();  // closed without saving: the file keeps its values
    TIniFile ini(folder.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), true));
    EXPECT_TRUE(AvtoNomno);
}

TEST_F(SettingsDialogTest, SaveWritesBothFilesAndReopensFilled)
{
    dialog.show();
    dialog.ui->RadioButton7->setChecked(true);
    dialog.ui->CheckBox3->click();
    dialog.ui->Edit8->setText(QStringLiteral("ПП \"Кав'ярня\""));
    dialog.ui->Edit1->setText(QString());
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(LangCode, QStringLiteral("uk"));

    TIniFile ini(folder.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Language"), QString()), QStringLiteral("uk"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), QString()), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("WrapInTray"), QString()), QStringLiteral("1"));
    TIniFile firm(folder.File(QStringLiteral("FIRM_SETTINGS.INI")));
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
              QStringLiteral("ПП \"Кав'ярня\""));
    EXPECT_TRUE(firm.ValueExists(QStringLiteral("00000000"), QStringLiteral("EDRPOU")));
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QStringLiteral("x")), QString());

    dialog.show();
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ПП \"Кав'ярня\""));
    EXPECT_TRUE(dialog.ui->CheckBox3->isChecked());
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());

    dialog.ui->RadioButton8->setChecked(true);
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_EQ(LangCode, QStringLiteral("ru"));
}

TEST_F(SettingsDialogTest, F1OpensTheHelpPage)
{
    QString opened;
    SetOpenUrlHook([&](const QString& a) { opened = a; });
    dialog.show();
    QTest::keyClick(dialog.ui->Edit8, Qt::Key_F1);
    EXPECT_EQ(opened, LangHelpUrl + QStringLiteral("/nastrojka_podklyucheniya.html"));
    dialog.close();
}
