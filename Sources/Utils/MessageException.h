// The one base of the demo's own failures: a message fixed when the failure is raised, returned
// as it is by what(). Only the entry catches these; each class says which part failed.
#ifndef VURKEL_UTILS_MESSAGEEXCEPTION_H
#define VURKEL_UTILS_MESSAGEEXCEPTION_H

#include <exception>
#include <string>
#include <utility>

class MessageException : public std::exception
{
public:
    explicit MessageException(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

#endif
