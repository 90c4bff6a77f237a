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
    // The serial of the device facade whose connection posted the report; 0 for none.
    quint64 facade() const { return m_nFacade; }
    void setFacade(quint64 serial) { m_nFacade = serial; }

private:
    int m_nKind = 0;
    char* m_pData = nullptr;
    int m_nLen = 0;
    void* m_pUser = nullptr;
    quint64 m_nFacade = 0;
};
