/*
 * Fetches one page at a time and hands it over as a WebAnswer, which AnswerText turns into
 * readable text. get() ends a running request, starts the next and keeps its reply in reply_,
 * which is set only while a request runs. done() fills the answer from the reply and emits
 * finished, whereas stop() drops the reply without that signal.
 */
#include "places/webquery.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

namespace places {

QString AnswerText(const WebAnswer& a) {
    const QString type = a.contentType.toLower();
    QString charset;
    static const QRegularExpression cs(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"));
    const auto m = cs.match(type);
    if (m.hasMatch())
        charset = m.captured(1);
    const bool html = type.contains(QLatin1String("html")) ||
                      (type.isEmpty() && a.bytes.left(512).toLower().contains("<html"));
    QString text;
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            text = decoder.decode(a.bytes);
    }
    // Reached without a declared charset or with one the decoder does not know; HTML may name its
    // encoding in its own head.
    if (text.isNull()) {
        if (html) {
            QStringDecoder decoder = QStringDecoder::decoderForHtml(a.bytes);
            text = decoder.isValid() ? decoder.decode(a.bytes) : QString::fromUtf8(a.bytes);
        } else {
            text = QString::fromUtf8(a.bytes);
        }
    }
    if (!html)
        return text;
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText();
}

WebQuery::WebQuery(QObject* parent) : QObject(parent), manager_(new QNetworkAccessManager(this)) {}

WebQuery::~WebQuery() { stop(); }

void WebQuery::get(const QString& address) {
    stop();
    address_ = address;
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vorlind"));
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::downloadProgress, this, [this] { emit progress(); });
    connect(reply_, &QNetworkReply::finished, this, [this] { done(); });
}

void WebQuery::stop() {
    if (!reply_)
        return;
    QNetworkReply* r = reply_;
    // reply_ is cleared and the signals are cut before abort(), because abort() emits finished at
    // once and would otherwise run done() for a request that was given up.
    reply_.clear();
    r->disconnect(this);
    r->abort();
    r->deleteLater();
}

void WebQuery::done() {
    QNetworkReply* r = reply_;
    if (!r)
        return;
    // Cleared before finished is emitted, so a receiver may start the next request from its slot.
    reply_.clear();
    WebAnswer a;
    a.address = address_;
    a.httpStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = r->header(QNetworkRequest::ContentTypeHeader).toString();
    // stop() disconnects before it aborts, so a cancelled reply that arrives here was ended by the
    // transfer timeout.
    a.timedOut = r->error() == QNetworkReply::OperationCanceledError || r->error() == QNetworkReply::TimeoutError;
    if (r->isOpen())
        a.bytes = r->readAll();
    a.ok = r->error() == QNetworkReply::NoError && a.httpStatus < 400;
    if (a.timedOut)
        a.error = QStringLiteral("Keine Antwort innerhalb von ") + QString::number(timeoutMs_ / 1000.0).replace(u'.', u',') + QStringLiteral(" Sekunden");
    else if (!a.ok)
        a.error = r->errorString();
    r->deleteLater();
    emit finished(a);
}

}  // namespace places
