// The Calc primitives against the program's own headless LibreOffice: a small workbook is
// filled, stored through the save dialog as "MS Excel 97", and read back; and a printout
// whose office is killed in the middle of its store.
#include "TabelErrors.h"
#include "TimeSheetFixture.h"
#include "UnitMyDialog.h"
#include "UnitSaveSG.h"
#include "UnitSaveSGCalc.h"
#include "UnitSelCalc.h"
#include "XlsReadBack.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace
{

// Exercises the Calc primitives end to end against a live headless office reached through
// OLE-style automation. The helpers build a fixture workbook, count the desktop's open components
// and load files hidden. The tests check that fills, merges, borders, rotation and paper format
// survive a save and reload, and that cancelled or failing sessions leave no document open.
// SaveAnswer and the kill watcher are hooked into the save-dialog answerer before the code under
// test asks, which fixes how each dialog is answered. OpenDocuments is sampled before and after
// each session, so a leaked document shows up as a changed count.
struct SaveAnswer {
    // Installs the answerer here and clears it in the destructor, so the hook lasts as long as the
    // object's scope. The lambda captures this, so the object must not be copied or moved while it
    // is installed.
    explicit SaveAnswer(QString name) : Name(std::move(name))
    {
        // Each call first records the dialog as offered into Seen. An empty Name answers false,
        // which the cancel test relies on; otherwise the chosen file name is written back and true
        // is returned.
        SetSaveDialogAnswerer([this](TSaveDialog& d) {
            Seen = d;
            if (Name.isEmpty())
                return false;
            d.FileName = Name;
            return true;
        });
    }
    // An empty function clears the hook, so no later caller reaches a lambda whose object is
    // destroyed.
    ~SaveAnswer() { SetSaveDialogAnswerer({}); }
    QString Name;
    TSaveDialog Seen;
};

// The desktop is fetched afresh through the service manager on each call; nothing is cached here.
TOleVariant Desktop()
{
    return CreateOleObject("com.sun.star.ServiceManager")
        .Call("createInstance", {"com.sun.star.frame.Desktop"});
}

// Walks a fresh enumeration of the desktop's components to its end and counts them. The tests
// compare this count before and after a session to detect documents left open.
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

// Opens the file hidden in a new frame. When the office returns no object it throws
// EAutomationError naming the path, so a failed load cannot pass as an empty sheet.
TOleVariant Load(const QString& path)
{
    TOleVariant doc =
        Desktop().Call("loadComponentFromURL",
                       {CalcFileUrl(path), "_blank", 0, TOleArgs{MakeCalcPropertyValue("Hidden", true)}});
    if (!doc.IsObject())
        throw EAutomationError("not loaded: " + path);
    return doc;
}

// A small workbook: a title in A1, a line in row 22 and one below it in row 23.
QString MakeFixture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("fixture.xls");
    TOleVariant doc =
        Desktop().Call("loadComponentFromURL", {"private:factory/scalc", "_blank", 0,
                                                TOleArgs{MakeCalcPropertyValue("Hidden", true)}});
    // getCellByPosition takes the column first and both indexes are zero-based, so {0, 21} is A22.
    TOleVariant sheet = doc.Call("getSheets").Call("getByIndex", {0});
    sheet.Call("getCellByPosition", {0, 0}).Call("setString", {"Шапка"});
    sheet.Call("getCellByPosition", {0, 21}).Call("setString", {"рядок 22"});
    sheet.Call("getCellByPosition", {0, 22}).Call("setString", {"рядок 23"});
    // storeToURL writes a copy and leaves the document open in the office, hence the explicit
    // close afterwards. Overwrite lets the same path be stored again.
    doc.Call("storeToURL", {CalcFileUrl(path), TOleArgs{MakeCalcPropertyValue("FilterName", "MS Excel 97"),
                                                        MakeCalcPropertyValue("Overwrite", true)}});
    doc.Call("close", {true});
    return path;
}

// Takes a 1-based row, then a column, and turns them into the office's zero-based, column-first
// call, so CellText(sheet, 27, 1) reads A27.
QString CellText(const TOleVariant& sheet, int row, int col)
{
    return sheet.Call("getCellByPosition", {col - 1, row - 1}).Call("getString").ToString();
}

} // namespace

