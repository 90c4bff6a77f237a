#pragma once

#include <QEvent>

// A rendered picture and its time stamp, copied (at most 4 MiB) at construction.
class QPicDataEvent : public QEvent
{
public:
    QPicDataEvent(QEvent::Type type, char* bytes, int size, unsigned long long time, void* user);
    ~QPicDataEvent() override;

    QPicDataEvent(const QPicDataEvent&) = delete;
    QPicDataEvent& operator=(const QPicDataEvent&) = delete;

    const char* data() const { return m_pData; }
    int len() const { return m_nLen; }
    void* user() const { return m_pUser; }
    unsigned long long time() const { return m_nTime; }

private:
    char* m_pData = nullptr;
    int m_nLen = 0;
    void* m_pUser = nullptr;
    unsigned long long m_nTime = 0;
};
