// The multi-firm settings dialog: what it shows from both settings files, the firm
// sections it adds, changes and erases, the enciphered password, the test start of
// M.E.Doc (against the in-process M.E.Doc), and the input it refuses.
#include "ui_unitsetting.h"
#include "unitsetting.h"

#include "DialogScript.h"
#include "FakeMedoc.h"
#include "IniFile.h"
#include "OpenUrl.h"
#include "TestSupport.h"
#include "UnitCrypt.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Pass phrase that SetUp writes to SECRETS.INI; the tests encipher their expected passwords with
// it, so file contents can be compared byte for byte.
const QString kPhrase = QStringLiteral("abcdefghijklmnopqrstuv");

// Three firms, the second with a full M.E.Doc connection.
QByteArray ThreeFirms(const QString& passHex)
{
    // The second section carries all five connection keys in the order the dialog writes them, so
    // a save that leaves this section unchanged reproduces these exact bytes; the first section's
    // name is a code, while its FirmName is a different text.
    return "[00000000]\nFirmName=ТОВ \"Зоря\"\nEDRPOU=12345678\n"
           "[Фірма А]\nEDRPOU=1234567890\nPath_Medoc=C:\\Medoc\\ezvit.exe\nLogin_Medoc=Бухгалтер "
           "\"головний\"\n"
           "Pass_Medoc=" +
           passHex.toUtf8() +
           "\nFiliya_Medoc=3\n"
           "[Фірма Б]\nEDRPOU=87654321\n";
}

// A file as the program stores it: sections, each ending in a line break, with two blank
// lines between them.
QByteArray Stored(const QList<QByteArray>& sections)
{
    // Joins sections with two line breaks only between them, never before the first or after the
    // last; e.g. Stored({a, b}) gives a + "\n\n" + b, and a single section comes back unchanged.
    QByteArray out;
    for (const QByteArray& s : sections)
        out += (out.isEmpty() ? QByteArray() : QByteArray("\n\n")) + s;
    return out;
}
// These equal the first and third sections of ThreeFirms byte for byte, so expectations built with
// Stored match sections the dialog left untouched.
const QByteArray kZorya = "[00000000]\nFirmName=ТОВ \"Зоря\"\nEDRPOU=12345678\n";
const QByteArray kFirmB = "[Фірма Б]\nEDRPOU=87654321\n";

// Each test gets a fresh temporary program folder that already holds SECRETS.INI, plus a new
// TFormoption; TearDown resets the globals and hooks that tests or the dialog change, so no state
// leaks into the next test.
class MultiFirmDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Ukrainian is set first, so the captions and messages compared below come in that
        // language.
        SetLanguage(QStringLiteral("uk"));
        AvtoNomno = false;
        WrapInTray = false;
        // Pinning the lead byte makes the same plain text encipher to the same hex every time; the
        // exact file comparisons below depend on that.
        SetCryptLeadByteSource([] { return 0x5A; });
        folder.Write(QStringLiteral("SECRETS.INI"), "[Crypt]\nFirmPassPhrase=" + kPhrase.toUtf8() + "\n");
        // Computed after the lead byte is pinned, so it equals what the dialog writes for the same
        // password.
        passA = EncryptString(QStringLiteral("Таємне слово 1"), kPhrase, CALG_RC4);
    }
    void TearDown() override
    {
        // The dialog is closed before the hooks it may call are cleared; the language and both
        // option flags go back to the values SetUp starts from.
        dialog.close();
        SetCryptLeadByteSource(nullptr);
        SetOpenUrlHook(nullptr);
        SetStartFileAnswerer(nullptr);
        LangCode = QStringLiteral("uk");
        AvtoNomno = false;
        WrapInTray = false;
    }
    // Raw bytes, so tests can check the exact layout, blank lines included.
    QByteArray FirmFile() const { return folder.Read(QStringLiteral("FIRM_SETTINGS.INI")); }
    TempProgramFolder folder;
    QString passA;
    // Declared last, so it is destroyed before passA and the folder it reads from.
    TFormoption dialog;
};
} // namespace

