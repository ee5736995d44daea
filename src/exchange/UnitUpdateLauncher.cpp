#include "UnitUpdateLauncher.h"

#include "HttpDownload.h"
#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitFunction.h"
#include "UnitSQL.h"
#include "UnitType.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

int LockedLauncherRounds = 5;

namespace
{

const char* const LauncherName = "RivadedoZA.exe";
const char* const UpgradeListName = "UPGRADEQZ.csv";
const char* const InstallFolder = "/z4k/dazirid/install/";
const char* const LauncherQuery = "SELECT * FROM vovoder.instalation_qz WHERE type_f = '99'; ";

// A download shorter than this may be the server's page for a missing file.
constexpr qint64 NotFoundPageLimit = 300;
// No launcher of the family set-up comes near this; anything larger is no launcher.
constexpr qint64 MaxLauncherBytes = 64LL * 1024 * 1024;

QString Offered()
{
    return ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::Installing)), Setting::InstalledLauncher);
}

QString Installed()
{
    return ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::Settings)), Setting::LauncherInPlace);
}

// The digest the installer recorded for the offered launcher, as 32 bytes; empty when
// none (or no digest at all) is recorded.
QByteArray ExpectedDigest()
{
    const QString hex =
        ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::Installing)), Setting::InstalledLauncherDigest)
            .trimmed();
    static const QRegularExpression sha256(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!sha256.match(hex).hasMatch())
        return QByteArray();
    return QByteArray::fromHex(hex.toLatin1());
}

// The download server's address: "http://host[:port]" (a bare host means http); empty
// or anything but http and https gives an invalid address.
QUrl DownloadAddress(const QString& fileName)
{
    QString base =
        ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::Publisher)), Setting::DownloadServer).trimmed();
    if (base.isEmpty())
        return QUrl();
    if (!base.contains(QStringLiteral("://")))
        base.prepend(QStringLiteral("http://"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QString::fromLatin1(InstallFolder) +
                       QString::fromUtf8(QUrl::toPercentEncoding(fileName)),
                   QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return QUrl();
    return url;
}

QString AgentName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

void DeleteUpgradeList()
{
    QFile::remove(ExeDir + QString::fromLatin1(UpgradeListName));
}

// Writes the table's copy of the launcher whole, or leaves what is there as it was.
bool WriteWhole(const QString& target, const QByteArray& content)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// A name or folder from the server table with a control character in it names no file
// of ours.
bool HasControlCharacter(const QString& text)
{
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            return true;
    return false;
}

// The launcher from the installer table of the database server, verified before it is
// written. The row must name the launcher itself; its folder is taken as the row gives
// it, below the program folder. `replaced` tells whether the program folder's launcher
// was the file written. The connection is one of the calling thread.
bool FetchFromServerTable(const QByteArray& digest, bool& replaced)
{
    TMySQL51Connection connection(QStringLiteral("MySQL51Connection1"));
    TServerQuery query(&connection, QStringLiteral("SQLQuery1"));
    // However the server behaves, the fallback gives up within the server's download bound.
    connection.Deadline = QDeadlineTimer(ServerDownloadBoundMs);
    if (!OpenServerQuery(&connection, &query, QString::fromLatin1(LauncherQuery)))
        return false;
    if (query.Eof())
        return false;
    const QByteArray content = query.FieldByName(QStringLiteral("content")).AsVariant().toByteArray();
    const QString path = query.FieldByName(QStringLiteral("path")).AsString();
    const QString name = query.FieldByName(QStringLiteral("filename")).AsString();
    query.Close();
    connection.Close();
    if (name != QString::fromLatin1(LauncherName) || HasControlCharacter(path) || HasControlCharacter(name))
        return false;
    const QString target = ProgramFolderFile(path, name);
    if (target.isEmpty() || content.isEmpty() || content.size() > MaxLauncherBytes)
        return false;
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != digest)
        return false;
    if (!WriteWhole(target, content))
        return false;
    replaced = QDir::cleanPath(target) == QDir::cleanPath(ExeDir + QString::fromLatin1(LauncherName));
    return true;
}

// What the update is to do, read from the settings files on the thread that owns them;
// an empty digest when nothing is to be done.
struct TLauncherPlan {
    QString Offered;
    QByteArray Digest;
};

TLauncherPlan PlanUpdate()
{
    TLauncherPlan plan;
    const QString offered = Offered();
    if (offered == Installed())
        return plan;
    // Without the installer's digest no fetched file can be trusted, so nothing is touched.
    plan.Digest = ExpectedDigest();
    plan.Offered = offered;
    return plan;
}

