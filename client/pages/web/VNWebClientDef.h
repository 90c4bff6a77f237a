#pragma once

#include <QString>
#include <QStringList>

// The client type that the device web pages adapt their branding to: the position of the
// running edition's code in the table of our editions. The pages know the same numbering.
class VNWebClientDef
{
public:
    // The type of every edition code outside the table: the pages' neutral branding.
    static constexpr int kUnknownClientType = 23;

    // The process-wide instance, built on first use; null once destroyed at program exit.
    static VNWebClientDef* instance();

    // The position of the code in the table (exact, case-sensitive), else kUnknownClientType.
    int getClientType(QString code) const;

    const QStringList& editions() const { return m_editions; }

private:
    VNWebClientDef();

    QStringList m_editions;
};
