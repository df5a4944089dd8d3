/* Returns 1, where the function of this name in duplicate_two.c returns 2. */
int duplicate_symbol(void)
{
    return 1;
}
