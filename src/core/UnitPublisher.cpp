/*
 * Reads each publisher setting from its settings file, falling back to the key's own default when
 * the stored value is blank, then tidies it for use: the download server loses trailing slashes,
 * and the two texts have their written line breaks turned into real ones.
 */
#include "UnitPublisher.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitType.h"

namespace
{
// A blank value counts as none: the key's own default stands.
QString ReadWeb(const TSettingKey& key)
{
    const QString v = ReadSetting(TIniFile(SettingsFilePath(key.File)), key);
    return v.trimmed().isEmpty() ? QString::fromUtf8(key.Default) : v;
}

QString WithoutTrailingSlash(QString s)
{
    // Drops every trailing slash, not just one: "host//" becomes "host".
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QString Lines(QString s)
{
    // Replaces the two characters backslash and n with a real newline, so a stored "A\nB" shows as
    // two lines.
    return s.replace(QLatin1String("\\n"), QLatin1String("\n"));
}
} // namespace

QString PublisherDownloadServer()
{
    return WithoutTrailingSlash(ReadWeb(Setting::WebDownloadServer));
}
QString PublisherArticlePage()
{
    return ReadWeb(Setting::WebArticlePage);
}
QString PublisherContactPage()
{
    return ReadWeb(Setting::WebContactPage);
}
QString PublisherFamilyPage()
{
    return ReadWeb(Setting::WebFamilyPage);
}
QString PublisherSuiteText()
{
    return Lines(ReadWeb(Setting::WebSuiteText));
}
QString PublisherText()
{
    return Lines(ReadWeb(Setting::WebPublisherText));
}
