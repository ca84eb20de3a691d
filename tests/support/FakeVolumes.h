#pragma once

#include "platform/MountedVolumes.h"

namespace brevandia::test {

// A mount table of the test's own: the volumes it lists are folders of the test.
class FakeVolumes final : public MountedVolumes
{
public:
    QList<MountedVolume> list() const override { return volumes; }

    FakeVolumes& add(const QString& root, const QString& label = QString(), bool ready = true,
                     bool readOnly = false, const QByteArray& type = QByteArray(),
                     const QByteArray& device = QByteArray())
    {
        volumes.append({root, label, ready, readOnly, type, device});
        return *this;
    }

    QList<MountedVolume> volumes;
};

} // namespace brevandia::test
