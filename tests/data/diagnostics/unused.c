/* Adds up the first count values; a count of zero or less gives 0. */
int sum(const int* values, int count)
{
    int unused_total;
    int result = 0;
    for (int i = 0; i < count; ++i)
        result += values[i];
    return result;
}
