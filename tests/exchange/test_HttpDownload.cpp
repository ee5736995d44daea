// The program's HTTP download against a server on 127.0.0.1: whole bodies, error answers
// with their bodies, bodies cut short, a server that never answers, nobody listening.
#include "HttpDownload.h"
#include "LocalHttpServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace
{

struct Fetched {
    // The outcome of one request, together with every body byte the sink received.
    THttpGetResult Result;
    QByteArray Body;
};

Fetched Get(const QString& url, const THttpGetLimits& limits = {})
{
    Fetched f;
    // The sink appends each piece to the body and returns true, so the transfer always continues.
    // Every request uses the agent name "tabel".
    f.Result = HttpGet(
        QUrl(url), QStringLiteral("tabel"),
        [&f](const QByteArray& piece) {
            f.Body += piece;
            return true;
        },
        limits);
    return f;
}

QByteArray Pattern(int size)
{
    // Bytes whose values repeat every 251 positions (i = 0 gives 3, i = 1 gives 10), so a piece
    // that is lost, repeated or out of place changes the comparison.
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) % 251);
    return b;
}

} // namespace

TEST(HttpDownload, WholeBodyArrivesInOrderWithTheAgentName)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    const QByteArray body = Pattern(300000);
    server.Serve(QStringLiteral("/files/a.bin"), 200, body);

    const Fetched f = Get(server.Base() + QStringLiteral("/files/a.bin"));
    EXPECT_TRUE(f.Result.Answered);
    EXPECT_EQ(f.Result.Status, 200);
    EXPECT_TRUE(f.Result.Complete) << f.Result.Error.toStdString();
    EXPECT_EQ(f.Body, body);
    // The server keeps the agent name of each request it got: exactly one here, so the download is
    // not retried.
    ASSERT_EQ(server.Agents().size(), 1);
    EXPECT_EQ(server.Agents().first(), QStringLiteral("tabel"));
}

TEST(HttpDownload, ErrorAnswerBringsItsStatusAndBody)
{
    LocalHttpServer server;
    // Nothing is served at this path, yet the server's 404 still counts as answered, and its body
    // is handed to the sink.
    const Fetched f = Get(server.Base() + QStringLiteral("/missing.exe"));
    EXPECT_TRUE(f.Result.Answered);
    EXPECT_EQ(f.Result.Status, 404);
    EXPECT_TRUE(f.Body.contains("Not Found"));
}

TEST(HttpDownload, BodyCutShortIsNotComplete)
{
    LocalHttpServer server;
    // Answers 5000 bytes while announcing 20000 and then ends, so the body stops short of its
    // announced length.
    server.Serve(QStringLiteral("/cut.bin"), LocalHttpServer::Answer{200, Pattern(5000), 20000});
    const Fetched f = Get(server.Base() + QStringLiteral("/cut.bin"));
    EXPECT_FALSE(f.Result.Complete);
    EXPECT_FALSE(f.Result.Error.isEmpty());
    EXPECT_LE(f.Body.size(), 5000);
}

TEST(HttpDownload, ServerThatNeverAnswersIsGivenUpAfterTheIdleBound)
{
    LocalHttpServer server;
    LocalHttpServer::Answer silent;
    silent.Silent = true;
    server.Serve(QStringLiteral("/stall.bin"), silent);
    THttpGetLimits limits;
    // The silent server sends nothing at all, so after 300 ms without data the request ends as not
    // answered.
    limits.IdleMs = 300;
    const Fetched f = Get(server.Base() + QStringLiteral("/stall.bin"), limits);
    EXPECT_FALSE(f.Result.Answered);
    EXPECT_FALSE(f.Result.Complete);
    EXPECT_TRUE(f.Body.isEmpty());
}

TEST(HttpDownload, BodyThatTricklesIsGivenUpAfterTheTotalBound)
{
    LocalHttpServer server;
    LocalHttpServer::Answer slow{200, Pattern(100000)};
    // A piece every 20 ms keeps the 5000 ms idle bound from firing, so it is the 400 ms total
    // bound that stops the transfer before all 100000 bytes.
    slow.TrickleMs = 20;
    server.Serve(QStringLiteral("/slow.bin"), slow);
    THttpGetLimits limits;
    limits.IdleMs = 5000;
    limits.TotalMs = 400;
    const Fetched f = Get(server.Base() + QStringLiteral("/slow.bin"), limits);
    EXPECT_TRUE(f.Result.Answered);
    EXPECT_FALSE(f.Result.Complete);
    EXPECT_FALSE(f.Result.Error.isEmpty());
    EXPECT_LT(f.Body.size(), 100000);
}