TEST(CalcPrimitives, AFilledWorkbookReadsBackAsWritten)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    // Counted after the fixture is closed, so the session below must bring the count back to this
    // value.
    const int before = OpenDocuments();
    // The name holds spaces, a hash and a percent sign and has no extension; the stored file must
    // still be found under this name plus .xls.
    const QString out = dir.filePath("Табель #3 100%");
    SaveAnswer answer(out);
    {
        // The block scopes the Calc session, so the document is closed before the checks compare
        // the component count.
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(2, 1, QStringLiteral("ТОВ «Ромашка» — Ґудзик"));
        // Four rows go in below row 22: row 22 keeps its text and the old row 23 moves to 27. Rows
        // 23 to 26 are therefore the new, empty rows that the next calls fill.
        InsertRowsCalc(22, 4);
        SetCellTextCalc(23, 2, QStringLiteral("Іваненко Петро"));
        // Row 24 from column 5 takes the first list and row 25 the second. The read-back checks
        // E24, F24 and G25.
        SetRangeTextCalc(24, 5, {{"Р", "ВВ", ""}, {"8", "0", "7"}});
        // The read-back expects A23:A26 merged with HoriJustify 2, and B23:B26 left unmerged.
        MergeCellsCalc(23, 1, 26, 1, 2, 1, 10);
        BorderRangeCalc(23, 1, 26, 8, 10);
        BorderRangeCalc(23, 1, 26, 8, 10); // twice: the same borders
        // Reads back with RotateAngle 9000 on C2 and text wrapping on D4, the two corners of rows
        // 2 to 4, columns 3 to 4.
        RotateRangeCalc(2, 3, 4, 4, 9000, 8, true);
        // Paper format 0 is expected to give a page style of 29700 by 42000, in either
        // orientation.
        SetPaperFormatCalc(0);
        // On failure ASSERT returns from the test here, leaving the block through the guard's
        // destructor.
        ASSERT_TRUE(SaveDocumentCalc());
        CloseDocumentCalc();
    }
    // Seen holds the dialog as the code under test filled it, before the answerer set FileName.
    EXPECT_EQ(answer.Seen.DefaultExt, QStringLiteral("xls"));
    EXPECT_EQ(answer.Seen.Filter, QStringLiteral("Microsoft Excel|*.xls|"));
    // The answer had no extension, so the stored file is expected with .xls appended.
    const QString stored = out + ".xls";
    ASSERT_TRUE(QFile::exists(stored));
    EXPECT_EQ(OpenDocuments(), before);

    TOleVariant doc = Load(stored);
    TOleVariant sheet = doc.Call("getSheets").Call("getByIndex", {0});
    EXPECT_EQ(CellText(sheet, 1, 1), QStringLiteral("Шапка"));
    EXPECT_EQ(CellText(sheet, 2, 1), QStringLiteral("ТОВ «Ромашка» — Ґудзик"));
    EXPECT_EQ(CellText(sheet, 22, 1), QStringLiteral("рядок 22"));
    EXPECT_EQ(CellText(sheet, 27, 1), QStringLiteral("рядок 23")); // moved down by the 4 rows
    EXPECT_EQ(CellText(sheet, 23, 2), QStringLiteral("Іваненко Петро"));
    EXPECT_EQ(CellText(sheet, 24, 5), QStringLiteral("Р"));
    EXPECT_EQ(CellText(sheet, 24, 6), QStringLiteral("ВВ"));
    EXPECT_EQ(CellText(sheet, 25, 7), QStringLiteral("7"));

    // Zero-based column 0 over rows 22 to 25 is A23:A26, the merge made above; column 1 over the
    // same rows must stay unmerged.
    TOleVariant merged = sheet.Call("getCellRangeByPosition", {0, 22, 0, 25});
    EXPECT_TRUE(merged.Call("getIsMerged").ToBool());
    EXPECT_EQ(merged.Get("HoriJustify").ToInt(), 2);
    EXPECT_FALSE(sheet.Call("getCellRangeByPosition", {1, 22, 1, 25}).Call("getIsMerged").ToBool());

    // Thin lines inside, a thicker outline around the range.
    TOleVariant inner = sheet.Call("getCellByPosition", {3, 23});
    // D24 lies inside the bordered block A23:H26 and D23 on its top edge, so their top lines give
    // the inner and outline widths. H25's right border sits on the right edge and must match the
    // outline.
    const int innerWidth = inner.Get("TopBorder").Get("OuterLineWidth").ToInt();
    const int outline =
        sheet.Call("getCellByPosition", {3, 22}).Get("TopBorder").Get("OuterLineWidth").ToInt();
    EXPECT_GT(innerWidth, 0);
    EXPECT_GT(outline, innerWidth);
    EXPECT_EQ(sheet.Call("getCellByPosition", {7, 24}).Get("RightBorder").Get("OuterLineWidth").ToInt(),
              outline);

    EXPECT_EQ(sheet.Call("getCellByPosition", {2, 1}).Get("RotateAngle").ToInt(), 9000);
    EXPECT_TRUE(sheet.Call("getCellByPosition", {3, 3}).Get("IsTextWrapped").ToBool());

    // The page size comes from the sheet's page style, looked up by name among the PageStyles.
    TOleVariant style = doc.Get("StyleFamilies")
                            .Call("getByName", {"PageStyles"})
                            .Call("getByName", {sheet.Get("PageStyle")});
    // Width and height are compared unordered, and IsLandscape must agree with whichever of them
    // is larger.
    const int w = style.Get("Width").ToInt(), h = style.Get("Height").ToInt();
    EXPECT_EQ(qMin(w, h), 29700); // A3
    EXPECT_EQ(qMax(w, h), 42000);
    EXPECT_EQ(style.Get("IsLandscape").ToBool(), w > h);
    doc.Call("close", {true});
}

