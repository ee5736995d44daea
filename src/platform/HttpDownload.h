// An HTTP GET of one file whose body is handed on piece by piece as it arrives, with
// bounded waits: the program's own download in place of the system's Internet library.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

struct THttpGetResult {
    bool Answered = false; // the server sent a status line and its headers
    int Status = 0;        // the HTTP status of the answer, 0 when none came
    bool Complete = false; // the whole body arrived and every piece was taken
    QString Error;         // why not (for the caller's own use; never shown as is)
};

// Pieces of the body, in order; a false answer stops the transfer (the result is then not
// complete).
using THttpSink = std::function<bool(const QByteArray& piece)>;

struct THttpGetLimits {
    int IdleMs = 30000;   // no byte for this long (also while connecting): give up
    int TotalMs = 600000; // the whole transfer, however slowly the bytes come
};

// Blocks the calling thread's user input while it runs a local event loop (the caller's
// window stays painted but takes no clicks). The system's proxy settings apply, redirects
// are followed unless they go from https to http, and the agent name goes in the
// User-Agent header. The body of an error status (a "Not Found" page) is handed on too;
// the caller decides by Status what it is.
THttpGetResult HttpGet(const QUrl& url, const QString& agent, const THttpSink& sink,
                       const THttpGetLimits& limits = {});
