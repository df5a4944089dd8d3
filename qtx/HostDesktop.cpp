#include "HostDesktop.h"

#include "base/HostServices.h"
#include "base/Process.h"

#include <QUrl>

#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if_arp.h>
#include <sys/socket.h>
#include <sys/utsname.h>

namespace {

// Runs a desktop helper and forgets its output lines.
class DesktopCommand : public Process {
protected:
    void outputLine(bool, const char*) override {}
};

} // namespace

bool openUrl(const QString& text)
{
    QUrl url(text);
    if (url.scheme().isEmpty())
        url.setScheme(QStringLiteral("file"));
    QString urlText = url.toString();
    if (!url.isValid() || urlText.isEmpty())
        return false;
    urlText.replace(QLatin1Char(' '), QLatin1String("%20"));
    const QByteArray bytes = urlText.toUtf8();

    // The URL is one argument of xdg-open: no shell and no redirection words.
    DesktopCommand command;
    return command.execute({"xdg-open", bytes.constData()}, true, nullptr, false, false) == 0;
}

bool composeMail(const QString& address, const QString& subject, const QString& body)
{
    return openUrl(QLatin1String("mailto:") + address + QLatin1String("?subject=") + subject + QLatin1String("&body=") +
                   body);
}

void playAlertSound() {}

void showTaskProgress(int, int) {}

QString osVersionText()
{
    return osVersionText(osVersion());
}

QString osVersionText(quint32 packedVersion)
{
    return QStringLiteral("Linux %1.%2.%3")
        .arg((packedVersion >> 16) & 0xFF)
        .arg((packedVersion >> 8) & 0xFF)
        .arg(packedVersion & 0xFF);
}

QString machineName()
{
    struct utsname names;
    if (uname(&names) != 0)
        return QString();
    return QString::fromLocal8Bit(names.machine);
}

void ethernetAddresses(std::list<EthernetAddressEntry>& entries, bool skipLocallyAdministered)
{
    struct ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return;
    for (const struct ifaddrs* item = addresses; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_PACKET || !item->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const struct sockaddr_ll*>(item->ifa_addr);
        if (link->sll_hatype != ARPHRD_ETHER || link->sll_halen != 6)
            continue;
        if (skipLocallyAdministered && (link->sll_addr[0] & 0x02))
            continue;
        EthernetAddressEntry entry;
        std::memcpy(entry.address, link->sll_addr, sizeof entry.address);
        std::strncpy(entry.name, item->ifa_name, sizeof entry.name - 1);
        entry.name[sizeof entry.name - 1] = '\0';
        entries.push_back(entry);
    }
    freeifaddrs(addresses);
}

quint32 currentMilliseconds()
{
    return nowMs();
}

void volumeInformation(const QString&, QString& label, int& kind)
{
    label = QString();
    kind = 0;
}

bool systemProxySettings(QString&, int&)
{
    return false;
}
