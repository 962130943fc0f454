// The string table of the commands: a status-bar prompt key and a tool-tip key per command, and what the
// status bar and the tool tips show for them in the display language.
#pragma once

#include <optional>
#include <string>

// "prompt key\ntip key" of a command; empty when the command has none.
std::string CommandString(int id);
// The status-bar prompt of a command: the translation of the part before the first "\n".
std::string CommandPrompt(int id);
// The tool tip of a toolbar button: empty for a separator (id 0), none for a command without a string,
// otherwise the translation of the part after the first "\n" (up to a further "\n"), cut to the 79 bytes
// that fit the tip's buffer without splitting a double-byte character.
std::optional<std::string> CommandToolTip(int id);
// A tool tip cut to the 79 bytes of its buffer, ending before a double-byte character that would not fit.
std::string CutToolTipText(const std::string& tip);
