// The single firm's settings dialog: what it shows from both settings files, what its
// boxes change at once, and what Save writes.
#include "ui_unitsettingsingl.h"
#include "unitsettingsingl.h"

#include "DialogScript.h"
#include "IniFile.h"
#include "OpenUrl.h"
#include "TestSupport.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
class SettingsDialogTest : public ::testing::Test
{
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
        // LangCode is set directly rather than through SetLanguage, because the Save test leaves
        // it at "ru" after choosing RadioButton8.
        LangCode = QStringLiteral("uk");
        AvtoNomno = false;
        WrapInTray = false;
    }
    // Declared before dialog, so the folder is built first and destroyed last, and it exists for
    // the dialog's whole life.
    TempProgramFolder folder;
    TFormoptionsingl dialog;
};
} // namespace

// Only the firm file is written. With no SETTINGS.INI the language reads as Ukrainian and both
// boxes read unchecked, while name and code come from section "00000000". The quotes and comma in
// the name must come through whole.
TEST_F(SettingsDialogTest, FirstShowingWithoutSettingsFile)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"),
                 "[00000000]\nFirmName=ТОВ \"Зоря, Схід\"\nEDRPOU=12345678\n");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), LangSettings);
    EXPECT_EQ(dialog.ui->Button3->text(), LangSave);
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked()); // no stored language reads as Ukrainian
    EXPECT_FALSE(dialog.ui->CheckBox2->isChecked());
    EXPECT_FALSE(dialog.ui->CheckBox3->isChecked());
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ \"Зоря, Схід\""));
    EXPECT_EQ(dialog.ui->Edit1->text(), QStringLiteral("12345678"));
    dialog.close();
}

// Clicking the boxes changes the globals AvtoNomno and WrapInTray at once, but closing without
// Save leaves SETTINGS.INI alone. The ReadBool default of true makes the check fail whether the
// key was turned to 1 or removed.
TEST_F(SettingsDialogTest, BoxesTakeEffectAtOnceButOnlySaveWrites)
{
    folder.Write(QStringLiteral("SETTINGS.INI"), "[Form1]\nLanguage=uk\nAvtoNomno=0\nWrapInTray=0\n");
    dialog.show();
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());
    dialog.ui->CheckBox2->click();
    dialog.ui->CheckBox3->click();
    EXPECT_TRUE(AvtoNomno);
    EXPECT_TRUE(WrapInTray);
    dialog.close(); // closed without saving: the file keeps its values
    TIniFile ini(folder.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), true));
    // Closing does not undo what the box already applied to the global.
    EXPECT_TRUE(AvtoNomno);
}

// No settings files exist at the start, so Save must create both. It writes the booleans as
// "0"/"1" strings, keeps an emptied EDRPOU as a present but empty key, and hides the dialog.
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
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("Language"), QString()),
              QStringLiteral("uk"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), QString()),
              QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Form1"), QStringLiteral("WrapInTray"), QString()),
              QStringLiteral("1"));
    TIniFile firm(folder.File(QStringLiteral("FIRM_SETTINGS.INI")));
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
              QStringLiteral("ПП \"Кав'ярня\""));
    // ValueExists and the "x" default together tell an empty stored value from a missing key;
    // ReadString would give "x" only if the key were absent.
    EXPECT_TRUE(firm.ValueExists(QStringLiteral("00000000"), QStringLiteral("EDRPOU")));
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QStringLiteral("x")),
              QString());

    // Showing the same dialog again fills its widgets from the files Save just wrote.
    dialog.show();
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ПП \"Кав'ярня\""));
    EXPECT_TRUE(dialog.ui->CheckBox3->isChecked());
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());

    // Choosing RadioButton8 and saving switches LangCode to "ru".
    dialog.ui->RadioButton8->setChecked(true);
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_EQ(LangCode, QStringLiteral("ru"));
}

// F1 in a field opens nothing until PUBLISHER.INI names a DownloadServer. After that it opens that
// server's address with the fixed help path shown in the expected string.
TEST_F(SettingsDialogTest, F1OpensTheHelpPageOfTheConfiguredServerOnly)
{
    QStringList opened;
    // The hook records addresses instead of opening them. It captures opened by reference, which
    // is why TearDown removes it before that list goes away.
    SetOpenUrlHook([&](const QString& a) { opened << a; });
    dialog.show();
    QTest::keyClick(dialog.ui->Edit8, Qt::Key_F1); // no server named: no page to open
    EXPECT_TRUE(opened.isEmpty());
    folder.Write(QStringLiteral("PUBLISHER.INI"), "[Web]\nDownloadServer=https://files.test.invalid/\n");
    SetLanguage(QStringLiteral("uk"));
    QTest::keyClick(dialog.ui->Edit8, Qt::Key_F1);
    EXPECT_EQ(opened, QStringList{QStringLiteral(
                          "https://files.test.invalid/z4k/help/ukr/help/nastrojka_podklyucheniya.html")});
    dialog.close();
}

