/* The C library's exit path on a board with nowhere to return to. */
void _exit(int status);

void _exit(int status)
{
    (void)status;
    for (;;) {
    }
}