// SetMainWindowFirm names a section, and show() should select it in cb1 and load its fields.
TEST_F(MultiFirmDialogTest, ShowsCaptionsAllFirmsAndTheMainWindowsFirm)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    dialog.SetMainWindowFirm(QStringLiteral("Фірма А"));
    dialog.show();

    // The captions come from the Lang globals that SetLanguage filled.
    EXPECT_EQ(dialog.windowTitle(), LangSettings);
    EXPECT_EQ(dialog.ui->GroupBox1->title(), LangFirm);
    EXPECT_EQ(dialog.ui->Button1->text(), LangNew);
    EXPECT_EQ(dialog.ui->Button2->text(), LangDelete);
    EXPECT_EQ(dialog.ui->Label8->text(), LangBranch);
    EXPECT_EQ(dialog.ui->Label1->text(), LangStartFile);
    EXPECT_EQ(dialog.ui->Label2->text(), LangLogin);
    EXPECT_EQ(dialog.ui->Label3->text(), LangPassword);
    EXPECT_EQ(dialog.ui->Button3->text(), LangSave);
    EXPECT_EQ(dialog.ui->ButtonHelp->toolTip(), LangBtnHelp);
    EXPECT_EQ(dialog.ui->GroupBox2->title(), QStringLiteral("ЄДРПОУ / РНОКПП"));
    EXPECT_EQ(dialog.ui->GroupBox3->title(), QStringLiteral("М.Е.Dоc IS"));
    EXPECT_EQ(dialog.ui->Button7->text(), QStringLiteral("Перевірити"));

    // Items are collected in combo order, which follows the section order in the file.
    QStringList listed;
    for (int i = 0; i < dialog.ui->cb1->count(); ++i)
        listed << dialog.ui->cb1->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("00000000"), QStringLiteral("Фірма А"),
                                   QStringLiteral("Фірма Б")}));
    // The main window's firm matched a section name, so index 1 is chosen instead of the first
    // item.
    EXPECT_EQ(dialog.ui->cb1->currentText(), QStringLiteral("Фірма А"));
    EXPECT_EQ(dialog.ui->Edit1->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(dialog.ui->Edit2->text(), QStringLiteral("C:\\Medoc\\ezvit.exe"));
    EXPECT_EQ(dialog.ui->Edit3->text(), QStringLiteral("Бухгалтер \"головний\""));
    // The stored hex is deciphered with the phrase from SECRETS.INI, shown as plain text behind a
    // password echo mode.
    EXPECT_EQ(dialog.ui->Edit4->text(), QStringLiteral("Таємне слово 1"));
    EXPECT_EQ(dialog.ui->Edit4->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.ui->Edit9->text(), QStringLiteral("3"));
    // Edit8, the name field for a new firm, stays hidden while cb1 selects an existing one.
    EXPECT_TRUE(dialog.ui->Edit8->isHidden());
    EXPECT_FALSE(dialog.ui->cb1->isHidden());
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked()); // no stored language reads as Ukrainian

    // The user picks another firm: its fields replace the first one's.
    QTest::keyClick(dialog.ui->cb1, Qt::Key_Down);
    // Key_Down moved cb1 from index 1 to 2; every field is reloaded, and keys missing from Фірма Б
    // come out empty instead of keeping Фірма А's values.
    EXPECT_EQ(dialog.ui->cb1->currentText(), QStringLiteral("Фірма Б"));
    EXPECT_EQ(dialog.ui->Edit1->text(), QStringLiteral("87654321"));
    EXPECT_EQ(dialog.ui->Edit2->text(), QString());
    EXPECT_EQ(dialog.ui->Edit4->text(), QString());
    EXPECT_EQ(dialog.ui->Edit9->text(), QString());
}

// ТОВ "Зоря" is only a FirmName value, not a section name, so nothing matches and index 0 stays
// chosen.
TEST_F(MultiFirmDialogTest, AFirmUnknownToTheFileLeavesTheFirstChosen)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    dialog.SetMainWindowFirm(QStringLiteral("ТОВ \"Зоря\""));
    dialog.show();
    EXPECT_EQ(dialog.ui->cb1->currentText(), QStringLiteral("00000000"));
    EXPECT_EQ(dialog.ui->Edit1->text(), QStringLiteral("12345678"));
}

