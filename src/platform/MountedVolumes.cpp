/*
 * Lists the mounted file systems through QStorageInfo and finds which of a given list holds a
 * path. The lookup takes the list as an argument, so it works the same on the system's table and
 * on a hand-made one.
 */
#include "platform/MountedVolumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace brevandia {

namespace {

class SystemVolumes final : public MountedVolumes
{
public:
    QList<MountedVolume> list() const override
    {
        QList<MountedVolume> volumes;
        for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
            volumes.append({storage.rootPath(), storage.name(), storage.isReady() && storage.isValid(),
                            storage.isReadOnly(), storage.fileSystemType(), storage.device()});
        return volumes;
    }
};

bool isInside(const QString& path, const QString& root)
{
    // The closing slash keeps /media/usb2 from counting as inside /media/usb.
    const QString folder = root.endsWith(QChar('/')) ? root : root + QChar('/');
    return path == root || path.startsWith(folder);
}

} // namespace

const MountedVolumes& MountedVolumes::system()
{
    static const SystemVolumes volumes;
    return volumes;
}

std::optional<MountedVolume> volumeHolding(const QList<MountedVolume>& volumes,
                                           const QString& path)
{
    const QFileInfo info(path);
    // canonicalFilePath follows symbolic links but returns an empty string for a missing file,
    // hence the cleaned absolute path for those.
    const QString canonical = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    std::optional<MountedVolume> holder;
    for (const MountedVolume& volume : volumes) {
        const QString root = QDir::cleanPath(volume.rootPath);
        // With / and /media/usb both listed, /media/usb/a.txt lies in both and the longer root
        // wins.
        if (isInside(canonical, root) && (!holder || root.size() > QDir::cleanPath(holder->rootPath).size()))
            holder = volume;
    }
    return holder;
}

} // namespace brevandia
