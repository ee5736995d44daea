// The UNO backend of the automation layer: the program's own headless soffice (private
// profile, named pipe with a random name) and late binding through the Invocation service.
#include "AutomationUno.h"
#include "AutomationUnoContext.h"

#include "ProgramEnd.h"
#include "TabelErrors.h"
#include "TempFolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstring>
#include <future>
#include <langinfo.h>
#include <memory>
#include <thread>

#include <cppuhelper/bootstrap.hxx>
#include <rtl/ustring.hxx>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/PropertyVetoException.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XExactName.hpp>
#include <com/sun/star/beans/XMaterialHolder.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XSet.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/WrappedTargetException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>
#include <com/sun/star/reflection/InvocationTargetException.hpp>
#include <com/sun/star/reflection/XIdlClass.hpp>
#include <com/sun/star/reflection/XIdlField2.hpp>
#include <com/sun/star/reflection/XIdlReflection.hpp>
#include <com/sun/star/reflection/theCoreReflection.hpp>
#include <com/sun/star/script/CannotConvertException.hpp>
#include <com/sun/star/script/Converter.hpp>
#include <com/sun/star/script/XInvocation.hpp>
#include <com/sun/star/script/XTypeConverter.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/DateTime.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XMergeable.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>

using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace
{

OUString ToOU(const QString& s)
{
    return OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}

QString FromOU(const OUString& s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
}

QString UnoErrorText(const uno::Exception& e)
{
    const QString message = FromOU(e.Message);
    return message.isEmpty() ? QStringLiteral("(no text)") : message;
}

bool SessionLost();

// The office's own text is English and internal: it goes to standard error for whoever
// looks after the machine, and the person reads what the program was doing. `call` is the
// office method or property asked for (empty where none), `what` the Ukrainian sentence.
// A refusal that comes from the office having ended says that instead.
[[noreturn]] void ThrowOfficeRefusal(const QString& call, const QString& technical,
                                     const QString& what = QStringLiteral("LibreOffice не виконав дію"))
{
    std::fprintf(stderr, "tabel: LibreOffice%s%s: %s\n", call.isEmpty() ? "" : ", ", qUtf8Printable(call),
                 qUtf8Printable(technical));
    if (SessionLost())
        throw EOfficeLostError(QStringLiteral("LibreOffice несподівано завершив роботу."));
    throw EAutomationError(what + QLatin1Char('.'));
}

[[noreturn]] void ThrowTranslated(const QString& call, const uno::Exception& e)
{
    ThrowOfficeRefusal(call, UnoErrorText(e));
}

// For a failure of the link itself, told in the program's words.
[[noreturn]] void ThrowLinkFailure(const QString& what, const uno::Exception& e)
{
    ThrowOfficeRefusal(QString(), UnoErrorText(e), what);
}

QString TargetText(const reflection::InvocationTargetException& e)
{
    uno::Exception inner;
    if (e.TargetException >>= inner) {
        const QString text = FromOU(inner.Message);
        if (!text.isEmpty())
            return text;
        return FromOU(e.TargetException.getValueTypeName());
    }
    return UnoErrorText(e);
}

// --- the session ---

class TUnoSession
{
  public:
    QProcess* Process = nullptr;
    TOwnedTempDir* Profile = nullptr;
    Reference<uno::XComponentContext> LocalContext;
    Reference<uno::XComponentContext> RemoteContext;
    Reference<lang::XMultiComponentFactory> RemoteManager;
    // The Invocation service is a factory of adapters: one XInvocation per object.
    Reference<lang::XSingleServiceFactory> RemoteInvocation;
    Reference<lang::XSingleServiceFactory> LocalInvocation;
    Reference<script::XTypeConverter> LocalConverter;
    Reference<reflection::XIdlReflection> LocalReflection;
    // Our component in the office that runs batches of calls (none when it cannot load).
    Reference<task::XJob> CallBatch;
    bool CallBatchAsked = false;

    bool Alive()
    {
        if (!Process || !RemoteContext.is())
            return false;
        Process->waitForFinished(0); // lets the process state see an exit
        if (Process->state() != QProcess::Running)
            return false;
        try {
            return RemoteContext->getServiceManager().is();
        } catch (const uno::Exception&) {
            return false;
        }
    }

    // The office started ahead of its first use: a worker makes the link while the office
    // comes up, and warms its Writer, so that the first document does not wait for either.
    QString ConnectString;
    std::future<Reference<uno::XComponentContext>> EarlyLink;
    std::shared_ptr<std::atomic<bool>> EarlyStop;

    void Start();
    void Launch();
    void Link();
    void Prestart();
    void DropEarlyLink();
    void Stop();
    bool StartProcess()
    {
        Process->start(QIODevice::ReadOnly);
        return Process->waitForStarted(30000);
    }
};

Reference<uno::XInterface> CreateInvocation(const Reference<lang::XSingleServiceFactory>& factory,
                                            const Any& object)
{
    // XSingleServiceFactory is marked deprecated, yet it is the Invocation service's own
    // interface: the service manager's calls would give the factory, not an adapter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return factory->createInstanceWithArguments(Sequence<Any>(&object, 1));
#pragma GCC diagnostic pop
}

TUnoSession& Session()
{
    // Never destroyed: the references must not be released by static destruction after
    // the UNO runtime has gone; Stop() releases them while everything is still there.
    static TUnoSession* session = new TUnoSession;
    return *session;
}

void StopAtExit()
{
    ShutdownOfficeSession();
}

void EnsureLocalContext(TUnoSession& s)
{
    if (s.LocalContext.is())
        return;
    const QByteArray programDir = QByteArrayLiteral(TABEL_LO_PROGRAM_DIR);
    // Without these the UNO runtime cannot find its own type and service data.
    if (qEnvironmentVariableIsEmpty("UNO_PATH"))
        qputenv("UNO_PATH", programDir);
    if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
        qputenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" + programDir + "/fundamentalrc");
    try {
        s.LocalContext = cppu::defaultBootstrap_InitialComponentContext();
        s.LocalInvocation.set(s.LocalContext->getServiceManager()->createInstanceWithContext(
                                  "com.sun.star.script.Invocation", s.LocalContext),
                              UNO_QUERY_THROW);
        s.LocalConverter = script::Converter::create(s.LocalContext);
        s.LocalReflection = reflection::theCoreReflection::get(s.LocalContext);
    } catch (const uno::Exception& e) {
        s.LocalContext.clear();
        ThrowLinkFailure(QStringLiteral("Не вдалось підготувати зв’язок з LibreOffice"), e);
    }
}

// The office version this installation runs, as the office's own setup data gives it
// ("7.4"): the value it compares with the version a profile last ran. Empty when it cannot
// be read.
QString RunningOfficeVersion()
{
    static const QString version = [] {
        QFile xcd(QStringLiteral(TABEL_LO_PROGRAM_DIR "/../share/registry/main.xcd"));
        if (!xcd.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray data = xcd.readAll();
        // The data of the Setup component, not its schema (which holds an empty value).
        const QByteArray component = "oor:name=\"Setup\" oor:package=\"org.openoffice\"";
        const QByteArray property = "<prop oor:name=\"ooSetupVersion\">";
        const QByteArray open = "<value>", close = "</value>";
        for (qsizetype from = data.indexOf(component); from >= 0; from = data.indexOf(component, from + 1)) {
            const qsizetype end = data.indexOf("</oor:component-data>", from);
            const qsizetype prop = data.indexOf(property, from);
            if (prop < 0 || (end >= 0 && prop > end))
                continue;
            const qsizetype v = data.indexOf(open, prop);
            const qsizetype w = data.indexOf(close, v);
            if (v < 0 || w < 0 || v > data.indexOf("</prop>", prop))
                continue;
            const QString text = QString::fromUtf8(data.mid(v + open.size(), w - v - open.size())).trimmed();
            static const QRegularExpression form(QStringLiteral("^[0-9]+\\.[0-9]+$"));
            if (form.match(text).hasMatch())
                return text;
        }
        return QString();
    }();
    return version;
}

// The build of the running office ("40(Build:2)"), as its version file names it; empty
// when it cannot be read.
QByteArray RunningOfficeBuild()
{
    static const QByteArray build = [] {
        QFile rc(QStringLiteral(TABEL_LO_PROGRAM_DIR "/versionrc"));
        if (!rc.open(QIODevice::ReadOnly | QIODevice::Text))
            return QByteArray();
        while (!rc.atEnd()) {
            const QByteArray line = rc.readLine().trimmed();
            if (line.startsWith("buildid="))
                return line.mid(8).trimmed();
        }
        return QByteArray();
    }();
    return build;
}

// A fresh profile costs seconds at every start: the office runs its first-start checks
// of the graphics system unless the profile says it last ran this version, and it
// clears the profile's extension cache and starts itself once more unless the cache is
// marked as made by this build. The profile gets exactly these two marks.
void SeedProfile(const QString& profileDir)
{
    const QByteArray build = RunningOfficeBuild();
    if (!build.isEmpty() && QDir().mkpath(profileDir + QStringLiteral("/user/extensions"))) {
        QFile mark(profileDir + QStringLiteral("/user/extensions/buildid"));
        if (mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            mark.write(build);
    }
    const QString version = RunningOfficeVersion();
    if (version.isEmpty() || !QDir().mkpath(profileDir + QStringLiteral("/user")))
        return;
    QFile xcu(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!xcu.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    xcu.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
              "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
              "oor:op=\"fuse\"><value>" +
              version.toUtf8() + "</value></prop></item>\n</oor:items>\n");
}

void TUnoSession::Start()
{
    Launch();
    Link();
}

namespace
{
// Makes the link to the office listening on `url`, asking again while it comes up; warms
// its Writer once linked. Runs on a worker: it touches no Qt object. An empty reference
// when the office did not answer in time or `stop` was set.
Reference<uno::XComponentContext> LinkEarly(Reference<uno::XComponentContext> local, OUString url,
                                            OUString warmDocument, OUString warmCopy,
                                            std::shared_ptr<std::atomic<bool>> stop)
{
    try {
        Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int pause = 2;
        Reference<uno::XComponentContext> remote;
        while (!*stop && std::chrono::steady_clock::now() < until) {
            try {
                remote.set(resolver->resolve(url), UNO_QUERY_THROW);
                break;
            } catch (const connection::NoConnectException&) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            pause = std::min(pause * 2, 40);
        }
        if (!remote.is() || *stop)
            return remote;
        // The first Writer document of an office loads the text module and its RTF filters:
        // a small hidden one read and stored now spares the first real one that wait.
        Reference<frame::XDesktop2> desktop = frame::Desktop::create(remote);
        Sequence<beans::PropertyValue> hidden(2);
        hidden.getArray()[0].Name = "Hidden";
        hidden.getArray()[0].Value <<= true;
        hidden.getArray()[1].Name = "FilterName";
        hidden.getArray()[1].Value <<= OUString("Rich Text Format");
        Reference<lang::XComponent> doc = desktop->loadComponentFromURL(warmDocument, "_blank", 0, hidden);
        // The program reaches documents through the Invocation service, which looks each kind
        // of object over once: the kinds the fillers use are looked over now.
        Reference<lang::XSingleServiceFactory> invocation(
            remote->getServiceManager()->createInstanceWithContext("com.sun.star.script.Invocation", remote),
            UNO_QUERY);
        const auto call = [&invocation](const Any& object, const char* name,
                                        std::initializer_list<Any> args) {
            Reference<script::XInvocation> adapter(CreateInvocation(invocation, object), UNO_QUERY_THROW);
            Sequence<sal_Int16> outIndex;
            Sequence<Any> out;
            return adapter->invoke(OUString::createFromAscii(name),
                                   Sequence<Any>(args.begin(), sal_Int32(args.size())), outIndex, out);
        };
        if (invocation.is() && doc.is()) {
            const Any document(doc);
            const Any bookmark = call(call(document, "getBookmarks", {}), "getByName", {Any(OUString("a"))});
            call(call(bookmark, "getAnchor", {}), "setString", {Any(OUString("x"))});
            const Any table = call(call(document, "getTextTables", {}), "getByIndex", {Any(sal_Int32(0))});
            call(call(table, "getCellByPosition", {Any(sal_Int32(0)), Any(sal_Int32(0))}), "setString",
                 {Any(OUString("x"))});
            call(call(table, "getRows", {}), "insertByIndex", {Any(sal_Int32(1)), Any(sal_Int32(1))});
        }
        Reference<frame::XStorable> storable(doc, UNO_QUERY);
        if (storable.is()) {
            Sequence<beans::PropertyValue> filter(1);
            filter.getArray()[0].Name = "FilterName";
            filter.getArray()[0].Value <<= OUString("Rich Text Format");
            storable->storeToURL(warmCopy, filter);
        }
        Reference<util::XCloseable> closeable(doc, UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else if (doc.is())
            doc->dispose();
        return remote;
    } catch (const uno::Exception&) {
        // The link is made again, and its failure told, when the office is first used.
        return Reference<uno::XComponentContext>();
    }
}
} // namespace

void TUnoSession::Prestart()
{
    if (Process)
        return;
    Launch();
    // A document of text, a table and a bookmark, as the templates are, in the private profile's
    // folder (it goes with the session).
    const QString warm = Profile->path() + QStringLiteral("/warm.rtf");
    QFile file(warm);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Liberation Serif;}}\n"
            "\\pard\\plain\\f0\\fs24 {\\*\\bkmkstart a}\\u1040?{\\*\\bkmkend a}\\par\n"
            "\\trowd\\cellx3000\\cellx6000\n\\pard\\plain\\intbl x\\cell y\\cell \\row\n}\n");
    file.close();
    EarlyStop = std::make_shared<std::atomic<bool>>(false);
    EarlyLink =
        std::async(std::launch::async, LinkEarly, LocalContext, ToOU(QStringLiteral("uno:") + ConnectString),
                   ToOU(QUrl::fromLocalFile(warm).toString(QUrl::FullyEncoded)),
                   ToOU(QUrl::fromLocalFile(Profile->path() + QStringLiteral("/warm-copy.rtf"))
                            .toString(QUrl::FullyEncoded)),
                   EarlyStop);
}

void TUnoSession::DropEarlyLink()
{
    if (!EarlyLink.valid())
        return;
    *EarlyStop = true;
    const Reference<uno::XComponentContext> early = EarlyLink.get();
    EarlyLink = {};
    EarlyStop.reset();
    // A link the worker made is kept, so that the office can be asked to end.
    if (!RemoteContext.is())
        RemoteContext = early;
}

void TUnoSession::Launch()
{
    // The link to the office writes to its socket, on this thread and on the early link's
    // worker; an office that has ended must make such a write fail, not end the program.
    IgnoreBrokenPipes();
    EnsureLocalContext(*this);

    // Profiles and working folders of runs that were killed go before a new one is made.
    static bool swept = false;
    if (!swept) {
        swept = true;
        RemoveStaleTempFolders();
    }
    Profile = new TOwnedTempDir(QStringLiteral("tabel-office-"));
    if (!Profile->isValid()) {
        delete Profile;
        Profile = nullptr;
        throw EAutomationError(QStringLiteral("Не вдалось створити тимчасову теку для LibreOffice"));
    }
    const QString pipe = QStringLiteral("tabel-%1%2")
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    SeedProfile(Profile->path());
    const QString profileUrl = QUrl::fromLocalFile(Profile->path()).toString(QUrl::FullyEncoded);
    const QString connect = QStringLiteral("pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe);

    Process = new QProcess;
    Process->setProgram(QStringLiteral(TABEL_LO_PROGRAM_DIR "/soffice.bin"));
    Process->setArguments(
        {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--nocrashreport"),
         QStringLiteral("--nodefault"), QStringLiteral("--nologo"), QStringLiteral("--nofirststartwizard"),
         QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
         QStringLiteral("-env:UserInstallation=") + profileUrl, QStringLiteral("--accept=") + connect});
    Process->setProcessChannelMode(QProcess::MergedChannels);
    // The office converts file names through its locale's character set: under a locale
    // that is not UTF-8 (the C locale) a Cyrillic name could not be stored.
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QString ctype = env.value(QStringLiteral("LC_ALL"));
        if (ctype.isEmpty())
            ctype = env.value(QStringLiteral("LC_CTYPE"));
        if (ctype.isEmpty())
            ctype = env.value(QStringLiteral("LANG"));
        // Only a locale that is installed and really UTF-8 is passed on: a UTF-8 name of a
        // locale this machine lacks leaves the office in the C locale all the same.
        bool utf8 = false;
        if (locale_t loc = ::newlocale(LC_CTYPE_MASK, ctype.toLocal8Bit().constData(), locale_t(nullptr))) {
            utf8 = std::strcmp(::nl_langinfo_l(CODESET, loc), "UTF-8") == 0;
            ::freelocale(loc);
        }
        if (!utf8)
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // The office's own temporary files ("lu….tmp") go into this run's folder, which
        // goes at any end of the run and is swept at the next start should it be killed.
        const QString temp = Profile->path() + QStringLiteral("/tmp");
        if (QDir().mkpath(temp)) {
            env.insert(QStringLiteral("TMPDIR"), temp);
            env.insert(QStringLiteral("TMP"), temp);
            env.insert(QStringLiteral("TEMP"), temp);
        }
        Process->setProcessEnvironment(env);
    }
    // Should this program die without ending its office, the office goes with it.
    Process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    if (!StartProcess()) {
        const QString why = Process->errorString();
        Stop();
        ThrowOfficeRefusal(QStringLiteral("start"), why, QStringLiteral("Не вдалось запустити LibreOffice"));
    }
    SetProcessToEndWithProgram(Process->processId());
    ConnectString = connect;
}

void TUnoSession::Link()
{
    // A link the worker made while the office came up is taken as it is; one it could not
    // make (the office restarted itself, or ended) is made here as for a plain start.
    if (EarlyLink.valid()) {
        while (EarlyLink.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            Process->waitForFinished(0);
            if (Process->state() != QProcess::Running)
                break;
        }
        if (EarlyLink.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            RemoteContext = EarlyLink.get();
            EarlyLink = {};
            EarlyStop.reset();
        } else {
            DropEarlyLink();
            RemoteContext.clear(); // the office ended: no link of it holds
            // A fresh profile's office ends once asking to be started again.
            if (Process->exitStatus() == QProcess::NormalExit && Process->exitCode() == 81 && StartProcess())
                SetProcessToEndWithProgram(Process->processId());
        }
    }
    Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(LocalContext);
    const OUString url = ToOU(QStringLiteral("uno:") + ConnectString);
    // The first start of a fresh profile takes several seconds; a seeded one well under
    // one. The office is asked again soon after each refusal, and less often the longer
    // it takes, so the link is made about as soon as the office listens.
    QDeadlineTimer deadline(120000);
    int pause = 2; // ms
    while (!RemoteContext.is()) {
        try {
            RemoteContext.set(resolver->resolve(url), UNO_QUERY_THROW);
            break;
        } catch (const connection::NoConnectException&) {
        } catch (const uno::Exception& e) {
            Stop();
            ThrowLinkFailure(QStringLiteral("Не вдалось з’єднатися з LibreOffice"), e);
        }
        // A fresh profile makes the office end once with the code that asks for a
        // restart; its launcher would restart it, so do we.
        const bool ended = Process->waitForFinished(pause);
        pause = std::min(pause * 2, 40);
        if (ended && Process->exitStatus() == QProcess::NormalExit && Process->exitCode() == 81 &&
            !deadline.hasExpired()) {
            if (StartProcess()) {
                SetProcessToEndWithProgram(Process->processId());
                pause = 2;
                continue;
            }
        }
        if (Process->state() != QProcess::Running || deadline.hasExpired()) {
            const QString output = QString::fromLocal8Bit(Process->readAll()).trimmed();
            Stop();
            ThrowOfficeRefusal(QStringLiteral("start"),
                               output.isEmpty() ? QStringLiteral("(no output)") : output,
                               QStringLiteral("LibreOffice не відповідає"));
        }
    }
    try {
        RemoteManager = RemoteContext->getServiceManager();
        RemoteInvocation.set(
            RemoteManager->createInstanceWithContext("com.sun.star.script.Invocation", RemoteContext),
            UNO_QUERY_THROW);
    } catch (const uno::Exception& e) {
        Stop();
        ThrowLinkFailure(QStringLiteral("Не вдалось з’єднатися з LibreOffice"), e);
    }

    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        if (QCoreApplication::instance())
            qAddPostRoutine(StopAtExit);
        std::atexit(StopAtExit);
    }
}

