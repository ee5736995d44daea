// A lock file beside a file the program is about to write: whether another program still
// has that file open is asked of the person, and a lock left by a program that ended goes.
#pragma once

#include <QString>

// How the question names what is to be written.
struct TLockFileWording {
    QString Subject;      // the sentence's subject: "Документ"
    QString Object;       // the same as the object of "не закривши": "документ"
    QString AfterRemoval; // what follows the lock's removal: "документ створено"
};

enum class TLockFileOutcome {
    Free,      // no lock file stood there, or the one left behind was removed
    InUse,     // another program has the file open, as the person says
    Cancelled, // the person chose "Скасувати" (or closed the question): the lock stays
    Kept,      // the lock file could not be removed; why is in `failure`
};

// When a lock file (LibreOffice's ".~lock.NAME#", Microsoft Office's "~$NAME") stands beside
// `target`, asks, naming the target, whether another program still has it open; answered
// that it has not, removes the lock file. Only the person knows whether the program that
// made the lock file still has the file open: closing the question keeps the lock.
TLockFileOutcome AskAboutLockFile(const QString& target, const TLockFileWording& wording, QString* failure);
