/*
 * Asks the person about a lock file left beside a file that is about to be written, and removes
 * the lock when told the file is no longer open. DocumentLockFile finds the lock, MyMessageDlg
 * asks with Yes, No and Cancel over the active modal window, and QFile::remove acts on a No.
 */
#include "UnitFileInUse.h"

#include "FileLock.h"
#include "UnitMyDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TLockFileOutcome AskAboutLockFile(const QString& target, const TLockFileWording& wording, QString* failure)
{
    const QString lock = DocumentLockFile(target);
    if (lock.isEmpty())
        return TLockFileOutcome::Free;
    const int answer = MyMessageDlg(
        QStringLiteral("Попередження"),
        QStringLiteral("%1 %2 позначено як відкритий в іншій програмі: поруч із ним лежить файл "
                       "блокування.\nТакий файл лишається і тоді, коли програма завершилась, не закривши "
                       "%3.\n%1 ще відкрито в іншій програмі? Якщо ні, файл блокування буде видалено, а %4.")
            .arg(wording.Subject, QDir::toNativeSeparators(target), wording.Object, wording.AfterRemoval),
        mtConfirmation, mbYes | mbNo | mbCancel, QApplication::activeModalWidget());
    if (answer == mrCancel)
        return TLockFileOutcome::Cancelled;
    // Any answer other than Cancel and No, Yes among them, counts as the file still being open.
    if (answer != mrNo)
        return TLockFileOutcome::InUse;
    if (QFile::remove(lock))
        return TLockFileOutcome::Free;
    if (failure) {
        // The reason names the folder when the folder cannot be written to, and otherwise says the
        // lock file is protected. `failure` may be null, and the outcome is Kept either way.
        const QString folder = QFileInfo(lock).absolutePath();
        *failure =
            QStringLiteral("Не вдалось видалити файл блокування %1: %2.")
                .arg(QDir::toNativeSeparators(lock), QFileInfo(folder).isWritable()
                                                         ? QStringLiteral("його захищено від видалення")
                                                         : QStringLiteral("немає дозволу на запис у теку %1")
                                                               .arg(QDir::toNativeSeparators(folder)));
    }
    return TLockFileOutcome::Kept;
}
