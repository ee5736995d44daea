// The database's own error texts (SQLite's and Qt's, in English) turned into the Ukrainian
// sentence a person reads: what went wrong and with which file. The technical text goes
// to standard error for whoever looks after the machine. Every message about a failed
// change of the local database is "<what did not happen>.\n<this sentence>".
#pragma once

#include <QString>

// The sentence for `technical` (a driver or SQLite text) met while working with the
// database file `path`. A known cause is named (not a database, locked by another
// program, read-only, disk error, disk full, cannot be opened); a text that is already
// our own Ukrainian sentence is kept; any other gets a plain sentence naming the file.
// Writes `technical` to standard error, except where it is our own sentence.
QString DatabaseErrorText(const QString& technical, const QString& path);

// The same for the program's local database file, e.g. with LocalSqlLastError().
QString LocalDatabaseErrorText(const QString& technical);