TEST(HttpDownload, NobodyListeningAndNoHttpAddressAreNoAnswer)
{
    int port = 0;
    {
        // The probe takes a free local port and closes it when this block ends, so the first
        // address points at a port with no listener. The other three have an ftp scheme, no
        // scheme, and nothing at all.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    for (const QString& url :
         {QStringLiteral("http://127.0.0.1:%1/a.exe").arg(port), QStringLiteral("ftp://127.0.0.1/a.exe"),
          QStringLiteral("RivadedoZA.exe"), QString()}) {
        const Fetched f = Get(url);
        EXPECT_FALSE(f.Result.Answered) << url.toStdString();
        EXPECT_FALSE(f.Result.Complete) << url.toStdString();
    }
}

TEST(HttpDownload, SinkThatRefusesStopsTheTransfer)
{
    LocalHttpServer server;
    server.Serve(QStringLiteral("/a.bin"), 200, Pattern(200000));
    int pieces = 0;
    // The sink refuses the first piece, so no second piece is delivered after it.
    const THttpGetResult r = HttpGet(QUrl(server.Base() + QStringLiteral("/a.bin")), QStringLiteral("tabel"),
                                     [&pieces](const QByteArray&) {
                                         ++pieces;
                                         return false;
                                     });
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(pieces, 1);
}

// A body over the size bound is refused as soon as its length is announced, before any of
// it is taken; one within the bound arrives whole.
TEST(HttpDownload, AnswerOverTheSizeBoundIsRefusedAtOnce)
{
    LocalHttpServer server;
    // Three gigabytes announced, then one byte a second: only the announcement is waited for.
    LocalHttpServer::Answer huge{200, Pattern(50)};
    // Three gigabytes lies beyond the range of a 32-bit int, hence the long long. At one byte a
    // second the 50 bytes would take 50 seconds, far more than the 5000 ms the test allows.
    huge.AnnouncedLength = 3LL * 1024 * 1024 * 1024;
    huge.TrickleMs = 1000;
    server.Serve(QStringLiteral("/huge"), huge);
    server.Serve(QStringLiteral("/fits"), 200, Pattern(4096));
    THttpGetLimits limits;
    limits.MaxBytes = 4096;

    QElapsedTimer t;
    t.start();
    const Fetched big = Get(server.Base() + QStringLiteral("/huge"), limits);
    EXPECT_LT(t.elapsed(), 5000) << "refused on the announced length, not after the body";
    EXPECT_TRUE(big.Result.TooLarge);
    EXPECT_FALSE(big.Result.Complete);
    EXPECT_TRUE(big.Body.isEmpty());

    // A body of exactly MaxBytes bytes is within the bound and arrives whole.
    const Fetched fits = Get(server.Base() + QStringLiteral("/fits"), limits);
    EXPECT_TRUE(fits.Result.Complete);
    EXPECT_FALSE(fits.Result.TooLarge);
    EXPECT_EQ(fits.Body, Pattern(4096));
}

// On a thread of its own the download keeps nothing of the caller's thread waiting, and the
// caller's cancel flag ends even a silent or trickling transfer at once.
TEST(HttpDownload, RunsOnAWorkerThreadAndStopsWhenCancelled)
{
    LocalHttpServer server;
    LocalHttpServer::Answer silent;
    silent.Silent = true;
    server.Serve(QStringLiteral("/silent"), silent);
    LocalHttpServer::Answer trickle{200, Pattern(100000)};
    trickle.TrickleMs = 50;
    server.Serve(QStringLiteral("/trickle"), trickle);
    server.Serve(QStringLiteral("/file"), 200, Pattern(300000));

    for (const QString& path :
         {QStringLiteral("/silent"), QStringLiteral("/trickle"), QStringLiteral("/file")}) {
        // A fresh cancel flag for each path; the worker reads it through the limits.
        std::atomic<bool> cancel{false};
        Fetched f;
        THttpGetLimits limits;
        limits.Cancel = &cancel;
        // QThread::create runs the download on its own thread. Fetched is written only there and
        // read here only after the thread has finished.
        QThread* worker = QThread::create([&] { f = Get(server.Base() + path, limits); });
        worker->start();
        // The whole file is left to finish on its own, and only the silent and trickling transfers
        // are cancelled.
        if (path != QLatin1String("/file")) {
            // The caller's own loop goes on (it serves the test server meanwhile).
            QTest::qWait(600);
            EXPECT_TRUE(worker->isRunning()) << path.toStdString();
            cancel = true;
        }
        // The timer starts after the cancel, so it measures only how long the cancelled transfer
        // takes to end.
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return worker->isFinished(); }, 20000)) << path.toStdString();
        // The thread object is deleted only after it has finished, never while it still runs.
        delete worker;
        if (path == QLatin1String("/file")) {
            EXPECT_TRUE(f.Result.Complete);
            EXPECT_EQ(f.Body, Pattern(300000));
        } else {
            EXPECT_LT(t.elapsed(), 2000) << path.toStdString() << ": the cancel flag ends it at once";
            EXPECT_TRUE(f.Result.Cancelled) << path.toStdString();
            EXPECT_FALSE(f.Result.Complete) << path.toStdString();
        }
    }
}