TEST_F(MultiFirmDialogTest, NewFirmIsWrittenWholeWithThePasswordEnciphered)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    // SETTINGS.INI holds Language=ru, option flags and a section the dialog does not own; the save
    // below must keep the foreign section and the flags and change only the language.
    folder.Write(QStringLiteral("SETTINGS.INI"),
                 "[Formqzmain]\nLeft=5\n[Form1]\nLanguage=ru\nAvtoNomno=1\nWrapInTray=0\n");
    dialog.show();
    // The branch is set before New to show that New clears the other fields but keeps this one.
    dialog.ui->Edit9->setText(QStringLiteral("2"));
    // Button1 hides cb1 and shows Edit8, where the new firm's name is typed.
    QTest::mouseClick(dialog.ui->Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog.ui->cb1->isHidden());
    EXPECT_FALSE(dialog.ui->Edit8->isHidden());
    EXPECT_EQ(dialog.ui->Edit8->text(), QString());
    EXPECT_EQ(dialog.ui->Edit1->text(), QString());
    EXPECT_EQ(dialog.ui->Edit2->text(), QString());
    EXPECT_EQ(dialog.ui->Edit3->text(), QString());
    EXPECT_EQ(dialog.ui->Edit4->text(), QString());
    EXPECT_EQ(dialog.ui->Edit9->text(), QStringLiteral("2")); // the branch is kept

    dialog.ui->Edit8->setText(QStringLiteral("ПП \"Кав'ярня, Схід\""));
    dialog.ui->Edit1->setText(QStringLiteral("23456789"));
    dialog.ui->Edit2->setText(QStringLiteral("/opt/medoc/station.exe"));
    dialog.ui->Edit3->setText(QStringLiteral("Оля"));
    // Blanks, a quote and switch-like text show the password is enciphered whole, not split or
    // quoted.
    dialog.ui->Edit4->setText(QStringLiteral("па роль\"; -org 1"));
    // RadioButton7 is Ukrainian and overrides the ru read from SETTINGS.INI.
    dialog.ui->RadioButton7->setChecked(true);
    // DialogScript records every message box shown while it lives; an empty Calls means the save
    // raised no warning.
    DialogScript script;
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_TRUE(script.Calls.isEmpty());
    // A successful save closes the dialog.
    EXPECT_FALSE(dialog.isVisible());

    const QString pass = EncryptString(QStringLiteral("па роль\"; -org 1"), kPhrase, CALG_RC4);
    const QByteArray firmA = "[Фірма А]\nEDRPOU=1234567890\nPath_Medoc=C:\\Medoc\\ezvit.exe\n"
                             "Login_Medoc=Бухгалтер \"головний\"\nPass_Medoc=" +
                             passA.toUtf8() + "\nFiliya_Medoc=3\n";
    // The new section goes after the existing ones, and those are written back unchanged,
    // including Фірма А's cipher text.
    EXPECT_EQ(FirmFile(),
              Stored({kZorya, firmA, kFirmB,
                      "[ПП \"Кав'ярня, Схід\"]\nEDRPOU=23456789\nPath_Medoc=/opt/medoc/station.exe\n"
                      "Login_Medoc=Оля\nPass_Medoc=" +
                          pass.toUtf8() + "\nFiliya_Medoc=2\n"}));
    EXPECT_FALSE(FirmFile().contains("па роль"));
    TIniFile firms(folder.File(QStringLiteral("FIRM_SETTINGS.INI")));
    // Read back through TIniFile and FirmPassPhrase, so the stored value round-trips through the
    // same reader of SECRETS.INI.
    EXPECT_EQ(DecryptString(firms.ReadString(QStringLiteral("ПП \"Кав'ярня, Схід\""),
                                             QStringLiteral("Pass_Medoc"), QString()),
                            FirmPassPhrase(), CALG_RC4),
              QStringLiteral("па роль\"; -org 1"));
    // Only Language changed, from ru to uk; Left=5 in the other section and AvtoNomno=1 survive,
    // and the sections are stored with blank lines between them.
    EXPECT_EQ(folder.Read(QStringLiteral("SETTINGS.INI")),
              Stored({"[Formqzmain]\nLeft=5\n", "[Form1]\nLanguage=uk\nAvtoNomno=1\nWrapInTray=0\n"}));
    // Save also applies the chosen language to the running program.
    EXPECT_EQ(LangCode, QStringLiteral("uk"));

    // The selector is back and lists the new firm; its password shows deciphered.
    EXPECT_FALSE(dialog.ui->cb1->isHidden());
    EXPECT_TRUE(dialog.ui->Edit8->isHidden());
    // Showing again rereads both files.
    dialog.show();
    const int index = dialog.ui->cb1->findText(QStringLiteral("ПП \"Кав'ярня, Схід\""));
    // The new firm is listed fourth, at index 3.
    ASSERT_EQ(index, 3);
    dialog.ui->cb1->setCurrentIndex(index);
    // Loading the new section deciphers Pass_Medoc with the same phrase, so the password typed
    // before saving comes back.
    dialog.cb1Change();
    EXPECT_EQ(dialog.ui->Edit4->text(), QStringLiteral("па роль\"; -org 1"));
    // Both option controls reflect the saved SETTINGS.INI: Language=uk and AvtoNomno=1.
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());
    EXPECT_TRUE(dialog.ui->CheckBox2->isChecked());
}

