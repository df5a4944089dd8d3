/* Adds a local 1 to undefined_name for the result of blank_name. */
static int spare;

int blank_name(void)
{
    int local = 1;
    return undefined_name + local;
}
