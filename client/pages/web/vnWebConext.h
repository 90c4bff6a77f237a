#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <json/json.h>

// The script bridge of the device web pages: the one object the web view puts into every
// qrc page's window under the name "vnWebConext". The pages call its slots to send text to
// the client and connect to its signals to receive text from it. It interprets nothing.
class vnWebConext : public QObject
{
    Q_OBJECT
public:
    explicit vnWebConext(QObject* parent = nullptr);

    // To the pages: a client message (compact JSON and a line feed; an empty text sends
    // nothing), a client notice (indented JSON), a byte block in Base64.
    void sendMsg(Json::Value& value);
    void sendQtJsonToWeb(QJsonObject& object);
    void sendDataEncode(const char* data, int length);

    const QString& outgoingText() const { return m_outgoing; }
    const QString& incomingText() const { return m_incoming; }
    const QJsonObject& outgoingObject() const { return m_outgoingObject; }

public slots:
    // From the pages: a parameter request as JSON text, or as Base64 of its UTF-8 text.
    void recvMsgFromWeb(QString msg);
    void recvFromWebEncode(QString msg);
    // A control message as JSON text; text that is not a JSON object gives an empty object.
    void recvJsonData(QString val);
    // Text `id` of the client's language file, so that the pages show the client's own texts;
    // the empty text for an id the file does not hold.
    QString text(int id) const;

signals:
    void sendToWebData(QString msg);
    void sendJsonToWeb(QString val);
    void sendToWebDataEncode(QString msg);
    void recvMsg(QString msg);
    void recvMsgJson(QJsonObject val);

private:
    QString m_outgoing;
    QString m_incoming;
    QJsonObject m_outgoingObject;
};
