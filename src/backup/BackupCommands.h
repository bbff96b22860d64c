#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/LastFolder.h"
#include "pedalbackup/BackupFile.h"
#include "pedalbackup/RestorePlan.h"
#include "ui/CommandPlaces.h"

class ControlBinder;
class EffectSettings;
class PedalSession;
class QAction;
struct EditorContext;

// File > Back Up Pedal... and File > Restore Pedal...: the whole pedal into one file and
// back.
class BackupCommands : public QObject, public FeatureCommands {
    Q_OBJECT

  public:
    BackupCommands(EditorContext& context, PedalSession& session, const EffectSettings& effects,
                   ControlBinder& controls, QObject* parent = nullptr);

    QList<MenuEntry> menuEntries() const override;

    // Asks for a file, reads the pedal, writes the backup whole.
    void backUpPedal();
    // Asks for a backup, checks it, shows what will change and asks; keeps a backup of the
    // pedal, sends only what differs, then reads the pedal again and says whether every
    // value took.
    void restorePedal();

  private:
    std::optional<pedalbackup::PedalBackup> readBackupFile(const QString& path);
    std::optional<varkunda::protocol::StatusReply> readPedalStatus();
    bool sendPlan(const std::vector<pedalbackup::PlannedMessage>& messages);
    void checkRestore(const pedalbackup::PedalBackup& backup);
    pedalbackup::ParameterAddresses addresses() const;
    QString defaultFolder() const;

    EditorContext& context_;
    PedalSession& session_;
    const EffectSettings& effects_;
    LastFolder folder_;
    QAction* backUp_ = nullptr;
    QAction* restore_ = nullptr;
};
