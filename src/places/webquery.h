#pragma once
// One request of the place search window: the page at an address, fetched with Qt Network,
// its bytes and declared encoding kept as they came. A request that takes longer than its
// time limit is ended and reported as such; a second request ends the first.

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;

namespace places {

struct WebAnswer {
    QString address;
    bool ok = false;        // a page came (HTTP status below 400)
    bool timedOut = false;
    int httpStatus = 0;
    QString error;          // what went wrong, for the user
    QByteArray bytes;
    QString contentType;    // the header as sent ("text/xml; charset=ISO-8859-1")
};

// The page's text for reading (the text a browser shows): HTML reduced to its text, other
// pages decoded; the encoding from the header, else from the page itself, else UTF-8.
QString AnswerText(const WebAnswer& answer);

class WebQuery : public QObject {
    Q_OBJECT
public:
    explicit WebQuery(QObject* parent = nullptr);
    ~WebQuery() override;

    // Milliseconds a request may take (default 20 s).
    void setTimeout(int ms) { timeoutMs_ = ms; }
    int timeout() const { return timeoutMs_; }

    void get(const QString& address);
    void stop();
    bool running() const { return reply_ != nullptr; }

signals:
    void progress();
    void finished(const places::WebAnswer& answer);

private:
    void done();
    QNetworkAccessManager* manager_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QString address_;
    int timeoutMs_ = 20000;
};

}  // namespace places