void TUnoSession::Stop()
{
    DropEarlyLink();
    // An office never linked cannot be asked to end: it is told to by its signal.
    const bool linked = RemoteContext.is();
    if (RemoteContext.is() && Process && Process->state() == QProcess::Running) {
        try {
            Reference<frame::XDesktop2> desktop = frame::Desktop::create(RemoteContext);
            desktop->terminate();
        } catch (const uno::Exception&) {
            // the office going away answers the call with a disposed bridge
        }
    }
    CallBatch.clear();
    CallBatchAsked = false;
    RemoteInvocation.clear();
    RemoteManager.clear();
    RemoteContext.clear();
    if (Process) {
        if (!linked && Process->state() == QProcess::Running)
            Process->terminate();
        if (!Process->waitForFinished(20000) && Process->state() != QProcess::NotRunning) {
            Process->kill();
            Process->waitForFinished(5000);
        }
        delete Process;
        Process = nullptr;
    }
    SetProcessToEndWithProgram(0);
    // Removes the private profile (the office's last writes into it, should they still
    // land while it goes, with it).
    delete Profile;
    Profile = nullptr;
}

// A session was started and its office no longer answers: the process ended, or the link
// to it broke.
bool SessionLost()
{
    TUnoSession& s = Session();
    return s.Process && s.RemoteContext.is() && !s.Alive();
}

