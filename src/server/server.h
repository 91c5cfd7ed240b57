// The whole server assembled from its rooms by its options: the store, the
// verifiers (unless --role api), the HTTP side (unless --role verify), and
// the graceful stop on SIGTERM or SIGINT.
#pragma once

#include "server/options.h"

// Runs until SIGTERM or SIGINT; the program's exit code (2: it could not
// start, one line on stderr).
int RunServer(const ServerOptions& options, const char* self_exe);
