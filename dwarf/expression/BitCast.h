// The bits of a value read as another type of the same size.
#pragma once

#include <cstring>

template <typename To, typename From> To bitCast(const From& from)
{
    static_assert(sizeof(To) == sizeof(From), "bitCast needs types of the same size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}
