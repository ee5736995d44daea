// The automation layer against the program's own headless LibreOffice: a Calc document
// opened hidden, Cyrillic text written, stored as an .xls and read back.
#include "Automation.h"
#include "TabelErrors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{

TOleVariant PropertyValue(const TOleVariant& manager, const QString& name, const TOleVariant& value)
{
    TOleVariant pv = manager.Call("Bridge_GetStruct", {"com.sun.star.beans.PropertyValue"});
    pv.Set("Name", name);
    pv.Set("Value", value);
    return pv;
}

// A new Calc document of the program's office, opened hidden.
TOleVariant NewCalcDocument(const TOleVariant& manager)
{
    const TOleVariant desktop = manager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    return desktop.Call("loadComponentFromURL", {"private:factory/scalc", "_blank", 0,
                                                 TOleArgs{PropertyValue(manager, "Hidden", true)}});
}

QString Url(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The office started by these tests must be gone when they end.
class OfficeEnvironment : public ::testing::Environment
{
  public:
    void TearDown() override
    {
        const qint64 pid = OfficeSessionProcessId();
        ShutdownOfficeSession();
        EXPECT_FALSE(OfficeSessionRunning());
        if (pid > 0) {
            EXPECT_NE(::kill(pid_t(pid), 0), 0) << "soffice " << pid << " still runs";
        }
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new OfficeEnvironment);

} // namespace

TEST(OfficeAutomation, CalcDocumentStoredAsXlsKeepsCyrillicText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name with blanks, '#' and '%' must store exactly where it was asked to.
    const QString file = dir.filePath(QStringLiteral("звіт #1 50%.xls"));
    const QString text = QStringLiteral("Ґудзь Їжак «Є» — табель");

    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    ASSERT_TRUE(OfficeSessionRunning());
    TOleVariant desktop = manager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    TOleVariant document =
        desktop.Call("loadComponentFromURL", {"private:factory/scalc", "_blank", 0,
                                              TOleArgs{PropertyValue(manager, "Hidden", true)}});
    ASSERT_TRUE(document.IsObject());
    TOleVariant sheet = document.Call("getSheets").Call("getByIndex", {0});
    sheet.Call("getCellByPosition", {1, 2}).Call("setString", {text});
    // Properties through their getters, names in any case, as a COM client writes them.
    EXPECT_EQ(sheet.Get("Rows").Call("getCount").ToInt() > 1000, true);
    sheet.Call("GetCellByPosition", {0, 0}).Call("SetString", {"A1"});
    document.Call("storeToURL", {Url(file), TOleArgs{PropertyValue(manager, "FilterName", "MS Excel 97"),
                                                     PropertyValue(manager, "Overwrite", true)}});
    document.Call("close", {true});
    ASSERT_TRUE(QFile::exists(file));

    TOleVariant reopened = desktop.Call(
        "loadComponentFromURL", {Url(file), "_blank", 0, TOleArgs{PropertyValue(manager, "Hidden", true)}});
    ASSERT_TRUE(reopened.IsObject());
    TOleVariant sheet2 = reopened.Call("getSheets").Call("getByIndex", {0});
    EXPECT_EQ(sheet2.Call("getCellByPosition", {1, 2}).Call("getString").ToString(), text);
    EXPECT_EQ(sheet2.Call("getCellByPosition", {0, 0}).Get("String").ToString(), QStringLiteral("A1"));
    reopened.Call("close", {true});
}

TEST(OfficeAutomation, ValuesKeepTheirTypes)
{
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    TOleVariant document = NewCalcDocument(manager);
    TOleVariant range =
        document.Call("getSheets").Call("getByIndex", {0}).Call("getCellRangeByPosition", {0, 0, 1, 1});
    // A number goes to an enum property, and an enum read back stays an enum.
    range.Set("HoriJustify", 2);
    const TOleVariant justify = range.Get("HoriJustify");
    EXPECT_EQ(justify.GetKind(), TOleVariant::Native);
    EXPECT_EQ(justify.ToInt(), 2);
    range.Set("IsTextWrapped", true);
    EXPECT_EQ(range.Get("IsTextWrapped").GetKind(), TOleVariant::Bool);
    EXPECT_TRUE(range.Get("IsTextWrapped").ToBool());
    range.Set("CharHeight", 10);
    EXPECT_DOUBLE_EQ(range.Get("CharHeight").ToDouble(), 10.0);
    // A name in another letter case, as a COM client may write it, still reaches the property;
    // a value the property cannot take is refused as an automation error.
    range.Set("charheight", 12.5);
    EXPECT_DOUBLE_EQ(range.Get("CharHeight").ToDouble(), 12.5);
    EXPECT_THROW(range.Set("CharHeight", "дванадцять"), EAutomationError);
    EXPECT_THROW(range.Set("NoSuchPropertyHere", 1), EAutomationError);
    // Merging a range, and undoing it.
    range.Call("merge", {true});
    EXPECT_TRUE(range.Call("getIsMerged").ToBool());
    range.Call("merge", {false});
    EXPECT_FALSE(range.Call("getIsMerged").ToBool());
    // A struct read, changed and written back.
    TOleVariant border = range.Get("TableBorder");
    TOleVariant line = manager.Call("Bridge_GetStruct", {"com.sun.star.table.BorderLine"});
    line.Set("OuterLineWidth", 88);
    border.Set("TopLine", line);
    border.Set("IsTopLineValid", true);
    range.Set("TableBorder", border);
    EXPECT_EQ(range.Get("TableBorder").Get("TopLine").Get("OuterLineWidth").ToInt(), 88);
    // An error of the office comes back as an automation error, not a crash.
    EXPECT_THROW(range.Call("noSuchMethodHere"), EAutomationError);
    // The office's own (English) text goes to standard error; the person reads a sentence.
    testing::internal::CaptureStderr();
    QString refusal;
    try {
        range.Call("getCellByPosition", {100000, 0});
    } catch (const EAutomationError& e) {
        refusal = e.Message;
    }
    const QString log = QString::fromLocal8Bit(testing::internal::GetCapturedStderr().c_str());
    EXPECT_EQ(refusal, QStringLiteral("LibreOffice не виконав дію."));
    EXPECT_TRUE(log.contains(QStringLiteral("LibreOffice, getCellByPosition: "))) << log.toStdString();
    document.Call("close", {true});
}

TEST(OfficeAutomation, AStructKeepsEveryFieldHoweverItWasWritten)
{
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    TOleVariant address = manager.Call("Bridge_GetStruct", {"com.sun.star.table.CellRangeAddress"});
    // A whole number for a short field, a field named in another letter case, and reads
    // of both kinds of write.
    address.Set("Sheet", 2);
    address.Set("startrow", 7);
    address.Set("EndRow", 9);
    EXPECT_EQ(address.Get("Sheet").ToInt(), 2);
    EXPECT_EQ(address.Get("StartRow").ToInt(), 7);
    EXPECT_EQ(address.Get("endrow").ToInt(), 9);
    address.Set("StartRow", 8);
    EXPECT_EQ(address.Get("startrow").ToInt(), 8);
    EXPECT_THROW(address.Set("NoSuchField", 1), EAutomationError);
    EXPECT_THROW(address.Set("EndRow", "дев’ять"), EAutomationError);
    EXPECT_EQ(address.Get("EndRow").ToInt(), 9);
    // A struct inside a struct goes as its value at the moment it is put in.
    TOleVariant line = manager.Call("Bridge_GetStruct", {"com.sun.star.table.BorderLine"});
    line.Set("OuterLineWidth", 71);
    TOleVariant border = manager.Call("Bridge_GetStruct", {"com.sun.star.table.TableBorder"});
    border.Set("TopLine", line);
    line.Set("OuterLineWidth", 1);
    EXPECT_EQ(border.Get("TopLine").Get("OuterLineWidth").ToInt(), 71);
    EXPECT_EQ(line.Get("OuterLineWidth").ToInt(), 1);
}

TEST(OfficeAutomation, ABatchRunsInTheOfficeAsTheSameCallsMadeSinglyWould)
{
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    // Our component loads into the program's office: without it every step is a round trip.
    ASSERT_TRUE(OfficeTakesBatches());
    TOleVariant document = NewCalcDocument(manager);
    ASSERT_TRUE(document.IsObject());
    TOleVariant sheet = document.Call("getSheets").Call("getByIndex", {0});

    TOleBatch batch;
    const TOleBatch::TRef range = batch.Call(sheet, "getCellRangeByPosition", {1, 1, 2, 3});
    batch.Call(range, "merge", {true});
    // Values of other types than the properties' own: a number for an enum, a whole number
    // for a float, as a single set takes them.
    batch.SetProperties(range, {{QStringLiteral("VertJustify"), 2},
                                {QStringLiteral("HoriJustify"), 2},
                                {QStringLiteral("CharHeight"), 9},
                                {QStringLiteral("IsTextWrapped"), true}});
    batch.Call(batch.Call(sheet, "getCellByPosition", {1, 1}), "setString", {QStringLiteral("Ґудзь")});
    batch.Set(batch.Call(batch.Call(sheet, "getRows"), "getByIndex", {9}), "IsStartOfNewPage", true);
    // One property of many elements, each as its own set would make it: a value of another
    // type than the property's own, and a name in another letter case.
    batch.SetEach(batch.Call(sheet, "getRows"), "IsStartOfNewPage", {12, 14}, 1);
    batch.SetEach(batch.Call(sheet, "getColumns"), "width", {3, 5}, 3000.0);
    batch.Call(batch.Call(sheet, "getCellByPosition", {0, 0}), "setValue", {7.5});
    EXPECT_TRUE(sheet.Call("getCellByPosition", {1, 1}).Call("getString").ToString().isEmpty());
    batch.Run();

    const TOleVariant merged = sheet.Call("getCellRangeByPosition", {1, 1, 2, 3});
    EXPECT_TRUE(merged.Call("getIsMerged").ToBool());
    EXPECT_EQ(merged.Get("HoriJustify").ToInt(), 2);
    EXPECT_EQ(merged.Get("VertJustify").ToInt(), 2);
    EXPECT_DOUBLE_EQ(merged.Get("CharHeight").ToDouble(), 9.0);
    EXPECT_TRUE(merged.Get("IsTextWrapped").ToBool());
    EXPECT_EQ(sheet.Call("getCellByPosition", {1, 1}).Call("getString").ToString(), QStringLiteral("Ґудзь"));
    EXPECT_TRUE(sheet.Get("Rows").Call("getByIndex", {9}).Get("IsStartOfNewPage").ToBool());
    for (int row : {11, 12, 13, 14, 15})
        EXPECT_EQ(sheet.Get("Rows").Call("getByIndex", {row}).Get("IsStartOfNewPage").ToBool(),
                  row == 12 || row == 14)
            << row;
    for (int col : {2, 3, 4, 5})
        EXPECT_EQ(sheet.Get("Columns").Call("getByIndex", {col}).Get("Width").ToInt() == 3000,
                  col == 3 || col == 5)
            << col;
    EXPECT_DOUBLE_EQ(sheet.Call("getCellByPosition", {0, 0}).Call("getValue").ToDouble(), 7.5);

    // Reads made together come back as the same reads made singly give them.
    const TOleBatch::TRef text = batch.Call(batch.Call(sheet, "getCellByPosition", {1, 1}), "getString");
    const TOleBatch::TRef justify =
        batch.Get(batch.Call(sheet, "getCellRangeByPosition", {1, 1, 2, 3}), "HoriJustify");
    const TOleBatch::TRef size = batch.Get(batch.Call(sheet, "getCellRangeByPosition", {0, 0, 0, 1}), "Size");
    batch.Keep(text);
    batch.Keep(justify);
    batch.Keep(size);
    const TOleArgs read = batch.Run();
    EXPECT_EQ(read[text].ToString(), QStringLiteral("Ґудзь"));
    EXPECT_EQ(read[justify].ToInt(), 2);
    EXPECT_EQ(read[size].Get("Height").ToInt(),
              sheet.Call("getCellRangeByPosition", {0, 0, 0, 1}).Get("Size").Get("Height").ToInt());
    EXPECT_GT(read[size].Get("Height").ToInt(), 0);

    // A step the office refuses raises an automation error in Ukrainian, and the steps
    // after it are not made.
    batch.Call(batch.Call(sheet, "getCellByPosition", {4, 4}), "setString", {"до"});
    batch.Set(batch.Call(sheet, "getCellRangeByPosition", {0, 0, 0, 0}), "NoSuchPropertyHere", 1);
    batch.Call(batch.Call(sheet, "getCellByPosition", {5, 5}), "setString", {"після"});
    try {
        batch.Run();
        ADD_FAILURE() << "a refused step passed";
    } catch (const EAutomationError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("LibreOffice не виконав дію."));
    }
    EXPECT_EQ(sheet.Call("getCellByPosition", {4, 4}).Call("getString").ToString(), QStringLiteral("до"));
    EXPECT_TRUE(sheet.Call("getCellByPosition", {5, 5}).Call("getString").ToString().isEmpty());
    // So is an element past the end, or a property none of them has, set for many at once.
    for (const auto& refused : {qMakePair(QStringLiteral("IsStartOfNewPage"), 2000000),
                                qMakePair(QStringLiteral("NoSuchPropertyHere"), 20)}) {
        batch.SetEach(batch.Call(sheet, "getRows"), refused.first, {18, refused.second}, true);
        batch.Call(batch.Call(sheet, "getCellByPosition", {6, 6}), "setString", {"після"});
        EXPECT_THROW(batch.Run(), EAutomationError) << refused.first.toStdString();
        EXPECT_TRUE(sheet.Call("getCellByPosition", {6, 6}).Call("getString").ToString().isEmpty());
    }
    EXPECT_TRUE(batch.IsEmpty());
    document.Call("close", {true});
}

