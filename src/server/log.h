// The server's log, on stderr: one line per request and a few about its own
// life. Nothing a client sends reaches it unfiltered: the query string (which
// could carry a secret) is left out, control characters are replaced, long
// paths cut; headers (the Authorization above all) are never written.
// Request lines reach stderr within a twentieth of a second.
#pragma once

#include <string>
#include <string_view>

void LogRequest(std::string_view method, std::string_view target, int status, double ms);
void LogLine(const std::string& text);
void LogFlush();  // every request line gathered so far written out

// The target without its query, made safe to print.
std::string LoggablePath(std::string_view target);
