// The text-document layer without LibreOffice: the Word road against the recording Word
// of the tests, suite kinds that match neither road, and the short form of a name.
#include "FakeWord.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitSaveSG.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
const QString MS = QStringLiteral("MS");

// Sends every system error message into a list as "caption: text". The destructor clears the hook
// so later tests get the default behaviour again.
struct SystemErrors {
    SystemErrors()
    {
        SetSystemErrorHook([this](const QString& caption, const QString& text) {
            Shown << caption + QStringLiteral(": ") + text;
        });
    }
    ~SystemErrors() { SetSystemErrorHook({}); }
    QStringList Shown;
};

class WordRoad : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The working copy carries a trailing "c" before the extension, matching WorkingCopyName
        // below.
        working = dir.filePath(QStringLiteral("NakVacc.rtf"));
        QFile f(working);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 template}");
        // S is the same state object the fake Word records into, so the checks read what the calls
        // did.
        S = word.State;
        S->Bookmarks = {{"FirmName", "[FirmName]"}, {"Person", "[Person]"}};
        // Table 1 has 2 rows and 3 columns. Table 2 is 2 by 2 and holds two inner tables, a 2 by 2
        // one and a 1 by 2 one.
        S->AddTable(2, 3);
        auto outer = S->AddTable(2, 2);
        S->AddTable(2, 2, outer);
        S->AddTable(1, 2, outer);
    }
    QTemporaryDir dir;
    QString working;
    FakeWord word;
    std::shared_ptr<TFakeWordState> S;
    SystemErrors errors;
};
} // namespace

TEST_F(WordRoad, FillsSavesUnderThePathUnchangedClosesAndQuits)
{
    // The path is used exactly as given: the "SaveAs" event and the file check use it with no
    // extension appended.
    const QString out = dir.filePath(QStringLiteral("Nakaz_vidpustka_2024")); // no extension
    {
        TTextDocumentGuard guard(MS);
        ASSERT_TRUE(OpenTemplate(MS, working));
        SetBookmarkText(MS, "FirmName", QStringLiteral("ТОВ «Ромашка»"));
        SetTableCellText(MS, 1, 2, 3, QStringLiteral("бухгалтер"));
        // Adding two rows logs two "AddRow 1" events and grows table 1 from 2 to 4 rows. Adding
        // zero rows logs nothing, as the expected events show.
        AddTableRows(MS, 1, 2);
        AddTableRows(MS, 1, 0);
        // Row 4 exists only because of the rows added above.
        SetTableCellText(MS, 1, 4, 1, "3");
        // Arguments are outer table 2, inner table 2, row 1, column 2. They land in
        // Tables[1]->Tables[1], since the state's lists count from zero.
        SetNestedTableCellText(MS, 2, 2, 1, 2, QStringLiteral("вкладена"));
        SaveDocumentAs(MS, out);
        CloseDocument(MS);
    }
    // Before the save, screen updating and alerts are switched back on and the save format is set
    // to RTF. The open event uses native path separators.
    EXPECT_EQ(S->Events,
              (QStringList{QStringLiteral("Open ") + QDir::toNativeSeparators(working),
                           QStringLiteral("Bookmark FirmName = ТОВ «Ромашка»"),
                           QStringLiteral("Cell 1.2.3 = бухгалтер"), "AddRow 1", "AddRow 1", "Cell 1.4.1 = 3",
                           QStringLiteral("Cell 2/2.1.2 = вкладена"), "ScreenUpdating True",
                           "DisplayAlerts True", "DefaultSaveFormat Rtf", "SaveAs " + out, "Close", "Quit"}));
    EXPECT_EQ(S->Started, 1);
    // A bookmark the fill never touched keeps its placeholder text.
    EXPECT_EQ(S->Bookmarks.value("Person"), QStringLiteral("[Person]"));
    EXPECT_EQ(S->Tables[0]->Rows, 4);
    EXPECT_EQ(S->Tables[1]->Tables[1]->Cell(1, 2), QStringLiteral("вкладена"));
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(errors.Shown.isEmpty());
    // Once the guard has ended, neither the document nor the application object is held any more.
    EXPECT_FALSE(SaveWordState().WordDoc.IsObject());
    EXPECT_FALSE(SaveWordState().WordApp.IsObject());
}

