/* Works on a local total that begins from the caller's start value. */
int counter(int start)
{
    int total = start
    return total + 1;
}
