// Plug-in state in the VST 2.4 preset (.fxp) and bank (.fxb) file formats:
// an opaque chunk for modules that keep their state in chunks
// (effFlagsProgramChunks), the parameter values otherwise.
//
// Both start with 'CcnK' and the byte count that follows, then a kind word:
// 'FxCk' (one program's parameters), 'FPCh' (one program's chunk), 'FxBk'
// (every program's parameters), 'FBCh' (the bank chunk). Every field is
// big-endian; floats are IEEE single precision.
#pragma once

#include "host/Plugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

enum class StateKind { Program, Bank };

// The kind a file name asks for: ".fxp" a program, ".fxb" a bank (any case);
// throws a usage error for another extension.
StateKind stateKindOf(const std::string& path);

// The plug-in's current program (Program) or all its programs (Bank) in the
// file format.
std::vector<std::uint8_t> encodeState(host::Plugin& plugin, StateKind kind);

// Applies a preset or bank to the plug-in after checking the magic words,
// every size and the plug-in's unique ID. A malformed, truncated or foreign
// file throws CliError naming `what` (the file) and the reason; nothing is
// applied then.
void applyState(host::Plugin& plugin, const std::vector<std::uint8_t>& bytes, const std::string& what);

// The same through files: writeState replaces path in one step.
void saveStateFile(host::Plugin& plugin, const std::string& path);
void loadStateFile(host::Plugin& plugin, const std::string& path);
// True when the file at path starts like a preset or bank for this plug-in
// (its unique ID); false for anything else, unreadable files included.
bool stateFileIsFor(const host::Plugin& plugin, const std::string& path);

} // namespace cli
