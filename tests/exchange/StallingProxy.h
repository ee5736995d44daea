// A TCP proxy on 127.0.0.1 in front of the test database server that passes the login and
// then stalls: from the client's first statement on, nothing more goes either way, and the
// connection stays open. Served by the event loop of the thread that made it.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class StallingProxy
{
  public:
    explicit StallingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_listener, &QTcpServer::newConnection, &m_listener, [this] { Accept(); });
    }
    ~StallingProxy()
    {
        for (const QPointer<QTcpSocket>& s : m_sockets)
            if (s)
                s->abort();
    }
    int Port() const { return m_listener.serverPort(); }
    int Logins() const { return m_logins; }
    int Stalled() const { return m_stalled; }

  private:
    void Accept()
    {
        while (QTcpSocket* client = m_listener.nextPendingConnection()) {
            auto* server = new QTcpSocket(client);
            m_sockets << client << server;
            auto stalled = std::make_shared<bool>(false);
            auto pending = std::make_shared<QByteArray>();
            server->connectToHost(QHostAddress::LocalHost, quint16(m_serverPort));
            ++m_logins;
            QObject::connect(server, &QTcpSocket::readyRead, client, [client, server, stalled] {
                const QByteArray data = server->readAll();
                if (!*stalled)
                    client->write(data);
            });
            QObject::connect(
                client, &QTcpSocket::readyRead, client, [this, client, server, stalled, pending] {
                    pending->append(client->readAll());
                    // Whole packets of the client: 3 bytes of length, the sequence number, the body.
                    while (!*stalled && pending->size() >= 4) {
                        const int length =
                            quint8((*pending)[0]) | quint8((*pending)[1]) << 8 | quint8((*pending)[2]) << 16;
                        if (pending->size() < 4 + length)
                            break;
                        // A command that opens an exchange (sequence 0) with COM_QUERY: the login is over.
                        if (quint8((*pending)[3]) == 0 && length > 0 && quint8((*pending)[4]) == 0x03) {
                            *stalled = true;
                            ++m_stalled;
                            break;
                        }
                        server->write(pending->left(4 + length));
                        pending->remove(0, 4 + length);
                    }
                });
            QObject::connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::abort);
        }
    }

    QTcpServer m_listener;
    int m_serverPort;
    int m_logins = 0;
    int m_stalled = 0;
    QList<QPointer<QTcpSocket>> m_sockets;
};
