#pragma once
// The framework's silent abort: thrown to end an action whose reason was already shown (or needs
// no message). Handlers that show unhandled exceptions skip it.

#include <stdexcept>
#include <string>

struct SilentAbort {
};

[[noreturn]] void abortSilently();

namespace zarvo {

// A TCP connection could not be made or broke. Recognised by the exception handlers, which do
// not offer these as error reports.
class SocketError : public std::runtime_error {
public:
    explicit SocketError(const std::string &what) : std::runtime_error(what) {}
};

} // namespace zarvo

using zarvo::SocketError;
