// The Writer road of the text-document layer against the program's own headless
// LibreOffice: a template written here is filled, stored as RTF and read back.
#include "Automation.h"
#include "TabelErrors.h"
#include "TestSupport.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "WriterTemplate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace
{
// This office-kind key is passed to every text-document call, and each call routes to the Writer
// road by it.
const QString OOf = QStringLiteral("OOf");

// Builds a fresh service manager on every call and asks it for the frame Desktop, whose components
// are the documents the office has open.
TOleVariant Desktop()
{
    return CreateOleObject("com.sun.star.ServiceManager")
        .Call("createInstance", {"com.sun.star.frame.Desktop"});
}

// Counts the open components by walking the enumeration to its end. The tests compare this count
// with the one taken in SetUp to show that no document was left open.
int OpenDocuments()
{
    TOleVariant e = Desktop().Call("getComponents").Call("createEnumeration");
    int n = 0;
    while (e.Call("hasMoreElements").ToBool()) {
        e.Call("nextElement");
        ++n;
    }
    return n;
}

// Returns at most n leading bytes, or an empty array when the file cannot be opened. The tests use
// it to see the RTF signature.
QByteArray Head(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// Lists files only, hidden ones included and sorted by name, so a leftover hidden working or lock
// file would show up; folders are not listed.
QStringList Entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each test gets a fresh temporary folder whose name is awkward on purpose, with a Writer template
// written into it. The open-document count is taken after that, as the baseline.
class WriterRoad : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A folder with a blank, Cyrillic letters and '#', as a user's may be.
        folder = dir.filePath(QStringLiteral("Накази #1 2024"));
        ASSERT_TRUE(QDir().mkpath(folder));
        working = folder + QStringLiteral("/NakVacc.rtf");
        WriteWriterTemplate(working);
        before = OpenDocuments();
    }
    QTemporaryDir dir;
    QString folder;
    QString working;
    int before = 0;
};
} // namespace