TUnoSession& RunningSession()
{
    TUnoSession& s = Session();
    if (!s.Alive()) {
        // An office started ahead of its first use is linked now.
        const bool launched = s.Process && !s.RemoteContext.is() && s.Process->state() == QProcess::Running;
        if (launched) {
            s.Link();
        } else {
            s.Stop();
            s.Start();
        }
    }
    return s;
}

// --- values ---

TOleVariant FromAny(const Any& value);
Any ToAny(const TOleVariant& value);

class TUnoNative : public TOleNative
{
  public:
    explicit TUnoNative(Any value) : Value(std::move(value)) {}
    TOleVariant Plain() const override
    {
        if (Value.getValueTypeClass() == uno::TypeClass_ENUM)
            return TOleVariant(int(*static_cast<const sal_Int32*>(Value.getValue())));
        return TOleVariant(FromOU(Value.getValueTypeName()));
    }
    Any Value;
};

// Calls and properties through an XInvocation, with the case-insensitive name lookup
// and the call-or-property leniency of a COM client.
class TUnoInvocable : public TOleObject
{
  public:
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>& named) override
    {
        if (!named.isEmpty())
            throw EAutomationError(
                QStringLiteral("LibreOffice не приймає іменованих аргументів (%1)").arg(name));
        Sequence<Any> params(args.size());
        for (int i = 0; i < args.size(); ++i)
            params.getArray()[i] = ToAny(args[i]);
        Reference<script::XInvocation> inv = Invocation();
        // The office must never be asked to invoke a method its object lacks: the
        // Invocation service answers that with an exception the bridge cannot carry, and
        // the office ends. So the name is looked up first (once per type and name).
        const TMember member = Resolve(inv, name);
        if (member.Kind == TMember::Method)
            return Guarded(name, [&] { return Invoke(inv, member.Exact, params); });
        if (member.Kind == TMember::Property && args.isEmpty())
            return Guarded(name, [&] { return FromAny(inv->getValue(member.Exact)); });
        throw EAutomationError(QStringLiteral("Невідомий метод: %1").arg(name));
    }

    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        if (!args.isEmpty())
            return Call(name, args, {});
        Reference<script::XInvocation> inv = Invocation();
        try {
            return FromAny(inv->getValue(ToOU(name)));
        } catch (const reflection::InvocationTargetException& e) {
            ThrowOfficeRefusal(name, TargetText(e));
        } catch (const uno::Exception& e) {
            const TMember member = Resolve(inv, name);
            if (member.Kind == TMember::Property && member.Exact != ToOU(name))
                return Guarded(name, [&] { return FromAny(inv->getValue(member.Exact)); });
            if (member.Kind == TMember::Method)
                return Guarded(name, [&] { return Invoke(inv, member.Exact, {}); });
            ThrowTranslated(name, e);
        }
    }

    void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) override
    {
        if (!args.isEmpty())
            throw EAutomationError(
                QStringLiteral("LibreOffice не має індексованих властивостей (%1)").arg(name));
        const Any any = ToAny(value);
        Reference<script::XInvocation> inv = Invocation();
        try {
            inv->setValue(ToOU(name), any);
            Changed();
        } catch (const reflection::InvocationTargetException& e) {
            ThrowOfficeRefusal(name, TargetText(e));
        } catch (const uno::Exception& e) {
            const TMember member = Resolve(inv, name);
            if (member.Kind != TMember::Property || member.Exact == ToOU(name))
                ThrowTranslated(name, e);
            Guarded(name, [&] {
                inv->setValue(member.Exact, any);
                return TOleVariant();
            });
            Changed();
        }
    }

  protected:
    virtual Reference<script::XInvocation> Invocation() = 0;
    virtual void Changed() {}
    // What identifies the object's kind for the name cache (its UNO type).
    virtual QString TypeKey() const = 0;

  private:
    struct TMember {
        enum { None, Method, Property } Kind = None;
        OUString Exact;
    };

    TMember Resolve(const Reference<script::XInvocation>& inv, const QString& name)
    {
        static QHash<QString, TMember> cache;
        const QString key = TypeKey() + QLatin1Char('\n') + name;
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
        TMember member;
        const OUString plain = ToOU(name);
        if (HasMethod(inv, plain)) {
            member.Kind = TMember::Method;
            member.Exact = plain;
        } else {
            const OUString exact = ExactName(inv, name);
            const OUString candidate = exact.isEmpty() ? plain : exact;
            if (candidate != plain && HasMethod(inv, candidate))
                member.Kind = TMember::Method;
            else if (HasProperty(inv, candidate))
                member.Kind = TMember::Property;
            member.Exact = candidate;
        }
        cache.insert(key, member);
        return member;
    }

    TOleVariant Invoke(const Reference<script::XInvocation>& inv, const OUString& name,
                       const Sequence<Any>& params)
    {
        Sequence<sal_Int16> outIndex;
        Sequence<Any> outParams;
        const Any result = inv->invoke(name, params, outIndex, outParams);
        Changed();
        return FromAny(result);
    }

    template <typename F> TOleVariant Guarded(const QString& name, F f)
    {
        try {
            return f();
        } catch (const reflection::InvocationTargetException& e) {
            ThrowOfficeRefusal(name, TargetText(e));
        } catch (const uno::Exception& e) {
            ThrowTranslated(name, e);
        }
    }

    static OUString ExactName(const Reference<script::XInvocation>& inv, const QString& name)
    {
        try {
            Reference<beans::XExactName> exact(inv, UNO_QUERY);
            return exact.is() ? exact->getExactName(ToOU(name)) : OUString();
        } catch (const uno::Exception&) {
            return OUString();
        }
    }
    static bool HasProperty(const Reference<script::XInvocation>& inv, const OUString& name)
    {
        try {
            return inv->hasProperty(name);
        } catch (const uno::Exception&) {
            return false;
        }
    }
    static bool HasMethod(const Reference<script::XInvocation>& inv, const OUString& name)
    {
        try {
            return inv->hasMethod(name);
        } catch (const uno::Exception&) {
            return false;
        }
    }
};

