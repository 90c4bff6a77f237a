#pragma once

#include <QList>
#include <QObject>
#include <QString>

class VNDevForCMSLogin;

// The remembered device logins of the login dialog, in memory and in TDevForCMSLogin. The
// service locator keeps one for the whole run; it owns its entries. GUI thread only.
class VNDevForCMSLogins : public QObject
{
    Q_OBJECT
public:
    // Reads every stored entry, in ID order.
    explicit VNDevForCMSLogins(QObject* parent = nullptr);
    ~VNDevForCMSLogins() override;

    // Stores the entry; on success the list takes it over and appends it. A password whose
    // remember box is not ticked is dropped first: nothing would ever read it.
    bool addDev(VNDevForCMSLogin* dev);
    // Writes back an entry of the list that the caller has just changed (dropping an
    // unremembered password the same way).
    bool modDev(VNDevForCMSLogin* dev);
    // Queues the removal of the stored row and removes the entry from the list.
    void delDev(qint64 id);
    // The first entry with this ID, or null.
    VNDevForCMSLogin* getCurDev(qint64 id) const;
    // Clears LastLogin in every stored row; the entries in memory keep their flags.
    bool clearLastLogin();
    // True when an entry has exactly this address text and port: the device is already
    // remembered, and the first such entry becomes the matched entry. False leaves the
    // matched entry as it was.
    bool isNewDev(const QString& ip, int port);

    VNDevForCMSLogin* matched() const { return m_pMatched; }
    const QList<VNDevForCMSLogin*>& devs() const { return m_devs; }

private:
    QList<VNDevForCMSLogin*> m_devs;
    VNDevForCMSLogin* m_pMatched = nullptr;
};