TEST(OfficeAutomation, ProgramsMissingHereFailToCreate)
{
    for (const char* progId : {"Excel.Application", "Word.Application", "Medoc.ZApplication"}) {
        EXPECT_THROW(CreateOleObject(progId), EAutomationError) << progId;
        EXPECT_THROW(GetActiveOleObject(progId), EAutomationError) << progId;
    }
}

TEST(OfficeAutomation, ARegisteredServerIsCreatedByItsProgId)
{
    class Echo : public TOleObject
    {
      public:
        TOleVariant Call(const QString& name, const TOleArgs& args,
                         const QVector<QPair<QString, TOleVariant>>&) override
        {
            return name + QString::number(args.size());
        }
        TOleVariant Get(const QString& name, const TOleArgs&) override { return name; }
        void Set(const QString&, const TOleArgs&, const TOleVariant&) override {}
    };
    RegisterOleServer("Excel.Application", [] { return TOleVariant(std::shared_ptr<TOleObject>(new Echo)); });
    EXPECT_EQ(CreateOleObject("excel.application").Call("Quit", {1, 2}).ToString(), QStringLiteral("Quit2"));
    UnregisterOleServer("Excel.Application");
    EXPECT_THROW(CreateOleObject("Excel.Application"), EAutomationError);
}

