// The text-document layer without LibreOffice: the Word road against the recording Word
// of the tests, suite kinds that match neither road, and the short form of a name.
#include "FakeWord.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitSaveSG.h"
#include "UnitSaveWord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
const QString MS = QStringLiteral("MS");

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
        working = dir.filePath(QStringLiteral("NakVacc.rtf"));
        QFile f(working);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 template}");
        S = word.State;
        S->Bookmarks = {{"FirmName", "[FirmName]"}, {"Person", "[Person]"}};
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
    const QString out = dir.filePath(QStringLiteral("Nakaz_vidpustka_2024")); // no extension
    {
        TTextDocumentGuard guard(MS);
        ASSERT_TRUE(OpenTemplate(MS, working));
        SetBookmarkText(MS, "FirmName", QStringLiteral("ТОВ «Ромашка»"));
        SetTableCellText(MS, 1, 2, 3, QStringLiteral("бухгалтер"));
        AddTableRows(MS, 1, 2);
        AddTableRows(MS, 1, 0);
        SetTableCellText(MS, 1, 4, 1, "3");
        SetNestedTableCellText(MS, 2, 2, 1, 2, QStringLiteral("вкладена"));
        SaveDocumentAs(MS, out);
        CloseDocument(MS);
    }
    EXPECT_EQ(S->Events,
              (QStringList{QStringLiteral("Open ") + QDir::toNativeSeparators(working),
                           QStringLiteral("Bookmark FirmName = ТОВ «Ромашка»"),
                           QStringLiteral("Cell 1.2.3 = бухгалтер"), "AddRow 1", "AddRow 1", "Cell 1.4.1 = 3",
                           QStringLiteral("Cell 2/2.1.2 = вкладена"), "ScreenUpdating True",
                           "DisplayAlerts True", "DefaultSaveFormat Rtf", "SaveAs " + out, "Close", "Quit"}));
    EXPECT_EQ(S->Started, 1);
    EXPECT_EQ(S->Bookmarks.value("Person"), QStringLiteral("[Person]"));
    EXPECT_EQ(S->Tables[0]->Rows, 4);
    EXPECT_EQ(S->Tables[1]->Tables[1]->Cell(1, 2), QStringLiteral("вкладена"));
    EXPECT_TRUE(QFile::exists(out));
    EXPECT_TRUE(errors.Shown.isEmpty());
    EXPECT_FALSE(SaveWordState().WordDoc.IsObject());
    EXPECT_FALSE(SaveWordState().WordApp.IsObject());
}

TEST_F(WordRoad, AMissingBookmarkTableOrCellRaisesAndTheGuardClosesAndQuits)
{
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"bookmark", [] { SetBookmarkText(MS, "NoSuchBookmark", "x"); }},
        {"table", [] { SetTableCellText(MS, 3, 1, 1, "x"); }},
        {"cell", [] { SetTableCellText(MS, 1, 3, 1, "x"); }},
        {"inner table", [] { SetNestedTableCellText(MS, 2, 3, 1, 1, "x"); }},
        {"rows of a missing table", [] { AddTableRows(MS, 7, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        S->Events.clear();
        {
            TTextDocumentGuard guard(MS);
            ASSERT_TRUE(OpenTemplate(MS, working));
            EXPECT_THROW(c.call(), EAutomationError);
        }
        ASSERT_GE(S->Events.size(), 2);
        EXPECT_EQ(S->Events.mid(S->Events.size() - 2), (QStringList{"Close", "Quit"}));
        EXPECT_FALSE(S->Events.join('\n').contains("SaveAs"));
    }
}

TEST_F(WordRoad, ATemplateWordCannotOpenShowsItsErrorAndWordGoes)
{
    const QString missing = dir.filePath(QStringLiteral("missing.rtf"));
    TTextDocumentGuard guard(MS);
    EXPECT_FALSE(OpenTemplate(MS, missing));
    ASSERT_EQ(errors.Shown.size(), 1);
    EXPECT_EQ(errors.Shown[0], QStringLiteral("Помилка: Не вдається знайти файл %1.").arg(missing));
    EXPECT_EQ(S->Events, (QStringList{"Open " + missing, "Quit"}));
    EXPECT_FALSE(SaveWordState().WordApp.IsObject());
}

TEST(WordMissing, OpenTemplateTellsWordCouldNotStart)
{
    SystemErrors errors;
    EXPECT_FALSE(OpenTemplate(QStringLiteral("MS"), QStringLiteral("/tmp/any.rtf")));
    EXPECT_EQ(errors.Shown,
              QStringList{QStringLiteral("Помилка: Не вдалось запустити MS Word. Дія скасована.")});
    CloseDocument(QStringLiteral("MS")); // nothing open: nothing happens
}

TEST(OtherSuiteKinds, DoNothing)
{
    FakeWord word;
    SystemErrors errors;
    TempProgramFolder folder;
    ASSERT_TRUE(folder.Write("t.rtf", "{\\rtf1 x}"));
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
    for (const auto& c : cases)
        EXPECT_EQ(ShortPersonName(QString::fromUtf8(c.full)), QString::fromUtf8(c.shortName)) << c.full;
}
