/*
 * Opens an address with the desktop's URL handler; while a hook is set, the hook receives the
 * address and nothing opens.
 */
#include "OpenUrl.h"
#include "TestHook.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{
constexpr auto Hook = TestHook<TOpenUrlHook, struct OpenUrlTag>;
} // namespace

void SetOpenUrlHook(TOpenUrlHook hook)
{
    Hook() = std::move(hook);
}

void OpenUrl(const QString& address)
{
    if (Hook()) {
        Hook()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}
