#pragma once

// The command-line tool run in process against software pedals on the fake clock.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "link/LinkEnvironment.h"
#include "link/backends/SimulatedD2xx.h"
#include "FakeSleepInhibitor.h"
#include "protocol/HexText.h"

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

struct CliRunResult {
    int status = -1;
    QString out;
    QByteArray outBytes;  // stdout byte for byte: text and data in the order written
    QString err;
    // The lines written to stderr.
    QStringList errLines() const { return err.split(u'\n', Qt::SkipEmptyParts); }
};

class CliFixture : public ::testing::Test {
  protected:
    // The tool keeps its records (upgrade journals and histories) in a scratch folder.
    explicit CliFixture(std::size_t pedals = 1)
        : device(Identities(pedals)), appDataBefore(qgetenv("VARKUNDA_APP_DATA")) {
        qputenv("VARKUNDA_APP_DATA", appData.path().toUtf8());
    }
    ~CliFixture() override {
        if (appDataBefore.isEmpty())
            qunsetenv("VARKUNDA_APP_DATA");
        else
            qputenv("VARKUNDA_APP_DATA", appDataBefore);
    }

    // Runs the tool as its program does: text and data share stdout; `standardInput` is
    // what "-" reads.
    CliRunResult Run(const QStringList& arguments) {
        CliRunResult result;
        QBuffer standardOutput(&result.outBytes);
        standardOutput.open(QIODevice::WriteOnly);
        QBuffer input(&standardInput);
        input.open(QIODevice::ReadOnly);
        QTextStream out(&standardOutput);
        QTextStream err(&result.err);
        result.status =
            varkunda::cli::RunCli(QStringList{QStringLiteral("varkunda-cli")} + arguments, out, err,
                                  {&device, &environment, errIsTerminal, stopRequested,
                                   &standardOutput, &input, outIsTerminal, &sleepInhibitor});
        out.flush();
        err.flush();
        result.out = QString::fromUtf8(result.outBytes);
        return result;
    }

    varkunda::sim::PedalSimulator& pedal(std::size_t index = 0) { return *device.pedal(index); }
    // Everything the pedal received, as hex text.
    std::string wire(std::size_t index = 0) {
        return varkunda::protocol::BytesToHexText(pedal(index).hostBytes());
    }

    static std::vector<varkunda::sim::PedalIdentity> Identities(std::size_t count) {
        std::vector<varkunda::sim::PedalIdentity> identities(count);
        for (std::size_t i = 0; i < count; ++i)
            identities[i].serialNumber = "VKTZ500" + std::to_string(i + 1);
        return identities;
    }

    varkunda::link::SimulatedD2xx device;
    varkunda::link::FakeLinkEnvironment environment;
    bool errIsTerminal = false;
    bool outIsTerminal = false;
    std::function<bool()> stopRequested;  // for log: asked before each read
    QByteArray standardInput;
    FakeSleepInhibitor sleepInhibitor;
    QTemporaryDir appData;
    QByteArray appDataBefore;
};