// Texts measured together come back in their order, each as high as when measured alone;
// the measures share one workbook of their own.
TEST(CalcPrimitives, WrappedTextsMeasuredTogetherAsEachAlone)
{
    QTemporaryDir dir;
    TCalcDocumentGuard guard;
    OpenTemplateCalc(MakeFixture(dir));
    // This first measurement comes before the count, so a workbook the measuring keeps for itself
    // is already open and does not change the count taken next.
    WrappedTextHeightsCalc({QStringLiteral("Бухгалтер")}, 4000, QStringLiteral("Arial"), 10);
    const int before = OpenDocuments();
    const QStringList texts{
        QStringLiteral("Бухгалтер"),
        QStringLiteral("Відділ матеріально-технічного постачання та збуту Оператор верстатів з "
                       "програмним керуванням"),
        QStringLiteral("Ремонтно-механічна дільниця Прибиральниця службових приміщень"),
        QStringLiteral("Виробничий цех № 2")};
    // Width 4000 and Arial 10 are the same in every call, so only the grouping of the texts
    // differs.
    const QVector<int> together = WrappedTextHeightsCalc(texts, 4000, QStringLiteral("Arial"), 10);
    ASSERT_EQ(together.size(), texts.size());
    // Each text is measured alone and compared with its place in the batch. value(0) yields 0 when
    // a lone call returns nothing, so an empty result fails the check rather than crashing.
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(together[i], WrappedTextHeightsCalc({texts[i]}, 4000, QStringLiteral("Arial"), 10).value(0))
            << i;
    EXPECT_EQ(together[0], together[3]); // one line each
    EXPECT_GT(together[2], together[0]);
    EXPECT_GT(together[1], together[2]);
    // The shared measuring workbook is reused, so measuring more texts opens no further document.
    EXPECT_EQ(OpenDocuments(), before);
}

TEST(CalcPrimitives, ACancelledSaveStoresNothingAndTheDocumentCloses)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    const int before = OpenDocuments();
    // An empty name makes the answerer return false, as a cancelled dialog would.
    SaveAnswer cancel{QString()};
    {
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(1, 1, "змінено");
        // The template is open as exactly one more component.
        EXPECT_EQ(OpenDocuments(), before + 1);
        // With the dialog cancelled, the save reports false, yet the document must still close
        // normally.
        EXPECT_FALSE(SaveDocumentCalc());
        CloseDocumentCalc();
    }
    EXPECT_EQ(OpenDocuments(), before);
    // Only the fixture remains in the directory: the cancelled save left no file of any kind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"fixture.xls"});
}

TEST(CalcPrimitives, AnErrorHalfWayLeavesNoDocumentOpen)
{
    QTemporaryDir dir;
    const QString fixture = MakeFixture(dir);
    const int before = OpenDocuments();
    bool raised = false;
    try {
        TCalcDocumentGuard guard;
        OpenTemplateCalc(fixture);
        SetCellTextCalc(1, 1, "x");
        MergeCellsCalc(5, 5, 2, 2, 2, 1, 10); // a range upside down: the office refuses
        RunQueuedCalc();                      // when the queued changes run
    } catch (const EAutomationError&) {
        raised = true;
    }
    // The guard is destroyed before the catch runs. The checks below require that this left no
    // component open and no document in CalcState.
    EXPECT_TRUE(raised);
    EXPECT_EQ(OpenDocuments(), before);
    EXPECT_FALSE(CalcState().Document.IsObject());

    // A file that is not there fails to open, says so naming it, and leaves nothing behind.
    try {
        // This call is outside any guard, so the explicit CloseDocumentCalc below is what cleans
        // up after the expected throw.
        OpenTemplateCalc(dir.filePath("missing.xls"));
        ADD_FAILURE() << "a missing template opened";
    } catch (const ESheetOutputError& e) {
        EXPECT_TRUE(e.Message.contains(dir.filePath("missing.xls"))) << e.Message.toStdString();
    }
    CloseDocumentCalc();
    EXPECT_EQ(OpenDocuments(), before);
}