TEST_F(WriterRoad, AFilledTemplateReadsBackAsWritten)
{
    // With no extension given, the file is stored with .rtf appended and nothing is created under
    // the bare name.
    const QString out = folder + QStringLiteral("/Nakaz_vidpustka_2024"); // no extension
    {
        // The guard closes whatever is still open when the scope ends. The explicit CloseDocument
        // below must already have cleared both state fields.
        TTextDocumentGuard guard(OOf);
        ASSERT_TRUE(OpenTemplate(OOf, working));
        SetBookmarkText(OOf, "FirmName", QStringLiteral("ТОВ «Ромашка»"));
        SetBookmarkText(OOf, "DocDate", QStringLiteral("01.03.2024"));
        SetBookmarkText(OOf, "Person", QStringLiteral("Іваненко Петро Сидорович"));
        // A CR LF pair inside the text counts as a single line end.
        SetBookmarkText(OOf, "Signer", QStringLiteral("Директор;\r\nП. С. Коваль"));
        // The arguments are table, row and column, all counted from 1: table 1, row 2, column 1.
        SetTableCellText(OOf, 1, 2, 1, "1");
        SetTableCellText(OOf, 1, 2, 2, QStringLiteral("Іваненко П. С."));
        SetTableCellText(OOf, 1, 2, 3, QStringLiteral("бухгалтер"));
        // Adding two rows takes table 1 from two rows to four. Adding zero rows changes nothing,
        // so A4 stays empty.
        AddTableRows(OOf, 1, 2);
        SetTableCellText(OOf, 1, 3, 2, QStringLiteral("Петренко О. І."));
        SetTableCellText(OOf, 1, 4, 3, QStringLiteral("касир"));
        AddTableRows(OOf, 1, 0);
        // The arguments are outer table, nested table in document order, row and column. (2, 1, 2,
        // 2) reaches B2 of the table inside B1, and (2, 2, 1, 1) reaches A1 of the table inside
        // B2.
        SetNestedTableCellText(OOf, 2, 1, 2, 2, QStringLiteral("вкладена 1"));
        SetNestedTableCellText(OOf, 2, 2, 1, 1, QStringLiteral("вкладена 2"));
        // The outer cell A2 is written after the nested ones and must not disturb them.
        SetTableCellText(OOf, 2, 2, 1, QStringLiteral("зовнішня"));
        // Table 3 is the third top-level table: nested tables are not counted in this numbering,
        // and Tables() also returns three entries.
        SetTableCellText(OOf, 3, 1, 2, QStringLiteral("третя"));
        SaveDocumentAs(OOf, out);
        CloseDocument(OOf);
        EXPECT_FALSE(SaveWordState().WriterDocument.IsObject());
        EXPECT_FALSE(SaveWordState().WriterServiceManager.IsObject());
    }
    // Both the explicit close and the guard leave the office with the same documents it had
    // before.
    EXPECT_EQ(OpenDocuments(), before);
    const QString stored = out + QStringLiteral(".rtf");
    ASSERT_TRUE(QFile::exists(stored));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(Head(stored, 5), QByteArray("{\\rtf")); // RTF, not a binary Word file
    // Nothing but the template and the document in the folder: no working file left.
    EXPECT_EQ(Entries(folder), (QStringList{"NakVacc.rtf", "Nakaz_vidpustka_2024.rtf"}));

    WriterReadBack doc(stored);
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("ТОВ «Ромашка»"));
    EXPECT_EQ(doc.Bookmark("Person"), QStringLiteral("Іваненко Петро Сидорович"));
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains(QStringLiteral("Наказ підприємства ТОВ «Ромашка» від 01.03.2024")))
        << body.toStdString();
    // One line end is one paragraph break, with no empty line break at the new line.
    EXPECT_TRUE(body.contains(QStringLiteral("Підпис: Директор;\nП. С. Коваль"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("[")));

    const QVector<TOleVariant> tables = doc.Tables();
    ASSERT_EQ(tables.size(), 3);
    const TOleVariant t1 = tables[0];
    EXPECT_EQ(WriterReadBack::RowCount(t1), 4);
    EXPECT_EQ(WriterReadBack::Cell(t1, "B1"), QStringLiteral("Прізвище"));
    EXPECT_EQ(WriterReadBack::Cell(t1, "A2"), QStringLiteral("1"));
    EXPECT_EQ(WriterReadBack::Cell(t1, "B2"), QStringLiteral("Іваненко П. С."));
    EXPECT_EQ(WriterReadBack::Cell(t1, "C2"), QStringLiteral("бухгалтер"));
    EXPECT_EQ(WriterReadBack::Cell(t1, "B3"), QStringLiteral("Петренко О. І."));
    EXPECT_EQ(WriterReadBack::Cell(t1, "C4"), QStringLiteral("касир"));
    // Added rows come out blank, with no text copied from the row above.
    EXPECT_EQ(WriterReadBack::Cell(t1, "A4"), QString());

    const TOleVariant t2 = tables[1];
    EXPECT_EQ(WriterReadBack::Cell(t2, "A1"), QStringLiteral("Зовнішня A1"));
    EXPECT_EQ(WriterReadBack::Cell(t2, "A2"), QStringLiteral("зовнішня"));
    // Each nested table is fetched from its own outer cell, B1 and B2.
    const QVector<TOleVariant> n1 = WriterReadBack::TablesIn(t2.Call("getCellByName", {"B1"}));
    const QVector<TOleVariant> n2 = WriterReadBack::TablesIn(t2.Call("getCellByName", {"B2"}));
    ASSERT_EQ(n1.size(), 1);
    ASSERT_EQ(n2.size(), 1);
    // Cells that were not filled keep the template's own text.
    EXPECT_EQ(WriterReadBack::Cell(n1[0], "A1"), QStringLiteral("N1A1"));
    EXPECT_EQ(WriterReadBack::Cell(n1[0], "B2"), QStringLiteral("вкладена 1"));
    EXPECT_EQ(WriterReadBack::Cell(n2[0], "A1"), QStringLiteral("вкладена 2"));
    EXPECT_EQ(WriterReadBack::Cell(n2[0], "B1"), QStringLiteral("N2B1"));

    EXPECT_EQ(WriterReadBack::Cell(tables[2], "A1"), QStringLiteral("T3A1"));
    EXPECT_EQ(WriterReadBack::Cell(tables[2], "B1"), QStringLiteral("третя"));
}

