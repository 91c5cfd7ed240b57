// What the settings' reader, writer and file share.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kMaxFileSize = 1 << 20;  // far more than any settings file a person writes
constexpr size_t kMaxServerLength = 200;

// "\"de\", \"en\" or \"fr\"": the codes the settings take, as the file and
// its problems name them.
std::string QuotedLanguageCodes();