namespace
{

// The office's command line, one argument per entry, as the kernel keeps it.
QStringList OfficeCommandLine(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList args;
    for (const QByteArray& a : f.readAll().split('\0'))
        if (!a.isEmpty())
            args << QString::fromLocal8Bit(a);
    return args;
}

QString ArgumentValue(const QStringList& args, const QString& prefix)
{
    for (const QString& a : args)
        if (a.startsWith(prefix))
            return a.mid(prefix.size());
    return QString();
}

} // namespace

// The session starts on a private profile that already records the running office
// version and build (so the office skips its first-start checks and its restart), talks
// over a pipe only, and the
// profile goes when the session ends; a second session gets a fresh profile again.
TEST(OfficeAutomation, SessionRunsOnASeededPrivateProfileThatGoesWithIt)
{
    QFile xcd(QStringLiteral("/usr/lib/libreoffice/share/registry/main.xcd"));
    ASSERT_TRUE(xcd.open(QIODevice::ReadOnly));
    const QByteArray setup = xcd.readAll();
    // The version the installed office names in its own setup data ("7.4").
    const qsizetype at = setup.indexOf("<prop oor:name=\"ooSetupVersion\">");
    ASSERT_GE(at, 0);
    const qsizetype v = setup.indexOf("<value>", at) + 7;
    const QByteArray version = setup.mid(v, setup.indexOf("</value>", v) - v);
    ASSERT_FALSE(version.isEmpty());

    QStringList profiles;
    for (int round = 0; round < 2; ++round) {
        ShutdownOfficeSession();
        TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
        ASSERT_TRUE(manager.Call("createInstance", {"com.sun.star.frame.Desktop"}).IsObject());
        const QStringList args = OfficeCommandLine(OfficeSessionProcessId());
        ASSERT_FALSE(args.isEmpty());
        const QString profile =
            QUrl(ArgumentValue(args, QStringLiteral("-env:UserInstallation="))).toLocalFile();
        ASSERT_FALSE(profile.isEmpty());
        EXPECT_TRUE(profile.startsWith(QDir::tempPath())) << profile.toStdString();
        EXPECT_FALSE(profiles.contains(profile)) << "each session has a profile of its own";
        profiles << profile;
        const QString accept = ArgumentValue(args, QStringLiteral("--accept="));
        EXPECT_TRUE(accept.startsWith(QStringLiteral("pipe,"))) << accept.toStdString();
        EXPECT_FALSE(accept.contains(QStringLiteral("socket"))) << "no TCP";

        QFile xcu(profile + QStringLiteral("/user/registrymodifications.xcu"));
        ASSERT_TRUE(xcu.open(QIODevice::ReadOnly));
        const QByteArray text = xcu.readAll();
        EXPECT_TRUE(text.contains("<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                                  "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" +
                                  version + "</value>"))
            << text.toStdString();

        // The extension cache is marked as made by the running build (so the office keeps it
        // and does not start itself a second time).
        QFile versionrc(QStringLiteral("/usr/lib/libreoffice/program/versionrc"));
        ASSERT_TRUE(versionrc.open(QIODevice::ReadOnly));
        const QByteArray rc = versionrc.readAll();
        const qsizetype b = rc.indexOf("\nbuildid=") + 9;
        const QByteArray build = rc.mid(b, rc.indexOf('\n', b) - b).trimmed();
        ASSERT_FALSE(build.isEmpty());
        QFile mark(profile + QStringLiteral("/user/extensions/buildid"));
        ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
        EXPECT_EQ(mark.readAll().trimmed(), build);

        ShutdownOfficeSession();
        EXPECT_FALSE(QDir(profile).exists()) << "the private profile is removed with the session";
    }
}

