#pragma once
// The message of the error that a call raises, for tests that check both the
// class of a failure and its exact text.

#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <optional>

// Runs `call` and returns the message of the E it throws; no value (and a
// test failure) when it returns normally. Errors of other classes pass on
// and fail the test by themselves.
template <class E, class F>
std::optional<String> MessageOf(F &&call)
{
    try {
        call();
    } catch (const E &error) {
        return error.Message();
    }
    ADD_FAILURE() << "no error was raised";
    return std::nullopt;
}
