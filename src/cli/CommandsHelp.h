#pragma once

#include <QString>
#include <vector>

#include "cli/CommandContext.h"

namespace varkunda::cli {

// Every command with its arguments, description and options, as --help-all shows them
// after the tool's own help: the manual page's list of commands is made of this text.
QString CommandsHelp(const std::vector<CommandSyntax>& syntaxes);

}  // namespace varkunda::cli