// The office keeps its own temporary files ("lu….tmp") inside the run's folder, so that they
// go with it however the run ends; nothing of the office is left in the temporary folder.
TEST(OfficeAutomation, TheOfficeKeepsItsTemporaryFilesInTheRunsOwnFolder)
{
    const auto officeTemps = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("lu*.tmp")}, QDir::AllEntries | QDir::Hidden);
    };
    const QStringList before = officeTemps();
    ShutdownOfficeSession();
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    TOleVariant doc = NewCalcDocument(manager);
    ASSERT_TRUE(doc.IsObject());
    const qint64 pid = OfficeSessionProcessId();
    const QString profile =
        QUrl(ArgumentValue(OfficeCommandLine(pid), QStringLiteral("-env:UserInstallation="))).toLocalFile();
    ASSERT_FALSE(profile.isEmpty());
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    QString tmpdir;
    for (const QByteArray& entry : environ.readAll().split('\0'))
        if (entry.startsWith("TMPDIR="))
            tmpdir = QString::fromLocal8Bit(entry.mid(7));
    EXPECT_TRUE(tmpdir.startsWith(profile + QLatin1Char('/'))) << tmpdir.toStdString();
    // A document stored makes the office use its temporary folder.
    QTemporaryDir out;
    doc.Call("storeToURL", {Url(out.path() + QStringLiteral("/t.xls")),
                            TOleArgs{PropertyValue(manager, "FilterName", "MS Excel 97")}});
    EXPECT_FALSE(
        QDir(tmpdir).entryList({QStringLiteral("lu*.tmp")}, QDir::AllEntries | QDir::Hidden).isEmpty())
        << "the office's own folder is where the run put it";
    doc.Call("close", {true});
    ShutdownOfficeSession();
    EXPECT_FALSE(QDir(profile).exists());
    for (const QString& name : officeTemps())
        EXPECT_TRUE(before.contains(name)) << name.toStdString() << " was left in the temporary folder";
}

