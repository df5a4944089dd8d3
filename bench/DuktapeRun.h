#pragma once

// The anchor of the script benchmarks: a script run by duktape.

#include <duktape.h>

#include <string>

// The completion value's text of a script run in the heap, or "error: " and
// the error's text.
inline std::string duktapeEvaluate(duk_context* ctx, const std::string& text)
{
    if (duk_peval_lstring(ctx, text.data(), text.size()) != 0)
        return std::string("error: ") + duk_safe_to_string(ctx, -1);
    return duk_safe_to_string(ctx, -1);
}