TEST_F(MultiFirmDialogTest, SavingAChosenFirmChangesOnlyItsSection)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    dialog.show();
    QTest::keyClick(dialog.ui->cb1, Qt::Key_Down); // Фірма А
    // The login is emptied and the branch changed; every other field stays as loaded.
    dialog.ui->Edit3->setText(QString());
    dialog.ui->Edit9->setText(QStringLiteral("4"));
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    // Unchanged keys keep their place; an emptied one stays, written empty.
    const QString samePass = EncryptString(QStringLiteral("Таємне слово 1"), kPhrase, CALG_RC4);
    // Фірма А keeps its place between the two untouched sections.
    EXPECT_EQ(FirmFile(),
              Stored({kZorya,
                      "[Фірма А]\nEDRPOU=1234567890\nPath_Medoc=C:\\Medoc\\ezvit.exe\nLogin_Medoc=\n"
                      "Pass_Medoc=" +
                          samePass.toUtf8() + "\nFiliya_Medoc=4\n",
                      kFirmB}));
}

// Button2 asks an OK/Cancel question; only mrOK erases the chosen section.
TEST_F(MultiFirmDialogTest, DeleteAsksAndErasesOnlyOnOk)
{
    const struct {
        const char* Name;
        QList<int> Answers; // none: the question is closed with the close box
        bool Erased;
    } cases[] = {{"Cancel", {mrCancel}, false}, {"close box", {}, false}, {"OK", {mrOK}, true}};
    // Each case rewrites the file and shows the dialog again, so an erase in one case cannot
    // affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
        dialog.show();
        QTest::keyClick(dialog.ui->cb1, Qt::Key_Down); // Фірма А
        DialogScript script;
        for (int a : c.Answers)
            script.Answer(a);
        QTest::mouseClick(dialog.ui->Button2, Qt::LeftButton);
        // Exactly one question per click, whatever the answer.
        ASSERT_EQ(script.Calls.size(), 1);
        EXPECT_EQ(script.Calls[0].Caption, QStringLiteral("Видалення налаштувань"));
        EXPECT_EQ(script.Calls[0].Text,
                  QStringLiteral("Налаштування підприємства \"Фірма А\" буде видалено. Продовжити?"));
        EXPECT_EQ(script.Calls[0].DlgType, mtInformation);
        EXPECT_EQ(script.Calls[0].Buttons, mbOK | mbCancel);
        if (c.Erased) {
            EXPECT_EQ(FirmFile(), Stored({kZorya, kFirmB}));
            // After the erase two sections remain, and the selection falls back to the first item.
            EXPECT_EQ(dialog.ui->cb1->count(), 2);
            EXPECT_EQ(dialog.ui->cb1->currentText(), QStringLiteral("00000000"));
        } else {
            EXPECT_EQ(FirmFile(), ThreeFirms(passA));
            EXPECT_EQ(dialog.ui->cb1->count(), 3);
        }
        // Closing here makes the next show() reread the file.
        dialog.close();
    }
}

// The check boxes change the globals at once, but SETTINGS.INI changes only through Save.
TEST_F(MultiFirmDialogTest, OptionBoxesTakeEffectAtOnceButOnlySaveWrites)
{
    folder.Write(QStringLiteral("SETTINGS.INI"), "[Form1]\nLanguage=uk\nAvtoNomno=0\nWrapInTray=0\n");
    dialog.show();
    EXPECT_TRUE(dialog.ui->RadioButton7->isChecked());
    // CheckBox2 drives AvtoNomno and CheckBox3 drives WrapInTray.
    dialog.ui->CheckBox2->click();
    dialog.ui->CheckBox3->click();
    EXPECT_TRUE(AvtoNomno);
    EXPECT_TRUE(WrapInTray);
    // Closing without Save leaves SETTINGS.INI exactly as written.
    dialog.close();
    EXPECT_EQ(folder.Read(QStringLiteral("SETTINGS.INI")),
              QByteArray("[Form1]\nLanguage=uk\nAvtoNomno=0\nWrapInTray=0\n"));

    dialog.show(); // re-read from the file
    // Rereading also resets the global from the file's 0, undoing the unsaved click.
    EXPECT_FALSE(AvtoNomno);
    // The reread left CheckBox3 unchecked, so one click turns it on, which is saved as
    // WrapInTray=1.
    dialog.ui->CheckBox3->click();
    // RadioButton8 picks Russian: it is saved as ru and applied to LangCode.
    dialog.ui->RadioButton8->setChecked(true);
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_EQ(LangCode, QStringLiteral("ru"));
    EXPECT_EQ(folder.Read(QStringLiteral("SETTINGS.INI")),
              QByteArray("[Form1]\nLanguage=ru\nAvtoNomno=0\nWrapInTray=1\n"));
}

