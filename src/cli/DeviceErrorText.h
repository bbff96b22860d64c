#pragma once

#include <QString>

#include "link/LinkError.h"

namespace varkunda::cli {

// A failure of the link as the tool tells it: what failed in a player's words, with the
// port or the serial number (`serial`, the one the tool opened), then the system's and the
// driver's own words. The editor's boxes keep their own texts (LinkErrorText); failures
// that are told in a player's words there already read the same here.
QString DeviceErrorText(const link::LinkError& error, const QString& serial);

// No bridge is attached.
QString NoPedalFoundText();

}  // namespace varkunda::cli