TEST_F(WriterRoad, ABookmarkTheTemplateLacksIsIgnoredAndTheRestFilled)
{
    const QString out = folder + QStringLiteral("/Povidomlennya.rtf"); // stored under exactly this name
    {
        TTextDocumentGuard guard(OOf);
        ASSERT_TRUE(OpenTemplate(OOf, working));
        // A bookmark the template lacks is skipped silently. "firmname" does not match "FirmName",
        // so FirmName keeps its placeholder.
        SetBookmarkText(OOf, "NoSuchBookmark", QStringLiteral("нікуди"));
        SetBookmarkText(OOf, "firmname", QStringLiteral("не та літера")); // names are exact
        SetBookmarkText(OOf, "Person", QStringLiteral("Коваль Ганна"));
        // No CloseDocument is called here; the guard alone closes the document at the end of the
        // scope.
        SaveDocumentAs(OOf, out);
    }
    EXPECT_EQ(OpenDocuments(), before);
    ASSERT_TRUE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(out + ".rtf"));
    WriterReadBack doc(out);
    EXPECT_FALSE(doc.HasBookmark("NoSuchBookmark"));
    EXPECT_EQ(doc.Bookmark("Person"), QStringLiteral("Коваль Ганна"));
    EXPECT_EQ(doc.Bookmark("FirmName"), QStringLiteral("[FirmName]"));
    EXPECT_FALSE(doc.BodyText().contains(QStringLiteral("нікуди")));
}

TEST_F(WriterRoad, AMissingTableOrCellRaisesAndTheGuardClosesTheDocument)
{
    // Each case opens the template under its own guard and expects EAutomationError. The indices
    // are 1-based, so 0 fails; the template has three tables, so 4 and 5 fail; row 9 and column 4
    // fail for table 1. Table 2 has only two nested tables, and table 1 has none.
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"table 4", [] { SetTableCellText(OOf, 4, 1, 1, "x"); }},
        {"table 0", [] { SetTableCellText(OOf, 0, 1, 1, "x"); }},
        {"row 9", [] { SetTableCellText(OOf, 1, 9, 1, "x"); }},
        {"column 4", [] { SetTableCellText(OOf, 1, 1, 4, "x"); }},
        {"inner 3", [] { SetNestedTableCellText(OOf, 2, 3, 1, 1, "x"); }},
        {"inner of a table without any", [] { SetNestedTableCellText(OOf, 1, 1, 1, 1, "x"); }},
        {"rows of table 5", [] { AddTableRows(OOf, 5, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TTextDocumentGuard guard(OOf);
            ASSERT_TRUE(OpenTemplate(OOf, working));
            EXPECT_THROW(c.call(), EAutomationError);
        }
        EXPECT_EQ(OpenDocuments(), before);
        EXPECT_FALSE(SaveWordState().WriterDocument.IsObject());
    }
    // The office is still there for the next document.
    TTextDocumentGuard guard(OOf);
    ASSERT_TRUE(OpenTemplate(OOf, working));
    // A plain fill after all the failures shows that no stale document state blocks the next open.
    SetTableCellText(OOf, 1, 1, 1, "ok");
}

