// Exclusive opening of a file, the nearest Linux has to opening without sharing.
#pragma once

#include <QString>

// True when the existing file could be opened for reading and writing and an exclusive
// advisory lock taken on it; the lock is released again at once.
bool TryOpenExclusive(const QString& fileName);
