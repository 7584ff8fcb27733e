#pragma once

/// The walk's wildcard, the same on every platform. Private to platform/.
namespace platform {

/// "*" matches any run of bytes, "?" any one byte, every other byte itself
/// with ASCII letters in either case.
bool wildcardMatches(const char* pattern, const char* name);

}  // namespace platform