// A UNO object of the office; its Invocation is made in the office, so one call is one
// round trip over the pipe.
class TUnoObject : public TUnoInvocable
{
  public:
    explicit TUnoObject(Any value) : Value(std::move(value)) {}
    Any Value;

    // A sheet writer makes thousands of objects (a range, a row) only to set a property
    // or merge them once; an Invocation adapter made in the office for each costs far
    // more than the call itself. Those two go straight to their interfaces; anything
    // they cannot take (another name case, a value of another type) takes the Invocation
    // road as before, so what the caller sees is the same.
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>& named) override
    {
        if (named.isEmpty() && args.size() == 1 && args[0].GetKind() == TOleVariant::Bool &&
            name == QLatin1String("merge")) {
            Reference<util::XMergeable> mergeable;
            try {
                mergeable.set(Value, UNO_QUERY);
            } catch (const uno::Exception& e) {
                ThrowTranslated(name, e);
            }
            if (mergeable.is()) {
                try {
                    mergeable->merge(args[0].ToBool());
                    return TOleVariant();
                } catch (const uno::Exception& e) {
                    ThrowTranslated(name, e);
                }
            }
        }
        return TUnoInvocable::Call(name, args, named);
    }

    void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) override
    {
        if (args.isEmpty() && SetDirectly(name, value))
            return;
        TUnoInvocable::Set(name, args, value);
    }

  protected:
    Reference<script::XInvocation> Invocation() override
    {
        if (!m_inv.is()) {
            TUnoSession& s = Session();
            if (!s.RemoteInvocation.is())
                throw EAutomationError(QStringLiteral("Зв’язок з LibreOffice втрачено"));
            try {
                m_inv.set(CreateInvocation(s.RemoteInvocation, Value), UNO_QUERY_THROW);
            } catch (const uno::Exception& e) {
                ThrowTranslated(QString(), e);
            }
        }
        return m_inv;
    }

    QString TypeKey() const override { return FromOU(Value.getValueTypeName()); }

  private:
    bool SetDirectly(const QString& name, const TOleVariant& value)
    {
        // The property's type, per kind of object and name, learnt once; a name the
        // property set does not know as written is left to the Invocation road for good.
        static QHash<QString, uno::Type> known;
        static QSet<QString> refused;
        const QString key = TypeKey() + QLatin1Char('\n') + name;
        if (refused.contains(key))
            return false;
        // Asked of the office once per object: a writer sets several properties of each.
        if (!m_propertiesAsked) {
            try {
                m_properties.set(Value, UNO_QUERY);
            } catch (const uno::Exception& e) {
                ThrowTranslated(name, e);
            }
            m_propertiesAsked = true;
        }
        const Reference<beans::XPropertySet>& properties = m_properties;
        if (!properties.is()) {
            refused.insert(key);
            return false;
        }
        const OUString exact = ToOU(name);
        try {
            auto it = known.constFind(key);
            if (it == known.constEnd()) {
                Reference<beans::XPropertySetInfo> info = properties->getPropertySetInfo();
                if (!info.is() || !info->hasPropertyByName(exact)) {
                    refused.insert(key);
                    return false;
                }
                it = known.insert(key, info->getPropertyByName(exact).Type);
            }
            Any any = ToAny(value);
            if (it->getTypeClass() != uno::TypeClass_ANY && any.getValueType() != *it) {
                TUnoSession& s = Session();
                EnsureLocalContext(s);
                any = s.LocalConverter->convertTo(any, *it);
            }
            properties->setPropertyValue(exact, any);
            return true;
        } catch (const script::CannotConvertException&) {
            return false;
        } catch (const lang::IllegalArgumentException&) {
            return false;
        } catch (const beans::UnknownPropertyException&) {
            refused.insert(key);
            return false;
        } catch (const lang::WrappedTargetException& e) {
            ThrowOfficeRefusal(name, UnoErrorText(e));
        } catch (const beans::PropertyVetoException& e) {
            ThrowOfficeRefusal(name, UnoErrorText(e));
        } catch (const uno::Exception& e) {
            ThrowTranslated(name, e);
        }
    }

    Reference<script::XInvocation> m_inv;
    Reference<beans::XPropertySet> m_properties;
    bool m_propertiesAsked = false;
};

