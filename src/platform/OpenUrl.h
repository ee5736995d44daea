// Opening a web address in the user's default browser (QDesktopServices), with a hook
// through which a test sees the address instead of a browser starting.
#pragma once

#include <QString>
#include <functional>

// Hands the address to the platform's URL opener; no result and no message when that
// fails (there is nothing the user could do about it here).
void OpenUrl(const QString& address);

// While a hook is set, OpenUrl gives the address to it and opens nothing. Null removes it.
using TOpenUrlHook = std::function<void(const QString& address)>;
void SetOpenUrlHook(TOpenUrlHook hook);
