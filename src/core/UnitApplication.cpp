#include "UnitApplication.h"

#include "TabelErrors.h"
#include "UnitDatabaseError.h"
#include "UnitMyDialog.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

QTranslator* LoadProgramLanguage()
{
    const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
    QLocale::setDefault(ukrainian);
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(ukrainian, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        std::fprintf(stderr, "tabel: Qt's Ukrainian translation (qtbase_uk) not found in %s\n",
                     folder.toLocal8Bit().constData());
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return NotifyGuarded([&] { return QApplication::notify(receiver, event); });
}

QString ApplicationErrorText(const std::exception& error)
{
    // The database's own English texts become a sentence naming the cause and the file.
    if (const auto* db = dynamic_cast<const EDatabaseError*>(&error))
        return LocalDatabaseErrorText(db->Message);
    if (const auto* own = dynamic_cast<const ETabelError*>(&error))
        return own->Message;
    // A library's own text is English and says nothing to a bookkeeper.
    std::fprintf(stderr, "tabel: %s\n", error.what());
    return QStringLiteral("Внутрішня помилка програми. Дію не виконано.");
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
