/*
 * Tells from the first bytes of a file which Access format it has and whether a database password
 * is set, then words the refusal. inspectJetHeader matches the signature, reads the version byte
 * and unscrambles part of the page to look at the password field, returning early once the format
 * leaves nothing more to learn. jetHeaderProblem needs only the resulting JetHeader, not the file.
 */
#include "data/import/JetHeader.h"

#include <array>
#include <cstring>

namespace brevandia::import {

namespace {

constexpr int kEncryptedStart = 0x18;
constexpr int kPasswordOffset = 0x42;
constexpr int kCreationDateOffset = 0x72;

// Access scrambles most of the first page with RC4 under a fixed key; the password and the
// creation date lie in that part.
QByteArray rc4(const QByteArray& data, const std::array<unsigned char, 4>& key)
{
    // The data is XORed with a key stream, so the same routine scrambles and unscrambles. The
    // stream depends on the position: data has to start exactly where the scrambled part starts.
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xff;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), '\0');
    for (qsizetype n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
    return out;
}

} // namespace

JetHeader inspectJetHeader(const QByteArray& start)
{
    JetHeader header;
    // The length is given because the signature holds zero bytes, where a plain C string would
    // end: 4 bytes and 15 characters make 19.
    static const QByteArray jetMagic("\x00\x01\x00\x00Standard Jet DB", 19);
    static const QByteArray aceMagic("\x00\x01\x00\x00Standard ACE DB", 19);
    if (start.startsWith(aceMagic)) {
        header.format = JetHeader::Format::AccessNewer;
        return header;
    }
    if (!start.startsWith(jetMagic) || start.size() < 0x80)
        return header;
    const unsigned char version = static_cast<unsigned char>(start[0x14]);
    if (version == 0)
        header.format = JetHeader::Format::Jet3;
    else if (version == 1)
        header.format = JetHeader::Format::Jet4;
    else {
        header.format = JetHeader::Format::AccessNewer;
        return header;
    }

    const bool jet4 = header.format == JetHeader::Format::Jet4;
    const int scrambled = jet4 ? 128 : 126;
    if (start.size() < kEncryptedStart + scrambled)
        return header;
    // The plain first 0x18 bytes are put back in front so that page offsets still hold: the
    // password is at byte 66 here, not at 42 as within the scrambled part.
    const QByteArray plain =
        start.left(kEncryptedStart) + rc4(start.mid(kEncryptedStart, scrambled), {0xc7, 0xda, 0x39, 0x6b});
    // Jet 4 keeps 20 UTF-16 characters, further masked with the whole days of the creation
    // date; Jet 3 keeps 20 bytes. An empty password leaves only zeros.
    QByteArray password = plain.mid(kPasswordOffset, jet4 ? 40 : 20);
    if (jet4) {
        double created = 0;
        std::memcpy(&created, plain.constData() + kCreationDateOffset, sizeof created);
        // Converting a double outside the integer's range is undefined, so such a date counts as
        // day 0; NaN fails both comparisons and ends there too.
        const qint32 days = (created > -2147483648.0 && created < 2147483647.0)
                                ? static_cast<qint32>(created)
                                : 0;
        const auto mask = static_cast<quint32>(days);
        // The mask repeats every 4 bytes, lowest byte first: day 36526 is 0x8EAE, so the bytes are
        // XORed with AE, 8E, 00, 00, then AE again.
        for (qsizetype i = 0; i < password.size(); ++i)
            password[i] = static_cast<char>(password[i] ^ static_cast<char>(mask >> (8 * (i % 4))));
    }
    header.hasPassword = password.count('\0') != password.size();
    return header;
}

QString jetHeaderProblem(const JetHeader& header, const QString& path)
{
    switch (header.format) {
    case JetHeader::Format::NotAccess:
        return QStringLiteral("Il file %1 non è un registro Access (.mdb di Access 97, 2000, "
                              "2002 o 2003): non può essere importato.")
            .arg(path);
    case JetHeader::Format::AccessNewer:
        return QStringLiteral("Il file %1 è un database di una versione più recente di Access "
                              "(.accdb): salvarlo da Access nel formato .mdb 2002-2003 e "
                              "importare quel file.")
            .arg(path);
    // Both formats go on to the password test after the switch.
    case JetHeader::Format::Jet3:
    case JetHeader::Format::Jet4:
        break;
    }
    if (header.hasPassword)
        return QStringLiteral("Il file %1 è protetto da una password: aprirlo con Access, "
                              "togliere la password del database (Strumenti > Protezione) e "
                              "importarlo di nuovo.")
            .arg(path);
    return QString();
}

} // namespace brevandia::import
