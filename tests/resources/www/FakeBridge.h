#ifndef VN_TESTS_RESOURCES_WWW_FAKEBRIDGE_H
#define VN_TESTS_RESOURCES_WWW_FAKEBRIDGE_H

// Stands in for the client's bridge object: it has the members the pages use, records what
// the pages send and lets the test send client messages and notices. Its texts are those of
// the client's language file, by position, as the client's own bridge answers them.

#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class FakeBridge : public QObject {
    Q_OBJECT
public:
    QStringList requests;
    QStringList controls;
    // Texts the test changes, by id, over those of the file.
    QMap<int, QString> changed;

public slots:
    void recvMsgFromWeb(QString msg) { requests << msg; }
    void recvFromWebEncode(QString msg) { requests << QString::fromUtf8(QByteArray::fromBase64(msg.toUtf8())); }
    void recvJsonData(QString val) { controls << val; }
    QString text(int id)
    {
        if (m_texts.isEmpty()) {
            QFile file(QStringLiteral(VN_LANG_FILE));
            if (file.open(QIODevice::ReadOnly)) {
                QXmlStreamReader xml(&file);
                while (!xml.atEnd()) {
                    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("string"))
                        m_texts << xml.readElementText();
                }
            }
        }
        if (changed.contains(id)) return changed.value(id);
        return id >= 0 && id < m_texts.size() ? m_texts[id] : QString();
    }

private:
    QStringList m_texts;

signals:
    void sendToWebData(QString msg);
    void sendJsonToWeb(QString val);
    void sendToWebDataEncode(QString msg);
};

#endif