// A UNO struct held in this process (its fields are set without a round trip); it goes
// to the office as a value, with the fields it has at that moment. A field named as the
// struct names it is read and written through reflection; anything else (another letter
// case, a value reflection cannot take) goes through an Invocation adapter, as before.
class TUnoStruct : public TUnoInvocable
{
  public:
    explicit TUnoStruct(const Any& value) : m_value(value), m_type(FromOU(value.getValueTypeName())) {}
    Any Material() const { return m_value; }

    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        if (args.isEmpty())
            if (const TField field = Field(name); field.Access.is()) {
                try {
                    return FromAny(field.Access->get(m_value));
                } catch (const uno::Exception&) {
                }
            }
        return TUnoInvocable::Get(name, args);
    }

    void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) override
    {
        if (args.isEmpty())
            if (const TField field = Field(name); field.Access.is()) {
                try {
                    Any any = ToAny(value);
                    if (field.Type.getTypeClass() != uno::TypeClass_ANY && any.getValueType() != field.Type)
                        any = Session().LocalConverter->convertTo(any, field.Type);
                    field.Access->set(m_value, any);
                    m_inv.clear(); // an adapter made before holds the old value
                    return;
                } catch (const uno::Exception&) {
                    // the Invocation road below refuses it in the program's words
                }
            }
        TUnoInvocable::Set(name, args, value);
    }

  protected:
    Reference<script::XInvocation> Invocation() override
    {
        if (!m_inv.is()) {
            TUnoSession& s = Session();
            EnsureLocalContext(s);
            try {
                m_inv.set(CreateInvocation(s.LocalInvocation, m_value), UNO_QUERY_THROW);
                m_holder.set(m_inv, UNO_QUERY_THROW);
            } catch (const uno::Exception& e) {
                ThrowTranslated(QString(), e);
            }
        }
        return m_inv;
    }
    // What the adapter changed becomes the struct's value.
    void Changed() override
    {
        if (m_holder.is())
            m_value = m_holder->getMaterial();
    }
    QString TypeKey() const override { return m_type; }

  private:
    struct TField {
        Reference<reflection::XIdlField2> Access;
        uno::Type Type;
    };
    // The field of that exact name, learnt once per struct type; no access when there is none.
    TField Field(const QString& name)
    {
        static QHash<QString, TField> known;
        static QSet<QString> missing;
        const QString key = m_type + QLatin1Char('\n') + name;
        const auto it = known.constFind(key);
        if (it != known.constEnd())
            return *it;
        if (missing.contains(key))
            return {};
        TField field;
        try {
            TUnoSession& s = Session();
            EnsureLocalContext(s);
            const Reference<reflection::XIdlClass> type = s.LocalReflection->forName(ToOU(m_type));
            const Reference<reflection::XIdlField> plain = type.is() ? type->getField(ToOU(name)) : nullptr;
            field.Access.set(plain, UNO_QUERY);
            if (field.Access.is()) {
                const Reference<reflection::XIdlClass> fieldType = field.Access->getType();
                field.Type = uno::Type(fieldType->getTypeClass(), fieldType->getName());
            }
        } catch (const uno::Exception&) {
            field.Access.clear();
        }
        if (!field.Access.is()) {
            missing.insert(key);
            return {};
        }
        known.insert(key, field);
        return field;
    }

    Any m_value;
    QString m_type;
    Reference<script::XInvocation> m_inv;
    Reference<beans::XMaterialHolder> m_holder;
};

