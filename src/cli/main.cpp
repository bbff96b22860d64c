/*
 * Sets up the command-line program and hands over to RunCli. On Windows it first puts stdin and
 * stdout in binary mode. It then wraps the standard streams in QFile and QTextStream objects and
 * records whether stdout and stderr are terminals. RunCli's status becomes the program's exit
 * status.
 */
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#define VARKUNDA_ISATTY _isatty
#define VARKUNDA_FILENO _fileno
#else
#include <unistd.h>
#define VARKUNDA_ISATTY isatty
#define VARKUNDA_FILENO fileno
#endif

#include "cli/CliRun.h"

int main(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    // Dumps and presets go out and come in byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    QCoreApplication application(argc, argv);
    QFile standardOutput;
    // The same QFile backs the text stream `out` and goes to RunCli as raw standard output, so
    // text and raw bytes leave through one handle.
    standardOutput.open(stdout, QIODevice::WriteOnly);
    QFile standardInput;
    standardInput.open(stdin, QIODevice::ReadOnly);
    QTextStream out(&standardOutput);
    QTextStream err(stderr);
    varkunda::cli::CliInjection surroundings;
    // RunCli receives these flags, so it can write differently to a terminal than to a pipe or
    // file.
    surroundings.errIsTerminal = VARKUNDA_ISATTY(VARKUNDA_FILENO(stderr)) != 0;
    surroundings.outIsTerminal = VARKUNDA_ISATTY(VARKUNDA_FILENO(stdout)) != 0;
    surroundings.standardOutput = &standardOutput;
    surroundings.standardInput = &standardInput;
    const int status = varkunda::cli::RunCli(QCoreApplication::arguments(), out, err, surroundings);
    // Write out whatever the text streams still hold before the status is returned.
    out.flush();
    err.flush();
    return status;
}