// An office started ahead of its first use is the one the first call finds: no second start,
// the same private profile; stopped before it was used, it goes with its profile as any.
TEST(OfficeAutomation, AnOfficeStartedAheadIsTheOneTheFirstCallUses)
{
    ShutdownOfficeSession();
    PrestartOfficeSession();
    ASSERT_TRUE(OfficeSessionRunning());
    const qint64 started = OfficeSessionProcessId();
    ASSERT_NE(started, 0);
    PrestartOfficeSession(); // a second call while it comes up starts nothing more
    EXPECT_EQ(OfficeSessionProcessId(), started);
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    TOleVariant desktop = manager.Call("createInstance", {"com.sun.star.frame.Desktop"});
    ASSERT_TRUE(desktop.IsObject());
    EXPECT_EQ(OfficeSessionProcessId(), started);
    // the warm-up left no document open
    const TOleVariant components = desktop.Call("getComponents").Call("createEnumeration");
    EXPECT_FALSE(components.Call("hasMoreElements").ToBool());

    ShutdownOfficeSession();
    PrestartOfficeSession();
    // the started process shows its own command line once it runs the office
    QString profile;
    for (int i = 0; i < 500 && profile.isEmpty(); ++i) {
        profile = QUrl(ArgumentValue(OfficeCommandLine(OfficeSessionProcessId()),
                                     QStringLiteral("-env:UserInstallation=")))
                      .toLocalFile();
        if (profile.isEmpty())
            QThread::msleep(20);
    }
    ASSERT_FALSE(profile.isEmpty());
    ShutdownOfficeSession(); // never used
    EXPECT_FALSE(OfficeSessionRunning());
    EXPECT_FALSE(QDir(profile).exists());
}