// With no pass phrase, the password is left out and a warning is shown instead.
TEST_F(MultiFirmDialogTest, WithoutAPassPhraseNoPasswordIsStored)
{
    QFile::remove(folder.File(QStringLiteral("SECRETS.INI")));
    dialog.show();
    QTest::mouseClick(dialog.ui->Button1, Qt::LeftButton);
    dialog.ui->Edit8->setText(QStringLiteral("Фірма В"));
    dialog.ui->Edit4->setText(QStringLiteral("secret-1"));
    DialogScript script;
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    // The section is still written with every key, each empty, and it is the only one because
    // FIRM_SETTINGS.INI did not exist.
    EXPECT_EQ(FirmFile(),
              QByteArray("[Фірма В]\nEDRPOU=\nPath_Medoc=\nLogin_Medoc=\nPass_Medoc=\nFiliya_Medoc=\n"));
    // One warning points to SECRETS.INI and does not echo the typed password.
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].DlgType, mtWarning);
    EXPECT_TRUE(script.Calls[0].Text.contains(QStringLiteral("SECRETS.INI")));
    EXPECT_FALSE(script.Calls[0].Text.contains(QStringLiteral("secret-1")));
}

TEST_F(MultiFirmDialogTest, RefusesFirmNamesAndValuesThatWouldBreakTheFile)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    // Shown is what Edit8 holds after setText: line breaks become blanks, and a CR LF pair becomes
    // one blank.
    const struct {
        const char* Name;
        QString Firm;
        QString Login;
        QString Shown; // the firm name as the field holds it: one line
        const char* Said;
    } cases[] = {
        {"closing bracket", QStringLiteral("Фірма]\nEDRPOU=1"), QString(), QStringLiteral("Фірма] EDRPOU=1"),
         "[\", \"]\""},
        {"opening bracket", QStringLiteral("[Фірма"), QString(), QStringLiteral("[Фірма"), "[\", \"]\""},
        {"line break before a section", QStringLiteral("Фірма\r\n[00000000]"), QString(),
         QStringLiteral("Фірма [00000000]"), "[\", \"]\""},
        {"tab in a value", QStringLiteral("Фірма В"), QStringLiteral("Оля\tx"), QStringLiteral("Фірма В"),
         "Логін"},
    };
    // Each case starts from New on a freshly shown dialog against the same unchanged file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        dialog.show();
        QTest::mouseClick(dialog.ui->Button1, Qt::LeftButton);
        dialog.ui->Edit8->setText(c.Firm);
        dialog.ui->Edit3->setText(c.Login);
        DialogScript script;
        // Save is refused before anything is written: FIRM_SETTINGS.INI stays as it was and
        // SETTINGS.INI is never created.
        QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
        ASSERT_EQ(script.Calls.size(), 1);
        EXPECT_EQ(script.Calls[0].Caption, LangMessage);
        EXPECT_EQ(script.Calls[0].DlgType, mtWarning);
        // Said is a piece of the warning: the bracket characters for a bad name, the field caption
        // for a bad value.
        EXPECT_TRUE(script.Calls[0].Text.contains(QString::fromUtf8(c.Said)))
            << script.Calls[0].Text.toStdString();
        EXPECT_EQ(FirmFile(), ThreeFirms(passA));
        EXPECT_FALSE(QFile::exists(folder.File(QStringLiteral("SETTINGS.INI"))));
        // The refused input stays in the fields, so the user can correct it.
        EXPECT_TRUE(dialog.isVisible()); // still open with what was typed
        EXPECT_EQ(dialog.ui->Edit8->text(), c.Shown);
        dialog.close();
    }
}

