#pragma once
#include "folder_container.h"

#include <QPointer>
#include <chrono>
#include <optional>

namespace platform::cloud {

// Wraps a folder container and makes it misbehave on request (tests).
class PLATFORM_CLOUD_EXPORT FaultInjectingContainer : public CloudContainer {
public:
    // Publish: a batch's commit; its transfers are uploads and downloads.
    enum Operation { List = 1, Upload = 2, Download = 4, Delete = 8, Publish = 16, All = 31 };

    explicit FaultInjectingContainer(std::shared_ptr<FolderContainer> inner);
    ~FaultInjectingContainer() override;

    // The next operations of `operations` fail with this error.
    void failWith(QString code, QString message = {}, QString details = {}, int operations = All);
    // Transfers fail with "E_NAT" once they have written this many bytes.
    void failAfterBytes(qint64 bytes);
    // Each operation of `operations` starts only after `delay`.
    void setDelay(std::chrono::milliseconds delay, int operations = All);
    // Operations of `operations` never end.
    void hang(int operations = All);
    // Operations of `operations` wait until `releaseHeld` lets them go.
    void hold(int operations) { m_hold = operations; }
    int heldCount() const { return int(m_held.size()); }
    // Lets every held operation go on (and holds later ones again).
    void releaseHeld();
    // A file that was listed is gone when it is read.
    void vanishAfterList(bool on = true) { m_vanish = on; }
    // Back to plain behaviour.
    void reset();

    int started(Operation operation) const;
    FolderContainer& inner() { return *m_inner; }

    QCoro::Task<QList<CloudFileEntry>> gather() override;
    TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override;
    TransferStreamPtr uploadFrom(const QString& relativeFolder, FileProducer produce) override;
    TransferStreamPtr download(const QString& relativePath, const QString& localPath) override;
    QCoro::Task<QByteArray> read(QString relativePath) override;
    TransferBatchPtr startBatch() override;
    QCoro::Task<void> remove(QString relativePath) override;
    QString location() const override { return m_inner->location(); }

private:
    friend class FaultInjectingBatch;
    struct Failure {
        QString code, message, details;
    };
    std::optional<Failure> failureFor(Operation operation) const;
    std::chrono::milliseconds delayFor(Operation operation) const;
    bool hangs(Operation operation) const { return m_hang & operation; }
    QCoro::Task<void> before(Operation operation);
    TransferStreamPtr transfer(Operation operation, std::function<TransferStreamPtr()> start);
    void vanishIfListed(const QString& relativePath);

    std::shared_ptr<FolderContainer> m_inner;
    std::optional<Failure> m_failure;
    int m_failOperations = 0;
    std::chrono::milliseconds m_delay{0};
    int m_delayOperations = 0;
    int m_hang = 0;
    int m_hold = 0;
    std::vector<Completer<Done>> m_held;
    bool m_vanish = false;
    QList<QString> m_listed;
    int m_started[5] = {0, 0, 0, 0, 0};
    std::unique_ptr<QObject> m_context; // owns the pending timers
};

} // namespace platform::cloud
