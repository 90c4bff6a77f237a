/*
 * Passes text between the web pages and the client by turning slot and method calls into signals.
 * Each direction keeps its last text in a member, except that recvJsonData stores nothing.
 * Outgoing members are set before the signal, so a receiver can already read them.
 */
#include "vnWebConext.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QMetaType>

#include "XmlLanguage.h"
#include "vnWebJson.h"

vnWebConext::vnWebConext(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QJsonObject>("QJsonObject");
}

void vnWebConext::recvMsgFromWeb(QString msg)
{
    m_incoming = msg;
    emit recvMsg(msg);
}

void vnWebConext::recvFromWebEncode(QString msg)
{
    // The decoder skips characters outside the Base64 alphabet, so damaged input still gives some
    // text, and recvMsg is emitted whatever came out.
    const QString text = QString::fromUtf8(QByteArray::fromBase64(msg.toUtf8()));
    m_incoming = text;
    emit recvMsg(text);
}

void vnWebConext::recvJsonData(QString val)
{
    const QJsonDocument doc = QJsonDocument::fromJson(val.toUtf8());
    emit recvMsgJson(doc.isObject() ? doc.object() : QJsonObject());
}

QString vnWebConext::text(int id) const
{
    const QString found = LoadStringFromID(id);
    // For an unknown id the lookup gives a marker text, not an empty one, so the result is
    // compared with that marker.
    return found == CXmlLanguage::missingText(id) ? QString() : found;
}

void vnWebConext::sendMsg(Json::Value& value)
{
    const std::string text = vnWebJson::fastWrite(value);
    // A value the writer cannot write gives no text; nothing is sent then.
    if (text.empty() || text == "\n") return;
    m_outgoing = QString::fromUtf8(text.data(), int(text.size()));
    emit sendToWebData(m_outgoing);
}

void vnWebConext::sendQtJsonToWeb(QJsonObject& object)
{
    m_outgoingObject = object;
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Read up to the first zero byte, as the pages' text ends there.
    m_outgoing = QString::fromUtf8(text.constData(), int(qstrnlen(text.constData(), uint(text.size()))));
    emit sendJsonToWeb(m_outgoing);
}

void vnWebConext::sendDataEncode(const char* data, int length)
{
    // A null pointer or a length of zero or less becomes an empty block, and the signal still goes
    // out with an empty text.
    const QByteArray bytes = data != nullptr && length > 0 ? QByteArray(data, length) : QByteArray();
    m_outgoing = QString::fromLatin1(bytes.toBase64());
    emit sendToWebDataEncode(m_outgoing);
}