TEST_F(MultiFirmDialogTest, PastedLineBreaksBecomeBlanksAndAddNoLines)
{
    folder.Write(QStringLiteral("FIRM_SETTINGS.INI"), ThreeFirms(passA));
    dialog.show();
    QTest::mouseClick(dialog.ui->Button1, Qt::LeftButton);
    dialog.ui->Edit8->setFocus();
    // The trailing line break leaves no trailing blank, as the expectation below shows.
    QGuiApplication::clipboard()->setText(QStringLiteral("Фірма\nВ\n"));
    QTest::keySequence(dialog.ui->Edit8, QKeySequence::Paste);
    dialog.ui->Edit3->setFocus();
    // Text shaped like another key and a section header ends up inside one login value.
    QGuiApplication::clipboard()->setText(QStringLiteral("Оля\r\nPass_Medoc=1\r\n[00000000]"));
    QTest::keySequence(dialog.ui->Edit3, QKeySequence::Paste);
    EXPECT_EQ(dialog.ui->Edit8->text(), QStringLiteral("Фірма В"));
    EXPECT_EQ(dialog.ui->Edit3->text(), QStringLiteral("Оля Pass_Medoc=1 [00000000]"));
    dialog.ui->Edit1->setText(QStringLiteral("34567890"));
    DialogScript script;
    // Blanks, '=' and brackets inside a value pass the checks, because the value stays on one
    // line.
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    EXPECT_TRUE(script.Calls.isEmpty());
    EXPECT_FALSE(dialog.isVisible());

    TIniFile firms(folder.File(QStringLiteral("FIRM_SETTINGS.INI")));
    // Still four sections: the pasted "[00000000]" created none.
    EXPECT_EQ(firms.ReadSections(), (QStringList{QStringLiteral("00000000"), QStringLiteral("Фірма А"),
                                                 QStringLiteral("Фірма Б"), QStringLiteral("Фірма В")}));
    const QString v = QStringLiteral("Фірма В");
    EXPECT_EQ(firms.ReadString(v, QStringLiteral("Login_Medoc"), QString()),
              QStringLiteral("Оля Pass_Medoc=1 [00000000]"));
    // The new section has exactly the five keys, so the pasted "Pass_Medoc=1" did not become a
    // key.
    EXPECT_EQ(firms.ReadSection(v), (QStringList{QStringLiteral("EDRPOU"), QStringLiteral("Path_Medoc"),
                                                 QStringLiteral("Login_Medoc"), QStringLiteral("Pass_Medoc"),
                                                 QStringLiteral("Filiya_Medoc")}));
    // Whatever is stored deciphers to an empty password, not to the pasted text.
    EXPECT_EQ(DecryptString(firms.ReadString(v, QStringLiteral("Pass_Medoc"), QString()), kPhrase, CALG_RC4),
              QString());
    EXPECT_EQ(firms.ReadString(v, QStringLiteral("EDRPOU"), QString()), QStringLiteral("34567890"));
    // The other sections' values are untouched by the pasted text.
    EXPECT_EQ(firms.ReadString(QStringLiteral("00000000"), QStringLiteral("EDRPOU"), QString()),
              QStringLiteral("12345678"));
    EXPECT_EQ(firms.ReadString(QStringLiteral("Фірма А"), QStringLiteral("Pass_Medoc"), QString()), passA);
}

TEST_F(MultiFirmDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen)
{
    // A folder in the file's place can be neither read nor replaced, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("FIRM_SETTINGS.INI"))));
    dialog.show();
    QTest::mouseClick(dialog.ui->Button1, Qt::LeftButton);
    dialog.ui->Edit8->setText(QStringLiteral("Фірма В"));
    DialogScript script;
    // The failure is reported with the full path and says the file was not changed; New mode
    // stays, with Edit8 shown, so the save can be tried again.
    QTest::mouseClick(dialog.ui->Button3, Qt::LeftButton);
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].DlgType, mtError);
    EXPECT_EQ(script.Calls[0].Text,
              QStringLiteral("Файл налаштувань \"%1\" не вдалося прочитати, тому його не змінено.")
                  .arg(folder.File(QStringLiteral("FIRM_SETTINGS.INI"))));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.ui->Edit8->isHidden());
}

// Button10 asks the start-file answerer for a file and puts a non-empty answer into Edit2.
TEST_F(MultiFirmDialogTest, StartFileChoice)
{
    dialog.show();
    dialog.ui->Edit2->setText(QStringLiteral("/opt/old/ezvit.exe"));
    QString asked;
    // The answerer gets the folder of the current path as its start, e.g. "/opt/old/ezvit.exe"
    // gives "/opt/old"; an empty answer means nothing was chosen.
    SetStartFileAnswerer([&](const QString& start) {
        asked = start;
        return QString();
    });
    QTest::mouseClick(dialog.ui->Button10, Qt::LeftButton);
    EXPECT_EQ(asked, QStringLiteral("/opt/old"));
    EXPECT_EQ(dialog.ui->Edit2->text(), QStringLiteral("/opt/old/ezvit.exe")); // nothing chosen
    // A non-empty answer replaces Edit2 whole.
    SetStartFileAnswerer([](const QString&) { return QStringLiteral("/opt/medoc/ezvitnet.exe"); });
    QTest::mouseClick(dialog.ui->Button10, Qt::LeftButton);
    EXPECT_EQ(dialog.ui->Edit2->text(), QStringLiteral("/opt/medoc/ezvitnet.exe"));
}

