#include "UnitPublisher.h"

#include "IniFile.h"
#include "UnitType.h"

namespace
{
// Placeholders under a reserved domain: an installation names the real pages in its
// PUBLISHER.INI; we never guess a publisher's address.
const char* const DefaultDownloadServer = "https://example.com";
const char* const DefaultArticlePage = "https://example.com/tabel";
const char* const DefaultContactPage = "https://example.com/contacts";
const char* const DefaultFamilyPage = "https://example.com/virlana";
const char* const DefaultSuiteText = "У складі програмного комплексу видавця програма також:\n"
                                     "- веде табелі кількох підприємств;\n"
                                     "- створює персонал підприємства автоматично;\n"
                                     "- звіряє табель зі звітом з ЄСВ.";
const char* const DefaultPublisherText =
    "Видавець програми.\nАдреса та телефони видавця наведено на сторінці контактів.";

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
