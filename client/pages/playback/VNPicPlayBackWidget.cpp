#include "VNPicPlayBackWidget.h"

#include <QJsonArray>


#include <openssl/evp.h>

#include "VNFlowlayout.h"
#include "VNPlayBackImageWidget.h"

namespace {

// Whether the text is Base64 with nothing else in it: the alphabet, then at most two '='
// that pad it to whole groups of four.
bool plainBase64(const QByteArray& text)
{
    const int size = text.size();
    if (size == 0 || size % 4 != 0) return false;
    int end = size;
    if (text[end - 1] == '=') --end;
    if (text[end - 1] == '=') --end;
    for (int i = 0; i < end; ++i) {
        const char c = text[i];
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                              c == '/';
        if (!alphabet) return false;
    }
    return true;
}

// The picture's bytes from its Base64 text. OpenSSL's decoder reads a camera picture several
// times faster than Qt's; any other text (line breaks, stray characters, no padding) goes to
// Qt's, which skips what is not Base64, so both give the same bytes.
QByteArray pictureBytes(const QString& text)
{
    const QByteArray base64 = text.toLatin1();
    if (plainBase64(base64)) {
        // Three bytes for every four letters: never more than the text's own size.
        QByteArray bytes(base64.size() / 4 * 3, Qt::Uninitialized);
        const int decoded = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                            reinterpret_cast<const unsigned char*>(base64.constData()), base64.size());
        // The decoder counts the padding's zero bytes in.
        const int padding = base64.endsWith("==") ? 2 : base64.endsWith('=') ? 1 : 0;
        if (decoded >= padding) {
            bytes.truncate(decoded - padding);
            return bytes;
        }
    }
    return QByteArray::fromBase64(base64);
}

}  // namespace

VNPicPlayBackWidget::VNPicPlayBackWidget(QWidget* parent) : QWidget(parent)
{
    m_pLayout = new VNFlowlayout(this, -1, -1, -1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void VNPicPlayBackWidget::AddPlayBackPicWidget(const QList<QJsonObject>& pictures)
{
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it) {
        m_pLayout->removeWidget(it.key());
        delete it.key();
    }
    m_pictures.clear();
    // Laid out once for the whole page rather than once per thumbnail.
    setUpdatesEnabled(false);
    for (const QJsonObject& picture : pictures) {
        const QByteArray bytes = pictureBytes(picture.value(QStringLiteral("Image")).toString());
        auto* thumbnail = new VNPlayBackImageWidget(bytes, picture.value(QStringLiteral("Channel")).toInt(),
                                                    picture.value(QStringLiteral("Time")).toArray(), this);
        if (m_pictures.isEmpty()) thumbnail->DrawColorRect();
        m_pLayout->addWidget(thumbnail);
        m_pictures.insert(thumbnail, picture);
    }
    setUpdatesEnabled(true);
    emit addPicPlayBackFinish();
}

QList<VNPlayBackImageWidget*> VNPicPlayBackWidget::thumbnails() const
{
    QList<VNPlayBackImageWidget*> out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        if (auto* thumbnail = qobject_cast<VNPlayBackImageWidget*>(m_pLayout->itemAt(i)->widget())) out.append(thumbnail);
    }
    return out;
}
