#include "UnitApplication.h"

#include "TabelErrors.h"
#include "UnitMyDialog.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyGuarded([&] { return QApplication::notify(receiver, event); });
}

QString ApplicationErrorText(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const ETabelError*>(&error))
        return own->Message;
    return QString::fromUtf8(error.what());
}

void ShowApplicationError(const QString& text)
{
    MyMessageDlg(QStringLiteral("Помилка"), text, mtError, mbOK, QApplication::activeWindow());
}

bool NotifyGuarded(const std::function<bool()>& deliver)
{
    // The handler must not let a second error escape while it shows the first one: the
    // dialog runs its own event loop, whose events come back through here.
    try {
        return deliver();
    } catch (const std::exception& error) {
        ShowApplicationError(ApplicationErrorText(error));
    } catch (...) {
        ShowApplicationError(QStringLiteral("Невідома помилка."));
    }
    return false;
}
