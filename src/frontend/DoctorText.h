#pragma once

#include <QString>

#include "link/ConnectionDoctor.h"

// The connection doctor's verdict in the player's words, for the editor and the
// command-line tool alike.

// One sentence: what is wrong, or that all is well.
QString DoctorFindingText(const varkunda::link::ConnectionDiagnosis& diagnosis);
// What to do about it; empty when there is nothing to do.
QString DoctorFixText(const varkunda::link::ConnectionDiagnosis& diagnosis);
// The finding and the fix as one message.
QString DoctorText(const varkunda::link::ConnectionDiagnosis& diagnosis);
