/* Hands the value of duplicate_symbol, 2 as defined here, to main's exit status. */
int duplicate_symbol(void)
{
    return 2;
}

int main(void)
{
    return duplicate_symbol();
}
