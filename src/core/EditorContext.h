#pragma once

#include <QString>
#include <functional>

class ConsoleLog;
class Dialogs;
class HttpClient;
class KnownFolders;
class ResourceStore;
class Shell;

// The platform services every part of the editor uses, and the debug console's log.
// It holds no window and no state of the pedal: the session owns that.
struct EditorContext {
    EditorContext(Dialogs& dialogs, KnownFolders& folders, ResourceStore& resources, Shell& shell,
                  HttpClient& http, ConsoleLog& console)
        : dialogs(dialogs),
          folders(folders),
          resources(resources),
          shell(shell),
          http(http),
          console(console) {}

    Dialogs& dialogs;
    KnownFolders& folders;
    ResourceStore& resources;
    Shell& shell;
    HttpClient& http;
    ConsoleLog& console;
    // The update server's base address; empty when none is configured.
    QString updateServerAddress;
    // The connection doctor: why no pedal can be reached, with the fix, or empty when
    // nothing the system shows explains it. Empty function: the editor has no doctor.
    std::function<QString()> diagnoseConnection;
};
