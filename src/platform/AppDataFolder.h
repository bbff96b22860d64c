#pragma once

#include <QString>

// The folder the editor and the command-line tool keep their own records in (backups,
// upgrade journals and histories, the preset library's index), apart from the player's
// documents. The environment variable VARKUNDA_APP_DATA, when set, stands for it (demos
// and tests point it at a scratch folder). The folder may not exist yet.
QString AppDataFolder();
