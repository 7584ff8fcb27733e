#pragma once

#include <string>
#include <vector>

/// What a program run from a terminal needs of it: the stop request of
/// Ctrl+C and whether an output goes to a terminal.
namespace platform {

/// The program's arguments as UTF-8 texts, its own name first. On POSIX they
/// are the bytes the shell gave; on Windows `argv` holds them in the ANSI
/// code page, which loses every character outside it, so they come from the
/// wide command line instead.
std::vector<std::string> programArguments(int argc, char** argv);

/// From now on the first Ctrl+C, and on POSIX the first SIGTERM or SIGHUP
/// (a shutdown, a closed terminal), only raises the flag below, so that the
/// work in hand can finish and the run's records close properly; a second
/// one of any of them ends the process as usual.
void catchInterrupt();
/// True once one of those came after catchInterrupt.
bool interruptRequested();

enum class Stream { Output, Error };
/// True when the stream goes to a terminal, not to a file or a pipe.
bool isTerminal(Stream stream);
/// The width in columns of the terminal of the error stream; 80 when unknown.
int terminalColumns();

}  // namespace platform
