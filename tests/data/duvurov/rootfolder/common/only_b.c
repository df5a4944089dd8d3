/* Gives example B its only_b, returning 2; example A's own returns 0. */
int only_b(void)
{
    return 2;
}
