#pragma once
// Files only their owner can read. Every folder the program makes below the
// user's configuration, data and runtime folders is created 0700 and every
// file it writes there 0600, whatever the umask; folders that are already
// there stay as they are. On systems without POSIX modes these only create.

#include <QIODevice>
#include <QString>

class QFile;
class QFileDevice;

// Creates the missing folders of Dir's chain, each with mode 0700. True when
// Dir is a folder afterwards.
bool ForcePrivateDirectories(const QString& Dir);
// Opens File for writing with mode 0600 from the first moment: with
// QIODevice::NewOnly a file that is there already fails; otherwise one that
// is there is opened (emptied with Truncate) and tightened to 0600.
bool OpenPrivateFile(QFile& File, QIODevice::OpenMode Mode = QIODevice::WriteOnly | QIODevice::NewOnly);
// Creates FileName new and empty with mode 0600 (false when it is there).
bool CreatePrivateFile(const QString& FileName);
// Sets an open file to 0600 (before anything is written to it).
bool MakePrivate(QFileDevice& File);
// Tightens the file FileName to 0600 when group or others have any bit on
// it; creates it empty with 0600 when it is missing. False when neither
// works.
bool PreparePrivateFile(const QString& FileName);