TEST(OfficeProbes, LibreOfficeIsFoundHereAndItsDesktopStaysForTheFirstRun)
{
    // Requires the detected installation, the desktop and border-line objects held in CalcState,
    // and a running office session.
    EXPECT_TRUE(IsLibreOfficeInstalled());
    EXPECT_TRUE(CalcState().Desktop.IsObject());
    EXPECT_TRUE(CalcState().BorderLine.IsObject());
    EXPECT_TRUE(OfficeSessionRunning());
}

namespace
{

// Kills the process the moment anything is made in the folder: there, the first thing
// made is the office's own first write of a store.
class KillOnFirstWrite
{
  public:
    // The watch reports IN_CREATE on the folder itself only. The eventfd lets the destructor wake
    // the thread when nothing was created.
    KillOnFirstWrite(const QString& folder, qint64 pid)
        : m_watch(::inotify_init1(IN_CLOEXEC)), m_stop(::eventfd(0, EFD_CLOEXEC))
    {
        ::inotify_add_watch(m_watch, QFile::encodeName(folder).constData(), IN_CREATE);
        // The thread blocks with no timeout until one of the two descriptors is readable, retrying
        // poll for as long as it fails.
        m_thread = std::thread([this, pid] {
            pollfd fds[2] = {{m_watch, POLLIN, 0}, {m_stop, POLLIN, 0}};
            while (::poll(fds, 2, -1) < 0) {
            }
            // Only a creation triggers the kill, and it is sent before the event is read. A wake
            // from the stop descriptor alone leaves m_killed false.
            if (fds[0].revents & POLLIN) {
                ::kill(pid_t(pid), SIGKILL);
                m_killed = true;
                // The buffer is aligned for inotify_event. Only the first event's name is taken,
                // and only when at least a whole header was read.
                alignas(inotify_event) char buffer[4096];
                const ssize_t n = ::read(m_watch, buffer, sizeof buffer);
                if (n >= ssize_t(sizeof(inotify_event)))
                    m_first = QFile::decodeName(reinterpret_cast<inotify_event*>(buffer)->name);
            }
        });
    }
    ~KillOnFirstWrite()
    {
        // Writing 1 makes the eventfd readable and ends the poll if it is still waiting. join then
        // waits for the thread, so both descriptors are closed only once nothing polls them.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_watch);
        ::close(m_stop);
    }
    bool Killed() const { return m_killed; }
    QString First() const { return m_first; } // the name whose making set it off

  private:
    int m_watch, m_stop;
    // Set on the watcher thread and read from the test thread.
    std::atomic<bool> m_killed{false};
    QString m_first;
    std::thread m_thread;
};

// Splits the process's NUL-separated command line from /proc and returns the local path of the
// first -env:UserInstallation= argument, the URL after its 22-character prefix. Returns empty when
// the process or the argument is absent.
QString ProfileOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& a : f.readAll().split('\0'))
        if (a.startsWith("-env:UserInstallation="))
            return QUrl(QString::fromLocal8Bit(a.mid(22))).toLocalFile();
    return {};
}

} // namespace

