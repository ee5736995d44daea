/*
 * Checks that OpenUrl passes an https address to the platform opener unchanged, and that a hook
 * set with SetOpenUrlHook receives the address instead of the opener. TUrlCatcher is registered as
 * the https handler so that no browser starts.
 */
#include "OpenUrl.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace
{
// Stands in for the browser: the platform's URL opener hands it what it would open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
  public:
    QList<QUrl> Seen;
  public slots:
    void Catch(const QUrl& url) { Seen << url; }
};
} // namespace

TEST(OpenUrl, AddressReachesThePlatformOpener)
{
    TUrlCatcher catcher;
    // The slot is named by string, so Catch must stay a slot, and the moc include at the end of
    // the file supplies its metadata.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Catch");
    OpenUrl(QStringLiteral("https://example.com/z4k/help/ukr/help/nastrojka_podklyucheniya.html"));
    // The handler is unset before the assertions, because a failing ASSERT returns early and would
    // otherwise leave it registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.Seen.size(), 1);
    EXPECT_EQ(catcher.Seen[0].toString(),
              QStringLiteral("https://example.com/z4k/help/ukr/help/nastrojka_podklyucheniya.html"));
}

TEST(OpenUrl, HookSeesTheAddressInstead)
{
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Catch");
    QStringList hooked;
    SetOpenUrlHook([&](const QString& a) { hooked << a; });
    OpenUrl(QStringLiteral("https://example.com/contacts"));
    // The hook is reset before the checks, so OpenUrl reaches the opener again in later tests.
    SetOpenUrlHook(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(hooked, QStringList{QStringLiteral("https://example.com/contacts")});
    EXPECT_TRUE(catcher.Seen.isEmpty());
}

#include "test_OpenUrl.moc"
