#pragma once
// Requests handed to the desktop (opening URLs and mail) and small answers
// about the host: OS version, machine name, Ethernet addresses, a clock.
#include <QString>
#include <QtGlobal>

#include <list>

// One Ethernet interface: its hardware address and its name.
struct EthernetAddressEntry {
    unsigned char address[6];
    char name[256];
};

// Opens the URL with the user's default application (xdg-open); a text
// without a scheme is taken as a "file" URL. True when xdg-open succeeded.
bool openUrl(const QString& text);
bool composeMail(const QString& address, const QString& subject, const QString& body);
// No alert sound and no task-bar progress on this platform: both do nothing.
void playAlertSound();
void showTaskProgress(int value, int total);

// "Linux " followed by the kernel's major.minor.patch numbers; the second form
// formats a version packed as major << 16 | minor << 8 | patch.
QString osVersionText();
QString osVersionText(quint32 packedVersion);
// The hardware name reported by uname ("x86_64"); empty when uname fails.
QString machineName();
// Appends one entry per Ethernet interface with a link-level address, in the
// system's order; locally administered addresses are left out on request.
void ethernetAddresses(std::list<EthernetAddressEntry>& entries, bool skipLocallyAdministered);
// Wall-clock milliseconds in 32 bits; wraps, so only differences count.
quint32 currentMilliseconds();

// Nothing is known about volumes or a system proxy here.
void volumeInformation(const QString& drive, QString& label, int& kind);
bool systemProxySettings(QString& host, int& port);
