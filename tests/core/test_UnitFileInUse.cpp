// The question about a lock file beside a file to be written, as every road that writes one
// asks it: what each answer does to the lock, and a lock that cannot go.
#include "DialogScript.h"
#include "UnitFileInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Three wording parts handed to every call; the question text expected below is built with them in
// place.
const TLockFileWording kWording{QStringLiteral("Файл"), QStringLiteral("файл"),
                                QStringLiteral("табель збережено")};

// Each case lays down the named lock or none and scripts the answer, then checks the outcome, the
// single question and whether the lock survived.
TEST(FileInUse, ALockBesideTheFileIsAskedAboutAndGoesOnlyWhenThePersonSaysSo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Табель_2024_06.xls"));
    // With no lock, nothing is asked and the file is Free. With a lock, closing the question or
    // Cancel gives Cancelled and Yes gives InUse, and all three leave the lock in place. No gives
    // Free and removes it, for either lock name form.
    const struct {
        const char* lock; // beside the target; empty: none
        int answer;       // -1: the question closed
        TLockFileOutcome outcome;
        bool asked, lockStays;
    } cases[] = {
        {"", mrNo, TLockFileOutcome::Free, false, false},
        {".~lock.Табель_2024_06.xls#", -1, TLockFileOutcome::Cancelled, true, true},
        {".~lock.Табель_2024_06.xls#", mrYes, TLockFileOutcome::InUse, true, true},
        {".~lock.Табель_2024_06.xls#", mrCancel, TLockFileOutcome::Cancelled, true, true},
        {".~lock.Табель_2024_06.xls#", mrNo, TLockFileOutcome::Free, true, false},
        {"~$Табель_2024_06.xls", mrNo, TLockFileOutcome::Free, true, false},
    };
    for (const auto& c : cases) {
        const QString lockName = QString::fromUtf8(c.lock);
        SCOPED_TRACE(lockName.toStdString() + " " + std::to_string(c.answer));
        const QString lock = dir.filePath(lockName);
        if (!lockName.isEmpty()) {
            QFile f(lock);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // DialogScript records each dialog shown in Calls. Only answers of 0 or more are queued,
        // so -1 leaves the question to be closed unanswered.
        DialogScript dialogs;
        if (c.answer >= 0)
            dialogs.Answer(c.answer);
        QString failure;
        EXPECT_EQ(AskAboutLockFile(target, kWording, &failure), c.outcome);
        // None of these answers produces a failure text; only a lock that cannot be removed does.
        EXPECT_TRUE(failure.isEmpty());
        ASSERT_EQ(dialogs.Calls.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(dialogs.Calls[0].Caption, QStringLiteral("Попередження"));
            EXPECT_EQ(dialogs.Calls[0].DlgType, mtConfirmation);
            EXPECT_EQ(dialogs.Calls[0].Buttons, mbYes | mbNo | mbCancel);
            EXPECT_EQ(
                dialogs.Calls[0].Text,
                QStringLiteral("Файл %1 позначено як відкритий в іншій програмі: поруч із ним лежить файл "
                               "блокування.\nТакий файл лишається і тоді, коли програма завершилась, не "
                               "закривши файл.\nФайл ще відкрито в іншій програмі? Якщо ні, файл "
                               "блокування буде видалено, а табель збережено.")
                    .arg(QDir::toNativeSeparators(target)));
            // Checked only when a lock was laid down; otherwise there is nothing to find.
            EXPECT_EQ(QFileInfo::exists(lock), c.lockStays);
        }
        // Clears the lock so the next case starts with only what it lays down itself.
        QFile::remove(lock);
    }
}

// A folder with something inside stands where the lock file would be. Answering No therefore ends
// in Kept, and the failure text names the lock in native separators.
TEST(FileInUse, ALockThatCannotGoIsNamedWithTheCause)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Табель.xls"));
    // A folder in the lock's place: no file removal takes it away.
    const QString lock = dir.filePath(QStringLiteral(".~lock.Табель.xls#"));
    // The child folder keeps the lock folder non-empty.
    ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/inside")));
    DialogScript dialogs;
    dialogs.Answer(mrNo);
    QString failure;
    EXPECT_EQ(AskAboutLockFile(target, kWording, &failure), TLockFileOutcome::Kept);
    EXPECT_EQ(failure, QStringLiteral("Не вдалось видалити файл блокування %1: його захищено від видалення.")
                           .arg(QDir::toNativeSeparators(lock)));
    EXPECT_TRUE(QFileInfo::exists(lock));
}

} // namespace