TEST_F(MultiFirmDialogTest, HelpButtonAndF1OpenTheHelpPage)
{
    // PUBLISHER.INI supplies the download server that the help address is built on.
    folder.Write(QStringLiteral("PUBLISHER.INI"), "[Web]\nDownloadServer=https://files.test.invalid\n");
    // The language picks the language folder in the help path.
    SetLanguage(QStringLiteral("uk"));
    QStringList opened;
    SetOpenUrlHook([&](const QString& a) { opened << a; });
    dialog.show();
    EXPECT_TRUE(dialog.ui->ButtonHelp->isVisible());
    QTest::mouseClick(dialog.ui->ButtonHelp, Qt::LeftButton);
    // F1 in a field opens the same page as the button, so two identical entries are expected.
    QTest::keyClick(dialog.ui->Edit3, Qt::Key_F1);
    const QString page =
        QStringLiteral("https://files.test.invalid/z4k/help/ukr/help/nastrojka_podklyucheniya.html");
    EXPECT_EQ(opened, (QStringList{page, page}));
}

// There is no PUBLISHER.INI here, so there is no server: the button is hidden and F1 opens
// nothing.
TEST_F(MultiFirmDialogTest, WithoutAConfiguredServerNoHelpIsOffered)
{
    QStringList opened;
    SetOpenUrlHook([&](const QString& a) { opened << a; });
    dialog.show();
    EXPECT_FALSE(dialog.ui->ButtonHelp->isVisible());
    QTest::keyClick(dialog.ui->Edit3, Qt::Key_F1);
    EXPECT_TRUE(opened.isEmpty()) << opened.join(' ').toStdString();
}

// ---- The test start of M.E.Doc ----------------------------------------------------------

namespace
{
// Expected after a start in which the firm could be selected; the CR LF breaks and trailing blanks
// are compared exactly.
const QString kFourLines = QStringLiteral("Якщо під час запуску M.E.Doc IS не запитував у \r\n"
                                          "Вас вибір користувача та підприємства, то налаштування \r\n"
                                          "вказано правильно. Інакше перевірте логін, \r\n"
                                          "пароль, код підприємства, номер філії.");
// Expected both when the start fails and when the started program never answers.
const QString kStartFailed =
    QStringLiteral("Не вдалося запустити M.E.Doc IS\r\nПеревірте шлях до файлу запуску");

// FakeMedoc's State both sets how the started program behaves and records the starts, pauses and
// log lines; the script records message boxes for the whole test.
class MedocTestStart : public MultiFirmDialogTest
{
  protected:
    // Edit1 and Edit9 become the -org and -dept values, and Edit2 becomes the program that is
    // started.
    void Fill(const QString& login, const QString& password)
    {
        dialog.show();
        dialog.ui->Edit1->setText(QStringLiteral("23456789"));
        dialog.ui->Edit9->setText(QStringLiteral("2"));
        dialog.ui->Edit2->setText(QStringLiteral("/opt/medoc/ezvit.exe"));
        dialog.ui->Edit3->setText(login);
        dialog.ui->Edit4->setText(password);
    }
    FakeMedoc medoc;
    DialogScript script;
};
} // namespace

TEST_F(MedocTestStart, ARunningMedocMustBeClosedFirst)
{
    // With the program already running, the check stops before starting it.
    medoc.State->Running = true;
    Fill(QStringLiteral("Оля"), QStringLiteral("pw"));
    QTest::mouseClick(dialog.ui->Button7, Qt::LeftButton);
    EXPECT_TRUE(medoc.State->Starts.isEmpty());
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].Caption, LangMessage);
    EXPECT_EQ(script.Calls[0].Text,
              QStringLiteral("Щоб продовжити перевірку, закрийте запущений M.E.Doc IS"));
    EXPECT_EQ(script.Calls[0].DlgType, mtInformation);
    EXPECT_EQ(script.Calls[0].Buttons, mbOK);
    // No firm selection was sent either.
    EXPECT_FALSE(medoc.State->Log.join(QLatin1Char(' ')).contains(QStringLiteral("selectfirm")));
}