// The service manager as the COM bridge shows it, with Bridge_GetStruct.
class TUnoServiceManager : public TUnoObject
{
  public:
    using TUnoObject::TUnoObject;
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>& named) override
    {
        if (name.compare(QLatin1String("Bridge_GetStruct"), Qt::CaseInsensitive) == 0) {
            if (args.size() != 1)
                throw EAutomationError(QStringLiteral("Bridge_GetStruct: потрібна назва структури"));
            TUnoSession& s = Session();
            EnsureLocalContext(s);
            try {
                // Writers make thousands of structs of a handful of types.
                static QHash<QString, Reference<reflection::XIdlClass>> classes;
                const QString typeName = args[0].ToString();
                Reference<reflection::XIdlClass> type = classes.value(typeName);
                if (!type.is()) {
                    type = s.LocalReflection->forName(ToOU(typeName));
                    if (type.is())
                        classes.insert(typeName, type);
                }
                if (!type.is())
                    throw EAutomationError(QStringLiteral("Невідома структура ") + args[0].ToString());
                Any value;
                type->createObject(value);
                return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TUnoStruct>(value)));
            } catch (const uno::Exception& e) {
                ThrowTranslated(QStringLiteral("Bridge_GetStruct"), e);
            }
        }
        return TUnoObject::Call(name, args, named);
    }
};

