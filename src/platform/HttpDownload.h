// An HTTP GET of one file whose body is handed on piece by piece as it arrives, with
// bounded waits: the program's own download in place of the system's Internet library.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

struct THttpGetResult {
    bool Answered = false;  // the server sent a status line and its headers
    int Status = 0;         // the HTTP status of the answer, 0 when none came
    bool Complete = false;  // the whole body arrived and every piece was taken
    bool TooLarge = false;  // the answer was, or announced itself, over the size bound
    bool Cancelled = false; // the caller's cancel flag stopped it
    QString Error;          // why not (for the caller's own use; never shown as is)
};

// Pieces of the body, in order; a false answer stops the transfer (the result is then not
// complete).
using THttpSink = std::function<bool(const QByteArray& piece)>;

struct THttpGetLimits {
    int IdleMs = 30000;   // no byte for this long (also while connecting): give up
    int TotalMs = 600000; // the whole transfer, however slowly the bytes come
    qint64 MaxBytes = -1; // a larger body (or one announced larger) is refused; -1: none
    // Set from another thread, it ends the transfer within a tenth of a second.
    const std::atomic<bool>* Cancel = nullptr;
};

// Runs a local event loop of the calling thread (any thread; on the GUI thread the
// window stays painted but takes no clicks). At most a bounded amount of the body is held
// in memory at any time. The system's proxy settings apply, redirects
// are followed unless they go from https to http, and the agent name goes in the
// User-Agent header. The body of an error status (a "Not Found" page) is handed on too;
// the caller decides by Status what it is.
THttpGetResult HttpGet(const QUrl& url, const QString& agent, const THttpSink& sink,
                       const THttpGetLimits& limits = {});
