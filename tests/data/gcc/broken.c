/* Takes its result straight from missing_symbol, with no other work. */
int broken(void)
{
    return missing_symbol
}