Any ToAny(const TOleVariant& value)
{
    switch (value.GetKind()) {
    case TOleVariant::Empty:
        return Any();
    case TOleVariant::Bool: {
        Any a;
        a <<= value.ToBool();
        return a;
    }
    case TOleVariant::Int:
        return Any(sal_Int32(value.ToInt()));
    case TOleVariant::Double:
        return Any(value.ToDouble());
    case TOleVariant::String:
        return Any(ToOU(value.ToString()));
    case TOleVariant::DateTime: {
        const QDateTime d = value.ToDateTime();
        util::DateTime u;
        u.Year = sal_Int16(d.date().year());
        u.Month = sal_uInt16(d.date().month());
        u.Day = sal_uInt16(d.date().day());
        u.Hours = sal_uInt16(d.time().hour());
        u.Minutes = sal_uInt16(d.time().minute());
        u.Seconds = sal_uInt16(d.time().second());
        u.NanoSeconds = sal_uInt32(d.time().msec()) * 1000000u;
        return Any(u);
    }
    case TOleVariant::Object: {
        const std::shared_ptr<TOleObject> object = value.ToObject();
        if (auto* s = dynamic_cast<TUnoStruct*>(object.get()))
            return s->Material();
        if (auto* o = dynamic_cast<TUnoObject*>(object.get()))
            return o->Value;
        throw EAutomationError(QStringLiteral("Об’єкт іншої програми не можна передати в LibreOffice"));
    }
    case TOleVariant::Array: {
        const TOleArgs& items = value.ToArray();
        Sequence<Any> seq(items.size());
        for (int i = 0; i < items.size(); ++i)
            seq.getArray()[i] = ToAny(items[i]);
        return Any(seq);
    }
    case TOleVariant::Native: {
        if (auto* n = dynamic_cast<TUnoNative*>(value.ToNative().get()))
            return n->Value;
        throw EAutomationError(QStringLiteral("Значення іншої програми не можна передати в LibreOffice"));
    }
    }
    return Any();
}

TOleVariant FromAny(const Any& value)
{
    switch (value.getValueTypeClass()) {
    case uno::TypeClass_VOID:
        return TOleVariant();
    case uno::TypeClass_BOOLEAN:
        return TOleVariant(*static_cast<const sal_Bool*>(value.getValue()) != 0);
    case uno::TypeClass_BYTE:
    case uno::TypeClass_SHORT:
    case uno::TypeClass_UNSIGNED_SHORT:
    case uno::TypeClass_LONG: {
        sal_Int32 n = 0;
        value >>= n;
        return TOleVariant(int(n));
    }
    case uno::TypeClass_UNSIGNED_LONG:
    case uno::TypeClass_HYPER:
    case uno::TypeClass_UNSIGNED_HYPER: {
        sal_Int64 n = 0;
        value >>= n;
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return TOleVariant(int(n));
        return TOleVariant(double(n));
    }
    case uno::TypeClass_FLOAT:
    case uno::TypeClass_DOUBLE: {
        double d = 0;
        value >>= d;
        return TOleVariant(d);
    }
    case uno::TypeClass_CHAR: {
        const sal_Unicode c = *static_cast<const sal_Unicode*>(value.getValue());
        return TOleVariant(QString(QChar(c)));
    }
    case uno::TypeClass_STRING:
        return TOleVariant(FromOU(*static_cast<const OUString*>(value.getValue())));
    case uno::TypeClass_STRUCT:
    case uno::TypeClass_EXCEPTION:
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TUnoStruct>(value)));
    case uno::TypeClass_INTERFACE: {
        Reference<uno::XInterface> x;
        value >>= x;
        if (!x.is())
            return TOleVariant();
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TUnoObject>(value)));
    }
    case uno::TypeClass_SEQUENCE: {
        TUnoSession& s = Session();
        EnsureLocalContext(s);
        Sequence<Any> items;
        try {
            s.LocalConverter->convertTo(value, cppu::UnoType<Sequence<Any>>::get()) >>= items;
        } catch (const uno::Exception& e) {
            ThrowTranslated(QString(), e);
        }
        TOleArgs result;
        result.reserve(items.getLength());
        for (const Any& item : std::as_const(items))
            result.append(FromAny(item));
        return TOleVariant(result);
    }
    default:
        return TOleVariant::FromNative(std::make_shared<TUnoNative>(value));
    }
}

} // namespace

