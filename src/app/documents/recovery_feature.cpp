#include "app/documents/recovery_feature.h"

#include "app/documents/frm_editor.h"
#include "app/editor/editor_control.h"
#include "app/host/main_host.h"
#include "core/files/data_folders.h"
#include "core/files/recovery_files.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QPointer>

TRecoveryFeature::TRecoveryFeature(TMainHost& host) : QObject(host.HostWindow()), FHost(host)
{
    setObjectName(QStringLiteral("RecoveryFeature"));
    connect(&FTimer, &QTimer::timeout, this, &TRecoveryFeature::SaveNow);
    ApplyOptions();
}

TRecoveryFeature::~TRecoveryFeature()
{
    WaitForWrite();
}

TRecoveryFeature* TRecoveryFeature::Of(const QObject* window)
{
    return window ? window->findChild<TRecoveryFeature*>(QStringLiteral("RecoveryFeature"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QString TRecoveryFeature::LockFileName()
{
    return QStringLiteral("Instance.lock");
}

void TRecoveryFeature::ApplyOptions()
{
    const TAppOptions& options = FHost.AppOptions();
    if (!options.Recover) {
        FTimer.stop();
        return;
    }
    const int interval = std::max(1000, options.RecoverInterval);
    if (!FTimer.isActive() || FTimer.interval() != interval)
        FTimer.start(interval);
}

bool TRecoveryFeature::EnsureFolder()
{
    if (!FFolder.isEmpty() && QFileInfo(FFolder).isDir())
        return true;
    const QString root = FHost.Folders().DataFolder + QStringLiteral("Recover/");
    if (!QDir().mkpath(root))
        return false;
    if (FFolder.isEmpty()) {
        // A number no other folder has: a left-behind folder of an earlier run with the same
        // process number is never taken over (it waits for the next start to offer it).
        for (qint64 number = QCoreApplication::applicationPid();; ++number) {
            const QString candidate = root + QString::number(number);
            if (QDir().mkdir(candidate)) {
                FFolder = candidate;
                break;
            }
            if (!QFileInfo::exists(candidate))
                return false; // the root itself cannot be written
        }
    } else if (!QDir().mkpath(FFolder)) {
        return false;
    }
    FLock = std::make_unique<QLockFile>(FFolder + QLatin1Char('/') + LockFileName());
    FLock->setStaleLockTime(0);
    if (!FLock->tryLock(0)) {
        FLock.reset();
        return false;
    }
    return true;
}

void TRecoveryFeature::SaveNow()
{
    if (FWriting || FHost.Exiting())
        return;
    QCoreApplication::processEvents();
    if (FHost.FrameCount() == 0 || FHost.Exiting())
        return; // the folder keeps what the last save wrote
    if (!EnsureFolder())
        return;
    QList<TRecoveryDocument> documents;
    QList<qint64> handles;
    QList<quint64> versions;
    for (int i = 0; i < FHost.FrameCount(); ++i) {
        TFrmEditor* frame = FHost.FrameAt(i);
        TEditorControl* editor = frame->Editor();
        TRecoveryDocument d;
        d.Modified = editor->Modified();
        const bool hasFile = !frame->State().Document.isEmpty() && frame->State().FileExisted;
        d.Document = d.Modified && !hasFile ? RecoveryUnsaved
                     : hasFile             ? QDir::toNativeSeparators(frame->State().Document)
                                           : frame->DisplayName();
        if (d.Modified) {
            const TCopy copy = FCopies.value(frame->Handle());
            if (!copy.Path.isEmpty() && copy.Version == editor->TextVersion()) {
                d.KeepCopy = copy.Path;
            } else {
                d.Utf8 = QByteArray(editor->Utf8Text().data(), editor->Utf8Text().size());
                d.Encoding = frame->State().Encoding;
            }
        }
        documents << d;
        handles << frame->Handle();
        versions << editor->TextVersion();
    }
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString when = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(now.time(), QLocale::LongFormat);
    WaitForWrite();
    FWriting = true;
    const QString folder = FFolder;
    const QStringList keep{LockFileName()};
    const QPointer<TRecoveryFeature> self(this);
    FWorker = std::thread([self, folder, documents = std::move(documents), when, keep, handles, versions] {
        const TRecoveryWrite result = WriteRecoveryFolder(folder, documents, when, keep);
        QMetaObject::invokeMethod(
            self.data(), [self, result, handles, versions] {
                if (self)
                    self->WriteDone(result, handles, versions);
            },
            Qt::QueuedConnection);
    });
}

void TRecoveryFeature::WriteDone(const TRecoveryWrite& result, const QList<qint64>& handles, const QList<quint64>& versions)
{
    if (FWorker.joinable())
        FWorker.join();
    FWriting = false;
    // A failed write keeps the copies of the last good one; the next one copies every text afresh.
    FCopies.clear();
    if (result.Ok) {
        for (qsizetype i = 0; i < handles.size() && i < result.Copies.size(); ++i) {
            if (!result.Copies[i].isEmpty())
                FCopies.insert(handles[i], TCopy{result.Copies[i], versions[i]});
        }
    }
    Q_EMIT Written(result.Ok ? QString() : (result.Error.isEmpty() ? QStringLiteral("error") : result.Error));
}

void TRecoveryFeature::WaitForWrite()
{
    if (FWorker.joinable())
        FWorker.join();
    // The result's queued call still arrives; a later save must not wait for it.
    FWriting = false;
}

void TRecoveryFeature::RemoveFolder()
{
    WaitForWrite();
    if (FFolder.isEmpty())
        return;
    FLock.reset();
    RemoveRecoveryFolder(FFolder);
    FCopies.clear();
}
