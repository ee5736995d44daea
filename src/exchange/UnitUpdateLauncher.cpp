#include "UnitUpdateLauncher.h"

#include "HttpDownload.h"
#include "IniFile.h"
#include "UnitFunction.h"
#include "UnitSQL.h"
#include "UnitType.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

namespace
{

const char* const LauncherName = "RivadedoZA.exe";
const char* const UpgradeListName = "UPGRADEQZ.csv";
const char* const InstallFolder = "/z4k/dazirid/install/";
const char* const LauncherQuery = "SELECT * FROM vovoder.instalation_qz WHERE type_f = '99'; ";

// A download shorter than this may be the server's page for a missing file.
constexpr qint64 NotFoundPageLimit = 300;
// The launcher that started this program may take a few seconds to let go of its file.
constexpr int LockedLauncherRounds = 5;

QString Offered()
{
    return TIniFile(ExeDir + QStringLiteral("Installing.INI"))
        .ReadString(QStringLiteral("FormLQZ"), QStringLiteral("Launcher"), QString());
}

QString Installed()
{
    return TIniFile(ExeDir + QStringLiteral("SETTINGS.INI"))
        .ReadString(QStringLiteral("RivadedoZAVer"), QStringLiteral("Launcher"), QString());
}

// The digest the installer recorded for the offered launcher, as 32 bytes; empty when
// none (or no digest at all) is recorded.
QByteArray ExpectedDigest()
{
    const QString hex =
        TIniFile(ExeDir + QStringLiteral("Installing.INI"))
            .ReadString(QStringLiteral("FormLQZ"), QStringLiteral("LauncherSHA256"), QString())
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
    QString base = TIniFile(ExeDir + QStringLiteral("PUBLISHER.INI"))
                       .ReadString(QStringLiteral("Server"), QStringLiteral("DownloadServer"), QString())
                       .trimmed();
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

// The launcher from the installer table of the database server, verified before it is
// written.
bool FetchFromServerTable(const QByteArray& digest)
{
    if (!FormSQL)
        return false;
    if (!OpenServerQuery(FormSQL->MySQL51Connection1, FormSQL->SQLQuery1, QString::fromLatin1(LauncherQuery)))
        return false;
    TServerQuery* q = FormSQL->SQLQuery1;
    if (q->Eof())
        return false;
    const QByteArray content = q->FieldByName(QStringLiteral("content")).AsVariant().toByteArray();
    const QString target = ProgramFolderFile(q->FieldByName(QStringLiteral("path")).AsString(),
                                             q->FieldByName(QStringLiteral("filename")).AsString());
    q->Close();
    if (target.isEmpty() || content.isEmpty())
        return false;
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != digest)
        return false;
    return WriteWhole(target, content);
}

void RunUpdate()
{
    const QString offered = Offered();
    if (offered == Installed())
        return;
    // Without the installer's digest no fetched file can be trusted, so nothing is touched.
    const QByteArray digest = ExpectedDigest();
    if (digest.isEmpty())
        return;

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
            return;
    }

    const TFileVerifier verify = [&digest](const QByteArray& sha256) { return sha256 == digest; };
    if (DownloadFile(QString::fromLatin1(LauncherName), QString(), verify))
        DeleteUpgradeList();
    else if (!FetchFromServerTable(digest))
        return;

    TIniFile(ExeDir + QStringLiteral("SETTINGS.INI"))
        .WriteString(QStringLiteral("RivadedoZAVer"), QStringLiteral("Launcher"), offered);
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

bool DownloadFile(const QString& FileName, const QString& SubFolder, const TFileVerifier& Verify)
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
    const THttpGetResult r = HttpGet(url, AgentName(), [&](const QByteArray& piece) {
        if (head.size() < NotFoundPageLimit)
            head += piece.left(NotFoundPageLimit - head.size());
        size += piece.size();
        hash.addData(piece);
        return file.write(piece) == piece.size();
    });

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
    // The update runs while the main window is being shown: whatever goes wrong, the
    // window's start-up goes on and the next start tries again.
    try {
        RunUpdate();
    } catch (const std::exception&) {
    }
}