// The files' part of the update; touches no settings file. True when the program folder's
// launcher was replaced by a verified one.
bool FetchLauncher(const TLauncherPlan& plan, const std::atomic<bool>* cancel)
{
    if (plan.Digest.isEmpty())
        return false;
    DeleteUpgradeList();

    const QString launcher = ExeDir + QString::fromLatin1(LauncherName);
    if (QFile::exists(launcher)) {
        bool free = false;
        for (int round = 0; round < LockedLauncherRounds && !free; ++round) {
            free = WaitFileFree(launcher, 10);
            if (!free)
                QThread::msleep(10);
        }
        if (!free)
            return false;
    }

    const QByteArray digest = plan.Digest;
    const TFileVerifier verify = [digest](const QByteArray& sha256) { return sha256 == digest; };
    if (DownloadFile(QString::fromLatin1(LauncherName), QString(), verify, cancel)) {
        DeleteUpgradeList();
        return true;
    }
    if (cancel && cancel->load())
        return false;
    bool replaced = false;
    return FetchFromServerTable(digest, replaced) && replaced;
}

void RecordVersion(const QString& offered)
{
    TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    WriteSetting(ini, Setting::LauncherInPlace, offered);
}

// The update that runs beside the window.
struct TBackgroundUpdate {
    QThread* Thread = nullptr;
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Replaced{false};
};

TBackgroundUpdate& Background()
{
    static TBackgroundUpdate* update = new TBackgroundUpdate;
    return *update;
}

} // namespace

QString ProgramFolderFile(const QString& SubFolder, const QString& FileName)
{
    if (FileName.isEmpty() || FileName == QLatin1String(".") || FileName == QLatin1String("..") ||
        FileName.contains(QLatin1Char('/')) || FileName.contains(QLatin1Char('\\')) ||
        FileName.contains(QChar(0)))
        return QString();
    QString sub = SubFolder == QLatin1String("null") ? QString() : SubFolder;
    sub.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (sub.startsWith(QLatin1Char('/')) || drive.match(sub).hasMatch() || sub.contains(QChar(0)))
        return QString();
    QString folder;
    for (const QString& part : sub.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part != QLatin1String("."))
            folder += part + QLatin1Char('/');
    }
    const QString path = ExeDir + folder + FileName;
    const QString root = QDir::cleanPath(ExeDir) + QLatin1Char('/');
    if (!QDir::cleanPath(path).startsWith(root))
        return QString();
    return path;
}

bool DownloadFile(const QString& FileName, const QString& SubFolder, const TFileVerifier& Verify,
                  const std::atomic<bool>* Cancel)
{
    const QString target = ProgramFolderFile(SubFolder, FileName);
    if (target.isEmpty())
        return false;
    const QUrl url = DownloadAddress(FileName);
    if (!url.isValid())
        return false;

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray head;
    qint64 size = 0;
    THttpGetLimits limits;
    limits.MaxBytes = MaxLauncherBytes;
    limits.Cancel = Cancel;
    const THttpGetResult r = HttpGet(
        url, AgentName(),
        [&](const QByteArray& piece) {
            if (head.size() < NotFoundPageLimit)
                head += piece.left(NotFoundPageLimit - head.size());
            size += piece.size();
            hash.addData(piece);
            return file.write(piece) == piece.size();
        },
        limits);

    // An error answer of the server is its page, not the file.
    bool plausible = r.Complete && r.Status >= 200 && r.Status < 300 && size > 0;
    if (plausible && size < NotFoundPageLimit && head.contains("Not Found"))
        plausible = false;
    if (plausible && Verify && !Verify(hash.result()))
        plausible = false;
    if (!plausible) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void UpdateLauncher()
{
    // Whatever goes wrong, the window's start-up goes on and the next start tries again.
    try {
        const TLauncherPlan plan = PlanUpdate();
        if (FetchLauncher(plan, nullptr))
            RecordVersion(plan.Offered);
    } catch (const std::exception&) {
    }
}

void StartLauncherUpdate()
{
    TBackgroundUpdate& b = Background();
    if (b.Thread)
        return;
    TLauncherPlan plan;
    try {
        plan = PlanUpdate();
    } catch (const std::exception&) {
        return;
    }
    if (plan.Digest.isEmpty())
        return;
    b.Cancel = false;
    b.Replaced = false;
    b.Thread = QThread::create([plan] {
        try {
            Background().Replaced = FetchLauncher(plan, &Background().Cancel);
        } catch (const std::exception&) {
        }
    });
    // The version is recorded by the thread that owns the settings files, once the
    // launcher itself has been replaced.
    QThread* thread = b.Thread;
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(),
                     [thread, offered = plan.Offered] {
                         TBackgroundUpdate& done = Background();
                         if (done.Thread != thread)
                             return; // stopped and waited for already
                         if (done.Replaced && !done.Cancel)
                             RecordVersion(offered);
                         done.Thread = nullptr;
                         thread->deleteLater();
                     });
    thread->start(QThread::LowPriority);
}

bool LauncherUpdateRunning()
{
    return Background().Thread != nullptr;
}

void StopLauncherUpdate()
{
    TBackgroundUpdate& b = Background();
    if (!b.Thread)
        return;
    QThread* thread = b.Thread;
    b.Cancel = true;
    b.Thread = nullptr;
    thread->wait();
    delete thread;
}