// Once the office runs, a write to a pipe or a local socket whose reader has gone (as the
// office's link is when the office was killed) fails with EPIPE where it was made; it must
// not end this process with SIGPIPE. The process starts here as any does, with SIGPIPE's
// default action.
TEST(OfficeAutomation, AWriteWhoseReaderHasGoneIsAnErrorOnceTheOfficeRuns)
{
    ShutdownOfficeSession();
    struct sigaction initial = {};
    initial.sa_handler = SIG_DFL;
    sigemptyset(&initial.sa_mask);
    ASSERT_EQ(::sigaction(SIGPIPE, &initial, nullptr), 0);
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    ASSERT_TRUE(manager.Call("createInstance", {"com.sun.star.frame.Desktop"}).IsObject());

    const struct {
        const char* what;
        bool (*open)(int ends[2]);
    } cases[] = {
        {"a pipe", [](int ends[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }},
        {"a local socket",
         [](int ends[2]) { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ends[2] = {-1, -1};
        ASSERT_TRUE(c.open(ends));
        ::close(ends[0]);
        const char byte = 'x';
        errno = 0;
        EXPECT_EQ(::write(ends[1], &byte, 1), -1);
        EXPECT_EQ(errno, EPIPE);
        ::close(ends[1]);
    }
    // The office is still the program's to use.
    EXPECT_TRUE(manager.Call("createInstance", {"com.sun.star.frame.Desktop"}).IsObject());
}

namespace
{

// Whether the process has gone (a zombie counts as gone: it runs nothing).
bool ProcessGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

// A program ended by SIGTERM ends its office and removes its temporary folders (the
// office's profile, the printout's working folder): when it waits in its event loop, by
// its own clean-up; when it is held in a long call and asked again, at once.
TEST(OfficeAutomation, AProgramEndedBySignalLeavesNoOfficeAndNoTemporaryFolders)
{
    struct Case {
        const char* what;
        QStringList args;
        int times; // signals sent
    } cases[] = {{"in its event loop", {}, 1}, {"held in a call", {QStringLiteral("--held")}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess child;
        child.start(QStringLiteral(TABEL_SIGNAL_CHILD), c.args);
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        while (out.count('\n') < 2 && child.waitForReadyRead(120000))
            out += child.readAllStandardOutput();
        const QList<QByteArray> lines = out.split('\n');
        ASSERT_GE(lines.size(), 2) << out.toStdString();
        const qint64 office = lines[0].toLongLong();
        const QString work = QString::fromLocal8Bit(lines[1]);
        ASSERT_GT(office, 0);
        const QString profile =
            QUrl(ArgumentValue(OfficeCommandLine(office), QStringLiteral("-env:UserInstallation=")))
                .toLocalFile();
        ASSERT_TRUE(profile.contains(QStringLiteral("/tabel-office-"))) << profile.toStdString();
        ASSERT_TRUE(QFileInfo(profile).isDir());
        ASSERT_TRUE(work.contains(QStringLiteral("/tabel-print-"))) << work.toStdString();
        ASSERT_TRUE(QFileInfo(work).isDir());

        for (int k = 0; k < c.times; ++k) {
            if (k > 0)
                QThread::msleep(200); // two signals, not one merged
            ::kill(pid_t(child.processId()), SIGTERM);
        }
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 128 + SIGTERM);
        for (int wait = 0; wait < 100 && !ProcessGone(office); ++wait)
            QThread::msleep(50);
        EXPECT_TRUE(ProcessGone(office)) << "soffice " << office << " still runs";
        EXPECT_FALSE(QFileInfo::exists(profile)) << profile.toStdString();
        EXPECT_FALSE(QFileInfo::exists(work)) << work.toStdString();
    }
}

// A batch takes names as single calls take them: methods and properties in another letter
// case, and several properties set together.
TEST(OfficeAutomation, ABatchTakesNamesInAnyLetterCase)
{
    TOleVariant manager = CreateOleObject("com.sun.star.ServiceManager");
    ASSERT_TRUE(OfficeTakesBatches());
    TOleVariant document = NewCalcDocument(manager);
    ASSERT_TRUE(document.IsObject());
    TOleVariant sheet = document.Call("getSheets").Call("getByIndex", {0});

    TOleBatch batch;
    const TOleBatch::TRef range = batch.Call(sheet, "GetCellRangeByPosition", {0, 0, 1, 1});
    batch.SetProperties(range, {{QStringLiteral("charheight"), 14}, {QStringLiteral("HORIJUSTIFY"), 2}});
    batch.Set(range, "istextwrapped", true);
    batch.Call(batch.Call(sheet, "getcellbyposition", {0, 0}), "SETSTRING", {QStringLiteral("Ґанок")});
    // A method name without arguments reads, and a property name read as a call gives it.
    const TOleBatch::TRef text = batch.Call(batch.Call(sheet, "getCellByPosition", {0, 0}), "string");
    const TOleBatch::TRef height = batch.Get(range, "charHeight");
    const TOleBatch::TRef merged = batch.Get(range, "getismerged");
    batch.Keep(text);
    batch.Keep(height);
    batch.Keep(merged);
    const TOleArgs read = batch.Run();
    EXPECT_EQ(read[text].ToString(), QStringLiteral("Ґанок"));
    EXPECT_DOUBLE_EQ(read[height].ToDouble(), 14.0);
    EXPECT_FALSE(read[merged].ToBool());

    const TOleVariant single = sheet.Call("getCellRangeByPosition", {0, 0, 1, 1});
    EXPECT_DOUBLE_EQ(single.Get("CharHeight").ToDouble(), 14.0);
    EXPECT_EQ(single.Get("HoriJustify").ToInt(), 2);
    EXPECT_TRUE(single.Get("IsTextWrapped").ToBool());
    EXPECT_EQ(sheet.Call("getCellByPosition", {0, 0}).Call("getString").ToString(), QStringLiteral("Ґанок"));
    // A name that is nothing of the object's stays refused.
    batch.Call(batch.Call(sheet, "getCellByPosition", {0, 0}), "noSuchMethodHere");
    EXPECT_THROW(batch.Run(), EAutomationError);
    document.Call("close", {true});
}