TEST_F(WordRoad, AMissingBookmarkTableOrCellRaisesAndTheGuardClosesAndQuits)
{
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    // Each case points past what the fixture built. There are only two top-level tables, table 1
    // has only two rows, and table 2 holds only two inner tables.
    const Case cases[] = {
        {"bookmark", [] { SetBookmarkText(MS, "NoSuchBookmark", "x"); }},
        {"table", [] { SetTableCellText(MS, 3, 1, 1, "x"); }},
        {"cell", [] { SetTableCellText(MS, 1, 3, 1, "x"); }},
        {"inner table", [] { SetNestedTableCellText(MS, 2, 3, 1, 1, "x"); }},
        {"rows of a missing table", [] { AddTableRows(MS, 7, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is shared across iterations, so the log is cleared for each case before it is
        // checked.
        S->Events.clear();
        {
            TTextDocumentGuard guard(MS);
            ASSERT_TRUE(OpenTemplate(MS, working));
            EXPECT_THROW(c.call(), EAutomationError);
        }
        ASSERT_GE(S->Events.size(), 2);
        // The guard's close and quit run during unwinding, so they are the last two events, and
        // nothing is saved.
        EXPECT_EQ(S->Events.mid(S->Events.size() - 2), (QStringList{"Close", "Quit"}));
        EXPECT_FALSE(S->Events.join('\n').contains("SaveAs"));
    }
}

TEST_F(WordRoad, ATemplateWordCannotOpenShowsItsErrorAndWordGoes)
{
    const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
    TTextDocumentGuard guard(MS);
    // A failed open shows its error and quits Word at once, before the guard ends. Nothing was
    // opened, so no "Close" event appears.
    EXPECT_FALSE(OpenTemplate(MS, missing));
    ASSERT_EQ(errors.Shown.size(), 1);
    EXPECT_EQ(errors.Shown[0], QStringLiteral("Помилка: Не вдається знайти файл %1.").arg(missing));
    EXPECT_EQ(S->Events, (QStringList{"Open " + missing, "Quit"}));
    EXPECT_FALSE(SaveWordState().WordApp.IsObject());
}

// No FakeWord is created here, so Word cannot start and OpenTemplate reports that as the one
// error.
TEST(WordMissing, OpenTemplateTellsWordCouldNotStart)
{
    SystemErrors errors;
    EXPECT_FALSE(OpenTemplate(QStringLiteral("MS"), QStringLiteral("/tmp/any.rtf")));
    EXPECT_EQ(errors.Shown,
              QStringList{QStringLiteral("Помилка: Не вдалось запустити MS Word. Дія скасована.")});
    // Closing when nothing is open raises nothing and shows nothing.
    CloseDocument(QStringLiteral("MS")); // nothing open: nothing happens
}

TEST(OtherSuiteKinds, DoNothing)
{
    FakeWord word;
    SystemErrors errors;
    TempProgramFolder folder;
    ASSERT_TRUE(folder.Write("t.rtf", "{\\rtf1 x}"));
    // The match is exact and case-sensitive: the empty string, "X", "oof" and lowercase "ms" all
    // take neither road.
    for (const QString& kind :
         {QString(), QStringLiteral("X"), QStringLiteral("oof"), QStringLiteral("ms")}) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_FALSE(OpenTemplate(kind, folder.File("t.rtf")));
        SetBookmarkText(kind, "A", "x");
        SetTableCellText(kind, 1, 1, 1, "x");
        SetNestedTableCellText(kind, 1, 1, 1, 1, "x");
        AddTableRows(kind, 1, 3);
        SaveDocumentAs(kind, folder.File("out.rtf"));
        CloseDocument(kind);
    }
    EXPECT_EQ(word.State->Started, 0);
    EXPECT_TRUE(word.State->Events.isEmpty());
    EXPECT_TRUE(errors.Shown.isEmpty());
    // Neither the save path as given nor one with ".rtf" appended was written.
    EXPECT_FALSE(QFile::exists(folder.File("out.rtf")));
    EXPECT_FALSE(QFile::exists(folder.File("out.rtf.rtf")));
}

TEST(ShortPersonName, InitialsThenFamilyName)
{
    const struct {
        const char* full;
        const char* shortName;
    } cases[] = {
        {"Іваненко Петро Сидорович", "П. С. Іваненко"},
        {"Іваненко Петро Сидорович ", "П. С. Іваненко"},
        {"Коваль-Шевчук Ярина Євгенівна", "Я. Є. Коваль-Шевчук"},
        {"Іваненко Петро", "П. Іваненко"},
        {"Іваненко", "Іваненко"},
        {"Іваненко  ", "Іваненко"},                   // given name and patronymic empty
        {"Іваненко  Петро Сидорович", "П. Іваненко"}, // two blanks: an empty second word
        {"", ""},
        {"Ǆurić Ana Marija", "A. M. ?uri?"}, // what Windows-1251 lacks does not survive
    };
    // Initials come from the second and third blank-separated pieces only, and an empty piece
    // gives no initial. So with a double blank, "Петро" is the third piece and "Сидорович" is
    // dropped.
    for (const auto& c : cases)
        EXPECT_EQ(ShortPersonName(QString::fromUtf8(c.full)), QString::fromUtf8(c.shortName)) << c.full;
}

// A signatory signs as the officer would write it: initials where the three parts are there,
// otherwise the name as typed.
TEST(SignatoryShortName, InitialsWhereThreePartsAreKnownOtherwiseAsTyped)
{
    // The second argument true puts the family name before the initials. Inputs that are already
    // short forms, or that have fewer than three parts, come back with their runs of blanks
    // reduced to one but are otherwise left alone.
    const struct {
        const char* typed;
        const char* initialsFirst;
        const char* surnameFirst;
    } cases[] = {
        {"Іваненко Петро Сидорович", "П. С. Іваненко", "Іваненко П. С."},
        {" Іваненко  Петро Сидорович ", "П. С. Іваненко", "Іваненко П. С."},
        {"ІВАНЕНКО ПЕТРО СИДОРОВИЧ", "П. С. ІВАНЕНКО", "ІВАНЕНКО П. С."}, // all capitals: still a full name
        {"Петро ОЛІЙНИК", "Петро ОЛІЙНИК", "Петро ОЛІЙНИК"},              // the signature form itself
        {"Петро  ОЛІЙНИК", "Петро ОЛІЙНИК", "Петро ОЛІЙНИК"},
        {"Ольга Петрівна КОВАЛЬ", "Ольга Петрівна КОВАЛЬ", "Ольга Петрівна КОВАЛЬ"},
        {"П. С. Іваненко", "П. С. Іваненко", "П. С. Іваненко"},
        {"Іваненко П.С.", "Іваненко П.С.", "Іваненко П.С."},
        {"Олійник Петро", "Олійник Петро", "Олійник Петро"},
        {"Олійник", "Олійник", "Олійник"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SignatoryShortName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.initialsFirst))
            << c.typed;
        EXPECT_EQ(SignatoryShortName(QString::fromUtf8(c.typed), true), QString::fromUtf8(c.surnameFirst))
            << c.typed;
    }
    // the commission's short form leaves a signature form as typed, too
    EXPECT_EQ(ShortPersonName(QStringLiteral("Петро ОЛІЙНИК")), QStringLiteral("Петро ОЛІЙНИК"));
    // A name already given as initials is not shortened a second time.
    EXPECT_EQ(ShortPersonName(QStringLiteral("П. С. Іваненко")), QStringLiteral("П. С. Іваненко"));
}

TEST(UnbrokenFirmName, HyphensDoNotEndALine)
{
    // Each hyphen-minus becomes U+2011, the non-breaking hyphen; the apostrophe and the quotes
    // stay as they are.
    EXPECT_EQ(UnbrokenFirmName(QStringLiteral("ТОВ «ЛУК’ЯНІВКА-АГРО-2»")),
              QStringLiteral("ТОВ «ЛУК’ЯНІВКА\u2011АГРО\u20112»"));
    EXPECT_EQ(UnbrokenFirmName(QStringLiteral("ФГ «КАЛИНА»")), QStringLiteral("ФГ «КАЛИНА»"));
}

namespace
{
// Sets the global suite kind for one scope and restores the previous value on destruction, so
// later tests see the kind they had before.
struct SuiteKind {
    explicit SuiteKind(const QString& kind) : Old(OfficeKind) { OfficeKind = kind; }
    ~SuiteKind() { OfficeKind = Old; }
    QString Old;
};
} // namespace

TEST(WorkingCopyName, AddsCBeforeTheExtension)
{
    // The "c" goes before the last dot, or at the end when the name has no extension.
    EXPECT_EQ(WorkingCopyName("NakVac.rtf"), QStringLiteral("NakVacc.rtf"));
    EXPECT_EQ(WorkingCopyName("ProtFSSKom.rtf"), QStringLiteral("ProtFSSKomc.rtf"));
    EXPECT_EQ(WorkingCopyName("Povid"), QStringLiteral("Povidc"));
}

TEST(FillTextDocument, OnWordOpensAWorkingCopyFillsSavesAndLetsWordGo)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
    const QByteArray content = "{\\rtf1 {\\*\\bkmkstart Person}[Person]{\\*\\bkmkend Person}}";
    ASSERT_TRUE(folder.Write("templates/NakVac.rtf", content));
    // A stale working copy in the templates folder must not be the one that gets opened.
    ASSERT_TRUE(folder.Write("templates/NakVacc.rtf", "an old working copy"));
    FakeWord word;
    word.State->Bookmarks = {{"Person", "[Person]"}};
    SuiteKind kind(QStringLiteral("MS"));
    QByteArray opened;
    const QString out = folder.File("Nakaz_1.rtf");
    // The fill runs while the document is open. It reads the opened file to check that it is a
    // fresh copy of the template.
    EXPECT_TRUE(FillTextDocument("NakVac.rtf", out, [&] {
        QFile f(word.State->OpenedPath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        opened = f.readAll();
        SetBookmarkText(OfficeKind, "Person", QStringLiteral("Коваль Ганна"));
    }));
    // The template's own content was opened, under the working copy's name, not the
    // template itself and not the old copy.
    EXPECT_EQ(opened, content);
    EXPECT_EQ(QFileInfo(word.State->OpenedPath).fileName(), QStringLiteral("NakVacc.rtf"));
    // The working copy lives in a folder of its own, not in the templates folder.
    EXPECT_NE(QFileInfo(word.State->OpenedPath).absolutePath(),
              QFileInfo(folder.File("templates")).absoluteFilePath());
    EXPECT_FALSE(QFile::exists(word.State->OpenedPath)); // the working folder went with the document
    EXPECT_EQ(folder.Read("templates/NakVac.rtf"), content);
    EXPECT_EQ(word.State->SavedAs, out);
    EXPECT_EQ(word.State->Bookmarks.value("Person"), QStringLiteral("Коваль Ганна"));
    EXPECT_EQ(word.State->Events.mid(word.State->Events.size() - 3),
              (QStringList{"SaveAs " + out, "Close", "Quit"}));
}

TEST(FillTextDocument, AFailedFillClosesWithoutStoringAndGoesUp)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
    ASSERT_TRUE(folder.Write("templates/Povid.rtf", "{\\rtf1 x}"));
    FakeWord word;
    SuiteKind kind(QStringLiteral("MS"));
    // The fill's exception passes through FillTextDocument unchanged. The document is still closed
    // and Word quit on the way out, and nothing is saved.
    EXPECT_THROW(FillTextDocument("Povid.rtf", folder.File("out.rtf"),
                                  [] { SetBookmarkText(OfficeKind, "Missing", "x"); }),
                 EAutomationError);
    EXPECT_TRUE(word.State->DocumentClosed);
    EXPECT_TRUE(word.State->Quit);
    EXPECT_TRUE(word.State->SavedAs.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.File("out.rtf")));
}

