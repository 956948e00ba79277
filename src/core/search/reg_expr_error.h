// The error a regular expression raises when it cannot be compiled or run.
#pragma once

#include <stdexcept>
#include <string>

// Thrown by the regular-expression adapter; the application-wide error handler shows it
// with its own dialog and a link to the help page on regular expressions.
class ERegExprError : public std::runtime_error
{
public:
    explicit ERegExprError(const std::string& message) : std::runtime_error(message) {}
};
