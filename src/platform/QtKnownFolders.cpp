/*
 * Supplies the platform's folders from Qt's standard paths and from the running application. The
 * documents folder can be overridden by an environment variable and falls back to the home folder
 * when Qt reports none. appData defers to AppDataFolder. The file version is read from the Windows
 * version resource; on other systems it is always empty.
 */
#include "platform/QtKnownFolders.h"

#include "platform/AppDataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

QString QtKnownFolders::documents() const {
    // An empty variable counts as unset.
    const QString overridden = qEnvironmentVariable("VARKUNDA_DOCUMENTS");
    if (!overridden.isEmpty()) return overridden;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString QtKnownFolders::appData() const { return AppDataFolder(); }

QString QtKnownFolders::temporary() const { return QDir::tempPath(); }

QString QtKnownFolders::programFolder() const { return QCoreApplication::applicationDirPath(); }

QString QtKnownFolders::programFile() const { return QCoreApplication::applicationFilePath(); }

#ifdef Q_OS_WIN
QString QtKnownFolders::fileVersion(const QString& path) const {
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    // A size of 0 means the file has no version record or cannot be read, so the result is empty.
    if (size == 0) return {};
    std::vector<char> record(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, record.data())) return {};
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The length check keeps a block shorter than VS_FIXEDFILEINFO from being read as a whole one.
    if (!VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    // The high and low words of dwFileVersionMS are major and minor. Example: 0x00020005 gives
    // "2.5".
    return QStringLiteral("%1.%2")
        .arg(HIWORD(fixed->dwFileVersionMS))
        .arg(LOWORD(fixed->dwFileVersionMS));
}
#else
QString QtKnownFolders::fileVersion(const QString&) const { return {}; }
#endif