// The office is killed while it stores the printout: the user reads one sentence, the
// save dialog comes again, and a new office writes the whole workbook from the sheet,
// which stays as it was; the killed store leaves nothing in the folder, and the killed
// office's profile is gone.
TEST(CalcPrintout, AnOfficeKilledWhileStoringIsReplacedAndThePrintoutWrittenAgain)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("табелі"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The test works on a copy of the template, leaving the source tree untouched.
    const QString work = dir.filePath(QStringLiteral("tqzfa4c.xls"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/tqzfa4.xls"), work));
    // Owner read and write are set on the copy, so permissions carried over from the source cannot
    // block the work on it.
    QFile(work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto sheet = fixture::MakeSheet(fixture::TwoEmployees());
    const TTimeSheetInput in = fixture::MakeInput(*sheet);
    // Three sample cells from the two grids are concatenated into a snapshot that shows whether
    // the retry changed the sheet.
    const QString gridBefore = sheet->kg1->Cells(1, 2) + sheet->kg1->Cells(6, 3) + sheet->kg2->Cells(3, 4);

    QStringList messages;
    // Every message box is recorded and answered OK; exactly one is expected.
    SetMyDialogAnswerer([&messages](const TMyDialogCall& c) {
        messages << c.Text;
        return mrOK;
    });
    const QString out = QDir(folder).filePath(QStringLiteral("Табель_2024_06.xls"));
    int asked = 0;
    qint64 killedPid = 0;
    QString killedProfile;
    std::unique_ptr<KillOnFirstWrite> killer;
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Preset so that, if the dialog is never shown a second time, the comparison with an empty
    // list fails visibly.
    QStringList leftAtRetry{QStringLiteral("(not asked again)")};
    SetSaveDialogAnswerer([&](TSaveDialog& d) {
        // At the first dialog the current office's pid and profile are recorded and the watcher is
        // armed on the output folder, so the kill lands on the store that follows. Later dialogs
        // only record what the folder holds at that moment.
        if (++asked == 1) {
            killedPid = OfficeSessionProcessId();
            killedProfile = ProfileOf(killedPid);
            killer = std::make_unique<KillOnFirstWrite>(folder, killedPid);
        } else {
            leftAtRetry = QDir(folder).entryList(everything);
        }
        // Every answer gives the same output path.
        d.FileName = out;
        return true;
    });
    TCalcTimeSheetTarget target;
    // Expected to succeed despite the kill, by way of the second dialog.
    EXPECT_TRUE(WriteTimeSheet(target, TTimeSheetForm::Short, in, work, QStringLiteral("A4")));
    // Both hooks are cleared before the checks, since their lambdas capture locals of this test.
    SetSaveDialogAnswerer(nullptr);
    SetMyDialogAnswerer(nullptr);
    ASSERT_TRUE(killer);
    EXPECT_TRUE(killer->Killed());
    // What the store had begun to write when the office was killed is gone before the
    // user is asked again.
    EXPECT_FALSE(killer->First().isEmpty());
    EXPECT_EQ(leftAtRetry, QStringList());
    // The watcher has already fired and its thread has ended, so this reset only joins it and
    // closes its descriptors.
    killer.reset();

    EXPECT_EQ(asked, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              QStringLiteral("Не вдалось зберегти файл %1: LibreOffice несподівано завершив роботу, тож "
                             "програма запустить його знову й заповнить табель ще раз.")
                  .arg(out));
    EXPECT_EQ(target.SavedFile(), out);
    // A different office process must now be running, and the killed one's profile directory must
    // be removed.
    EXPECT_NE(OfficeSessionProcessId(), killedPid);
    EXPECT_TRUE(OfficeSessionRunning());
    ASSERT_FALSE(killedProfile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(killedProfile)) << killedProfile.toStdString();
    EXPECT_EQ(QDir(folder).entryList(everything), QStringList{QStringLiteral("Табель_2024_06.xls")});
    EXPECT_EQ(sheet->kg1->Cells(1, 2) + sheet->kg1->Cells(6, 3) + sheet->kg2->Cells(3, 4), gridBefore);

    // The whole workbook: head, both employees, the totals, the signatories, the merges.
    const XlsReadBack x(out);
    EXPECT_EQ(x.Text(2, 1), QStringLiteral("ТОВ \"Світанок\""));
    EXPECT_EQ(x.Text(7, 26), QStringLiteral("01.06.2024"));
    EXPECT_EQ(x.Text(22, 4), QStringLiteral("Іваненко Петро Олексійович"));
    EXPECT_EQ(x.Text(23, 7), QStringLiteral("8"));
    EXPECT_EQ(x.Text(26, 4), QStringLiteral("Коваленко Ольга Іванівна"));
    EXPECT_EQ(x.Text(28, 21), QStringLiteral("111"));
    EXPECT_EQ(x.Text(30, 1), QStringLiteral("Разом:"));
    EXPECT_EQ(x.Text(31, 21), QStringLiteral("262"));
    EXPECT_EQ(x.Text(33, 22), QStringLiteral("Працівник кадрової служби"));
    EXPECT_EQ(x.Area(26, 3), QStringLiteral("26,3:29,3"));
    EXPECT_EQ(x.Area(30, 1), QStringLiteral("30,1:31,20"));
    EXPECT_EQ(x.PageInt("Width"), 29700);
}
