// Exclusive opening of a file, the nearest Linux has to opening without sharing, and the
// lock files office programs keep beside the documents they have open.
#pragma once

#include <QString>

// True when the existing file could be opened for reading and writing and an exclusive
// advisory lock taken on it; the lock is released again at once.
bool TryOpenExclusive(const QString& fileName);

// The lock file an office program keeps beside a document it has open (LibreOffice's
// ".~lock.NAME#", Microsoft Office's "~$NAME"), or the empty text when none stands there.
// A program that ended without closing the document leaves its lock file behind.
QString DocumentLockFile(const QString& document);

// Marks the folder as in use by this run until the process ends, however it ends (the
// system frees the lock with the process). False when another running process holds it;
// a folder that cannot be opened is not held and answers true.
bool HoldFolderForThisRun(const QString& folder);
