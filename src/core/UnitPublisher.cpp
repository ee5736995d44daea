#include "UnitPublisher.h"

#include "IniFile.h"
#include "UnitType.h"

namespace
{
// No address of our own: an installation names the real pages in its PUBLISHER.INI, and a
// page it does not name is not offered (we never guess a publisher's address).
const char* const DefaultDownloadServer = "";
const char* const DefaultArticlePage = "";
const char* const DefaultContactPage = "";
const char* const DefaultFamilyPage = "";
const char* const DefaultSuiteText = "У складі програмного комплексу видавця програма також:\n"
                                     "- веде табелі кількох підприємств;\n"
                                     "- створює персонал підприємства автоматично;\n"
                                     "- звіряє табель зі звітом з ЄСВ.";
const char* const DefaultPublisherText =
    "Видавець програми.\nАдресу та телефони видавця наведено на сторінці контактів.";

QString ReadWeb(const char* key, const char* def)
{
    TIniFile ini(ExeDir + QStringLiteral("PUBLISHER.INI"));
    QString v = ini.ReadString(QStringLiteral("Web"), QString::fromLatin1(key), QString::fromUtf8(def));
    return v.trimmed().isEmpty() ? QString::fromUtf8(def) : v;
}

QString WithoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QString Lines(QString s)
{
    return s.replace(QLatin1String("\\n"), QLatin1String("\n"));
}
} // namespace

QString PublisherDownloadServer()
{
    return WithoutTrailingSlash(ReadWeb("DownloadServer", DefaultDownloadServer));
}
QString PublisherArticlePage()
{
    return ReadWeb("ArticlePage", DefaultArticlePage);
}
QString PublisherContactPage()
{
    return ReadWeb("ContactPage", DefaultContactPage);
}
QString PublisherFamilyPage()
{
    return ReadWeb("FamilyPage", DefaultFamilyPage);
}
QString PublisherSuiteText()
{
    return Lines(ReadWeb("SuiteText", DefaultSuiteText));
}
QString PublisherText()
{
    return Lines(ReadWeb("PublisherText", DefaultPublisherText));
}
