/*
 * Performs one bounded HTTP GET by running a local event loop over a QNetworkReply until it
 * finishes, handing each readable chunk to the caller's sink. The lambdas that abort the reply set
 * one of four flags (refused, tooLarge, cancelled, overTime). After the loop those flags choose a
 * single error text, in the order cancelled, too large, too long, refused, and then transport
 * failure. Size is checked twice: against the announced Content-Length when headers arrive, and
 * against the running byte count on every read.
 */
#include "HttpDownload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace
{

// The system's proxy settings, for this download's manager only (the program-wide
// factory stays as it is).
class SystemProxies : public QNetworkProxyFactory
{
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return systemProxyForQuery(query);
    }
};

// Errors below 200 are the transport's (refused, closed, timed out, cancelled, proxy);
// from 200 on they are answers of the server, whose body still arrived whole.
bool TransportFailed(QNetworkReply::NetworkError e)
{
    // For example, ConnectionRefusedError (1) counts as a transport failure and
    // ContentNotFoundError (203) does not, since the 404 page still arrived whole; ProtocolFailure
    // and UnknownContentError lie above 200 but count as transport failures too.
    return e != QNetworkReply::NoError &&
           (int(e) < 200 || e == QNetworkReply::ProtocolFailure || e == QNetworkReply::UnknownContentError);
}

} // namespace

THttpGetResult HttpGet(const QUrl& url, const QString& agent, const THttpSink& sink,
                       const THttpGetLimits& limits)
{
    THttpGetResult result;
    // Relative, file and ftp addresses are turned away before any manager exists, so Answered
    // stays false and Status stays 0.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        result.Error = QStringLiteral("not an HTTP address");
        return result;
    }

    QNetworkAccessManager manager;
    // The manager takes ownership of the factory and deletes it when the manager goes out of scope
    // at the end of this function.
    manager.setProxyFactory(new SystemProxies);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, agent);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(limits.IdleMs);

    QNetworkReply* reply = manager.get(request);
    // The transport waits for us instead of holding a fast server's answer in memory.
    reply->setReadBufferSize(256 * 1024);
    QEventLoop loop;
    QTimer total;
    total.setSingleShot(true);
    bool overTime = false;
    bool refused = false;
    bool tooLarge = false;
    bool cancelled = false;
    qint64 received = 0;
    // A negative MaxBytes means no bound; with MaxBytes 1000, a size of 1000 passes and 1001 is
    // over.
    const auto overBound = [&](qint64 size) { return limits.MaxBytes >= 0 && size > limits.MaxBytes; };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A redirect's own length says nothing about the file.
        if (length.isValid() && (status < 300 || status >= 400) && overBound(length.toLongLong())) {
            tooLarge = true;
            reply->abort();
        }
    });
    QTimer watch;
    if (limits.Cancel) {
        QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
            if (limits.Cancel->load()) {
                cancelled = true;
                reply->abort();
            }
        });
        // The cancel flag is polled every 100 ms, which is where the tenth-of-a-second promise
        // comes from.
        watch.start(100);
    }

    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // Data that still arrives after an abort is dropped, so the sink gets nothing past a
        // refusal or the bound.
        if (refused || tooLarge)
            return;
        const QByteArray piece = reply->readAll();
        received += piece.size();
        // The count is checked before the piece reaches the sink. With MaxBytes 1000, received at
        // 900 and a 200-byte piece, the total of 1100 aborts without handing the piece on.
        if (overBound(received)) {
            tooLarge = true;
            reply->abort();
            return;
        }
        // Empty pieces are skipped; a non-empty piece with no sink set counts as refused.
        if (!piece.isEmpty() && !(sink && sink(piece))) {
            refused = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&total, &QTimer::timeout, &loop, [&] {
        overTime = true;
        reply->abort();
    });
    total.start(limits.TotalMs);
    if (limits.Cancel && limits.Cancel->load()) {
        cancelled = true;
        reply->abort();
    }
    // A reply already finished here, for example one aborted just above, has sent finished before
    // the loop ran, so the loop is skipped.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    total.stop();
    watch.stop();

    // What arrived together with the end of the answer.
    if (!refused && !tooLarge && !cancelled && reply->bytesAvailable() > 0) {
        const QByteArray piece = reply->readAll();
        received += piece.size();
        if (overBound(received))
            tooLarge = true;
        else if (!(sink && sink(piece)))
            refused = true;
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Status is 0 when no headers came, as with a refused connection.
    result.Status = status.isValid() ? status.toInt() : 0;
    result.Answered = result.Status != 0;
    const QNetworkReply::NetworkError error = reply->error();
    result.TooLarge = tooLarge;
    result.Cancelled = cancelled;
    if (cancelled)
        result.Error = QStringLiteral("the transfer was cancelled");
    else if (tooLarge)
        result.Error = QStringLiteral("the answer is larger than allowed");
    else if (overTime)
        result.Error = QStringLiteral("the transfer took too long");
    else if (refused)
        result.Error = QStringLiteral("the body could not be stored");
    else if (TransportFailed(error))
        result.Error = reply->errorString();
    // A 404 whose body arrived whole is Complete with Status 404; the caller judges by Status.
    result.Complete = result.Answered && result.Error.isEmpty();
    // The reply is deleted here, before the manager it came from is destroyed at scope end.
    delete reply;
    return result;
}