TEST_F(WriterRoad, AStoreReplacesAnEarlierFileWholeAndAFailedStoreLeavesNoFile)
{
    // A plain-text file already stands at the target. The store must replace it whole, so the file
    // must start with the RTF signature afterwards.
    const QString out = folder + QStringLiteral("/Doc.rtf");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier document");
    }
    {
        TTextDocumentGuard guard(OOf);
        ASSERT_TRUE(OpenTemplate(OOf, working));
        SetBookmarkText(OOf, "Person", QStringLiteral("перший"));
        SaveDocumentAs(OOf, out);
        // Stored over: a second store of the same document replaces the first.
        SetBookmarkText(OOf, "Person", QStringLiteral("другий"));
        // The same open document is stored twice to one path, and the second content wins.
        SaveDocumentAs(OOf, out);
    }
    EXPECT_EQ(Head(out, 5), QByteArray("{\\rtf"));
    {
        WriterReadBack doc(out);
        EXPECT_EQ(doc.Bookmark("Person"), QStringLiteral("другий"));
    }

    // The target's place is taken by a folder: the store fails, raising, and leaves no
    // file of its own behind; a missing folder fails the same way.
    const QString blocked = folder + QStringLiteral("/Blocked.rtf");
    // The folder that takes the target's name has a child, which must still be there after the
    // failed store.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    // Entries lists files only, so comparing against this snapshot shows that neither failed store
    // added a file.
    const QStringList entries = Entries(folder);
    {
        TTextDocumentGuard guard(OOf);
        ASSERT_TRUE(OpenTemplate(OOf, working));
        try {
            SaveDocumentAs(OOf, blocked);
            ADD_FAILURE() << "stored over a folder";
        } catch (const EFileError& e) {
            // The message names the target with native separators, as the person would see it.
            EXPECT_EQ(
                e.Message,
                QStringLiteral("Не вдалось зберегти файл %1: замість файлу там тека з такою самою назвою.")
                    .arg(QDir::toNativeSeparators(blocked)));
        }
        // A target inside a folder that does not exist raises too.
        EXPECT_THROW(SaveDocumentAs(OOf, folder + QStringLiteral("/немає/Doc.rtf")), ETabelError);
    }
    EXPECT_EQ(Entries(folder), entries);
    EXPECT_TRUE(QFileInfo(blocked + "/inside").isDir());
    EXPECT_EQ(OpenDocuments(), before);
}

TEST_F(WriterRoad, AnUnopenableFileRaisesAndLeavesNothingOpen)
{
    // A failed open leaves no document in the state and none open in the office.
    EXPECT_THROW(OpenTemplate(OOf, folder + QStringLiteral("/missing.rtf")), EAutomationError);
    EXPECT_FALSE(SaveWordState().WriterDocument.IsObject());
    EXPECT_EQ(OpenDocuments(), before);
}

