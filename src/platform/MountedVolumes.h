#pragma once

#include <QList>
#include <QByteArray>
#include <QString>
#include <optional>

namespace brevandia {

// One mounted file system, as the system's mount table shows it.
struct MountedVolume
{
    QString rootPath;
    QString label; // the volume's name, empty when it has none
    bool ready = true;
    bool readOnly = false;
    QByteArray fileSystemType; // "vfat", "ext4", "tmpfs"...; empty when not known
    QByteArray device;         // "/dev/sdb1", "/dev/loop3"...; empty when not known
};

// The mount table. The program reads the system's; tests hand in a table of their own.
class MountedVolumes
{
public:
    virtual ~MountedVolumes() = default;
    virtual QList<MountedVolume> list() const = 0;

    // The system's table, through QStorageInfo.
    static const MountedVolumes& system();
};

// The volume whose root is the longest leading folder of `path` (its canonical form when
// it exists), or nothing when no listed volume holds it.
std::optional<MountedVolume> volumeHolding(const QList<MountedVolume>& volumes,
                                           const QString& path);

} // namespace brevandia