// The single-line edit turns pasted line breaks into spaces, so text shaped like a new section and
// key stays inside FirmName. After Save the file still holds only section "00000000", and its
// EDRPOU is untouched.
TEST_F(SettingsDialogTest, APastedFirmNameWithLineBreaksStaysOneValue)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), "[00000000]\nFirmName=Стара\nEDRPOU=12345678\n");
    dialog.show();
    dialog.ui->Edit8->clear();
    dialog.ui->Edit8->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("ТОВ Тест\n[Crypt]\nFirmPassPhrase=1\n"));
    QTest::keySequence(dialog.ui->Edit8, QKeySequence::Paste);
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ Тест [Crypt] FirmPassPhrase=1"));
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());

    TIniFile firm(folder.File(QStringLiteral("FIRM_SETTINGS.INI")));
    EXPECT_EQ(firm.ReadSections(), QStringList{QStringLiteral("00000000")});
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
              QStringLiteral("ТОВ Тест [Crypt] FirmPassPhrase=1"));
    EXPECT_EQ(firm.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QString()),
              QStringLiteral("12345678"));
}

// The same Save runs against a UTF-16 LE file with a byte order mark and a Windows-1251 file
// without one. Each must come back in its own encoding, with its CRLF line ends, its other
// sections and its non-Latin section name kept as they were.
TEST_F(SettingsDialogTest, SaveKeepsTheFileItsEncodingAndItsOtherSections)
{
    const QString text = QStringLiteral("[00000000]\r\nFirmName=ТОВ «Зоря»\r\nEDRPOU=12345678\r\n"
                                        "[Signatories]\r\nZatvPIB=Іваненко Ґ. Є.\r\n"
                                        "[Фірма 2]\r\nEDRPOU=87654321\r\n");
    const struct {
        const char* Name;
        const char* Codec;
        QByteArray Mark;
    } cases[] = {
        {"UTF-16 LE", "UTF-16LE", QByteArray("\xFF\xFE")},
        {"Windows-1251", "windows-1251", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QStringEncoder encode(c.Codec);
        // The file bytes are the mark, empty for Windows-1251, followed by the text encoded in
        // that case's codec.
        folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), c.Mark + QByteArray(encode.encode(text)));
        dialog.show();
        EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ «Зоря»"));
        dialog.ui->Edit1->setText(QStringLiteral("23456789"));
        QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());

        const QByteArray bytes = folder.Read(QStringLiteral("FIRM_SETTINGS.INI"));
        // The mark is stripped before decoding, so the contains checks see only text.
        EXPECT_TRUE(bytes.startsWith(c.Mark));
        QStringDecoder decode(c.Codec);
        const QString stored = decode.decode(bytes.mid(c.Mark.size()));
        // On failure the whole decoded file is printed, to show which line ends or encoding Save
        // produced.
        EXPECT_TRUE(stored.contains(QStringLiteral("EDRPOU=23456789\r\n"))) << stored.toStdString();
        EXPECT_TRUE(stored.contains(QStringLiteral("[Signatories]\r\nZatvPIB=Іваненко Ґ. Є.\r\n")));
        EXPECT_TRUE(stored.contains(QStringLiteral("[Фірма 2]\r\nEDRPOU=87654321\r\n")));
    }
}

// When the firm file cannot be decoded, Save shows exactly one error message, which names the
// file's path and says it was not changed. The dialog stays open with the typed name, and the
// file's bytes are left exactly as they were.
TEST_F(SettingsDialogTest, AFileThatCannotBeReadIsNamedAndKept)
{
    const QByteArray garbage("\xFF\xFE[\0"
                             "0\0]",
                             7); // UTF-16 cut in the middle of a letter
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), garbage);
    dialog.show();
    dialog.ui->Edit8->setText(QStringLiteral("ТОВ Нова"));
    // Created before the click, so the message box Save raises is recorded in Calls and not shown.
    DialogScript script;
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].DlgType, mtError);
    EXPECT_TRUE(script.Calls[0].Text.contains(folder.File(QStringLiteral("FIRM_SETTINGS.INI"))))
        << script.Calls[0].Text.toStdString();
    EXPECT_TRUE(script.Calls[0].Text.contains(QStringLiteral("не змінено")));
    EXPECT_TRUE(dialog.isVisible()); // still open with what was typed
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ Нова"));
    EXPECT_EQ(folder.Read(QStringLiteral("FIRM_SETTINGS.INI")), garbage);
    dialog.close();
}

// The firm's name is shown with the apostrophe a person reads; left unchanged it keeps the
// stored form of earlier versions, changed it is written as typed.
TEST_F(SettingsDialogTest, TheFirmNameIsShownReadableAndKeptAsStoredUnlessChanged)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"),
                 "[00000000]\nFirmName=ТОВ \"Кам`янське\"\nEDRPOU=12345678\n");
    // Reopens the file on every call, so each check sees what the latest Save wrote.
    const auto stored = [this] {
        return TIniFile(folder.File(QStringLiteral("FIRM_SETTINGS.INI")))
            .ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString());
    };
    dialog.show();
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("ТОВ \"Кам’янське\""));
    // Saved with the name untouched: the backtick form must survive even though the edit showed
    // another apostrophe.
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("ТОВ \"Кам`янське\""));

    dialog.show();
    dialog.ui->Edit8->setText(QStringLiteral("ТОВ \"Кам’янське плюс\""));
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_EQ(stored(), QStringLiteral("ТОВ \"Кам’янське плюс\""));
}
