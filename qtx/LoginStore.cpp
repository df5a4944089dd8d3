#include "LoginStore.h"

#include "base/ByteHelpers.h"
#include "base/DES.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

const char kLoginKeySetting[] = "source-control-login-key";
const char kDefaultLoginKey[] = "5B1E7C03A4D9628F";

namespace {

unsigned char g_loginKey[8];
bool g_loginKeySet = false;

const unsigned char* currentKey()
{
    if (!g_loginKeySet) {
        hexToBytes(kDefaultLoginKey, g_loginKey, -1, 8);
        g_loginKeySet = true;
    }
    return g_loginKey;
}

} // namespace

bool setLoginKey(const QString& hexKey)
{
    if (hexKey.size() != 16)
        return false;
    const QByteArray text = hexKey.toLatin1();
    unsigned char value;
    for (char c : text)
        if (!hexDigitValue(c, &value))
            return false;
    hexToBytes(text.constData(), g_loginKey, 16, 8);
    g_loginKeySet = true;
    return true;
}

QString loginKey()
{
    char text[17];
    bytesToHex(currentKey(), text, 8, false);
    return QString::fromLatin1(text);
}

QString encipherLoginText(const QString& text)
{
    const QByteArray password = text.toLatin1();
    // At least one zero byte ends the password, up to the next whole block.
    QByteArray blocks(password.size() / 8 * 8 + 8, '\0');
    std::memcpy(blocks.data(), password.constData(), static_cast<size_t>(password.size()));
    unsigned char* data = reinterpret_cast<unsigned char*>(blocks.data());
    for (int i = 0; i < blocks.size(); i += 8)
        desCryptBuffer(DesEncipher, currentKey(), data + i, data + i);
    QByteArray hex(2 * blocks.size() + 1, '\0');
    hex.resize(bytesToHex(data, hex.data(), blocks.size(), false));
    return QString::fromLatin1(hex);
}

QString decipherLogin(const QString& text)
{
    const QByteArray hex = text.toLatin1();
    QByteArray bytes(hex.size() / 2, '\0');
    unsigned char* data = reinterpret_cast<unsigned char*>(bytes.data());
    const int count = hexToBytes(hex.constData(), data, hex.size(), bytes.size());
    const int whole = count / 8 * 8;
    for (int i = 0; i < whole; i += 8)
        desCryptBuffer(DesDecipher, currentKey(), data + i, data + i);
    const char* plain = bytes.constData();
    const int end = static_cast<int>(std::find(plain, plain + whole, '\0') - plain);
    return QString::fromLatin1(plain, end);
}
