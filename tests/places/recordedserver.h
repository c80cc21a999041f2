/*
 * Serves canned HTTP replies over a real loopback socket. A test registers answers by path, points
 * its client at base() and afterwards reads requests. For each connection the server gathers bytes
 * until the header ends, notes the target, copies the matching answer and sends it from a timer.
 * All of this runs in the Qt event loop, so a test has to keep that loop running while it waits.
 */
#pragma once
// A small web server on 127.0.0.1 for the place search tests: it answers each request path
// with a recorded answer (bytes, content type, status, an optional delay) and notes every
// request it got. Unknown paths get 404.

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace placestest {

struct RecordedAnswer {
    QByteArray body;
    QByteArray contentType = "text/xml; charset=UTF-8";
    int status = 200;
    int delayMs = 0;
};

class RecordedServer : public QTcpServer {
public:
    // Port 0 lets the system pick a free port, which base() reads back through serverPort().
    RecordedServer() { listen(QHostAddress::LocalHost, 0); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }
    // The key has the leading slash but no query: "GET /search?q=a HTTP/1.1" looks up "/search". A
    // second answer for a path replaces the first.
    void answer(const QString& path, const RecordedAnswer& a) { answers_.insert(path, a); }
    QStringList requests;  // path and query of each request, in order

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // A header may arrive in several pieces; the shared buffer keeps them between calls of the
        // handler.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString target = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
            requests << target;
            const QString path = target.section(u'?', 0, 0);
            RecordedAnswer a;
            if (answers_.contains(path))
                a = answers_.value(path);
            else
                a = {"nicht gefunden", "text/plain", 404, 0};
            // The client may hang up during the delay and the socket is then deleted; the guarded
            // pointer turns null instead of dangling.
            QPointer<QTcpSocket> s(socket);
            QTimer::singleShot(a.delayMs, this, [s, a] {
                if (!s || s->state() != QAbstractSocket::ConnectedState)
                    return;
                QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Fehler") +
                                   "\r\nContent-Type: " + a.contentType + "\r\nContent-Length: " +
                                   QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
                s->write(reply);
                s->disconnectFromHost();
            });
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QHash<QString, RecordedAnswer> answers_;
};

}  // namespace placestest