TEST(FillTextDocument, AMissingTemplateIsNamedAndNothingStarts)
{
    TempProgramFolder folder;
    FakeWord word;
    SuiteKind kind(QStringLiteral("MS"));
    bool filled = false;
    try {
        FillTextDocument("NakZviln.rtf", folder.File("out.rtf"), [&] { filled = true; });
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        // The error names the template path relative to the program folder. It is raised before
        // Word starts and before the fill runs.
        EXPECT_TRUE(e.Message.contains(QStringLiteral("templates/NakZviln.rtf"))) << e.Message.toStdString();
    }
    EXPECT_FALSE(filled);
    EXPECT_EQ(word.State->Started, 0);
}

TEST(FillTextDocument, WhenTheSuiteDoesNotOpenNothingIsFilledOrStored)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
    ASSERT_TRUE(folder.Write("templates/Povid.rtf", "{\\rtf1 x}"));
    SystemErrors errors; // no Word on this machine
    bool filled = false;
    // With no fake Word, "MS" fails to start and shows one error, while the empty kind fails
    // silently. Both return false without running the fill.
    for (const QString& suite : {QStringLiteral("MS"), QString()}) {
        SuiteKind kind(suite);
        EXPECT_FALSE(FillTextDocument("Povid.rtf", folder.File("out.rtf"), [&] { filled = true; }));
    }
    EXPECT_FALSE(filled);
    EXPECT_EQ(errors.Shown,
              QStringList{QStringLiteral("Помилка: Не вдалось запустити MS Word. Дія скасована.")});
    EXPECT_FALSE(QFile::exists(folder.File("out.rtf")));
}
