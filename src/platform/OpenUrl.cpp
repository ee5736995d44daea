#include "OpenUrl.h"

#include <QDesktopServices>
#include <QUrl>

namespace
{
TOpenUrlHook& Hook()
{
    static TOpenUrlHook h;
    return h;
}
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
