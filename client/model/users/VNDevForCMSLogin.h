#pragma once

#include <QObject>
#include <QString>

// One remembered login straight to a device, as the login dialog's address box offers it: one
// row of TDevForCMSLogin. The address, user and password are kept as typed; the password is
// kept only while the remember box was ticked. Owned by the list that holds it
// (VNDevForCMSLogins) or by whoever made it.
class VNDevForCMSLogin : public QObject
{
    Q_OBJECT
public:
    explicit VNDevForCMSLogin(QObject* parent = nullptr);
    // Copies the seven stored fields, not the parent.
    VNDevForCMSLogin(const VNDevForCMSLogin& other);
    VNDevForCMSLogin& operator=(const VNDevForCMSLogin& other);
    ~VNDevForCMSLogin() override;

    // The password the table stores: the typed one while the remember box is ticked, else
    // none, so that an unticked entry keeps no secret anybody could read back.
    QString keptPassword() const;

    qint64 m_nID = 0;
    QString m_strIP;
    QString m_strUser;
    QString m_strPassword;
    qint32 m_nPort = 0;
    bool m_bRemeberPwd = false;
    bool m_bLastLogin = false;
};