TEST_F(MedocTestStart, StartsWithEachSwitchAsItsOwnArgumentAndSelectsTheFirm)
{
    // The fake answers only on the third probe, and each failed probe costs one 10000 pause, so
    // two pauses are expected.
    medoc.State->ProbesBeforeAnswer = 2;
    // Registering this EDRPOU and branch lets the selection succeed, so the success message
    // follows.
    medoc.State->Firms << TFakeMedocState::FirmKey(QStringLiteral("23456789"), QStringLiteral("2"));
    Fill(QStringLiteral("Ольга \"Головна\" Бух"), QStringLiteral("p w -org 1"));
    QTest::mouseClick(dialog.ui->Button7, Qt::LeftButton);

    ASSERT_EQ(medoc.State->Starts.size(), 1);
    EXPECT_EQ(medoc.State->Starts[0].Program, QStringLiteral("/opt/medoc/ezvit.exe"));
    // Each switch and each value is a separate argument, so the quotes and blanks in the login and
    // the "-org 1" inside the password stay in their own values and are not read as switches.
    EXPECT_EQ(medoc.State->Starts[0].Arguments,
              (QStringList{QStringLiteral("-user"), QStringLiteral("Ольга \"Головна\" Бух"),
                           QStringLiteral("-pass"), QStringLiteral("p w -org 1"), QStringLiteral("-org"),
                           QStringLiteral("23456789"), QStringLiteral("-dept"), QStringLiteral("2")}));
    EXPECT_EQ(medoc.State->Pauses, (QVector<int>{10000, 10000}));
    // The selection call joins the code and the branch with '|'.
    EXPECT_EQ(medoc.State->Log, QStringList{QStringLiteral("Call selectfirm 23456789|2")});
    ASSERT_EQ(script.Calls.size(), 1);
    EXPECT_EQ(script.Calls[0].Caption, LangMessage);
    EXPECT_EQ(script.Calls[0].Text, kFourLines);
    EXPECT_EQ(script.Calls[0].DlgType, mtInformation);
    EXPECT_EQ(script.Calls[0].Buttons, mbOK);
    // The password is not echoed in the message.
    EXPECT_FALSE(script.Calls[0].Text.contains(QStringLiteral("p w")));
}

TEST_F(MedocTestStart, WithoutLoginAndPasswordOnlyTheFirmSwitchesGo)
{
    Fill(QString(), QString());
    QTest::mouseClick(dialog.ui->Button7, Qt::LeftButton);
    ASSERT_EQ(medoc.State->Starts.size(), 1);
    // Empty login and password drop -user and -pass along with their values, instead of passing
    // empty strings.
    EXPECT_EQ(medoc.State->Starts[0].Arguments,
              (QStringList{QStringLiteral("-org"), QStringLiteral("23456789"), QStringLiteral("-dept"),
                           QStringLiteral("2")}));
    EXPECT_TRUE(medoc.State->Pauses.isEmpty()); // it answered at the first try
    ASSERT_EQ(script.Calls.size(), 1);
    // The firm is not registered with the fake, so the message is LangMedocBaseNotFound followed
    // by the EDRPOU.
    EXPECT_EQ(script.Calls[0].Text, LangMedocBaseNotFound + QStringLiteral("23456789"));
}

TEST_F(MedocTestStart, AFailedStartOrAMedocThatNeverAnswersIsReported)
{
    const struct {
        const char* Name;
        bool StartSucceeds;
        int ProbesBeforeAnswer;
        int Pauses;
    } cases[] = {{"start fails", false, 0, 0}, {"never answers", true, -1, MedocProbeTries}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        *medoc.State = TFakeMedocState();
        script.Calls.clear();
        medoc.State->StartSucceeds = c.StartSucceeds;
        medoc.State->ProbesBeforeAnswer = c.ProbesBeforeAnswer;
        Fill(QStringLiteral("Оля"), QStringLiteral("pw"));
        QTest::mouseClick(dialog.ui->Button7, Qt::LeftButton);
        EXPECT_EQ(medoc.State->Starts.size(), 1);
        EXPECT_EQ(medoc.State->Pauses.size(), c.Pauses);
        EXPECT_TRUE(medoc.State->Log.isEmpty()); // no firm selection was tried
        ASSERT_EQ(script.Calls.size(), 1);
        EXPECT_EQ(script.Calls[0].Caption, LangMessage);
        // Both failures end in the same message.
        EXPECT_EQ(script.Calls[0].Text, kStartFailed);
        EXPECT_EQ(script.Calls[0].DlgType, mtInformation);
        // Closing makes the next Fill show the dialog fresh.
        dialog.close();
    }
}
