#pragma once

#include <QEvent>

// One fixed-layout alarm or status report of a device, copied (at most 4 MiB) at
// construction; the SDK's report buffer is valid only during its callback.
class QAlaramEvent : public QEvent
{
public:
    QAlaramEvent(QEvent::Type type, int kind, char* report, int size, void* user);
    ~QAlaramEvent() override;

    QAlaramEvent(const QAlaramEvent&) = delete;
    QAlaramEvent& operator=(const QAlaramEvent&) = delete;

    int kind() const { return m_nKind; }
    const char* data() const { return m_pData; }
    int len() const { return m_nLen; }
    void* user() const { return m_pUser; }

private:
    int m_nKind = 0;
    char* m_pData = nullptr;
    int m_nLen = 0;
    void* m_pUser = nullptr;
};
