#pragma once
// A device over two inherited pipe ends: what the player program reads from
// the resident program and writes to it. Reading happens as data arrives,
// in the event loop; writing blocks only while the pipe is full.

#include <QByteArray>
#include <QIODevice>

#include <memory>

class QSocketNotifier;

class TPipeDevice : public QIODevice {
    Q_OBJECT
public:
    // Takes over both descriptors and closes them at the end.
    TPipeDevice(int ReadFd, int WriteFd, QObject* Parent = nullptr);
    ~TPipeDevice() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return FBuffer.size() + QIODevice::bytesAvailable(); }
    void close() override;

    // For the player program, first thing in main: moves the pipes the
    // resident program gave it (standard input and output) to descriptors of
    // their own that no program started later inherits, and points standard
    // input at nothing and standard output at standard error, so no stray
    // output can reach the line. False when that is not possible.
    static bool TakeStandardPipes(int& ReadFd, int& WriteFd);

protected:
    qint64 readData(char* Data, qint64 MaxSize) override;
    qint64 writeData(const char* Data, qint64 Size) override;

private:
    void ReadAvailable();

    int FReadFd;
    int FWriteFd;
    QByteArray FBuffer;
    QSocketNotifier* FNotifier = nullptr;
    bool FEof = false;
};
