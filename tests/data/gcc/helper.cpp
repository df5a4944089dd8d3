// C++17 on purpose: a nested namespace definition.
namespace outer::inner {
constexpr int factor = 2;
}

extern "C" int helper_twice(int value)
{
    return value * outer::inner::factor;
}