TEST(WriterFrame, FillsAWorkingCopyOfTheTemplateAndLeavesTheTemplatesFolderAsItWas)
{
    // The temporary program folder gives FillTextDocument a templates folder to take the template
    // name from. The global OfficeKind is switched to OOf, and it is put back on every path,
    // including a rethrown error.
    TempProgramFolder folder;
    // a template of its own (the program's templates are checked for what their fillers need)
    ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
    WriteWriterTemplate(folder.File("templates/Fixture.rtf"));
    // The template's bytes are kept so they can be compared after filling, which proves the
    // filling worked on a copy.
    const QByteArray content = folder.Read("templates/Fixture.rtf");
    const QString old = OfficeKind;
    OfficeKind = QStringLiteral("OOf");
    const int before = OpenDocuments();
    const QString out = folder.File("Nakaz_Ivanenko_2024.rtf");
    bool filled = false;
    try {
        // FillTextDocument opens the template, runs the filler, stores the result under out and
        // returns true when all of that succeeded.
        filled = FillTextDocument("Fixture.rtf", out, [] {
            SetBookmarkText(OfficeKind, "Person", QStringLiteral("Іваненко Петро Сидорович"));
            SetTableCellText(OfficeKind, 1, 2, 2, QStringLiteral("Іваненко П. С."));
        });
    } catch (...) {
        OfficeKind = old;
        throw;
    }
    // A filling that fails half way closes its document too.
    EXPECT_THROW(FillTextDocument("Fixture.rtf", folder.File("other.rtf"),
                                  [] { SetTableCellText(OfficeKind, 9, 1, 1, "x"); }),
                 EAutomationError);
    OfficeKind = old;
    EXPECT_TRUE(filled);
    EXPECT_EQ(OpenDocuments(), before);
    EXPECT_FALSE(QFile::exists(folder.File("other.rtf")));
    // Only the template remains in its folder, so no working copy is left behind.
    EXPECT_EQ(Entries(folder.File("templates")), QStringList{"Fixture.rtf"});
    EXPECT_EQ(folder.Read("templates/Fixture.rtf"), content);
    WriterReadBack doc(out);
    EXPECT_EQ(doc.Bookmark("Person"), QStringLiteral("Іваненко Петро Сидорович"));
    // value(0) gives a default element instead of indexing past the end when there are no tables.
    EXPECT_EQ(WriterReadBack::Cell(doc.Tables().value(0), "B2"), QStringLiteral("Іваненко П. С."));
}

// What LibreOffice refuses reaches the person as the program's sentence naming the document
// and the cause; the office's own text goes to standard error only.
TEST(WriterFrame, AnOfficeRefusalNamesTheDocumentAndTheCause)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
    WriteWriterTemplate(folder.File("templates/Fixture.rtf"));
    const QString old = OfficeKind;
    OfficeKind = QStringLiteral("OOf");
    // The expected messages use native separators, so the path is converted the same way here.
    const QString out = QDir::toNativeSeparators(folder.File("Nakaz.rtf"));
    const struct {
        const char* what;
        std::function<void()> fill;
        QString message;
        QString log; // a part of what goes to standard error
    } cases[] = {
        {"a row the table lacks", [] { SetTableCellText(OfficeKind, 1, 9, 1, "x"); },
         QStringLiteral(
             "Не вдалось заповнити документ %1 за шаблоном Fixture.rtf.\nLibreOffice не виконав дію.")
             .arg(out),
         QStringLiteral("LibreOffice, getCellByPosition: ")},
        {"the office gone before the store",
         [] {
             // Kills the office process outright, then polls every 20 ms for at most ten seconds
             // until the session reports it gone, so that the store that follows meets no office.
             ASSERT_EQ(::kill(pid_t(OfficeSessionProcessId()), SIGKILL), 0);
             const QDeadlineTimer bound(10000);
             while (OfficeSessionRunning() && !bound.hasExpired())
                 QThread::msleep(20);
         },
         QStringLiteral("Не вдалось зберегти файл %1: LibreOffice не відповідає.").arg(out),
         QStringLiteral("LibreOffice")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        // Standard error is captured per case, so the office's own text can be checked against the
        // log part of that case.
        testing::internal::CaptureStderr();
        try {
            FillTextDocument("Fixture.rtf", folder.File("Nakaz.rtf"), c.fill);
            ADD_FAILURE() << "no error";
        } catch (const ETabelError& e) {
            message = e.Message;
        }
        const QString log = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(log.contains(c.log)) << log.toStdString();
        // Neither failure leaves a stored file behind.
        EXPECT_FALSE(QFile::exists(folder.File("Nakaz.rtf")));
    }
    // The next document starts the office again.
    EXPECT_TRUE(FillTextDocument("Fixture.rtf", folder.File("Nakaz.rtf"),
                                 [] { SetBookmarkText(OfficeKind, "Person", QStringLiteral("Іваненко")); }));
    // OfficeKind is restored only after the office has been restarted by the last fill.
    OfficeKind = old;
    EXPECT_TRUE(QFile::exists(folder.File("Nakaz.rtf")));
}
