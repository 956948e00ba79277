// Test helpers for writing in hard conditions: a small file system of its own that really
// fills up or turns read-only, and running a part of a test as another user. Both need root;
// tests skip with a reason when they are not available.
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

// A small file system of its own (root only), so that a disk really fills up.
class TSmallDisk
{
public:
    explicit TSmallDisk(int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        FMounted = ::geteuid() == 0
                   && ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return FMounted; }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QString Folder() const { return FDir.path(); }
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Fills the disk with a file of its own, to leave `left` bytes or so.
    void Fill(qint64 left)
    {
        QFile filler(Path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush())
            ;
        filler.close();
        filler.resize(std::max<qint64>(0, filler.size() - left));
    }

private:
    QTemporaryDir FDir;
    bool FMounted = false;
};

// Runs a part of a test as another user, then comes back (root only).
class TAsUser
{
public:
    explicit TAsUser(uid_t uid) { FActive = ::geteuid() == 0 && ::seteuid(uid) == 0; }
    ~TAsUser()
    {
        if (FActive)
            (void)::seteuid(0);
    }
    bool Active() const { return FActive; }

private:
    bool FActive = false;
};