namespace
{

// The batch component, loaded into the office on first use from the folder "office"
// beside the program, and from nowhere else: the program trusts no other folder to hold
// code that the office runs.
Reference<task::XJob> CallBatchOf(TUnoSession& s)
{
    if (s.CallBatchAsked)
        return s.CallBatch;
    s.CallBatchAsked = true;
    const OUString service = "org.tabel.CallBatch";
    try {
        s.CallBatch.set(s.RemoteManager->createInstanceWithContext(service, s.RemoteContext), UNO_QUERY);
        if (s.CallBatch.is())
            return s.CallBatch;
        const QString file =
            QCoreApplication::applicationDirPath() + QStringLiteral("/office/tabel-office.components");
        if (!QFileInfo::exists(file)) {
            std::fprintf(stderr, "tabel: %s: no such file; LibreOffice is driven call by call\n",
                         qPrintable(file));
            return s.CallBatch;
        }
        beans::NamedValue uri;
        uri.Name = "uri";
        uri.Value <<= ToOU(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
        Reference<container::XSet> components(s.RemoteManager, UNO_QUERY_THROW);
        components->insert(Any(Sequence<beans::NamedValue>(&uri, 1)));
        s.CallBatch.set(s.RemoteManager->createInstanceWithContext(service, s.RemoteContext), UNO_QUERY);
    } catch (const uno::Exception& e) {
        std::fprintf(stderr, "tabel: LibreOffice, %s: %s; LibreOffice is driven call by call\n",
                     qPrintable(FromOU(service)), qPrintable(UnoErrorText(e)));
        s.CallBatch.clear();
    }
    return s.CallBatch;
}

} // namespace

bool UnoRunBatch(const TOleArgs& objects, const QVector<TOleBatchStep>& steps, TOleArgs& kept)
{
    Sequence<Any> targets(objects.size());
    for (int i = 0; i < objects.size(); ++i) {
        auto* object = dynamic_cast<TUnoObject*>(objects[i].ToObject().get());
        if (!object)
            return false;
        targets.getArray()[i] = object->Value;
    }
    TUnoSession& s = Session();
    if (!s.Alive())
        return false;
    const Reference<task::XJob> batch = CallBatchOf(s);
    if (!batch.is())
        return false;
    Sequence<Any> calls(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const TOleBatchStep& step = steps[i];
        Sequence<Any> args(step.Args.size());
        for (int k = 0; k < step.Args.size(); ++k)
            args.getArray()[k] = ToAny(step.Args[k]);
        Sequence<Any> call(4);
        call.getArray()[0] <<= sal_Int32(step.Target);
        static const sal_Int32 kinds[] = {0, 1, 2, 3, 4}; // Call, Set, SetMany, Get, SetEach
        call.getArray()[1] <<= sal_Int32(kinds[step.Kind] + (step.Keep ? 8 : 0));
        call.getArray()[2] <<=
            ToOU(step.Kind == TOleBatchStep::SetMany ? QStringLiteral("setPropertyValues") : step.Name);
        call.getArray()[3] <<= args;
        calls.getArray()[i] <<= call;
    }
    Sequence<beans::NamedValue> arguments(2);
    arguments.getArray()[0].Name = "Objects";
    arguments.getArray()[0].Value <<= targets;
    arguments.getArray()[1].Name = "Calls";
    arguments.getArray()[1].Value <<= calls;
    Any answer;
    try {
        answer = batch->execute(arguments);
    } catch (const lang::WrappedTargetException& e) {
        // The failed step's name, and what the office answered it.
        const QString name = FromOU(e.Message);
        reflection::InvocationTargetException target;
        if (e.TargetException >>= target)
            ThrowOfficeRefusal(name, TargetText(target));
        uno::Exception inner;
        if (e.TargetException >>= inner)
            ThrowTranslated(name, inner);
        ThrowTranslated(name, e);
    } catch (const uno::Exception& e) {
        ThrowTranslated(QStringLiteral("execute"), e);
    }
    Sequence<Any> results;
    answer >>= results;
    for (int i = 0; i < steps.size() && i < results.getLength(); ++i)
        if (steps[i].Keep)
            kept[i] = FromAny(results[i]);
    return true;
}

TOleVariant UnoDataArray(const QVector<TOleArgs>& rows)
{
    Sequence<Sequence<Any>> data(rows.size());
    Sequence<Any>* line = data.getArray();
    for (const TOleArgs& row : rows) {
        Sequence<Any> cells(row.size());
        Any* cell = cells.getArray();
        for (const TOleVariant& value : row) {
            if (value.GetKind() == TOleVariant::String)
                *cell <<= ToOU(value.ToString());
            else if (value.IsEmpty())
                *cell <<= OUString(); // the office leaves a cell given an empty text empty
            else
                *cell <<= value.ToDouble();
            ++cell;
        }
        *line++ = std::move(cells);
    }
    return TOleVariant::FromNative(std::make_shared<TUnoNative>(Any(data)));
}

TOleVariant UnoCellRangeAddresses(int sheet, const QVector<TUnoRangeAddress>& ranges)
{
    Sequence<table::CellRangeAddress> addresses(ranges.size());
    table::CellRangeAddress* a = addresses.getArray();
    for (const TUnoRangeAddress& r : ranges) {
        a->Sheet = sal_Int16(sheet);
        a->StartColumn = r.Col1;
        a->StartRow = r.Row1;
        a->EndColumn = r.Col2;
        a->EndRow = r.Row2;
        ++a;
    }
    return TOleVariant::FromNative(std::make_shared<TUnoNative>(Any(addresses)));
}

struct TUnoDataArray::TData {
    Sequence<Sequence<Any>> Rows;
    QVector<Any*> Cells; // each row's first cell, written in place
    // Each text converted once: a sheet repeats its codes and hours in thousands of cells,
    // which then share the office's string.
    QHash<QString, Any> Texts;
};

TUnoDataArray::TUnoDataArray(int rows, int cols)
    : m_rows(rows), m_cols(cols), m_data(std::make_shared<TData>())
{
    // Every row a copy of one row of empty texts, made at once, rather than cells each
    // made void and then given the empty text.
    const Any empty(OUString{});
    Sequence<Any> blank(cols);
    Any* blankCells = blank.getArray();
    for (int c = 0; c < cols; ++c)
        blankCells[c] = empty;
    m_data->Rows = Sequence<Sequence<Any>>(rows);
    m_data->Cells.reserve(rows);
    Sequence<Any>* row = m_data->Rows.getArray();
    for (int r = 0; r < rows; ++r) {
        row[r] = Sequence<Any>(blank.getConstArray(), cols);
        m_data->Cells.append(row[r].getArray());
    }
}

void TUnoDataArray::SetText(int row, int col, const QString& text)
{
    auto it = m_data->Texts.constFind(text);
    if (it == m_data->Texts.cend())
        it = m_data->Texts.insert(text, Any(ToOU(text)));
    m_data->Cells[row][col] = it.value();
}

void TUnoDataArray::SetNumber(int row, int col, double value)
{
    m_data->Cells[row][col] <<= value;
}

TOleVariant TUnoDataArray::Value(int row, int col) const
{
    return FromAny(m_data->Cells[row][col]);
}

TOleVariant TUnoDataArray::Variant() const
{
    return TOleVariant::FromNative(std::make_shared<TUnoNative>(Any(m_data->Rows)));
}

TOleVariant UnoCreateServiceManager()
{
    TUnoSession& s = RunningSession();
    return TOleVariant(
        std::shared_ptr<TOleObject>(std::make_shared<TUnoServiceManager>(Any(s.RemoteManager))));
}

TOleVariant UnoActiveServiceManager()
{
    TUnoSession& s = Session();
    if (!s.Alive())
        throw EAutomationError(QStringLiteral("Операція недоступна: LibreOffice не запущено"));
    return TOleVariant(
        std::shared_ptr<TOleObject>(std::make_shared<TUnoServiceManager>(Any(s.RemoteManager))));
}

void PrestartOfficeSession()
{
    try {
        if (QFileInfo::exists(QStringLiteral(TABEL_LO_PROGRAM_DIR "/soffice.bin")))
            Session().Prestart();
    } catch (const ETabelError&) {
        // told when the office is first used
    }
}

void ShutdownOfficeSession()
{
    Session().Stop();
}

bool OfficeSessionRunning()
{
    TUnoSession& s = Session();
    if (!s.Process)
        return false;
    s.Process->waitForFinished(0);
    return s.Process->state() == QProcess::Running;
}

qint64 OfficeSessionProcessId()
{
    TUnoSession& s = Session();
    return OfficeSessionRunning() ? s.Process->processId() : 0;
}

bool OfficeTakesBatches()
{
    return CallBatchOf(RunningSession()).is();
}

uno::Reference<uno::XComponentContext> OfficeComponentContext()
{
    return RunningSession().RemoteContext;
}
