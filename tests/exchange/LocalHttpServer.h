// A small HTTP server on 127.0.0.1 for the download tests, served by the test's own event
// loop: each path answers with a status and a body, and can cut its body short (the
// connection closes before the announced length) or never answer at all.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

class LocalHttpServer
{
  public:
    struct Answer {
        int Status = 200;
        QByteArray Body;
        qint64 AnnouncedLength = -1; // -1: the body's own length
        bool Silent = false;         // take the request, never answer
        int TrickleMs = 0;           // send the body one byte at a time, this far apart
    };

    LocalHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { Accept(); });
    }
    ~LocalHttpServer()
    {
        for (const QPointer<QTcpSocket>& s : m_open)
            if (s)
                s->abort();
    }

    bool Listening() const { return m_server.isListening(); }
    // "http://127.0.0.1:port", the address as an installation writes it.
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    void Serve(const QString& path, const Answer& answer) { m_answers[path] = answer; }
    void Serve(const QString& path, int status, const QByteArray& body) { Serve(path, Answer{status, body}); }

    // Every request taken, as its path, and the User-Agent each one named.
    QStringList Requests() const { return m_requests; }
    QStringList Agents() const { return m_agents; }

  private:
    void Accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            m_open << socket;
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                buffer->clear();
                Respond(socket, head);
            });
        }
    }

    void Respond(QTcpSocket* socket, const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QString path = QUrl::fromPercentEncoding(requestLine.value(1));
        m_requests << path;
        QString agent;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                agent = QString::fromUtf8(line.mid(11).trimmed());
        m_agents << agent;

        Answer answer{404, QByteArray("<html><body><h1>404 Not Found</h1></body></html>")};
        if (m_answers.contains(path))
            answer = m_answers.value(path);
        if (answer.Silent)
            return;
        const qint64 length = answer.AnnouncedLength < 0 ? answer.Body.size() : answer.AnnouncedLength;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Answer\r\n";
        reply += "Content-Type: application/octet-stream\r\n";
        reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
        reply += "Connection: close\r\n\r\n";
        if (answer.TrickleMs > 0) {
            socket->write(reply);
            auto* timer = new QTimer(socket);
            auto sent = std::make_shared<int>(0);
            const QByteArray body = answer.Body;
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
            });
            timer->start(answer.TrickleMs);
            return;
        }
        reply += answer.Body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QString, Answer> m_answers;
    QList<QPointer<QTcpSocket>> m_open;
    QStringList m_requests;
    QStringList m_agents;
};
