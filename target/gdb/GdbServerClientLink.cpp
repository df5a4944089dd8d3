#include "GdbServerClientLink.h"

#include "base/HException.h"

GdbServerClientLink::GdbServerClientLink(GdbServerClientLinkHelper* helper, int defaultRegisterBits, int port,
                                         const char* host, unsigned connectTimeout, unsigned sendTimeout,
                                         unsigned receiveTimeout, bool ignoreChecksumErrors, int registerAccess,
                                         const QString& logFileName, const QString& targetXmlFileName)
    : HClientSocketLink(port, host, static_cast<int>(connectTimeout)), m_helper(helper),
      m_registers(new GdbServerRegisters(registerAccess)), m_ignoreChecksumErrors(ignoreChecksumErrors),
      m_targetXmlFileName(targetXmlFileName)
{
    (void)defaultRegisterBits;
    (void)sendTimeout;
    (void)receiveTimeout;
    (void)logFileName;
}

GdbServerClientLink::GdbServerClientLink(int connectedSocket, GdbServerClientLinkHelper* helper,
                                         int defaultRegisterBits, unsigned sendTimeout, unsigned receiveTimeout,
                                         bool ignoreChecksumErrors, int registerAccess, const QString& logFileName,
                                         const QString& targetXmlFileName)
    : HClientSocketLink(connectedSocket), m_helper(helper), m_registers(new GdbServerRegisters(registerAccess)),
      m_ignoreChecksumErrors(ignoreChecksumErrors), m_targetXmlFileName(targetXmlFileName)
{
    (void)defaultRegisterBits;
    (void)sendTimeout;
    (void)receiveTimeout;
    (void)logFileName;
}

GdbServerClientLink::~GdbServerClientLink() = default;

void GdbServerClientLink::sendPacket(const char*) {}
int GdbServerClientLink::receivePacket(char*, int)
{
    return 0;
}
void GdbServerClientLink::sendPacketNoAck(const char*, int) {}
int GdbServerClientLink::receivePacketNoAck(char*, int)
{
    return 0;
}
int GdbServerClientLink::waitForReply(bool)
{
    return 0;
}
QString GdbServerClientLink::readXferObject(const QString&, const QString&)
{
    return QString();
}
QDomDocument GdbServerClientLink::readXferDocument(const QString&, const QString&)
{
    return QDomDocument();
}
void GdbServerClientLink::writeLog(const QString&) {}
QString GdbServerClientLink::escapeForLog(const char*, int)
{
    return QString();
}
void GdbServerClientLink::handshake(int) {}
unsigned char GdbServerClientLink::receiveByte()
{
    return 0;
}
bool GdbServerClientLink::hasInput()
{
    return false;
}
void GdbServerClientLink::writeBytes(const char*, int) {}
QDomDocument GdbServerClientLink::readXferDocument(const QString&, const QString&, QStringList&)
{
    return QDomDocument();
}
